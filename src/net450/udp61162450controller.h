#pragma once

#include <QHash>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QObject>
#include <QSet>
#include <QString>

class BinaryTransmissionController;
class EthernetInterfaces;
class NmeaOverUdpController;
class QTimer;
class QUdpSocket;
class SystemInformation;

// The UDP sockets of the unit's IEC 61162-450 interface: which exist follows
// the identity; each is bound and joined to its multicast group on the
// interface its object name asks for ("Local": internal, else external).
// Owns the sentence and binary-image transfers. Reads and writes no datagram.
// A socket is closed and bound again only when its port changes or its
// interface has been made again; before that its reader is told, so that
// nothing already received is lost.
// A join refused, or an outgoing interface set while the interface had no
// address, is tried again every retry period until it holds: a unit started
// before its network has an address would otherwise stay deaf and send from
// no address for good.
class Udp61162450Controller : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultPortBase = 60000;
    static constexpr int DefaultRetryPeriodMs = 2000;

    // The interfaces object is not owned; the identity is the process's own
    // when none is given.
    explicit Udp61162450Controller(EthernetInterfaces *network_interfaces,
                                   const SystemInformation *identity = nullptr);

    NmeaOverUdpController *getNmeaOverUdpController() const { return nmeaOverUdpController; }
    BinaryTransmissionController *getBinaryTransmissionController() const
    {
        return binaryTransmissionController;
    }

    QUdpSocket *getNmeaLocalSocket() const { return nmeaLocalSocket; }
    QUdpSocket *getNmeaSocket() const { return nmeaSocket; }
    QUdpSocket *getBinaryLocalSocket() const { return binaryLocalSocket; }
    QUdpSocket *getBinarySocketForWindowsLogging() const { return binarySocketForWindowsLogging; }
    QUdpSocket *getNetworkAdministrationSocket() const { return networkAdministrationSocket; }
    QUdpSocket *getAlertOverUdpSocket() const { return alertOverUdpSocket; }

    QHostAddress getBinaryGroupAddress() const { return binaryGroup.address; }
    quint16 getBinaryGroupPort() const { return binaryGroup.port; }
    QHostAddress getLoggingBinaryGroupAddress() const { return loggingBinaryGroup.address; }
    quint16 getLoggingBinaryGroupPort() const { return loggingBinaryGroup.port; }
    QHostAddress getNmeaGroupAddress() const { return nmeaGroup.address; }
    quint16 getNmeaGroupPort() const { return nmeaGroup.port; }
    QHostAddress getAlertGroupAddress() const { return alertGroup.address; }
    quint16 getAlertGroupPort() const { return alertGroup.port; }
    QHostAddress getLocalNmeaGroupAddress() const { return localNmeaGroup.address; }
    quint16 getLocalNmeaGroupSendPort() const { return localNmeaGroup.port; }
    QHostAddress getNetworkAdministrationGroupAddress() const { return networkAdministrationGroup.address; }
    quint16 getNetworkAdministrationGroupPort() const { return networkAdministrationGroup.port; }

    void setMulticastGroups(QString nmea_address, int port);
    void setAlertGroup(QString address, int port);

    // The port that group numbers are counted from; another base lets tests
    // run side by side without hearing each other.
    int getPortBase() const { return portBase; }
    void setPortBase(int base);
    // The multicast TTL given to every socket with its outgoing interface;
    // negative leaves the system's value.
    int getMulticastTtl() const { return multicastTtl; }
    void setMulticastTtl(int ttl) { multicastTtl = ttl; }
    // Runs while a bound socket is not a member of its group or its outgoing
    // interface is not set with an address.
    QTimer *getRetryTimer() const { return retryTimer; }

signals:
    void nmeaGroupChanged();
    // The socket is about to be closed and bound to another port: what it
    // holds now must be read before this returns, or it is lost.
    void socketAboutToRebind(QUdpSocket *socket);

public slots:
    void setMulticastInterfaces();
    void updateNmeaGroup(int newGroup);
    void updateAlertGroup(int newGroup);
    void setAlertGroupToDefault();

private slots:
    void setAgainWhatIsMissing();

private:
    struct Group
    {
        QHostAddress address;
        quint16 port = 0;
    };
    // The group a bound socket has joined, and on which interface.
    struct Membership
    {
        QHostAddress group;
        QNetworkInterface interface;
    };

    bool joinMulticastGroup(QUdpSocket *socket, const QHostAddress &address, quint16 port);
    // A refusal is said only when reportRefusal is set.
    bool join(QUdpSocket *socket, const QHostAddress &address, quint16 port,
              const QNetworkInterface &interface, bool reportRefusal = true);
    void joinMulticastGroups();
    QNetworkInterface interfaceFor(const QUdpSocket *socket) const;
    void setOutgoingInterface(QUdpSocket *socket, const QNetworkInterface &interface);
    bool isMember(const QUdpSocket *socket, const QHostAddress &group) const;
    bool isMissingSomething() const;
    void startOrStopRetries();
    QNetworkInterface externalInterface() const;
    QNetworkInterface internalInterface() const;
    QUdpSocket *createSocket(const QString &name);
    quint16 portOf(int group_number) const { return quint16(portBase + group_number); }
    static QHostAddress withFourthOctet(const QHostAddress &address, int octet);

    EthernetInterfaces *networkInterfaces;
    const SystemInformation *identity;
    QUdpSocket *nmeaLocalSocket = nullptr;
    QUdpSocket *nmeaSocket = nullptr;
    QUdpSocket *binaryLocalSocket = nullptr;
    QUdpSocket *binarySocketForWindowsLogging = nullptr;
    QUdpSocket *networkAdministrationSocket = nullptr;
    QUdpSocket *alertOverUdpSocket = nullptr;
    Group binaryGroup;
    Group loggingBinaryGroup;
    Group nmeaGroup;
    Group alertGroup;
    Group localNmeaGroup;
    quint16 localNmeaGroupBindPort = 0;
    Group networkAdministrationGroup;
    NmeaOverUdpController *nmeaOverUdpController = nullptr;
    BinaryTransmissionController *binaryTransmissionController = nullptr;
    QHash<const QUdpSocket *, Membership> memberships;
    // The group each bound socket is to be a member of.
    QHash<QUdpSocket *, Group> wantedGroups;
    // Bound sockets whose outgoing interface is not set with an address.
    QSet<const QUdpSocket *> outgoingInterfaceUnset;
    QTimer *retryTimer;

    int portBase = DefaultPortBase;
    int multicastTtl = -1;
    bool nmeaGroupHandled = false;
    int lastNmeaGroup = -1;
};
