/*
 * Builds sentence handlers from set rows through the registered creators and answers lookups by
 * talker and formatter. Rows pass through registerSet in set order, which files each handler in
 * one of two hash tables with a key list beside it; once all sets are in, collectAllHandlers
 * flattens both tables into the list handed out. The runtime root is class-level state read while
 * rows are processed, so it has to be set before the first getInstance call: setting it later does
 * not reach handlers already built.
 */
#include "nmea/nmeahandlercontainer.h"

#include "app/systeminformation.h"
#include "nmea/nmeahandler.h"
#include "nmea/nmeahandlerset.h"

#include <QDebug>

QObject *NmeaHandlerContainer::s_runtimeData = nullptr;

NmeaHandlerContainer *NmeaHandlerContainer::getInstance()
{
    // Never deleted: the handlers serve until the process ends.
    static NmeaHandlerContainer *const instance = new NmeaHandlerContainer(nullptr);
    return instance;
}

NmeaHandlerContainer::NmeaHandlerContainer(QObject *parent)
    : QObject(parent)
{
    registerHandlers();
    collectAllHandlers();
}

NmeaHandlerContainer::NmeaHandlerContainer(const QList<const NmeaHandlerSet *> &sets, QObject *parent)
    : QObject(parent)
{
    for (const NmeaHandlerSet *set : sets) {
        if (set)
            registerSet(*set);
    }
    collectAllHandlers();
}

void NmeaHandlerContainer::registerHandlers()
{
    const QList<const NmeaHandlerSet *> sets = NmeaHandlerSet::setsFor(*SystemInformation::getInstance());
    for (const NmeaHandlerSet *set : sets)
        registerSet(*set);
}

void NmeaHandlerContainer::registerSet(const NmeaHandlerSet &set)
{
    for (const NmeaHandlerSetRow &row : set.rows()) {
        const QString key = QString::fromLatin1(row.formatter);
        const bool proprietary = row.table == NmeaHandlerRegistration::Proprietary;
        const HandlerCreator creator = NmeaHandlerRegistration::creator(row.table, key);
        NmeaHandler *handler = creator ? creator(this) : nullptr;
        if (!handler) {
            qDebug().noquote() << QStringLiteral("NmeaHandlerContainer: no handler class for ")
                                      + (proprietary ? QStringLiteral("PVRL") : QString()) + key
                                      + QStringLiteral(" of the ") + set.name() + QStringLiteral("; not registered");
            // A missing class costs only its own row; the rest of the set is still built.
            continue;
        }
        if (row.dataObject == NmeaHandlerSetRow::UseRuntimeData) {
            if (!s_runtimeData)
                qDebug().noquote() << QStringLiteral("NmeaHandlerContainer: no runtime data yet; ") + key
                                          + QStringLiteral(" keeps no data object");
            // Runs with a null root too, so the data object given by the handler's constructor is
            // overwritten in either case.
            handler->setDataObject(s_runtimeData);
            handler->setOutputDataObject(s_runtimeData);
        }
        if (row.clearPeriodicOutput)
            handler->setPeriodicOutput(false);
        // A key registered again replaces the earlier handler, which stays a child.
        QHash<QString, NmeaHandler *> &table = proprietary ? m_proprietaryHandlers : m_standardHandlers;
        QStringList &keys = proprietary ? m_proprietaryKeys : m_standardKeys;
        // The key keeps its first position and is listed once: if "DPT" is registered twice, the
        // collected list has one entry there, pointing to the second handler.
        if (!table.contains(key))
            keys.append(key);
        table.insert(key, handler);
    }
}

void NmeaHandlerContainer::collectAllHandlers()
{
    m_allHandlers.clear();
    for (const QString &key : qAsConst(m_standardKeys))
        m_allHandlers.append(m_standardHandlers.value(key));
    for (const QString &key : qAsConst(m_proprietaryKeys))
        m_allHandlers.append(m_proprietaryHandlers.value(key));
}

NmeaHandler *NmeaHandlerContainer::getHandler(const QString &talker, const QString &formatter) const
{
    // The talker has to pick the table first because a formatter can be in both, as "DPT" is in
    // the echo-sounder set.
    const QHash<QString, NmeaHandler *> &table =
        talker == QLatin1String("PVRL") ? m_proprietaryHandlers : m_standardHandlers;
    return table.value(formatter, nullptr);
}

void NmeaHandlerContainer::setRuntimeData(QObject *runtimeData)
{
    s_runtimeData = runtimeData;
}

QObject *NmeaHandlerContainer::getRuntimeData()
{
    return s_runtimeData;
}
