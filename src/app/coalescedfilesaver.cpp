/*
 * Holds the newest content for one file and one single-shot timer. save() writes at once when the
 * timer is idle; otherwise the timeout or flush() hands the content to write(), which restarts the
 * timer after each attempt.
 */
#include "app/coalescedfilesaver.h"

#include "app/filesaver.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

CoalescedFileSaver::CoalescedFileSaver(QObject *parent)
    : QObject(parent)
{
    m_gap.setSingleShot(true);
    m_gap.setInterval(DefaultGapMs);
    connect(&m_gap, &QTimer::timeout, this, [this] {
        if (m_waiting)
            write();
    });
}

CoalescedFileSaver::~CoalescedFileSaver()
{
    flush();
}

void CoalescedFileSaver::save(const QString &path, const QByteArray &bytes)
{
    // Another file first has its own content written.
    if (m_waiting && path != m_path)
        flush();
    m_path = path;
    m_bytes = bytes;
    // Content that returns to what was last written cancels the wait: A saved, then B, then A
    // within the gap.
    m_waiting = !(m_writtenKnown && path == m_writtenPath && bytes == m_written);
    if (m_waiting && !m_gap.isActive())
        write();
}

void CoalescedFileSaver::flush()
{
    if (m_waiting)
        write();
}

void CoalescedFileSaver::write()
{
    m_waiting = false;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (FileSaver::save(m_path, m_bytes)) {
        m_writtenPath = m_path;
        m_written = m_bytes;
        m_writtenKnown = true;
        m_failedLast = false;
        m_gap.setInterval(m_gapMs);
    } else {
        // A volume that stays full is not tried, and said, every few seconds.
        m_gap.setInterval(m_failedLast ? std::min(2 * m_gap.interval(), std::max(m_gapMs, LongestRetryGapMs))
                                       : m_gapMs);
        m_failedLast = true;
        m_waiting = true;
    }
    m_gap.start();
}
