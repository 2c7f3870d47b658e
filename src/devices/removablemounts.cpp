/*
 * Tells whether a path can be reached on a mounted volume and makes folders there. A path is
 * matched by its text against the mount points, and the first match decides; the volume itself is
 * then recognised by comparing a folder's device with that of its parent. Folder making goes from
 * makePath() through makeBelow() to makeOnVolume(), which walks down by open descriptors instead
 * of path names.
 */
#include "devices/removablemounts.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A mounted volume has another device number than the folder above it. For "/" the parent is the
// folder itself, so the equal inode decides.
bool isRootOf(const struct stat &folder, const QString &path)
{
    struct stat parent;
    if (::stat(QFile::encodeName(path + QStringLiteral("/..")).constData(), &parent) != 0)
        return false;
    return folder.st_dev != parent.st_dev || folder.st_ino == parent.st_ino;
}

// The added slash keeps "/media/usb1" from matching "/media/usb". Only text is compared; links and
// ".." are not resolved.
bool isAtOrBelow(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

RemovableMounts::RemovableMounts(const QStringList &mountPoints)
    : m_mountPoints(mountPoints)
{
}

bool RemovableMounts::reaches(const QString &path) const
{
    for (const QString &mountPoint : m_mountPoints) {
        if (isAtOrBelow(path, mountPoint))
            return isVolumeRoot(mountPoint);
    }
    // A path outside the mount points needs no volume.
    return true;
}

bool RemovableMounts::isRemovable(const QString &path) const
{
    for (const QString &mountPoint : m_mountPoints) {
        if (isAtOrBelow(path, mountPoint))
            return true;
    }
    return false;
}

bool RemovableMounts::isVolumeRoot(const QString &folder)
{
    struct stat status;
    return ::stat(QFile::encodeName(folder).constData(), &status) == 0 && S_ISDIR(status.st_mode)
           && isRootOf(status, folder);
}

bool RemovableMounts::makeOnVolume(const QString &mountPoint, const QString &levels)
{
    int folder = ::open(QFile::encodeName(mountPoint).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    struct stat status;
    // The check is made on the opened folder, and each level below is made relative to it, so the
    // walk stays on the volume that was checked.
    bool made = ::fstat(folder, &status) == 0 && isRootOf(status, mountPoint);
    const QStringList names = levels.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &name : names) {
        if (!made)
            break;
        const QByteArray native = QFile::encodeName(name);
        // A level that exists already is fine; the open below fails if it is not a folder.
        if (::mkdirat(folder, native.constData(), 0777) != 0 && errno != EEXIST) {
            made = false;
            break;
        }
        // O_NOFOLLOW makes a symbolic link at this level fail instead of leading the walk
        // elsewhere.
        const int next = ::openat(folder, native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        ::close(folder);
        // After a failed open this is -1, so the close after the loop is skipped.
        folder = next;
        made = folder >= 0;
    }
    if (folder >= 0)
        ::close(folder);
    return made;
}

bool RemovableMounts::makeBelow(const QString &mountPoint, const QString &path)
{
    if (mountPoint.isEmpty())
        return QDir().mkpath(path);
    // Cleaning comes before the comparison, so "/media/usb/../x" becomes "/media/x" and is refused
    // below "/media/usb".
    const QString root = QDir::cleanPath(mountPoint);
    const QString target = QDir::cleanPath(path);
    if (target != root && !target.startsWith(root + QLatin1Char('/')))
        return false;
    // For root "/media/usb" and target "/media/usb/a/b" this passes "/a/b". The root itself passes
    // an empty text, which leaves only the volume check.
    return makeOnVolume(root, target.mid(root.size()));
}

bool RemovableMounts::makePath(const QString &path) const
{
    for (const QString &mountPoint : m_mountPoints) {
        if (isAtOrBelow(path, mountPoint))
            return makeBelow(mountPoint, path);
    }
    return QDir().mkpath(path);
}
