/*
 * Builds a per-ping record out of a date/time child and a values child, writes it as text and
 * turns its stamps into a QDateTime. The constructor registers the child types first, then sets
 * defaults and initializes both children before the record itself. The text methods end a record
 * without a QObject parent differently from one held by another object.
 */
#include "history/eshistorypoint.h"

#include <QMetaType>

ESHistoryPoint::ESHistoryPoint(QObject *parent)
    : HistorySerializableClass(parent),
      m_timestamp(new HistoryDatetimePoint(this)),
      m_generalData(new GeneralHistoryDataPoint(this))
{
    registerChildTypes();
    applyClassInfoDefaults();
    m_timestamp->initializeProperties(false);
    m_generalData->initializeProperties(false);
    initializeProperties(false);
}

ESHistoryPoint::ESHistoryPoint(const ESHistoryPoint &other)
    : HistorySerializableClass(other),
      m_timestamp(new HistoryDatetimePoint(*other.m_timestamp)),
      m_generalData(new GeneralHistoryDataPoint(*other.m_generalData))
{
    // The copied children belong to this record and are freed with it, not with the source.
    m_timestamp->setParent(this);
    m_generalData->setParent(this);
}

void ESHistoryPoint::registerChildTypes()
{
    if (QMetaType::type("HistoryDatetimePoint") != QMetaType::UnknownType)
        return;
    qRegisterMetaType<HistoryDatetimePoint>("HistoryDatetimePoint");
    qRegisterMetaType<HistoryDatetimePoint *>("HistoryDatetimePoint*");
    qRegisterMetaType<GeneralHistoryDataPoint>("GeneralHistoryDataPoint");
    qRegisterMetaType<GeneralHistoryDataPoint *>("GeneralHistoryDataPoint*");
}

QString ESHistoryPoint::toStringWithItemSeparator()
{
    QString text = HistorySerializableClass::toStringWithItemSeparator();
    // Replaces the last character instead of adding one; back() needs a non-empty text.
    if (!parent() && !text.isEmpty())
        text.back() = QLatin1Char(';');
    return text;
}

QString ESHistoryPoint::toStringWithoutItemSeparator()
{
    QString text = HistorySerializableClass::toStringWithoutItemSeparator();
    if (!parent())
        text.chop(1);
    return text;
}

QDateTime ESHistoryPoint::timestampToDateTime() const
{
    // Stamps that don't fit the pattern give an invalid QDateTime.
    return QDateTime::fromString(m_timestamp->getDateStamp() + QLatin1Char(' ') + m_timestamp->getTimeStamp(),
                                 QStringLiteral("dd-MM-yyyy hh-mm-ss-zzz"));
}
