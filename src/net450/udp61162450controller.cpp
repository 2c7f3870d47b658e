/*
 * Turns group numbers into multicast addresses and ports, and keeps a set of UDP sockets bound,
 * joined and given an outgoing interface accordingly. The constructor only creates the sockets;
 * setMulticastGroups and setAlertGroup work out the groups and then bind and join. Each change
 * goes through joinMulticastGroup, then through setOutgoingInterface, because a newly bound socket
 * has lost its outgoing interface. The hashes wantedGroups and memberships and the set
 * outgoingInterfaceUnset record what should hold and what does. The retry timer runs as long as
 * they disagree, and setAgainWhatIsMissing repairs the difference.
 */
#include "net450/udp61162450controller.h"

#include "app/systeminformation.h"
#include "devices/ethernetinterfaces.h"
#include "devices/ethinterfacedata.h"
#include "logging/communicationslogging.h"
#include "logging/inputerrorlogger.h"
#include "net450/binarytransmissioncontroller.h"
#include "net450/errorlogger.h"
#include "net450/nmeadatagramgroup.h"
#include "net450/nmeaoverudpcontroller.h"
#include "net450/nmeaoverudperrortype.h"

#include <QDebug>
#include <QTimer>
#include <QUdpSocket>

namespace {

const QString GroupPrefix = QStringLiteral("239.192.0.");
const int BinaryGroupNumber = 24;
const int LoggingBinaryGroupNumber = 23;
const int NetworkAdministrationGroupNumber = 56;
// Both ends of the local Linux link use the address of group 9. Number 10 supplies only a port, so
// that each end sends to the port the other is bound to.
const int LinuxLocalGroupNumber = 9;
const int LinuxLocalCuSendGroup = 10;
const int AlertGroupOffset = 16;
// Starting keys of the line counters of received-type and unit-to-unit
// traffic; the first group change replaces them.
const int InitialReceivedTypeKey = 5;
const int InitialUnitToUnitKey = 10;

QHostAddress groupAddress(int number)
{
    return QHostAddress(GroupPrefix + QString::number(number));
}

// Datagrams without any sentence are counted like a sentence without start
// or end on the UDP port, and written to the input-error log.
void reportDatagramWithoutSentence(NmeaErrorType kind, Port port, int log_code, const QString &text)
{
    // The error is counted in any case; the file entry is written only when a
    // CommunicationsLogging instance exists.
    ErrorLogger::getInstance()->logNmeaError(kind, port);
    if (CommunicationsLogging *logging = CommunicationsLogging::getInstance())
        logging->getInputErrorLogger()->logUdpDatagramErrorToFile(NmeaOverUdpErrorType(log_code), text);
}

// Why a join was refused. The socket does not keep its engine's reason. An
// IPv4 group is joined through the first IPv4 address the interface's record
// names, which the interface may have lost since, or changed.
QString joinRefusal(const QUdpSocket *socket, const QNetworkInterface &interface)
{
    if (!interface.isValid())
        return socket->errorString();
    // A QNetworkInterface is a snapshot, so the addresses in the record are compared with those
    // read afresh under the same index.
    const QList<QHostAddress> named = EthInterfaceData::ipv4Addresses(interface);
    const QList<QHostAddress> held =
        EthInterfaceData::ipv4Addresses(QNetworkInterface::interfaceFromIndex(interface.index()));
    if (named.isEmpty() || held.isEmpty())
        return QStringLiteral("the interface has no IPv4 address yet; the group is joined once it has one");
    if (!held.contains(named.first()))
        return QStringLiteral("the interface no longer has the IPv4 address %1; the group is joined through the "
                              "one it has now")
            .arg(named.first().toString());
    return socket->errorString();
}

} // namespace

Udp61162450Controller::Udp61162450Controller(EthernetInterfaces *network_interfaces,
                                             const SystemInformation *identity)
    : networkInterfaces(network_interfaces),
      identity(identity ? identity : SystemInformation::getInstance()),
      retryTimer(new QTimer(this))
{
    retryTimer->setInterval(DefaultRetryPeriodMs);
    connect(retryTimer, &QTimer::timeout, this, &Udp61162450Controller::setAgainWhatIsMissing);

    networkAdministrationGroup.address = groupAddress(NetworkAdministrationGroupNumber);
    networkAdministrationGroup.port = portOf(NetworkAdministrationGroupNumber);

    // The constructor's parameter hides the member and may be null, so the member, which has the
    // fallback applied, is read through this.
    const SystemInformation &id = *this->identity;
    nmeaSocket = createSocket(QStringLiteral("nmeaSocket"));
    // By default both pointers name one socket. A Linux Tarn screen with Jb software gets a second
    // one; with Cu software the single socket is renamed instead, since interfaceFor picks the
    // internal interface by the word "Local" in the name.
    nmeaLocalSocket = nmeaSocket;
    if (id.isTarnScreen && id.platformIsLinux) {
        if (id.softwareIsJb)
            nmeaLocalSocket = createSocket(QStringLiteral("nmeaLocalSocket"));
        else if (id.softwareIsCu)
            nmeaSocket->setObjectName(QStringLiteral("nmeaLocalSocket"));
    }
    binaryLocalSocket = createSocket(QStringLiteral("binaryLocalSocket"));
    // Sockets this identity does not use stay null; joinMulticastGroup and setOutgoingInterface
    // both accept null and do nothing.
    if (!(id.softwareIsCu && id.platformIsLinux))
        binarySocketForWindowsLogging = createSocket(QStringLiteral("binarySocketForWindowsLogging"));
    if (!(id.isTarnScreen && id.softwareIsCu))
        networkAdministrationSocket = createSocket(QStringLiteral("networkAdministrationSocket"));
    if (id.softwareIsJb)
        alertOverUdpSocket = createSocket(QStringLiteral("alertOverUdpSocket"));

    nmeaOverUdpController = new NmeaOverUdpController(NetworkAdministrationGroupNumber,
                                                      InitialReceivedTypeKey, InitialUnitToUnitKey);
    nmeaOverUdpController->setParent(this);
    binaryTransmissionController = new BinaryTransmissionController(this->identity);
    binaryTransmissionController->setParent(this);
    NmeaDatagramGroup::setSentenceErrorReporter(reportDatagramWithoutSentence);
}

QUdpSocket *Udp61162450Controller::createSocket(const QString &name)
{
    auto *socket = new QUdpSocket(this);
    socket->setObjectName(name);
    return socket;
}

// Only the administration group's port is recomputed at once, and no socket is bound again here.
// The other groups take up the new base when they are next set, so call this before setting them.
void Udp61162450Controller::setPortBase(int base)
{
    portBase = base;
    networkAdministrationGroup.port = portOf(NetworkAdministrationGroupNumber);
}

// Without an external interface the result is invalid, with index 0. A join with it leaves the
// choice of interface to the operating system, and once a real interface appears its different
// index makes isMember fail.
QNetworkInterface Udp61162450Controller::externalInterface() const
{
    if (!networkInterfaces || !networkInterfaces->getExternalInterface())
        return QNetworkInterface();
    return networkInterfaces->getExternalInterface()->getNetworkInterface();
}

QNetworkInterface Udp61162450Controller::internalInterface() const
{
    if (!networkInterfaces || !networkInterfaces->getInternalInterface())
        return QNetworkInterface();
    return networkInterfaces->getInternalInterface()->getNetworkInterface();
}

// The object name is therefore more than a label: renaming a socket changes the interface it joins
// on and, on Linux, its loopback setting.
QNetworkInterface Udp61162450Controller::interfaceFor(const QUdpSocket *socket) const
{
    return socket->objectName().contains(QLatin1String("Local")) ? internalInterface()
                                                                  : externalInterface();
}

// Does the least that reaches the wanted state. With the same port and address nothing happens;
// with the same port and another address the socket leaves and joins; with another port, say 60002
// after 60001, it is closed and bound again. Returns false for a null socket, a failed bind or a
// refused join.
bool Udp61162450Controller::joinMulticastGroup(QUdpSocket *socket, const QHostAddress &address,
                                               quint16 port)
{
    if (!socket)
        return false;
    const QNetworkInterface interface = interfaceFor(socket);
    const auto held = memberships.constFind(socket);
    // A membership on an interface since made again is dropped by closing: a
    // leave names the interface by its address only, and would leave the old
    // membership in the socket's short list of them.
    const bool interfaceMadeAgain = held != memberships.cend() && held->interface.index() != interface.index();
    bool joined = false;
    if (socket->state() == QAbstractSocket::BoundState && socket->localPort() == port && !interfaceMadeAgain) {
        // Bound to that port already: it keeps its queue, only its membership may change.
        if (isMember(socket, address))
            return true;
        // The old group is left on the interface stored with the membership, and before the entry
        // is removed, because held points into that hash.
        if (held != memberships.cend())
            socket->leaveMulticastGroup(held->group, held->interface);
        memberships.remove(socket);
        joined = join(socket, address, port, interface);
    } else {
        if (socket->state() == QAbstractSocket::BoundState) {
            // Receivers must be connected directly: a queued call would run only after the close.
            emit socketAboutToRebind(socket);
            socket->close();
        }
        // The socket bound next starts with no membership and no outgoing interface, so what was
        // recorded for the old one must go. The callers set the outgoing interface afterwards.
        memberships.remove(socket);
        outgoingInterfaceUnset.remove(socket);
        // Sharing the port is needed within this process too: after setAlertGroupToDefault the
        // alert socket uses the same port as nmeaSocket.
        if (socket->bind(QHostAddress::AnyIPv4, port,
                         QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
            joined = join(socket, address, port, interface);
    }
    // A socket whose bind failed receives nothing, whatever it joins.
    if (socket->state() == QAbstractSocket::BoundState)
        wantedGroups.insert(socket, {address, port});
    else
        wantedGroups.remove(socket);
    // On Linux this option acts on the sender: datagrams from a "Local" socket also reach
    // listeners on this machine, those from the other sockets do not.
    if (identity->platformIsLinux)
        socket->setSocketOption(QAbstractSocket::MulticastLoopbackOption,
                                socket->objectName().contains(QLatin1String("Local")) ? 1 : 0);
    // A refused join has left its wanted entry without a membership, which starts the timer. A
    // failed bind has no wanted entry, so the timer does not retry it.
    startOrStopRetries();
    return joined;
}

// Expects a socket that is already bound. The membership is recorded only on success, so a refusal
// leaves isMember false and the retries running.
bool Udp61162450Controller::join(QUdpSocket *socket, const QHostAddress &address, quint16 port,
                                 const QNetworkInterface &interface, bool reportRefusal)
{
    const bool joined = socket->joinMulticastGroup(address, interface);
    if (joined)
        memberships.insert(socket, {address, interface});
    else if (!reportRefusal)
        return false;
    // Success is logged even during silent retries; only repeated refusals are kept out of the
    // log.
    qDebug().noquote() << QStringLiteral("Socket: ") + socket->objectName()
                              + QStringLiteral(" Address: ") + address.toString()
                              + QStringLiteral(" Port: ") + QString::number(port)
                              + QStringLiteral(" Interface: ") + interface.name()
                              + QStringLiteral(" ---- ")
                              + (joined ? QStringLiteral("JOIN MULTICAST OK!")
                                        : QStringLiteral("Error! ") + joinRefusal(socket, interface));
    return joined;
}

void Udp61162450Controller::joinMulticastGroups()
{
    const SystemInformation &id = *identity;
    if (id.productIsKvd410 || id.productIsKvd420 || id.productIsKvd430)
        joinMulticastGroup(binaryLocalSocket, binaryGroup.address, binaryGroup.port);
    if (!(id.isTarnScreen && id.softwareIsCu)) {
        joinMulticastGroup(nmeaSocket, nmeaGroup.address, nmeaGroup.port);
        joinMulticastGroup(networkAdministrationSocket, networkAdministrationGroup.address,
                           networkAdministrationGroup.port);
    }
    // The bind port is passed here, not localNmeaGroup.port, which is the port to send to; on a
    // Linux Tarn screen the two differ.
    if (id.isTarnScreen)
        joinMulticastGroup(nmeaLocalSocket, localNmeaGroup.address, localNmeaGroupBindPort);
    if (binarySocketForWindowsLogging)
        joinMulticastGroup(binarySocketForWindowsLogging, loggingBinaryGroup.address,
                           loggingBinaryGroup.port);
    // Must come after the joins: options reach only bound sockets, and binding again discards
    // them.
    setMulticastInterfaces();
}

void Udp61162450Controller::setOutgoingInterface(QUdpSocket *socket, const QNetworkInterface &interface)
{
    // Options reach only a socket that is bound; one whose bind failed sends nothing anyway.
    if (!socket || socket->state() != QAbstractSocket::BoundState)
        return;
    socket->setMulticastInterface(interface);
    // setMulticastTtl only stores the value; a bound socket receives it here, the next time its
    // outgoing interface is set.
    if (multicastTtl >= 0)
        socket->setSocketOption(QAbstractSocket::MulticastTtlOption, multicastTtl);
    // Read back: an interface without an address, or without the one its record
    // names, is not set, and datagrams would leave from 0.0.0.0 or an old address.
    if (interface.isValid() && socket->multicastInterface().index() != interface.index())
        outgoingInterfaceUnset.insert(socket);
    else
        outgoingInterfaceUnset.remove(socket);
    startOrStopRetries();
}

// Compares with the interface as it is now: a membership made on index 3 no longer counts once the
// interface has come back as index 7.
bool Udp61162450Controller::isMember(const QUdpSocket *socket, const QHostAddress &group) const
{
    const auto held = memberships.constFind(socket);
    return held != memberships.cend() && held->group == group
        && held->interface.index() == interfaceFor(socket).index();
}

bool Udp61162450Controller::isMissingSomething() const
{
    if (!outgoingInterfaceUnset.isEmpty())
        return true;
    for (auto wanted = wantedGroups.cbegin(); wanted != wantedGroups.cend(); ++wanted) {
        if (!isMember(wanted.key(), wanted->address))
            return true;
    }
    return false;
}

// A running timer is left alone, since starting it again would restart its period and frequent
// calls could put the retry off indefinitely.
void Udp61162450Controller::startOrStopRetries()
{
    if (!isMissingSomething())
        retryTimer->stop();
    else if (!retryTimer->isActive())
        retryTimer->start();
}

void Udp61162450Controller::setAgainWhatIsMissing()
{
    // Joined only: a bound socket keeps its port and what it holds, unless
    // its membership is on an interface that has been made again.
    QList<QUdpSocket *> moved;
    // joinMulticastGroup changes wantedGroups and would upset this iteration, so sockets that need
    // it are collected first. join touches only memberships and can be called directly.
    for (auto wanted = wantedGroups.cbegin(); wanted != wantedGroups.cend(); ++wanted) {
        if (isMember(wanted.key(), wanted->address))
            continue;
        if (memberships.contains(wanted.key()))
            moved.append(wanted.key());
        else
            join(wanted.key(), wanted->address, wanted->port, interfaceFor(wanted.key()), false);
    }
    for (QUdpSocket *socket : qAsConst(moved)) {
        // A copy is needed, because joinMulticastGroup takes the address by reference and
        // overwrites or removes this very entry.
        const Group group = wantedGroups.value(socket);
        joinMulticastGroup(socket, group.address, group.port);
    }
    // Moved sockets were bound again and lost their outgoing interface, even if none was recorded
    // as unset before.
    if (!outgoingInterfaceUnset.isEmpty() || !moved.isEmpty())
        setMulticastInterfaces();
    startOrStopRetries();
}

void Udp61162450Controller::setMulticastInterfaces()
{
    const SystemInformation &id = *identity;
    if (id.productIsKvd410 || id.productIsKvd420 || id.productIsKvd430)
        setOutgoingInterface(binaryLocalSocket, internalInterface());
    if (!(id.isTarnScreen && id.softwareIsCu)) {
        setOutgoingInterface(nmeaSocket, externalInterface());
        setOutgoingInterface(networkAdministrationSocket, externalInterface());
    }
    // Where nmeaLocalSocket and nmeaSocket are one object, this later call decides its outgoing
    // interface.
    if (id.isTarnScreen)
        setOutgoingInterface(nmeaLocalSocket, internalInterface());
    setOutgoingInterface(binarySocketForWindowsLogging, externalInterface());
    setOutgoingInterface(alertOverUdpSocket, externalInterface());
}

void Udp61162450Controller::setMulticastGroups(QString nmea_address, int port)
{
    nmeaGroup.address = QHostAddress(nmea_address);
    nmeaGroup.port = quint16(port);
    localNmeaGroup.address = nmeaGroup.address;
    localNmeaGroup.port = quint16(port);
    localNmeaGroupBindPort = quint16(port);
    // With the default base, Cu software binds port 60009 and sends to 60010, while other software
    // binds 60010 and sends to 60009, both on 239.192.0.9. For Cu the nmeaGroup is replaced as
    // well, so the address and port passed in have no effect there.
    if (identity->platformIsLinux && identity->isTarnScreen) {
        localNmeaGroup.address = groupAddress(LinuxLocalGroupNumber);
        if (identity->softwareIsCu) {
            localNmeaGroup.port = portOf(LinuxLocalCuSendGroup);
            localNmeaGroupBindPort = portOf(LinuxLocalGroupNumber);
            nmeaGroup.address = localNmeaGroup.address;
            nmeaGroup.port = portOf(LinuxLocalCuSendGroup);
        } else {
            localNmeaGroup.port = portOf(LinuxLocalGroupNumber);
            localNmeaGroupBindPort = portOf(LinuxLocalCuSendGroup);
        }
    }
    binaryGroup = {groupAddress(BinaryGroupNumber), portOf(BinaryGroupNumber)};
    loggingBinaryGroup = {groupAddress(LoggingBinaryGroupNumber), portOf(LoggingBinaryGroupNumber)};
    joinMulticastGroups();
}

// Without Jb software there is no alert socket, and alertGroup keeps its null address, which
// updateAlertGroup tests.
void Udp61162450Controller::setAlertGroup(QString address, int port)
{
    if (!identity->softwareIsJb)
        return;
    alertGroup.address = QHostAddress(address);
    alertGroup.port = quint16(port);
    joinMulticastGroup(alertOverUdpSocket, alertGroup.address, alertGroup.port);
    setOutgoingInterface(alertOverUdpSocket, externalInterface());
}

QHostAddress Udp61162450Controller::withFourthOctet(const QHostAddress &address, int octet)
{
    // Before any group is set the groups' common prefix stands in.
    const quint32 base = address.protocol() == QAbstractSocket::IPv4Protocol
        ? address.toIPv4Address()
        : groupAddress(0).toIPv4Address();
    return QHostAddress((base & 0xFFFFFF00u) | (quint32(octet) & 0xFFu));
}

void Udp61162450Controller::updateNmeaGroup(int newGroup)
{
    // The flag lets the first call through even when it passes -1, the initial value of
    // lastNmeaGroup.
    if (nmeaGroupHandled && newGroup == lastNmeaGroup)
        return;
    nmeaGroupHandled = true;
    lastNmeaGroup = newGroup;

    const QHostAddress address = withFourthOctet(nmeaGroup.address, newGroup + 1);
    setMulticastGroups(address.toString(), portOf(newGroup + 1));
    // Follows setMulticastGroups, which sets the local address: its last octet is 9 on a Linux
    // Tarn screen and newGroup + 1 otherwise.
    nmeaOverUdpController->setGroupKeys(newGroup + 1,
                                        int(localNmeaGroup.address.toIPv4Address() & 0xFFu));
    emit nmeaGroupChanged();
}

// With newGroup 2 the alert group becomes fourth octet 18 and port 60018 with the default base.
// Before an alert group has been set, only the signal is emitted.
void Udp61162450Controller::updateAlertGroup(int newGroup)
{
    if (!alertGroup.address.isNull()) {
        const QHostAddress address = withFourthOctet(alertGroup.address, newGroup + AlertGroupOffset);
        setAlertGroup(address.toString(), portOf(newGroup + AlertGroupOffset));
    }
    emit nmeaGroupChanged();
}

// Puts alerts on the NMEA group as it stands at this moment; a later updateNmeaGroup does not move
// them along.
void Udp61162450Controller::setAlertGroupToDefault()
{
    if (alertGroup.address != nmeaGroup.address || alertGroup.port != nmeaGroup.port)
        setAlertGroup(nmeaGroup.address.toString(), nmeaGroup.port);
    emit nmeaGroupChanged();
}
