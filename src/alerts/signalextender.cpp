/*
 * Keeps a table of named objects and a growing list of connection requests. Requests are only
 * queued when added; makeConnections resolves the names and connects, starting at connectedCount
 * so that earlier requests are not connected twice. Both ends must therefore be registered before
 * the pass that reaches their request.
 */
#include "alerts/signalextender.h"

#include <QDebug>

SignalExtender *SignalExtender::getInstance()
{
    static SignalExtender *const instance = new SignalExtender(nullptr);
    return instance;
}

SignalExtender::SignalExtender(QObject *parent)
    : QObject(parent)
{
}

void SignalExtender::registerObject(const QString &name, QObject *object)
{
    // Registering a name again replaces the earlier object for later lookups; connections already
    // made stay with the old one.
    registeredObjects.insert(name, QPointer<QObject>(object));
}

QObject *SignalExtender::getObject(const QString &name) const
{
    return registeredObjects.value(name).data();
}

void SignalExtender::addConnection(const QString &source_name, const QString &signal, const QString &owner_name,
                                   const QString &slot, int connection_type)
{
    connectionRequests.append({source_name, signal, owner_name, slot, connection_type});
}

void SignalExtender::makeConnections()
{
    // Connecting may build objects that queue requests of their own; those
    // are handled in this same pass.
    for (int i = connectedCount; i < connectionRequests.size(); ++i) {
        // A copy, since requests appended during this pass may reallocate the list and would leave
        // a reference dangling.
        const ConnectionRequest request = connectionRequests.at(i);
        QObject *source = getObject(request.sourceName);
        QObject *owner = getObject(request.ownerName);
        if (!source) {
            qDebug().noquote() << request.sourceName + QStringLiteral(" signal source")
                                      + QStringLiteral(" has not been registerd within Signalextender.");
            continue;
        }
        if (!owner) {
            qDebug().noquote() << request.ownerName + QStringLiteral(" slot owner")
                                      + QStringLiteral(" has not been registerd within Signalextender.");
            continue;
        }
        // The texts are resolved at run time, so a misspelt signature shows up only as a Qt
        // warning and a missing connection.
        QObject::connect(source, request.signalSignature.toLatin1().constData(), owner,
                         request.slotSignature.toLatin1().constData(),
                         static_cast<Qt::ConnectionType>(request.connectionType));
    }
    // Skipped requests count as handled too and are not tried again when their object registers
    // later.
    connectedCount = connectionRequests.size();
}
