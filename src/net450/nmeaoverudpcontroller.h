#pragma once

#include "nmea/messagetype.h"
#include "nmea/nmeagroupinfo.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class NmeaInputBuffer;
class NmeaOutputBuffer;

// Packs sentence groups into sentence datagrams with TAG blocks, numbering
// groups and lines, keeps settings and marks groups for resending until they
// are acknowledged, acknowledges what it receives, and feeds received
// datagrams to the input buffer. No group takes the id of a group that waits
// for its acknowledgement; one id always stays free of them, for the
// acknowledgements this unit owes.
class NmeaOverUdpController : public QObject
{
    Q_OBJECT

public:
    // The keys are multicast group numbers: network administration and alert
    // traffic, received-type traffic and unit-to-unit traffic.
    NmeaOverUdpController(int otherTypeKey, int receivedTypeKey, int unitToUnitKey);

    NmeaInputBuffer *getNmeaInputBuffer() const { return m_inputBuffer; }
    NmeaOutputBuffer *getNmeaOutputBuffer() const { return m_outputBuffer; }
    void setGroupKeys(int receivedTypeKey, int unitToUnitKey);

    // The id of the last group packed, and the last line count used under a key.
    int getGroupId() const { return m_groupId; }
    int getLineCounter(int key) const { return m_lineCounters.value(key, 0); }

    int nextLineCount(MessageType type);

    // Settings and marks texts that may wait for their acknowledgement at once.
    static constexpr int MaxHeldGroups = 98;
    // Whether a settings or marks text can go out now; else it is refused.
    bool hasRoomForHeldText() const;

signals:
    void sendDatagrams(QByteArrayList sending_packets, bool to_internal_interface);
    void sendNetworkAdministrationDatagrams(QByteArrayList sending_packets);
    void sendAlertDatagrams(QByteArrayList sending_packets);
    // A settings or marks text of these sentences was not sent: as many wait
    // for their acknowledgement as may.
    void heldTextRefused(QStringList sentences);

public slots:
    void packUdp(QStringList messages, MessageType message_is_for_internal_communication,
                 bool to_internal_interface, QString text_tag, QStringList dest_sfi = QStringList(),
                 QString source_sfi = QString());
    void processReceivedDatagram(QByteArray datagram, bool message_is_from_internal_communication,
                                 bool from_internal_interface);
    void packSerializedString(NmeaGroupInfo message, bool to_connected_devices,
                              QStringList destination_sfis = QStringList());
    // place: the acknowledgement's in what s_sfi sent, -1 unknown.
    void acknowledgeAlreadySentDatagram(QString msg_tag, QString s_sfi, qint64 place = -1);

private slots:
    void sendAck(QString msg_tag, QString s_sfi);

private:
    int keyOf(MessageType type) const;
    // The next id after the last that no held group waits under.
    int nextGroupId() const;

    int m_groupId = 0;
    QMap<int, int> m_lineCounters;
    int m_lineCount = 0;
    int m_receivedTypeKey;
    int m_unitToUnitKey;
    int m_otherTypeKey;
    NmeaInputBuffer *m_inputBuffer = nullptr;
    NmeaOutputBuffer *m_outputBuffer = nullptr;
};
