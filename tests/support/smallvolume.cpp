/*
 * Mounts a size-limited tmpfs on a temporary folder, and can fill it, show it at other folders or
 * make it read-only. enterPrivateMountNamespace has to succeed first: namespaceProblem holds the
 * reason until then, and the constructor mounts nothing while it is set. After that m_mounted
 * gates the operations, and m_alsoAt lists the extra mounts the destructor must undo.
 */
#include "support/smallvolume.h"

#include "support/privatenamespace.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

QString &namespaceProblem()
{
    // A local static is ready even when a static initialiser of another file calls first. It
    // starts non-empty, so never entering the namespace counts as a failure too.
    static QString problem = QStringLiteral("the private mount namespace was not entered");
    return problem;
}

const char fillerName[] = "filler.bin";

} // namespace

bool SmallVolume::enterPrivateMountNamespace()
{
    QString why;
    if (!PrivateNamespace::enter(CLONE_NEWNS, &why)) {
        namespaceProblem() = why;
        return false;
    }
    // Mounts made from here on stay inside this process and its children.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        namespaceProblem() = PrivateNamespace::systemError("cannot make the mounts private");
        return false;
    }
    namespaceProblem().clear();
    return true;
}

QString SmallVolume::unavailableReason()
{
    return namespaceProblem();
}

SmallVolume::SmallVolume(qint64 sizeBytes)
{
    // A failure leaves m_mounted false and the reason in m_why, for the caller to ask through
    // isValid and why.
    if (!namespaceProblem().isEmpty()) {
        m_why = namespaceProblem();
        return;
    }
    if (!m_mountPoint.isValid()) {
        m_why = QStringLiteral("no temporary folder for the mount point");
        return;
    }
    // The default size gives "size=524288,mode=0777"; the mode lets any user write to the volume's
    // root.
    const QByteArray options = "size=" + QByteArray::number(sizeBytes) + ",mode=0777";
    if (::mount("smallvolume", QFile::encodeName(path()).constData(), "tmpfs", 0, options.constData()) != 0) {
        m_why = PrivateNamespace::systemError("cannot mount a tmpfs");
        return;
    }
    m_mounted = true;
}

SmallVolume::~SmallVolume()
{
    // This runs before m_mountPoint removes its folder. MNT_DETACH lets the unmount succeed even
    // while files on the volume are open.
    for (const QString &folder : qAsConst(m_alsoAt))
        ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH);
    if (m_mounted)
        ::umount2(QFile::encodeName(path()).constData(), MNT_DETACH);
}

bool SmallVolume::showAlsoAt(const QString &folder)
{
    if (!m_mounted)
        return false;
    // A bind mount shows the same filesystem, so files and free space are shared between both
    // folders.
    if (::mount(QFile::encodeName(path()).constData(), QFile::encodeName(folder).constData(), nullptr, MS_BIND,
                nullptr) != 0) {
        m_why = PrivateNamespace::systemError("cannot show the volume at another folder");
        return false;
    }
    m_alsoAt.append(folder);
    return true;
}

bool SmallVolume::hideFrom(const QString &folder)
{
    // The list is asked first, so a folder this volume was not shown at is never unmounted.
    if (!m_alsoAt.contains(folder) || ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH) != 0) {
        m_why = PrivateNamespace::systemError("cannot take the volume away from the folder");
        return false;
    }
    // Drops one entry only: a folder shown at twice still has a mount for the destructor to undo.
    m_alsoAt.removeOne(folder);
    return true;
}

bool SmallVolume::showFolderAt(const QString &name, const QString &folder)
{
    if (!m_mounted || !QDir().mkpath(filePath(name)))
        return false;
    if (::mount(QFile::encodeName(filePath(name)).constData(), QFile::encodeName(folder).constData(), nullptr,
                MS_BIND, nullptr) != 0) {
        m_why = PrivateNamespace::systemError("cannot show a folder of the volume at another folder");
        return false;
    }
    m_alsoAt.append(folder);
    return true;
}

qint64 SmallVolume::freeBytes() const
{
    struct statvfs info;
    if (::statvfs(QFile::encodeName(path()).constData(), &info) != 0)
        return -1;
    // f_bavail counts units of f_frsize: 128 blocks of 4096 bytes are 524288 bytes.
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

bool SmallVolume::fill(qint64 leaveFreeBytes)
{
    if (!m_mounted)
        return false;
    // O_APPEND lets a second fill go on with the same filler.
    const int fd = ::open(QFile::encodeName(filePath(QLatin1String(fillerName))).constData(),
                          O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0)
        return false;
    const QByteArray block(4096, 'x');
    bool ok = true;
    for (;;) {
        // Measured anew each time, as tmpfs takes whole pages. With 4096-byte pages, 8192 free and
        // 5000 to leave, 3192 bytes are written, 4096 remain free, and the loop stops.
        const qint64 room = freeBytes() - leaveFreeBytes;
        if (room <= 0)
            break;
        const ssize_t wanted = ssize_t(qMin<qint64>(room, block.size()));
        const ssize_t written = ::write(fd, block.constData(), size_t(wanted));
        if (written <= 0) {
            // A full volume is the goal only when nothing was to be left; otherwise the space ran
            // out too early.
            ok = leaveFreeBytes == 0 && errno == ENOSPC;
            break;
        }
    }
    ::close(fd);
    return ok;
}

void SmallVolume::release()
{
    QFile::remove(filePath(QLatin1String(fillerName)));
}

bool SmallVolume::setReadOnly(bool readOnly)
{
    if (!m_mounted)
        return false;
    // Without MS_BIND the remount changes the filesystem itself, so every folder showing it
    // follows. Turning it read-only fails while a file on it is open for writing.
    const unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    if (::mount(nullptr, QFile::encodeName(path()).constData(), nullptr, flags, nullptr) != 0) {
        m_why = PrivateNamespace::systemError("cannot remount the volume");
        return false;
    }
    return true;
}
