#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

// Settings files of one folder replaced as one. The new contents are first
// saved whole in a folder of their own beside the files, then the list of
// them: from that moment the replacement is made, and the files are moved
// into place. A start that finds the list finishes the move; one that finds
// the folder without its list throws the folder away, and the old files
// stand. So whenever the unit stops, every file of the set is new or every
// one is old.
class SettingsFileSet
{
public:
    // `directory` with its trailing "/".
    explicit SettingsFileSet(const QString &directory);

    void add(const QString &fileName, const QByteArray &bytes);

    // Saves the new contents and their list. False, with the file and the
    // system's reason, when any of it cannot be saved: nothing of it is
    // left, and the old files stand.
    bool prepare(QString *reason);
    // Moves the prepared files into place. What is not moved now is moved at
    // the next start.
    bool replace(QString *reason);

    // At start, before any settings file of the folder is read: finishes or
    // throws away a replacement the last run left, and says which.
    static void finishLeftOver(const QString &directory);

    // Tests stop the program here: called after each step that changes the disk.
    static void setStepWatcher(std::function<void()> watcher);

private:
    QString m_directory;
    QList<QPair<QString, QByteArray>> m_files;
};
