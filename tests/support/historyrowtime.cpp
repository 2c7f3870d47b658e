/*
 * Parses the text of column 0 with English month names, whatever the system's locale, and then
 * labels the digits as UTC without shifting them.
 */
#include "support/historyrowtime.h"

#include <QLocale>

QDateTime historyRowTime(const QAbstractItemModel &table, int row)
{
    QDateTime time = QLocale(QLocale::English).toDateTime(table.index(row, 0).data().toString(),
                                                          QStringLiteral("dd/MMM/yyyy     hh:mm:ss"));
    time.setTimeSpec(Qt::UTC);
    return time;
}
