#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class NmeaHandler;
class NmeaHandlerSet;

// The registry of sentence handlers: builds once every handler the unit's
// product needs (NmeaHandlerSet) and answers which handler serves a talker
// and formatter. Standard and proprietary ("PVRL") formatters apart.
class NmeaHandlerContainer : public QObject
{
    Q_OBJECT

public:
    static NmeaHandlerContainer *getInstance();

    explicit NmeaHandlerContainer(QObject *parent);
    // Builds the given sets, in order, instead of the identity's; for tests.
    NmeaHandlerContainer(const QList<const NmeaHandlerSet *> &sets, QObject *parent);

    // Null when there is none. Only the talker "PVRL" reaches the proprietary table.
    NmeaHandler *getHandler(const QString &talker, const QString &formatter) const;
    // Standard handlers first, each table in registration order.
    QList<NmeaHandler *> getAllHandlers() const { return m_allHandlers; }

    // The runtime root that a set may make a handler's data object. Whoever
    // builds the data root hands it over before the registry is built.
    static void setRuntimeData(QObject *runtimeData);
    static QObject *getRuntimeData();

private:
    void registerHandlers();
    void registerSet(const NmeaHandlerSet &set);
    void collectAllHandlers();

    QHash<QString, NmeaHandler *> m_standardHandlers;
    QHash<QString, NmeaHandler *> m_proprietaryHandlers;
    // Keys in registration order, for a stable order of all handlers.
    QStringList m_standardKeys;
    QStringList m_proprietaryKeys;
    QList<NmeaHandler *> m_allHandlers;

    static QObject *s_runtimeData;
};
