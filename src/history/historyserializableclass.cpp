#include "history/historyserializableclass.h"

HistorySerializableClass::HistorySerializableClass(QObject *parent)
    : QObject(parent)
{
}

QString HistorySerializableClass::toString()
{
    return QString();
}

QString HistorySerializableClass::toStringWithItemSeparator()
{
    withItemSeparator = true;
    return toString();
}

QString HistorySerializableClass::toStringWithoutItemSeparator()
{
    withItemSeparator = false;
    return toString();
}
