/*
 * Streams a mark as its text alone, so an empty text reads back as no mark.
 */
#include "history/markproperties.h"

QDataStream &operator<<(QDataStream &stream, const MarkProperties &value)
{
    return stream << value.text;
}

QDataStream &operator>>(QDataStream &stream, MarkProperties &value)
{
    stream >> value.text;
    value.isMark = !value.text.isEmpty();
    return stream;
}
