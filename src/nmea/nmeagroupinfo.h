#pragma once

#include "nmea/messagetype.h"
#include "nmea/port.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

// The texts of the ports, "Undefined_port_string" for a value outside the enumeration.
QString portToString(Port port);
// The reverse for the seven port names; any other text is logged and gives
// Serial_1, with *ok set false when given.
Port stringToPort(const QString &name, bool *ok = nullptr);
// Serial_1 to Add_Serial_1 and so on, and back.
Port toAdditionalPort(Port port);
Port fromAdditionalPort(Port port);

// A group of sentences travelling together (one datagram or serial line in,
// one send out) with its port, SFIs, kind of traffic and cluster texts.
class NmeaGroupInfo
{
public:
    NmeaGroupInfo() = default;
    NmeaGroupInfo(const QStringList &messages, Port port);
    NmeaGroupInfo(const QString &source_sfi, const QStringList &destination_sfis,
                  const QStringList &messages, Port port, MessageType type);

    QStringList getMessages() const { return m_messages; }
    void setMessages(const QStringList &messages) { m_messages = messages; }
    int getMessageCount() const { return m_messages.size(); }
    void removeMessage(int index);

    QString getSourceSfi() const { return m_sourceSfi; }
    void setSourceSfi(const QString &sfi) { m_sourceSfi = sfi; }
    QStringList getDestinationSfis() const { return m_destinationSfis; }
    void setDestinationSfis(const QStringList &sfis) { m_destinationSfis = sfis; }

    MessageType getMessageType() const { return m_messageType; }
    void setMessageType(MessageType type) { m_messageType = type; }
    bool isInternalType() const { return m_messageType == InternalMessage; }

    Port getPort() const { return m_port; }
    void setPort(Port port) { m_port = port; }
    QString getPortName() const { return portToString(m_port); }

    QString getDestinationCluster() const { return m_destinationCluster; }
    void setDestinationCluster(const QString &cluster) { m_destinationCluster = cluster; }
    QString getSourceCluster() const { return m_sourceCluster; }
    void setSourceCluster(const QString &cluster) { m_sourceCluster = cluster; }

    // Where a received group stands in what its sender sent: a later-sent
    // group of the same sender has a greater value. -1 when unknown.
    qint64 getOrder() const { return m_order; }
    void setOrder(qint64 order) { m_order = order; }

private:
    QStringList m_messages;
    QString m_sourceSfi;
    QStringList m_destinationSfis;
    MessageType m_messageType = StandardMessage;
    Port m_port = Serial_1;
    QString m_destinationCluster;
    QString m_sourceCluster;
    qint64 m_order = -1;
};
Q_DECLARE_METATYPE(NmeaGroupInfo)
