#pragma once

#include <QString>
#include <QStringList>

// Where the removable devices are mounted, kept as a value that any thread
// may ask: a path on one of them is reachable only while its mount point is
// the root of a mounted volume. A stick pulled leaves a bare folder of the
// unit's own flash there, and nothing of ours may go below it. One question
// costs two stats, so writers ask it at every file they open.
class RemovableMounts
{
public:
    // No removable device: every path is reachable.
    RemovableMounts() = default;
    explicit RemovableMounts(const QStringList &mountPoints);

    // False when the path lies below a mount point that holds no volume now.
    bool reaches(const QString &path) const;
    // Whether the path lies below a mount point, whatever is mounted there now.
    bool isRemovable(const QString &path) const;

    // On another device than its parent, or its own parent (the root of all).
    static bool isVolumeRoot(const QString &folder);
    // Makes the levels ("/maker/unit") on the volume mounted at the mount
    // point, through the folder checked, so that a volume taken away meanwhile
    // leaves nothing below the bare mount point. False when none is mounted
    // there or a level cannot be made.
    static bool makeOnVolume(const QString &mountPoint, const QString &levels);
    // The same for every level of `path` below the mount point, the unit's
    // folder too: a stick that was read-only when it came has none. Without
    // a mount point every missing level is made as mkpath does.
    static bool makeBelow(const QString &mountPoint, const QString &path);
    // Makes the folder with every missing level: below a mount point as
    // makeBelow does, elsewhere as mkpath does.
    bool makePath(const QString &path) const;

private:
    QStringList m_mountPoints;
};
