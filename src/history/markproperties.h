#pragma once

#include <QDataStream>
#include <QString>

// The event-mark text of one history sample; a sample with a text is a mark point.
class MarkProperties
{
public:
    QString text = QLatin1String("");
    bool isMark = false;
};

// Only the text is streamed; reading sets isMark from it.
QDataStream &operator<<(QDataStream &stream, const MarkProperties &value);
QDataStream &operator>>(QDataStream &stream, MarkProperties &value);
