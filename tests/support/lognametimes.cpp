/*
 * Reads UTC times from log names and from the first six bytes of raw files; a name without a stamp
 * or a shorter file gives an invalid time.
 */
#include "support/lognametimes.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>

QDateTime logNameTime(const QString &name)
{
    static const QRegularExpression stamp(
        QStringLiteral("_utc([0-9]{4}_[A-Z][a-z]{2}_[0-9]{2}-[0-9]{2}_[0-9]{2}_[0-9]{2})"));
    QDateTime time
        = QLocale(QLocale::English).toDateTime(stamp.match(name).captured(1), QStringLiteral("yyyy_MMM_dd-hh_mm_ss"));
    // Relabels the parsed digits as UTC without shifting them.
    time.setTimeSpec(Qt::UTC);
    return time;
}

QDateTime firstRawRecordTime(const QString &rawFile, const QDateTime &near)
{
    QFile file(rawFile);
    if (!file.open(QIODevice::ReadOnly))
        return QDateTime();
    const QByteArray head = file.read(6);
    if (head.size() < 6)
        return QDateTime();
    const quint32 seconds = quint32(quint8(head.at(2))) | quint32(quint8(head.at(3))) << 8
                            | quint32(quint8(head.at(4))) << 16 | quint32(quint8(head.at(5))) << 24;
    QDateTime time(near.date(), QTime(0, 0), Qt::UTC);
    time = time.addSecs(seconds);
    // With near at 00:00:10, second 86390 first lands 86380 s ahead, over half a day, so it moves
    // back to 23:59:50 the day before.
    if (time.secsTo(near) > 43200)
        time = time.addDays(1);
    else if (near.secsTo(time) > 43200)
        time = time.addDays(-1);
    return time;
}
