/*
 * Hands the parent on, leaving both stamps as null strings.
 */
#include "history/historydatetimepoint.h"

HistoryDatetimePoint::HistoryDatetimePoint(QObject *parent)
    : HistorySerializableClass(parent)
{
}
