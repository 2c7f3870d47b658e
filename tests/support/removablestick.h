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

// Fires the storage detection's poll of the mount table and waits until the
// logging hears of a change, which it does once the stick has answered a
// listing; false when none comes.
bool pollSeesAChange(ESStorageDeviceController *storage);
