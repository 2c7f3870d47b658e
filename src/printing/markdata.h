#pragma once

#include <QDateTime>
#include <QLocale>
#include <QMetaType>
#include <QString>

// One row of the marks table on its way to the printer thread.
struct MarkData
{
    MarkData() = default;
    MarkData(const QString &text, const QDateTime &time, const QString &depth) : text(text), time(time), depth(depth)
    {
    }

    // The time of the row as the marks table writes it: the junction box's UTC,
    // or the unit's own clock, said so, where the box's time was not known.
    QString dateTimeText() const
    {
        return QLocale(QLocale::English, QLocale::UnitedKingdom)
                   .toString(time.toUTC(), QStringLiteral("dd MMM yyyy   hh:mm:ss"))
            + (ownClockMs >= 0 ? QStringLiteral(" (unit clock)") : QStringLiteral(" (UTC)"));
    }

    QString text;
    QDateTime time;
    QString depth;
    // The instant of ApplicationClock::monotonicMs() a mark was received at
    // while the unit had no time of the junction box's: written anew by the
    // box's time once known, as its strip is.
    qint64 ownClockMs = -1;
};

Q_DECLARE_METATYPE(MarkData)
