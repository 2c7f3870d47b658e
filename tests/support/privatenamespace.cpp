/*
 * Moves the calling process into a new namespace with unshare, adding a user namespace when the
 * plain call fails and then mapping the caller's ids to root in it.
 */
#include "support/privatenamespace.h"

#include <QByteArray>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace {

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

namespace PrivateNamespace {

QString systemError(const char *what)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

bool enter(int cloneFlag, QString *why)
{
    // Read before unshare, since in a new user namespace the ids show as the overflow ids until
    // they are mapped.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(cloneFlag) == 0)
        return true;
    if (::unshare(CLONE_NEWUSER | cloneFlag) != 0) {
        *why = systemError("cannot make a private namespace");
        return false;
    }
    // Without privilege the kernel accepts gid_map only after setgroups is denied. For uid 1000
    // the map reads "0 1000 1": id 0 inside is 1000 outside, for one id.
    writeProcFile("/proc/self/setgroups", "deny");
    if (!writeProcFile("/proc/self/uid_map", QByteArray("0 ") + QByteArray::number(uid) + " 1")
        || !writeProcFile("/proc/self/gid_map", QByteArray("0 ") + QByteArray::number(gid) + " 1")) {
        *why = systemError("cannot map the user into its namespace");
        return false;
    }
    return true;
}

} // namespace PrivateNamespace
