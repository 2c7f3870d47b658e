#pragma once

#include <QString>
#include <QStringList>

// Where the pages of channel 1 lie: waiting to be filed, relative to the
// working folder, and filed in a session's log folder.

// The sources of page pair n, its echogram first.
QStringList pairPages(int n);
// Writes the sources of page pair n, each with the bytes given, as the
// printing side leaves them to be filed.
bool makePairPages(int n, const QByteArray &page);
// Where a page is filed in a session's folder.
QString filedIn(const QString &session, const QString &source);
// Every file below the logs whose name begins as the page's, in any session:
// a copy cut short under a name of its own among them.
QStringList copiesInLogs(const QString &logs, const QString &source);
