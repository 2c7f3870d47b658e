#include "support/privatenetwork.h"

#include "support/privatenamespace.h"

#include <QByteArray>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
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
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *why = PrivateNamespace::systemError("no socket to set lo with");
        return false;
    }
    ifreq request;
    std::memset(&request, 0, sizeof request);
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool ok = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    if (ok) {
        if (up)
            request.ifr_flags |= IFF_UP;
        else
            request.ifr_flags &= ~IFF_UP;
        ok = ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    }
    if (!ok)
        *why = PrivateNamespace::systemError(up ? "cannot bring lo up" : "cannot take lo down");
    ::close(fd);
    return ok;
}
