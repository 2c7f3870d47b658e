/*
 * Gives the test its own network and changes its interfaces through ioctls. enter() makes the
 * namespace, brings lo up and keeps the outcome in namespaceProblem(), which unavailableReason()
 * hands out. The setters for lo and for the tap device share setAddress and setInterfaceUp, and
 * these run through onInterface, which prepares the socket and the request. Membership counts are
 * read from the kernel's igmp table instead.
 */
#include "support/privatenetwork.h"

#include "support/privatenamespace.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/if_tun.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Held inside a function so that it is constructed at first use: enter() runs from static
// initialisers, whose order across source files is not fixed. The starting text stands until
// enter() is called.
QString &namespaceProblem()
{
    static QString problem = QStringLiteral("the private network namespace was not entered");
    return problem;
}

// Runs the requests on the interface through a socket of its own; on failure `why`
// gets the failure and the system's text.
template<typename Requests>
bool onInterface(const QByteArray &name, QString *why, const char *failure, Requests requests)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *why = PrivateNamespace::systemError("no socket to set an interface with");
        return false;
    }
    ifreq request;
    std::memset(&request, 0, sizeof request);
    // The request is zeroed and its last name byte is left alone, so the name stays terminated; a
    // longer name is cut to 15 characters.
    std::strncpy(request.ifr_name, name.constData(), IFNAMSIZ - 1);
    const bool ok = requests(fd, request);
    // The text is taken before close, which may change errno.
    if (!ok)
        *why = PrivateNamespace::systemError(failure);
    ::close(fd);
    return ok;
}

bool setAddress(const QByteArray &name, quint32 address, QString *why, const char *failure)
{
    return onInterface(name, why, failure, [address](int fd, ifreq &request) {
        sockaddr_in socketAddress;
        std::memset(&socketAddress, 0, sizeof socketAddress);
        socketAddress.sin_family = AF_INET;
        // The address 0.0.0.0 removes the interface's address.
        socketAddress.sin_addr.s_addr = htonl(address);
        std::memcpy(&request.ifr_addr, &socketAddress, sizeof socketAddress);
        return ::ioctl(fd, SIOCSIFADDR, &request) == 0;
    });
}

bool setInterfaceUp(const QByteArray &name, bool up, QString *why, const char *failure)
{
    return onInterface(name, why, failure, [up](int fd, ifreq &request) {
        // The flags are read first and written back with only IFF_UP changed, so the interface
        // keeps its others.
        if (::ioctl(fd, SIOCGIFFLAGS, &request) != 0)
            return false;
        if (up)
            request.ifr_flags |= IFF_UP;
        else
            request.ifr_flags &= ~IFF_UP;
        return ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    });
}

} // namespace

bool PrivateNetwork::enter()
{
    QString why;
    if (!PrivateNamespace::enter(CLONE_NEWNET, &why)) {
        namespaceProblem() = why;
        return false;
    }
    // In a new network namespace lo starts down.
    if (!setLoopbackUp(true, &why)) {
        namespaceProblem() = why;
        return false;
    }
    namespaceProblem().clear();
    return true;
}

QString PrivateNetwork::unavailableReason()
{
    return namespaceProblem();
}

bool PrivateNetwork::setLoopbackUp(bool up, QString *why)
{
    return setInterfaceUp("lo", up, why, up ? "cannot bring lo up" : "cannot take lo down");
}

bool PrivateNetwork::setLoopbackAddress(bool present, QString *why)
{
    return setLoopbackAddress(QHostAddress(quint32(present ? INADDR_LOOPBACK : INADDR_ANY)), why);
}

bool PrivateNetwork::setLoopbackAddress(const QHostAddress &address, QString *why)
{
    const quint32 given = address.toIPv4Address();
    return setAddress("lo", given, why, given != INADDR_ANY ? "cannot give lo an address" : "cannot take lo's address");
}

int PrivateNetwork::loopbackMembers(const QHostAddress &group)
{
    return members(group, QStringLiteral("lo"));
}

int PrivateNetwork::members(const QHostAddress &group, const QString &interfaceName)
{
    // Lines of a device ("1\tlo        :     2      V3"), each followed by
    // its groups as the bytes of the address in memory, in hex, and their users.
    QFile igmp(QStringLiteral("/proc/net/igmp"));
    if (!igmp.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    const QString wanted = QStringLiteral("%1").arg(htonl(group.toIPv4Address()), 8, 16, QLatin1Char('0')).toUpper();
    bool onInterface = false;
    for (const QByteArray &line : igmp.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // A line without a leading tab names a device and switches the match on or off for the
        // group lines below it. The empty piece after the last newline has one field, which the
        // size check catches.
        if (!line.startsWith('\t')) {
            onInterface = fields.size() > 1 && QString::fromLatin1(fields.at(1)) == interfaceName;
        } else if (onInterface && fields.size() > 1 && QString::fromLatin1(fields.at(0)) == wanted) {
            return fields.at(1).toInt();
        }
    }
    return 0;
}

PrivateNetwork::Interface::Interface(const QString &name, const QHostAddress &address)
    : m_name(name.toLatin1())
{
    const int fd = ::open("/dev/net/tun", O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        m_why = PrivateNamespace::systemError("no /dev/net/tun to make an interface with");
        return;
    }
    ifreq request;
    std::memset(&request, 0, sizeof request);
    std::strncpy(request.ifr_name, m_name.constData(), IFNAMSIZ - 1);
    // Not persistent: the device goes when its descriptor is closed.
    request.ifr_flags = IFF_TAP | IFF_NO_PI;
    if (::ioctl(fd, TUNSETIFF, &request) != 0) {
        m_why = PrivateNamespace::systemError("cannot make a tap interface");
        ::close(fd);
        return;
    }
    // m_fd is set only when the address and the up state both took; closing the descriptor on
    // failure removes the device again, and isMade() stays false.
    if (!::setAddress(m_name, address.toIPv4Address(), &m_why, "cannot give the tap interface its address")
        || !setInterfaceUp(m_name, true, &m_why, "cannot bring the tap interface up")) {
        ::close(fd);
        return;
    }
    m_fd = fd;
}

PrivateNetwork::Interface::~Interface()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool PrivateNetwork::Interface::setUp(bool up, QString *why)
{
    return setInterfaceUp(m_name, up, why,
                          up ? "cannot bring the tap interface up" : "cannot take the tap interface down");
}

bool PrivateNetwork::Interface::setAddress(const QHostAddress &address, QString *why)
{
    return ::setAddress(m_name, address.toIPv4Address(), why, "cannot give the tap interface another address");
}

bool PrivateNetwork::Interface::setCarrier(bool carrier, QString *why)
{
    int on = carrier ? 1 : 0;
    // Needs a made interface, since the request goes to the tap's own descriptor rather than to a
    // socket.
    if (::ioctl(m_fd, TUNSETCARRIER, &on) == 0)
        return true;
    *why = PrivateNamespace::systemError("cannot set the tap interface's carrier");
    return false;
}
