#pragma once

#include <QAbstractItemModel>
#include <QDateTime>

// A row's time as the history table writes it, read back in UTC.
QDateTime historyRowTime(const QAbstractItemModel &table, int row);
