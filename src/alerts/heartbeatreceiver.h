#pragma once

#include <QObject>
#include <QString>

// Relays every received heartbeat to the heartbeat monitors. The source is the
// sender's SFI, or the serial port name for a sender on Serial_1 or Serial_2.
class HeartbeatReceiver : public QObject
{
    Q_OBJECT

public:
    // Created on the first call, without parent, and never destroyed.
    static HeartbeatReceiver *getInstance();

    explicit HeartbeatReceiver(QObject *parent = nullptr);

signals:
    void signalHeartbeatReceived(QString source_talker, QString source_sfi);

public slots:
    void heartbeatReceived(QString source_talker, QString source_sfi);
};
