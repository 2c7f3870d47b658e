#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A real filesystem of a few hundred kilobytes that a test can fill: a tmpfs
// mounted on a temporary folder inside a mount namespace private to the test
// process (as root, or as an ordinary user through a user namespace), so
// nothing is mounted on the machine itself. Child processes the test starts
// see it too.
//
// The namespace must be entered while the process has one thread only, so a
// test that uses a volume enters it from a static initialiser:
//     static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();
class SmallVolume
{
public:
    static bool enterPrivateMountNamespace();
    // Why no volume can be made here (empty when one can): for QSKIP.
    static QString unavailableReason();

    explicit SmallVolume(qint64 sizeBytes = 512 * 1024);
    ~SmallVolume();
    SmallVolume(const SmallVolume &) = delete;
    SmallVolume &operator=(const SmallVolume &) = delete;

    bool isValid() const { return m_mounted; }
    QString why() const { return m_why; }
    QString path() const { return m_mountPoint.path(); }
    QString filePath(const QString &name) const { return m_mountPoint.filePath(name); }

    // Shows the volume at an existing folder too, e.g. where a program under
    // test keeps one kind of its files; undone with the volume.
    bool showAlsoAt(const QString &folder);
    // Takes the volume away from a folder it was shown at, as a stick is
    // pulled: lazily, so what has a file open on it keeps it.
    bool hideFrom(const QString &folder);
    // Shows a folder of the volume (made when missing) at an existing folder,
    // e.g. two kinds of a program's files on the one volume; undone with it.
    bool showFolderAt(const QString &name, const QString &folder);

    // Takes the free space with a filler file until at most `leaveFreeBytes`
    // remain (0: until the system refuses one more byte).
    bool fill(qint64 leaveFreeBytes = 0);
    // Gives the filler's space back.
    void release();
    // Makes the whole volume, wherever it is shown, refuse writes, or take them again.
    bool setReadOnly(bool readOnly);
    qint64 freeBytes() const;

private:
    QTemporaryDir m_mountPoint;
    bool m_mounted = false;
    QString m_why;
    QStringList m_alsoAt;
};
