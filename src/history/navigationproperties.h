#pragma once

#include <QDataStream>

#include <cfloat>

// Position (signed decimal degrees), heading and rate of turn of one history
// sample; -FLT_MAX where not available.
class NavigationProperties
{
public:
    float latitude = -FLT_MAX;
    float longitude = -FLT_MAX;
    float heading = -FLT_MAX;
    float rateOfTurn = -FLT_MAX;
};

QDataStream &operator<<(QDataStream &stream, const NavigationProperties &value);
QDataStream &operator>>(QDataStream &stream, NavigationProperties &value);
