/*
 * Limits how often each file is written by remembering, per absolute path, its last known content,
 * its last write time and any content still waiting. save() drops content the file already holds,
 * writes it at once or leaves it waiting; armTimer() then sets one single-shot timer to the
 * earliest due time, and writeDue() writes what is due and arms it again. Writes of remembered
 * files go through write(), which also stretches the wait after failures and does nothing for a
 * path under a Hold. The tables have no lock and belong to the object's own thread.
 */
#include "settings/settingsfilewriter.h"

#include "app/filesaver.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <limits>

namespace {

// One file, whatever folder a caller was in when it named it.
QString absolute(const QString &path)
{
    // The result is the key of the table. In "/data", both "x.txt" and "/data/sub/../x.txt" give
    // "/data/x.txt"; symbolic links are not resolved.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

SettingsFileWriter::SettingsFileWriter(QObject *parent)
    : QObject(parent)
{
    m_clock.start();
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SettingsFileWriter::writeDue);
}

SettingsFileWriter::Hold::Hold(const QStringList &paths, SettingsFileWriter *writer)
    : m_writer(writer)
{
    for (const QString &given : paths) {
        const QString path = absolute(given);
        // Only paths this Hold added itself are noted for release. An inner Hold on the same file
        // therefore does not free it while the outer one lives.
        if (!m_writer->m_held.contains(path)) {
            m_writer->m_held.insert(path);
            m_paths << path;
        }
    }
}

SettingsFileWriter::Hold::~Hold()
{
    for (const QString &path : qAsConst(m_paths))
        m_writer->m_held.remove(path);
    // save() arms no timer for a held file, so what was handed over meanwhile gets its due time
    // here.
    m_writer->armTimer();
}

SettingsFileWriter::~SettingsFileWriter()
{
    flushAll();
}

SettingsFileWriter *SettingsFileWriter::instance()
{
    // Never deleted here, so the flush in the destructor cannot be counted on for this object;
    // flushAll() has to be called before the program ends.
    static SettingsFileWriter *writer = new SettingsFileWriter;
    return writer;
}

void SettingsFileWriter::setIntervalMs(int ms)
{
    // With 0, a save of changed content is due at once. Arming again applies the new interval to
    // what already waits.
    m_intervalMs = qMax(0, ms);
    armTimer();
}

void SettingsFileWriter::setClock(std::function<qint64()> nowMs)
{
    m_nowMs = std::move(nowMs);
}

qint64 SettingsFileWriter::now() const
{
    return m_nowMs ? m_nowMs() : m_clock.elapsed();
}

// Finds or creates the record of a file and marks it as used. The reference points into the hash,
// so it must not be kept across another call, which may erase or insert records.
SettingsFileWriter::File &SettingsFileWriter::fileFor(const QString &path)
{
    auto it = m_files.find(path);
    if (it == m_files.end()) {
        if (m_files.size() >= maxRememberedFiles) {
            // A file with content waiting is forgotten last: on a full volume
            // its write fails, and what it waited with would be lost.
            const auto before = [](const File &one, const File &other) {
                // A record without waiting content goes first even if used more recently: last use
                // 90 with nothing waiting is forgotten before last use 3 with content waiting.
                return one.hasPending != other.hasPending ? !one.hasPending : one.lastUse < other.lastUse;
            };
            auto oldest = m_files.begin();
            for (auto each = m_files.begin(); each != m_files.end(); ++each) {
                if (before(*each, *oldest))
                    oldest = each;
            }
            // Forgetting a file costs at most one write of unchanged content
            // later; what waits for it is written first.
            if (oldest->hasPending)
                write(oldest.key(), *oldest, now());
            m_files.erase(oldest);
        }
        it = m_files.insert(path, File());
    }
    // A counter rather than a time, so two uses within one millisecond still have an order.
    it->lastUse = ++m_uses;
    return *it;
}

bool SettingsFileWriter::holds(const QString &path, const File &file, const QByteArray &bytes) const
{
    if (!file.known || file.content != bytes)
        return false;
    // Removed or replaced by someone else since: written again.
    const QFileInfo info(path);
    return info.exists() && info.size() == file.size && info.lastModified() == file.modified;
}

void SettingsFileWriter::save(const QString &given, const QByteArray &bytes)
{
    // The table is not locked, so a save from another thread goes past it; neither the interval
    // nor a Hold applies there.
    if (QThread::currentThread() != thread()) {
        FileSaver::save(given, bytes);
        return;
    }
    const QString path = absolute(given);
    File &file = fileFor(path);
    file.name = given;
    if (holds(path, file, bytes)) {
        // The content went back to what the file holds: with A written and B waiting, saving A
        // again drops B and writes nothing.
        file.hasPending = false;
        file.pending.clear();
        return;
    }
    const qint64 nowMs = now();
    if (m_held.contains(path)) {
        file.pending = bytes;
        file.hasPending = true;
        return;
    }
    // With a gap of 5000 and a write at 1000, a save at 3000 waits until 6000, while one at 7000
    // is written at once. Without everWritten, the initial 0 would count as a write and delay a
    // first save soon after the start.
    if (!file.everWritten || nowMs - file.lastWriteMs >= gapOf(file)) {
        file.pending = bytes;
        write(path, file, nowMs);
        armTimer();
        return;
    }
    file.pending = bytes;
    file.hasPending = true;
    armTimer();
}

void SettingsFileWriter::noteContent(const QString &given, const QByteArray &bytes)
{
    const QString path = absolute(given);
    File &file = fileFor(path);
    if (file.hasPending)
        return;
    const QFileInfo info(path);
    // The write time is not touched, so noting content starts no interval: the first changed save
    // after a read can be written at once.
    file.content = bytes;
    file.known = info.exists();
    file.size = info.size();
    file.modified = info.lastModified();
}

void SettingsFileWriter::write(const QString &path, File &file, qint64 nowMs)
{
    // Checked before the time is set, so a held file keeps its waiting content and its due time.
    // Timer and flushes pass here too and cannot get round a Hold.
    if (m_held.contains(path))
        return;
    // Set before the attempt, so a failed try starts a gap as well.
    file.everWritten = true;
    file.lastWriteMs = nowMs;
    // Named as the caller named it, in its lines too, unless the working
    // folder has changed since.
    const QString target = !file.name.isEmpty() && absolute(file.name) == path ? file.name : path;
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!FileSaver::save(target, file.pending)) {
        // The old file is kept; what it holds now is left as it was. The
        // content waits and is tried again when the retry gap ends.
        file.hasPending = true;
        // With an interval of 5000, failures in a row wait 5000, 10000, 20000, 40000 and then
        // 60000 each time. An interval longer than the limit becomes the limit itself.
        file.retryMs = file.retryMs > 0 ? qMin(2 * file.retryMs, qMax(m_intervalMs, longestRetryMs)) : m_intervalMs;
        return;
    }
    file.retryMs = 0;
    // Read after the save, because holds() compares later size and time with those of the new
    // file.
    const QFileInfo info(path);
    file.content = file.pending;
    file.known = true;
    file.size = info.size();
    file.modified = info.lastModified();
    file.pending.clear();
    file.hasPending = false;
}

void SettingsFileWriter::flush(const QString &given)
{
    const QString path = absolute(given);
    auto it = m_files.find(path);
    // Neither the interval nor a retry gap is waited for here.
    if (it != m_files.end() && it->hasPending)
        write(path, *it, now());
}

void SettingsFileWriter::flushAll()
{
    const qint64 nowMs = now();
    // write() changes records but neither inserts nor removes any, so the iterator stays valid.
    for (auto it = m_files.begin(); it != m_files.end(); ++it) {
        if (it->hasPending)
            write(it.key(), *it, nowMs);
    }
}

void SettingsFileWriter::replaced(const QString &given, const QByteArray &bytes)
{
    const QString path = absolute(given);
    File &file = fileFor(path);
    const QFileInfo info(path);
    file.content = bytes;
    file.known = info.exists();
    file.size = info.size();
    file.modified = info.lastModified();
    file.pending.clear();
    file.hasPending = false;
    file.everWritten = true;
    file.lastWriteMs = now();
    // The file is in place, so earlier failures no longer stretch its gap.
    file.retryMs = 0;
    armTimer();
}

bool SettingsFileWriter::isPending(const QString &path) const
{
    // An unknown path yields a default record, so the answer is false and nothing is added to the
    // table.
    return m_files.value(absolute(path)).hasPending;
}

int SettingsFileWriter::gapMs(const QString &path) const
{
    const auto it = m_files.constFind(absolute(path));
    return it == m_files.constEnd() ? m_intervalMs : gapOf(*it);
}

void SettingsFileWriter::writeDue()
{
    const qint64 nowMs = now();
    for (auto it = m_files.begin(); it != m_files.end(); ++it) {
        if (it->hasPending && nowMs - it->lastWriteMs >= gapOf(*it))
            write(it.key(), *it, nowMs);
    }
    armTimer();
}

void SettingsFileWriter::armTimer()
{
    const qint64 nowMs = now();
    qint64 nextDueMs = std::numeric_limits<qint64>::max();
    for (const File &file : qAsConst(m_files)) {
        if (file.hasPending)
            nextDueMs = qMin(nextDueMs, file.lastWriteMs + gapOf(file));
    }
    if (nextDueMs == std::numeric_limits<qint64>::max()) {
        m_timer.stop();
        return;
    }
    // A last write at 1000 with a gap of 5000 leaves 2000 when it is 4000 now. An overdue file
    // gives a negative value, raised to 0; the upper bound keeps the value within int.
    m_timer.start(int(qBound<qint64>(0, nextDueMs - nowMs, qMax(m_intervalMs, longestRetryMs))));
}
