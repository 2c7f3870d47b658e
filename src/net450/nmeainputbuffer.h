#pragma once

#include "net450/nmeabufferclass.h"
#include "nmea/nmeagroupinfo.h"

#include <QString>

// Received sentence datagrams: asks for the acknowledgement of every settings
// or marks datagram, assembles groups, hands each complete group on once and
// forgets groups that stay incomplete too long.
class NmeaInputBuffer : public NmeaBufferClass
{
    Q_OBJECT

public:
    explicit NmeaInputBuffer(int period, QObject *parent = nullptr);

    bool addDatagram(const NmeaDatagram &datagram);
    NmeaDatagramGroup &findOrCreateGroup(const NmeaDatagram &datagram, const QString &source);
    void removeGroup(const QString &message_tag, const QString &source);

    // An incomplete group goes when one of its datagrams has seen more ticks.
    int getGroupTimeoutTicks() const { return m_groupTimeoutTicks; }
    void setGroupTimeoutTicks(int ticks) { m_groupTimeoutTicks = ticks; }
    // How many ticks the message tags of a delivered settings or marks group
    // are remembered; longer than the sender resends.
    int getDeliveredMemoryTicks() const { return m_deliveredMemoryTicks; }
    void setDeliveredMemoryTicks(int ticks) { m_deliveredMemoryTicks = ticks; }

signals:
    void emitAckSignal(QString msg_tag, QString s_sfi);
    void parse(NmeaGroupInfo messages);

private slots:
    void groupTimedOut();

private:
    struct DeliveredTag
    {
        QString source;
        QString messageTag;
        int ticks;
    };

    bool wasDelivered(const QString &source, const QString &message_tag) const;

    int m_groupTimeoutTicks = 20;
    int m_deliveredMemoryTicks = 20;
    std::vector<DeliveredTag> m_deliveredTags;
};
