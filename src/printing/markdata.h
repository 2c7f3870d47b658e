#pragma once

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

    QString text;
    QString dateTime;
    QString depth;
};

Q_DECLARE_METATYPE(MarkData)
