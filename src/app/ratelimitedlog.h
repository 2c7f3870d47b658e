#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// Error lines that received data can cause go through here, so that no sender
// can flood the log: for each kind and source the first line is written in
// full, later ones are only counted and summed up in one line per period.
// Whoever counts errors for diagnostics keeps counting every one; this only
// decides what is written. Safe to call from any thread; the summary of a
// burst that has ended is written by the owner thread's timer, or by the next
// report of that kind and source. Whatever a caller passes, each written line
// is one line of bounded length: characters that could break it are escaped.
class RateLimitedLog : public QObject
{
    Q_OBJECT
public:
    static constexpr int defaultSummaryPeriodMs = 10000;
    // Sources are outside input: past this many tracked pairs the rest share one.
    static constexpr int maxTrackedKeys = 256;
    // How a line names a source that is not known (an empty one).
    static constexpr char UnknownSource[] = "an unknown sender";
    // Longest line written, and longest kind or source within a summary;
    // callers show received bytes as excerpts well inside these.
    static constexpr int MaxLineLength = 1000;
    static constexpr int MaxNameLength = 200;

    explicit RateLimitedLog(QObject *parent = nullptr);
    ~RateLimitedLog() override;

    // The process-wide instance, made in the thread that first asks (the GUI thread).
    static RateLimitedLog *instance();

    // Writes `line` when it is the first of its kind and source, or when a period
    // has passed since the last line written for them; otherwise counts it.
    // Returns true when the line itself was written.
    bool report(const QString &kind, const QString &source, const QString &line);

    // Lines of that kind and source counted but not written since the last line.
    int pendingCount(const QString &kind, const QString &source) const;

    void setSummaryPeriodMs(int ms);
    int summaryPeriodMs() const { return m_summaryPeriodMs; }
    // Tests drive time through this instead of waiting.
    void setClock(std::function<qint64()> nowMs);

public slots:
    // Writes the summary of every pair whose period has passed with lines counted.
    void writeDueSummaries();

private:
    struct Entry
    {
        qint64 lastWrittenMs = 0;
        int pending = 0;
        QString kind;
        QString source;
        QString latest;
    };

    qint64 now() const;
    void writeSummary(Entry &entry, qint64 nowMs);
    void dropQuietEntries(qint64 nowMs);
    void armTimer(qint64 dueInMs);

    mutable QMutex m_mutex;
    QHash<QString, Entry> m_entries;
    int m_summaryPeriodMs = defaultSummaryPeriodMs;
    std::function<qint64()> m_nowMs;
    QElapsedTimer m_clock;
    QTimer m_summaryTimer;
};
