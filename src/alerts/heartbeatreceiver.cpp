/*
 * Re-emits each heartbeat unchanged from one shared instance, so monitors can come and go without
 * the sender knowing them.
 */
#include "alerts/heartbeatreceiver.h"

HeartbeatReceiver *HeartbeatReceiver::getInstance()
{
    static HeartbeatReceiver *const instance = new HeartbeatReceiver(nullptr);
    return instance;
}

HeartbeatReceiver::HeartbeatReceiver(QObject *parent)
    : QObject(parent)
{
}

void HeartbeatReceiver::heartbeatReceived(QString source_talker, QString source_sfi)
{
    emit signalHeartbeatReceived(source_talker, source_sfi);
}
