#pragma once

#include <QDataStream>

#include <cfloat>

// Speeds of one history sample in knots; -FLT_MAX where not available.
class SpeedProperties
{
public:
    float speedGps = -FLT_MAX;
    float speedSogLog = -FLT_MAX;
    float speedStwLog = -FLT_MAX;
};

QDataStream &operator<<(QDataStream &stream, const SpeedProperties &value);
QDataStream &operator>>(QDataStream &stream, SpeedProperties &value);
