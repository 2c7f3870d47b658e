#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class ESCommunicationInformation;
class ESCommunicationsSetup;
class ESPortSetup;
class SystemInformation;

// The communication monitor, the exchange of the control unit's port traffic
// with the junction box, and the port-forwarding table.
// Monitor: sentences sent and received on the monitored channel are collected
// with a status (0 sent, 1 received, 2 received with an error); the control
// unit hands them to its communications table, the junction box publishes them
// to the control unit as the CommsData text.
class CommunicationForwardingController : public QObject
{
    Q_OBJECT

public:
    // The role (control unit or junction box) and the display build's rules
    // come from the identity; null means the process identity.
    explicit CommunicationForwardingController(QObject *parent = nullptr,
                                               const SystemInformation *identity = nullptr);

    // The communication-information object whose CommsInfoOn, ChannelNumber,
    // DataDirection and DataFormat choose what is monitored; not owned.
    void setSource(ESCommunicationInformation *source);

    // The section with the seven port setups; not owned.
    void setCommunicationsSetup(ESCommunicationsSetup *setup);
    // The setup of a port 0 to 6; null for any other value.
    ESPortSetup *getPortSetup(int port) const;

    bool isChannelOutputMonitored(int port) const;
    bool isChannelInputMonitored(int port) const;

    bool isPortForwarded(int port) const;
    // -1 when the port is not forwarded.
    int getForwardingTarget(int port) const;
    void setPortForwarding(int port, int target, bool enable);

signals:
    void comsInformationReceived(QList<QString> info_list, QList<int> status_list);
    void cuPortInMessagesReceived(QStringList msg_list);
    void cuPortOutMessagesToSend(QStringList msg_list, int port);

public slots:
    void addCommunicationInformation(QString sentence, int status, bool flush_instantly = false);
    void addCommunicationInformation(QList<QString> sentence_list, int status, bool flush_instantly = false);
    void flushInformationBuffer();

    void addCuPortMessage(QString msg, int port, bool flush_instantly = false);
    void addCuPortMessages(QStringList msg_list, int port, bool flush_instantly = false);
    void flushCuPortBuffer(int port);

private slots:
    void comsInformationChanged(QString coms_info);
    void processReceivedCuPortData(QString data, int port);

private:
    // Direction 1 monitors input only, 0 output only, anything else both.
    bool isChannelMonitored(int port, int excludedDirection) const;
    bool fullSentences() const;
    void appendEntry(const QString &sentence, int status);
    void appendCuPortEntry(const QString &msg, int port);

    QString m_monitorText;
    QList<QString> m_entries;
    QList<int> m_statuses;
    QString m_cuPortText;
    ESCommunicationInformation *m_source = nullptr;
    ESCommunicationsSetup *m_communicationsSetup = nullptr;
    QList<int> m_forwardedPorts;
    QList<int> m_forwardingTargets;
    const SystemInformation *m_identity;
};
