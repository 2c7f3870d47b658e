#include "support/privatenetwork.h"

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

QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

bool writeProcFile(const char *path, const QByteArray &text)
{
    const int fd = ::open(path, O_WRONLY);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return ok;
}

} // namespace

bool PrivateNetwork::enter()
{
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWNET) != 0) {
        // An ordinary user may still have a network of its own, inside a user
        // namespace in which it is root.
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
            namespaceProblem() = systemError("cannot make a private network namespace");
            return false;
        }
        writeProcFile("/proc/self/setgroups", "deny");
        if (!writeProcFile("/proc/self/uid_map", QByteArray("0 ") + QByteArray::number(uid) + " 1")
            || !writeProcFile("/proc/self/gid_map", QByteArray("0 ") + QByteArray::number(gid) + " 1")) {
            namespaceProblem() = systemError("cannot map the user into its namespace");
            return false;
        }
    }
    QString why;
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
        *why = systemError("no socket to set lo with");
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
        *why = systemError(up ? "cannot bring lo up" : "cannot take lo down");
    ::close(fd);
    return ok;
}
