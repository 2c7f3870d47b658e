#pragma once

#include <QDateTime>
#include <QLocale>
#include <QMetaType>
#include <QString>

// One row of the marks table on its way to the printer thread.
struct MarkData
{
    MarkData() = default;
    MarkData(const QString &text, const QString &dateTime, const QString &depth)
        : text(text), dateTime(dateTime), depth(depth)
    {
    }

    // The time of a row as the marks table writes it.
    static QString dateTimeText(const QDateTime &utc)
    {
        return QLocale(QLocale::English, QLocale::UnitedKingdom)
                   .toString(utc.toUTC(), QStringLiteral("dd MMM yyyy   hh:mm:ss"))
            + QStringLiteral(" (UTC)");
    }

    QString text;
    QString dateTime;
    QString depth;
    // The instant of ApplicationClock::monotonicMs() a mark was received at
    // while the unit had no time of the junction box's: written anew by the
    // box's time once known, as its strip is.
    qint64 ownClockMs = -1;
};

Q_DECLARE_METATYPE(MarkData)
