#include "history/depthproperties.h"

QDataStream &operator<<(QDataStream &stream, const DepthProperties &value)
{
    return stream << value.depthTransducer << value.depthKeel << value.depthSurface << value.logDepth;
}

QDataStream &operator>>(QDataStream &stream, DepthProperties &value)
{
    return stream >> value.depthTransducer >> value.depthKeel >> value.depthSurface >> value.logDepth;
}
