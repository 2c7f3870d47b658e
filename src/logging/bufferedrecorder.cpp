#include "logging/bufferedrecorder.h"

#include "app/applicationclock.h"
#include "app/filesaver.h"

#include <QFile>
#include <QLocale>

namespace {

const QString EntryEnd = QStringLiteral("<<");
const int MaxEmptyReads = 10;

} // namespace

BufferedRecorder::BufferedRecorder(const QString &file_name, int max_entries)
    : m_fileName(file_name), m_maxEntries(max_entries)
{
    loadFromFile(m_fileName);
    m_changed = false;
}

BufferedRecorder::~BufferedRecorder()
{
    flushToFile();
}

void BufferedRecorder::loadFromFile(const QString &file_name)
{
    QFile file(file_name);
    if (!file.open(QIODevice::ReadOnly))
        return;
    int emptyReads = 0;
    while (!file.atEnd() && m_entryCount < m_maxEntries) {
        QByteArray line = file.readLine();
        const int zero = line.indexOf('\0');
        if (zero >= 0)
            line.truncate(zero);
        if (line.isEmpty()) {
            if (++emptyReads > MaxEmptyReads)
                break;
        } else {
            emptyReads = 0;
        }
        m_buffer += QString::fromLatin1(line);
        ++m_entryCount;
    }
    m_loadedText = m_buffer.size();
}

QString BufferedRecorder::entryStamp()
{
    return QLocale::system().toString(ApplicationClock::currentUtc(), QStringLiteral("dd-MMM-yyyy_hh:mm:ss"))
        + QStringLiteral(" (UTC)");
}

void BufferedRecorder::addMessage(const QString &message)
{
    m_changed = true;
    const QString entry = entryStamp() + QStringLiteral(" >> ") + message + EntryEnd;
    m_buffer += entry;
    ++m_entryCount;
    while (m_entryCount > m_maxEntries) {
        int cut;
        if (m_loadedText > 0) {
            // Lines taken over from the file were counted one entry each, so
            // they go one line at a time; a file without "<<" would otherwise
            // take the newest entries with it.
            const int lineEnd = m_buffer.indexOf(QLatin1Char('\n'));
            cut = lineEnd >= 0 && lineEnd < m_loadedText ? lineEnd + 1 : m_loadedText;
            m_loadedText -= cut;
        } else {
            cut = m_buffer.indexOf(EntryEnd) + EntryEnd.size();
        }
        m_buffer.remove(0, cut);
        --m_entryCount;
    }
}

void BufferedRecorder::addError(int code, const QString &text)
{
    addMessage(QString::number(code) + QStringLiteral(": ") + text);
}

bool BufferedRecorder::writeToFile()
{
    if (!m_changed)
        return true;
    // Kept set after a failure, so the next tick writes again.
    if (!saveBuffer())
        return false;
    m_changed = false;
    return true;
}

bool BufferedRecorder::flushToFile()
{
    if (!saveBuffer())
        return false;
    m_changed = false;
    return true;
}

bool BufferedRecorder::saveBuffer()
{
    // Replaces the log only when every byte is written: a full device or a
    // power loss during the write leaves the previous log as it was.
    return FileSaver::save(m_fileName, m_buffer.toLatin1());
}
