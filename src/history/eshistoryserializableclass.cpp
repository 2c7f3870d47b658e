/*
 * Keeps a list of per-ping records and converts it to and from text. Reading a whole text replaces
 * the list, while appendFromString adds one record and, when the list is full, either drops the
 * oldest or ignores the new one.
 */
#include "history/eshistoryserializableclass.h"

#include <QStringList>

EsHistorySerializableClass::EsHistorySerializableClass(QObject *parent)
    : HistorySerializableClass(parent)
{
}

QString EsHistorySerializableClass::toStringWithItemSeparator()
{
    QString text = HistorySerializableClass::toStringWithItemSeparator();
    text.chop(1);
    return text;
}

QString EsHistorySerializableClass::toStringWithoutItemSeparator()
{
    QString text = HistorySerializableClass::toStringWithoutItemSeparator();
    text.chop(1);
    return text;
}

bool EsHistorySerializableClass::fromString(QString &text)
{
    return fillFromString(text, false);
}

bool EsHistorySerializableClass::replaceFromString(QString &text)
{
    return fillFromString(text, true);
}

bool EsHistorySerializableClass::fillFromString(QString &text, bool emptyIsDone)
{
    // "a;b;c" gives three parts and three fresh records, and the caller's text becomes "a,b,c"
    // before the base class parses it. An empty text still splits into one empty part, so
    // fromString makes one record where replaceFromString stops with an empty list.
    const QStringList parts = text.split(QLatin1Char(';'));
    clearHistoryPoints();
    if (emptyIsDone && text.isEmpty())
        return true;
    while (m_historyPointsList.size() < parts.size() && m_historyPointsList.size() < maxHistoryPoints)
        m_historyPointsList.append(new ESHistoryPoint(this));
    text = parts.join(QLatin1Char(','));
    return HistorySerializableClass::fromString(text);
}

void EsHistorySerializableClass::appendFromString(QString &text)
{
    if (m_historyPointsList.size() >= maxHistoryPoints) {
        if (!m_dropOldestWhenFull)
            return;
        // A dropped record would otherwise live on as a child until the list goes.
        delete m_historyPointsList.takeFirst();
    }
    auto *record = new ESHistoryPoint(this);
    m_historyPointsList.append(record);
    record->fromString(text);
}

void EsHistorySerializableClass::clearHistoryPoints()
{
    qDeleteAll(m_historyPointsList);
    m_historyPointsList.clear();
}
