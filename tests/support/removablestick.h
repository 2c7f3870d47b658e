#pragma once

#include "support/smallvolume.h"

#include <QString>
#include <QStringList>

class ESStorageDeviceController;

// A USB stick of a unit of the LINUX platform: a small volume shown at a mount
// point folder of the test, pulled as a stick is (lazily unmounted, so what
// has a file open on it keeps it) and put back. A unit that reads the
// process's own mount table sees each pull and return at its next poll. Needs
// the private mount namespace of SmallVolume.
class RemovableStick
{
public:
    static QString mountTable() { return QStringLiteral("/proc/self/mounts"); }

    // The mount point is made when missing; the stick is not put in yet.
    explicit RemovableStick(const QString &mountPoint, qint64 sizeBytes = 100 * 1024 * 1024);

    bool isValid() const { return m_volume.isValid(); }
    QString why() const { return m_volume.why(); }
    SmallVolume &volume() { return m_volume; }
    // A file on the stick, whether it is put in or not.
    QString filePath(const QString &name) const { return m_volume.filePath(name); }

    bool putIn();
    bool pull();
    // Every file and folder below the mount point, relative to it: with the
    // stick pulled, what lies on the unit's own flash.
    QStringList entriesBelowMountPoint() const;

private:
    QString m_mountPoint;
    SmallVolume m_volume;
};

// Fires the storage detection's poll of the mount table and waits until what
// it found is told, which for a stick is once it has answered a listing; true
// when a device's presence changed since the previous call for this storage
// (or, at the first, since the storage's start, when it knew of none). From
// the first call on, the storage looks only when this is called or a test
// fires its timer, so that a look of its own, late on a busy machine, never
// comes between a pull and what a test does just after it.
bool pollSeesAChange(ESStorageDeviceController *storage);
