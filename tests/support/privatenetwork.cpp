#include "support/privatenetwork.h"

#include "support/privatenamespace.h"

#include <QByteArray>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

QString &namespaceProblem()
{
    static QString problem = QStringLiteral("the private network namespace was not entered");
    return problem;
}

// Runs the requests on lo through a socket of its own; on failure `why`
// gets the failure and the system's text.
template<typename Requests>
bool onLoopback(QString *why, const char *failure, Requests requests)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *why = PrivateNamespace::systemError("no socket to set lo with");
        return false;
    }
    ifreq request;
    std::memset(&request, 0, sizeof request);
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    const bool ok = requests(fd, request);
    if (!ok)
        *why = PrivateNamespace::systemError(failure);
    ::close(fd);
    return ok;
}

} // namespace

bool PrivateNetwork::enter()
{
    QString why;
    if (!PrivateNamespace::enter(CLONE_NEWNET, &why)) {
        namespaceProblem() = why;
        return false;
    }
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
    return onLoopback(why, up ? "cannot bring lo up" : "cannot take lo down", [up](int fd, ifreq &request) {
        if (::ioctl(fd, SIOCGIFFLAGS, &request) != 0)
            return false;
        if (up)
            request.ifr_flags |= IFF_UP;
        else
            request.ifr_flags &= ~IFF_UP;
        return ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    });
}

bool PrivateNetwork::setLoopbackAddress(bool present, QString *why)
{
    return onLoopback(why, present ? "cannot give lo its address" : "cannot take lo's address",
                      [present](int fd, ifreq &request) {
                          sockaddr_in address;
                          std::memset(&address, 0, sizeof address);
                          address.sin_family = AF_INET;
                          // The address 0.0.0.0 removes the interface's address.
                          address.sin_addr.s_addr = htonl(present ? INADDR_LOOPBACK : INADDR_ANY);
                          std::memcpy(&request.ifr_addr, &address, sizeof address);
                          return ::ioctl(fd, SIOCSIFADDR, &request) == 0;
                      });
}
