#pragma once

#include <QDateTime>
#include <QString>

// The times the unit's logs carry, as a replay reads them.

// The UTC a file or folder name carries after "_utc"; invalid when none.
QDateTime logNameTime(const QString &name);
// The time of a raw data file's first record: a record holds its second of
// the day only, put on the day that brings it nearest to `near`.
QDateTime firstRawRecordTime(const QString &rawFile, const QDateTime &near);
