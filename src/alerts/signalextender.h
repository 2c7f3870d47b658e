#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

// Wires objects that do not know each other: objects register under a name,
// connection requests name source, signal, owner and slot as texts (Qt's "2"
// signal and "1" slot signature forms), and makeConnections makes all that
// were queued since its last call.
class SignalExtender : public QObject
{
    Q_OBJECT

public:
    struct ConnectionRequest
    {
        QString sourceName;
        QString signalSignature;
        QString ownerName;
        QString slotSignature;
        int connectionType = 0;
    };

    // Created on first use, without parent, and never destroyed.
    static SignalExtender *getInstance();

    void registerObject(const QString &name, QObject *object);
    // Null for a name never registered and for an object since destroyed.
    QObject *getObject(const QString &name) const;
    void addConnection(const QString &source_name, const QString &signal, const QString &owner_name,
                       const QString &slot, int connection_type = 0);
    int getConnectedCount() const { return connectedCount; }
    void makeConnections();

private:
    explicit SignalExtender(QObject *parent = nullptr);

    // Guarded, so that an object destroyed after it registered is never
    // handed out or connected.
    QHash<QString, QPointer<QObject>> registeredObjects;
    QList<ConnectionRequest> connectionRequests;
    int connectedCount = 0;
};
