/*
 * Streams the values in array order without a count, so changing valueCount changes the stored
 * format.
 */
#include "history/signalproperties.h"

QDataStream &operator<<(QDataStream &stream, const SignalProperties &value)
{
    for (float v : value.values)
        stream << v;
    return stream;
}

QDataStream &operator>>(QDataStream &stream, SignalProperties &value)
{
    for (float &v : value.values)
        stream >> v;
    return stream;
}
