#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QStringList>

class CommunicationForwardingController;
class ErrorLogger;
class NetworkFilterSetup;
class QTimer;
class QUdpSocket;
class Udp61162450Controller;

// The datagram layer over the network controller's sockets. Received sentence
// datagrams are checked (size, header, TAG blocks), filtered by destination,
// source and formatter, and passed on; binary datagrams only from the first
// connected SFI. Sends lists of datagrams to the group of the slot called.
// A periodic check serves sockets whose datagrams were not announced.
class socketInterface : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxUdpSize = 1460;
    static constexpr int JamCheckPeriod = 550;

    explicit socketInterface(Udp61162450Controller *controller);

    void setReceptionEnabled(bool enabled) { receptionEnabled = enabled; }
    bool isReceptionEnabled() const { return receptionEnabled; }
    // Not owned; may stay null, then nothing goes to the communication monitor.
    void setCommunicationForwardingController(CommunicationForwardingController *forwarder);

    QTimer *getJamTimer() const { return jamTimer; }
    int getLastErrorCode() const { return lastErrorCode; }
    // Set by init until the first socket served has dropped its queue.
    bool isFirstReadAfterInit() const { return firstReadAfterInit; }
    NetworkFilterSetup *getNetworkFilterSetup() const { return filterSetup; }

    // Keeps only the lines of the datagram's text (up to its first zero byte)
    // that the destination and source filters accept; false, and the datagram
    // unchanged, when none is left.
    bool filterDatagramLines(QByteArray &datagram);

signals:
    void recievedMessage(QByteArray datagram, bool message_is_from_internal_communication,
                         bool from_internal_interface);
    void recievedBinaryMessage(QByteArray datagram);
    // A settings text, whole in one datagram, that another unit sent to
    // others went by: heard only, neither taken up nor acknowledged.
    void textForAnotherUnitHeard(QString source_sfi, QStringList destination_sfis, QString message_tag,
                                 QStringList sentences);

public slots:
    bool sendBinaryDatagrams(QByteArrayList sending_packets, bool send_over_internal_interface);
    bool sendNmeaDatagrams(QByteArrayList sending_packets, bool to_internal_interface);
    bool sendNetworkAdministrationDatagrams(QByteArrayList sending_packets);
    bool slotSendAlertDatagrams(QByteArrayList sending_packets);
    void processPendingDatagrams(QUdpSocket *udp_socket);
    void processPendingDatagrams();
    void processPendingBinaryDatagrams(QUdpSocket *udp_binary_socket);
    void processPendingBinaryDatagrams();
    void updateNmeaGroup();
    void init();

private slots:
    void checkForJammedSockets();
    // Before the controller closes a socket to bind it again.
    void readBeforeRebind(QUdpSocket *socket);

private:
    struct Group
    {
        QHostAddress address;
        quint16 port = 0;
    };

    void connectSockets();
    void copyChangingGroups();
    void processDatagram(const QByteArray &datagram, bool from_internal_interface,
                         const QHostAddress &sender);
    // source names the sender in the lines that a failing check writes.
    bool checkTagBlock(const QString &line, const QString &source);
    bool isDatagramFilteredOut(const QByteArray &datagram, bool unit_to_unit,
                               bool from_internal_interface);
    bool isFormatterFilteredOut(const QByteArray &datagram);
    bool isFormatterFilteredOut(const QString &text);
    // A unit-to-unit datagram not for this unit: another's settings text heard.
    void hearForAnotherUnit(const QByteArray &datagram, bool from_internal_interface);
    void forwardToCommunicationMonitor(const QByteArray &datagram);
    // sentences: the datagrams carry sentences, logged as sent once the socket took them.
    bool writeDatagrams(QUdpSocket *socket, const QHostAddress &address, quint16 port,
                        const QByteArrayList &datagrams, bool sentences);
    void noteRefusedSend(QUdpSocket *socket, int system_error);
    void noteAcceptedSend(QUdpSocket *socket);
    void logSentSentences(const QByteArray &datagram);
    void countDatagramError(int code);
    void countAndLogDatagramError(int code, const QString &text);
    const QString &filterBypassSfi() const;

    QTimer *jamTimer;
    bool binaryLocalWaiting = false;
    bool binaryLoggingWaiting = false;
    bool nmeaWaiting = false;
    bool nmeaLocalWaiting = false;
    bool networkAdministrationWaiting = false;
    bool alertWaiting = false;
    Group binaryGroup;
    Group loggingBinaryGroup;
    Group nmeaGroup;
    Group localNmeaGroup;
    Group networkAdministrationGroup;
    Udp61162450Controller *controller;
    QUdpSocket *nmeaSocket;
    QUdpSocket *nmeaLocalSocket;
    QUdpSocket *networkAdministrationSocket;
    QUdpSocket *alertOverUdpSocket;
    QUdpSocket *binaryLocalSocket;
    QUdpSocket *binarySocketForWindowsLogging;
    Group alertGroup;
    CommunicationForwardingController *forwarder = nullptr;
    ErrorLogger *errorCounters;
    int lastErrorCode = 0;
    bool firstReadAfterInit = false;
    bool receptionEnabled = false;
    bool alertSocketDetached = false;
    NetworkFilterSetup *filterSetup = nullptr;
    // Sockets in an outage: datagrams refused since the first refusal.
    QHash<QUdpSocket *, int> refusedSends;
};
