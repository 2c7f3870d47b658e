#pragma once

#include <QDataStream>

#include <cfloat>

// Depths of one history sample in metres; -FLT_MAX where not available.
class DepthProperties
{
public:
    float depthTransducer = -FLT_MAX;
    float depthKeel = -FLT_MAX;
    float depthSurface = -FLT_MAX;
    float logDepth = -FLT_MAX;
};

QDataStream &operator<<(QDataStream &stream, const DepthProperties &value);
QDataStream &operator>>(QDataStream &stream, DepthProperties &value);
