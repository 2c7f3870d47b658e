#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// A history file written field by field, as another unit may write it: each
// point's time is streamed in the zone or offset it carries, not in UTC.
namespace HistoryFileBytes {

struct Mark
{
    QDateTime time;
    QString text;
};

QByteArray withMarks(const QList<Mark> &marks);

} // namespace HistoryFileBytes
