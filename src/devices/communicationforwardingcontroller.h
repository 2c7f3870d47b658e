#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class ESCommunicationInformation;

// The communication monitor and the port-forwarding table. Sentences sent and
// received on the monitored channel are collected with a status (0 sent,
// 1 received, 2 received with an error) and handed on when flushed. Not here
// yet: the control unit's port traffic exchange with the junction box, the
// junction-box publication of the monitor and the multi-system display's
// forwarding rules.
class CommunicationForwardingController : public QObject
{
    Q_OBJECT

public:
    explicit CommunicationForwardingController(QObject *parent = nullptr);

    // The communication-information object whose CommsInfoOn, ChannelNumber,
    // DataDirection and DataFormat choose what is monitored; not owned.
    void setSource(ESCommunicationInformation *source);

    bool isChannelOutputMonitored(int port) const;
    bool isChannelInputMonitored(int port) const;

    bool isPortForwarded(int port) const;
    // -1 when the port is not forwarded.
    int getForwardingTarget(int port) const;
    void setPortForwarding(int port, int target, bool enable);

signals:
    void comsInformationReceived(QList<QString> info_list, QList<int> status_list);
    void cuPortOutMessagesToSend(QStringList msg_list, int port);

public slots:
    void addCommunicationInformation(QString sentence, int status, bool flush_instantly = false);
    void addCommunicationInformation(QList<QString> sentence_list, int status, bool flush_instantly = false);
    void flushInformationBuffer();

private:
    // Direction 1 monitors input only, 0 output only, anything else both.
    bool isChannelMonitored(int port, int excludedDirection) const;
    void appendEntry(const QString &sentence, int status);

    QList<QString> m_entries;
    QList<int> m_statuses;
    ESCommunicationInformation *m_source = nullptr;
    QList<int> m_forwardedPorts;
    QList<int> m_forwardingTargets;
};
