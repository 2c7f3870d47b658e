/*
 * Replaces several files of one folder as a set by staging them and renaming them into place.
 * add() only gathers names and bytes in memory; prepare() writes them to the staging folder and
 * replace() renames them over the old files one by one, so replace() needs a prepare() that
 * returned true. The list file is the commit mark between the two: prepare() writes it after the
 * last file, and replace() removes it after the last move. finishLeftOver() decides by that mark
 * alone whether to complete a staged set or discard it.
 */
#include "settings/settingsfileset.h"

#include "app/filesaver.h"
#include "app/ratelimitedlog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <filesystem>
#include <system_error>

namespace {

// Joined to paths as plain text, so the trailing slash is needed. Lying inside the target folder,
// it normally shares its file system, which a rename needs.
const QString StagingFolder = QStringLiteral("Replacing/");
// No settings file is named so: theirs end in ".txt".
const QString ListName = QStringLiteral("files.list");

std::function<void()> &stepWatcher()
{
    // One watcher for the whole process, built at first use, so it does not depend on the order in
    // which other statics are set up.
    static std::function<void()> watcher;
    return watcher;
}

void stepDone()
{
    // Calling an empty std::function throws, so the test is needed when no watcher is set.
    if (stepWatcher())
        stepWatcher()();
}

std::filesystem::path nativePath(const QString &path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString systemReason(const std::error_code &error)
{
    return QString::fromLocal8Bit(error.message().c_str());
}

// Replaces `to` in one step, as the saver's commit does.
bool moveOver(const QString &from, const QString &to, QString *reason)
{
    std::error_code error;
    // This rename replaces an existing target, where QFile::rename would refuse it. The error_code
    // form reports a failure without throwing.
    std::filesystem::rename(nativePath(from), nativePath(to), error);
    if (!error)
        return true;
    *reason = to + QStringLiteral(": ") + systemReason(error);
    return false;
}

// The list names files of the folder only.
bool isPlainName(const QString &name)
{
    // The names are joined to folder paths, so one with a separator, such as "../x.txt", would
    // reach outside the folder.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
}

void report(const QString &directory, const QString &line)
{
    RateLimitedLog::instance()->report(QStringLiteral("Settings files replaced together"), directory, line);
}

} // namespace

SettingsFileSet::SettingsFileSet(const QString &directory)
    : m_directory(directory)
{
}

void SettingsFileSet::add(const QString &fileName, const QByteArray &bytes)
{
    m_files.append({fileName, bytes});
}

void SettingsFileSet::setStepWatcher(std::function<void()> watcher)
{
    stepWatcher() = std::move(watcher);
}

bool SettingsFileSet::prepare(QString *reason)
{
    // One left by a replacement of this run whose move failed is finished
    // first: throwing it away would leave its files half moved.
    finishLeftOver(m_directory);
    const QString staging = m_directory + StagingFolder;
    std::error_code error;
    // A staging folder that already exists is no error here.
    std::filesystem::create_directories(nativePath(staging), error);
    if (error) {
        *reason = staging + QStringLiteral(": ") + systemReason(error);
        return false;
    }
    // Shared way out for a failed save: it names the staged file in the reason and removes the
    // whole staging folder, so no partial set stays behind.
    const auto giveUp = [&](const QString &name, const QString &why) {
        *reason = staging + name + QStringLiteral(": ") + why;
        QDir(staging).removeRecursively();
        return false;
    };
    QStringList names;
    QString why;
    for (const auto &file : qAsConst(m_files)) {
        if (!FileSaver::saveQuietly(staging + file.first, file.second, &why))
            return giveUp(file.first, why);
        names << file.first;
        stepDone();
    }
    // "a.txt" and "b.txt" become "a.txt\nb.txt\n". The reader skips empty parts, so the last
    // newline adds no name.
    if (!FileSaver::saveQuietly(staging + ListName, (names.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(),
                                &why))
        return giveUp(ListName, why);
    stepDone();
    return true;
}

bool SettingsFileSet::replace(QString *reason)
{
    const QString staging = m_directory + StagingFolder;
    for (const auto &file : qAsConst(m_files)) {
        // On failure the list and the files not yet moved stay staged, which is what
        // finishLeftOver() needs to carry on from here.
        if (!moveOver(staging + file.first, m_directory + file.first, reason))
            return false;
        stepDone();
    }
    // Every file is in place: what is left is an empty folder at worst,
    // which the next start removes.
    QFile::remove(staging + ListName);
    stepDone();
    // rmdir removes only an empty folder, so anything unexpected in it is kept for now.
    QDir().rmdir(staging);
    return true;
}

void SettingsFileSet::finishLeftOver(const QString &directory)
{
    const QString staging = directory + StagingFolder;
    if (!QFileInfo(staging).isDir())
        return;
    QFile list(staging + ListName);
    if (!list.exists()) {
        // An empty folder means that no staged content was lost, so it is removed without a
        // report. Only files without a list are worth a line in the log.
        const bool begun = !QDir(staging).entryList(QDir::Files | QDir::Hidden).isEmpty();
        QDir(staging).removeRecursively();
        if (begun)
            report(directory, QStringLiteral("Settings files being replaced together when the unit stopped were not "
                                             "all saved yet: the files before stand in ")
                                  + directory);
        return;
    }
    if (!list.open(QIODevice::ReadOnly)) {
        report(directory, QStringLiteral("Settings files being replaced together when the unit stopped are not "
                                         "finished, their list cannot be read: ")
                              + list.fileName() + QStringLiteral(": ") + list.errorString());
        // The staging folder is left untouched, so a later call can try the list again.
        return;
    }
    const QStringList names = QString::fromUtf8(list.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    list.close();
    int moved = 0;
    for (const QString &name : names) {
        // A listed file that is no longer staged counts as already moved, so this can be repeated
        // after any stop. With three names and the first moved earlier, the loop moves two and
        // reports "2 of 3".
        if (!isPlainName(name) || !QFileInfo::exists(staging + name))
            continue;
        QString reason;
        if (!moveOver(staging + name, directory + name, &reason)) {
            report(directory, QStringLiteral("Settings files being replaced together when the unit stopped are not "
                                             "finished: ")
                                  + reason);
            // Returning before the removal below keeps the list and the remaining files for the
            // next attempt.
            return;
        }
        ++moved;
    }
    QDir(staging).removeRecursively();
    report(directory, QStringLiteral("Settings files being replaced together when the unit stopped are finished: "
                                     "%1 of %2 moved into place now in %3")
                          .arg(moved)
                          .arg(names.size())
                          .arg(directory));
}
