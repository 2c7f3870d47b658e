/*
 * Streams a header and then one fixed-layout record per mark, so the order and the integer widths
 * of the stream operators are the file layout.
 */
#include "support/historyfilebytes.h"

#include <QDataStream>

QByteArray HistoryFileBytes::withMarks(const QList<Mark> &marks)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // First and last are taken by position, not by comparing times; an empty list gives two null
    // times and a count of 0.
    const QDateTime first = marks.isEmpty() ? QDateTime() : marks.first().time;
    const QDateTime last = marks.isEmpty() ? QDateTime() : marks.last().time;
    out << QStringLiteral("Vorlund KVD4x0 History") << qint32(3) << qint32(1) << qint32(1) << quint32(0) << first
        << last << quint32(marks.size());
    for (const Mark &mark : marks) {
        // Time, offset, interval count, four depths, the text, four navigation values, three speeds.
        out << mark.time << qint32(mark.time.offsetFromUtc()) << qint32(0);
        for (double depth : {12.5, 11.5, 14.5, 12.5})
            out << depth;
        out << mark.text;
        for (int i = 0; i < 7; ++i)
            out << -3.4028234663852886e38;
    }
    return bytes;
}
