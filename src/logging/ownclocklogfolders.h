#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class ESLoggingDeviceController;
class ESStorageDeviceController;
class RemovableMounts;

// Session folders of this run named by the unit's own clock, before the
// junction box's time was known: once it is, each takes the name it would
// have had, the time of its first file on the box's clock, once; the files in
// it keep their names. A rename decided is written down beside the ordinal
// number until it is done, so that one a power cut stops is finished at the
// next start. A folder on a device that is not there or takes no writes waits
// for it.
class OwnClockLogFolders : public QObject
{
    Q_OBJECT

public:
    // A session begins at each start, after each day of history and with
    // each stick of another unit: more than these waiting for the box's time
    // are not kept.
    static const int FoldersKept = 64;
    // The deletion of older logs under way is waited for this long at most;
    // past it the renames are tried again this much later.
    static const int DeletionWaitMs = 100;
    static const int RetryMs = 1000;

    // currentFolder: the full path of the session folder in use once its
    // first file has named it, else empty.
    OwnClockLogFolders(ESLoggingDeviceController *device, ESStorageDeviceController *storage,
                       std::function<QString()> currentFolder, QObject *parent = nullptr);

    // A session folder named now by its first file, by the time given.
    void folderNamed(const QString &path, const QDateTime &namedUtc);
    // The session in use went on in another device's logs, under its name:
    // that folder takes the time the first one takes.
    void sessionGoesOnIn(const QString &from, const QString &path);
    // Renames what waits: at each time the box gives, as the device comes,
    // and at the start for what an earlier run decided and did not finish.
    void renameWaiting();
    // At the start: the renames the last run decided, to be finished.
    void takeUpCutShort();
    // A stick came or went at the mount point: the stick there now may be
    // another, and each folder waiting there looks at it afresh at the next
    // renameWaiting.
    void stickChanged(const QString &mountPoint);
    QTimer *retryTimer() { return &m_retry; }

signals:
    void renamed(QString from, QString to);

private:
    // Where a folder below a mount point lies: on the stick there now, on
    // another one, or not looked at since the stick there came.
    enum class Stick { NotLooked, Here, Elsewhere };
    struct Folder
    {
        QString path;
        qint64 namedMs = -1;
        QDateTime namedUtc;
        // Where it goes, once decided.
        QString target;
        // Decided by an earlier run.
        bool earlierRun = false;
        Stick stick = Stick::NotLooked;
        // The session went on under its name on the stick there now, as a
        // folder of its own that takes the time too.
        bool wentOnHere = false;
    };
    enum class Outcome { Done, Later };
    // Kept to take the box's time; past the cap the oldest is forgotten.
    void keep(const Folder &folder);
    // Whether the disk-space checker takes both names of the folder in use
    // as that folder; asks it to when not yet.
    bool checkerTakesEitherName(const QString &current);
    // moved: the folder now has the target's name.
    Outcome rename(const Folder &folder, bool *moved);
    bool takesRenames(const QString &folder) const;
    bool waitsForItsStick(const Folder &folder) const;
    // Where each folder below a mount point lies, looked at once a stick.
    void lookAtSticks(const RemovableMounts &mounts);
    // Folders of the session that went on, under their names, on a stick
    // where the folder waiting is not: they take the time as theirs.
    bool takeWentOn();
    // The renames decided and not done, for the next start.
    void writeDown();

    ESLoggingDeviceController *m_device;
    ESStorageDeviceController *m_storage;
    std::function<QString()> m_currentFolder;
    QList<Folder> m_folders;
    // The session the checker was told to take by its number, whatever the
    // time its folder's name carries.
    QString m_checkerTakesNumberOf;
    bool m_askingChecker = false;
    QTimer m_retry;
};
