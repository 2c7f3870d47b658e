/*
 * Streams the three speeds untagged, so both operators must keep the same order.
 */
#include "history/speedproperties.h"

QDataStream &operator<<(QDataStream &stream, const SpeedProperties &value)
{
    return stream << value.speedGps << value.speedSogLog << value.speedStwLog;
}

QDataStream &operator>>(QDataStream &stream, SpeedProperties &value)
{
    return stream >> value.speedGps >> value.speedSogLog >> value.speedStwLog;
}
