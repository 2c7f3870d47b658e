#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

// Saves a file that received data change, through FileSaver, at most once a
// gap: a change after a quiet gap is written at once, later ones together at
// the gap's end, and only when the content differs from what was last
// written. A failed save is tried again after the gap, and after twice as
// long at each failure in a row, up to a minute. What waits is written when
// the saver ends, so the last content outlasts a stop.
class CoalescedFileSaver : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultGapMs = 5000;
    static constexpr int LongestRetryGapMs = 60000;

    explicit CoalescedFileSaver(QObject *parent = nullptr);
    ~CoalescedFileSaver() override;

    void save(const QString &path, const QByteArray &bytes);
    // Writes what waits now.
    void flush();
    bool isWaiting() const { return m_waiting; }
    // Runs from a write to the end of its gap; tests fire it.
    QTimer *gapTimer() { return &m_gap; }
    void setGapMs(int ms)
    {
        m_gapMs = ms;
        m_gap.setInterval(ms);
    }

private:
    void write();

    QString m_path;
    QByteArray m_bytes;
    bool m_waiting = false;
    QString m_writtenPath;
    QByteArray m_written;
    bool m_writtenKnown = false;
    int m_gapMs = DefaultGapMs;
    bool m_failedLast = false;
    QTimer m_gap;
};
