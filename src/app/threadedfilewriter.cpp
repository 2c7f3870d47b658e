/*
 * Holds the log as one string in which each added line ends with a line feed, with a line count
 * kept in step so trimming can cut from the front. writeToFile hands the whole buffer to a pool
 * task, at most one at a time per writer. Requests made meanwhile wait in a map, and the watcher's
 * finished signal starts the next.
 */
#include "app/threadedfilewriter.h"

#include "app/filesaver.h"

#include <QDebug>
#include <QFile>
#include <QtConcurrent>

namespace {

void writeWholeFile(const QString &path, const QString &text)
{
    FileSaver::save(path, text.toLatin1());
}

} // namespace

ThreadedFileWriter::ThreadedFileWriter(QObject *parent)
    : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcher<void>::finished, this, &ThreadedFileWriter::writingToFileFinished);
}

ThreadedFileWriter::~ThreadedFileWriter()
{
    // A running task holds its own copies and finishes on its own.
    m_watcher.disconnect(this);
}

void ThreadedFileWriter::setFilePath(const QString &path)
{
    m_filePath = path;
}

void ThreadedFileWriter::setMaxNumberOfLines(int maxLines)
{
    m_maxNumberOfLines = maxLines;
}

void ThreadedFileWriter::setDropOldestLines(bool drop)
{
    m_dropOldestLines = drop;
}

bool ThreadedFileWriter::dropOldestLines() const
{
    return m_dropOldestLines;
}

int ThreadedFileWriter::numberOfLines() const
{
    return m_numberOfLines;
}

bool ThreadedFileWriter::isBufferFull() const
{
    // The limit starts at 0, so the buffer counts as full until a limit is set.
    return m_numberOfLines >= m_maxNumberOfLines;
}

bool ThreadedFileWriter::isBufferEmpty() const
{
    return m_buffer.isEmpty();
}

void ThreadedFileWriter::clearBuffer()
{
    m_buffer.clear();
    m_numberOfLines = 0;
}

bool ThreadedFileWriter::addLine(const QString &line)
{
    if (!m_dropOldestLines && m_numberOfLines >= m_maxNumberOfLines)
        return false;
    QString oneLine = line;
    // A raw line feed inside the text would count as a line end and break the trimming below.
    oneLine.replace(QChar(13), QLatin1String("<CR>"));
    oneLine.replace(QChar(10), QLatin1String("<LF>"));
    m_buffer.append(oneLine);
    m_buffer.append(QLatin1Char('\n'));
    ++m_numberOfLines;
    // With a limit of 3 holding A, B and C, adding D cuts everything up to the first line feed and
    // leaves B, C and D. A limit of 0 or less drops the new line too, yet the result is still
    // true.
    while (m_numberOfLines > qMax(0, m_maxNumberOfLines)) {
        m_buffer.remove(0, m_buffer.indexOf(QLatin1Char('\n')) + 1);
        --m_numberOfLines;
    }
    return true;
}

void ThreadedFileWriter::writeToFile()
{
    writeToFilePrivate(m_filePath, m_buffer);
}

void ThreadedFileWriter::writeToFilePrivate(const QString &path, const QString &text)
{
    qDebug() << "Write 0";
    if (!m_watcher.isFinished()) {
        // Replaces any text already waiting for this path, so several requests during one task
        // lead to a single further write.
        m_pendingWrites.insert(path, text);
        return;
    }
    // Deep copies: the task must share nothing with this thread's strings.
    const QString taskPath(path.constData(), path.size());
    const QString taskText(text.constData(), text.size());
    m_watcher.setFuture(QtConcurrent::run(writeWholeFile, taskPath, taskText));
}

void ThreadedFileWriter::writingToFileFinished()
{
    if (m_pendingWrites.isEmpty())
        return;
    const auto first = m_pendingWrites.begin();
    // Copied out before the erase, which invalidates the iterator. Waiting paths are taken in key
    // order, not in the order requested.
    const QString path = first.key();
    const QString text = first.value();
    m_pendingWrites.erase(first);
    writeToFilePrivate(path, text);
}

void ThreadedFileWriter::readFromFile()
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Read back in the encoding the file is written in, so a restart keeps
    // characters such as "é" as they were.
    m_buffer = QString::fromLatin1(file.readAll());
    m_numberOfLines = m_buffer.count(QLatin1Char('\n'));
    // The file may hold more lines than the present limit; the oldest go first.
    while (m_numberOfLines > qMax(0, m_maxNumberOfLines)) {
        m_buffer.remove(0, m_buffer.indexOf(QLatin1Char('\n')) + 1);
        --m_numberOfLines;
    }
}
