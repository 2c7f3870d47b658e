#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <functional>

// Lines that received data can cause go through here, so that no sender, and
// no crowd of senders, can flood the log. For each kind and source the first
// line is written in full, later ones are only counted and summed up in one
// line per period. Only a few sources of a kind have lines of their own at a
// time; every further source of that kind is counted into one summary that
// the kind shares, so any mix of senders costs a few lines per kind and
// period. Whoever counts errors for diagnostics keeps counting every one;
// this only decides what is written. Safe to call from any thread; the
// summary of a burst that has ended is written by the owner thread's timer,
// or by the next report of that kind. Whatever a caller passes, each written
// line is one line of bounded length: characters that could break it are
// escaped.
class RateLimitedLog : public QObject
{
    Q_OBJECT
public:
    static constexpr int defaultSummaryPeriodMs = 10000;
    // Sources of one kind with lines of their own at a time; a slot is given
    // to a newcomer once its source has been quiet for a period.
    static constexpr int sourcesInFullPerKind = 3;
    // Kinds are the program's own words, but a table of them is bounded all
    // the same: past this many, new kinds are counted under OtherKinds.
    static constexpr int maxTrackedKinds = 64;
    // Other sources of a kind told apart in its summary; past this many the
    // summary says "or more".
    static constexpr int maxCountedOtherSources = 1024;
    // How a line names a source that is not known (an empty one).
    static constexpr char UnknownSource[] = "an unknown sender";
    static constexpr char OtherKinds[] = "(other kinds)";
    // Longest line written, and longest kind or source within a summary;
    // callers show received bytes as excerpts well inside these.
    static constexpr int MaxLineLength = 1000;
    static constexpr int MaxNameLength = 200;

    explicit RateLimitedLog(QObject *parent = nullptr);
    ~RateLimitedLog() override;

    // The process-wide instance, made in the thread that first asks (the GUI thread).
    static RateLimitedLog *instance();

    // Writes `line` when it is the first of its kind and source, or when a period
    // has passed since the last line written for them, and the kind has room for
    // the source; otherwise counts it. Returns true when the line itself was written.
    bool report(const QString &kind, const QString &source, const QString &line);

    // Lines of that kind and source counted but not written since the last line,
    // for a source with lines of its own.
    int pendingCount(const QString &kind, const QString &source) const;
    // Lines of that kind from its other sources, counted into its shared summary.
    int otherSourcesCount(const QString &kind) const;

    void setSummaryPeriodMs(int ms);
    int summaryPeriodMs() const { return m_summaryPeriodMs; }
    // Tests drive time through this instead of waiting.
    void setClock(std::function<qint64()> nowMs);

public slots:
    // Writes every summary whose period has passed with lines counted.
    void writeDueSummaries();
    // Writes every summary with lines counted, due or not: as the program
    // ends, so that what was counted is said.
    void writeAllSummaries();

private:
    struct Source
    {
        qint64 lastWrittenMs = 0;
        int pending = 0;
        QString latest;
    };
    struct Kind
    {
        QString shown;
        // At most sourcesInFullPerKind.
        QHash<QString, Source> sources;
        // The shared summary of the kind's other sources.
        qint64 othersSinceMs = 0;
        int othersPending = 0;
        QSet<uint> otherSources;
        QString othersLatest;
    };

    qint64 now() const;
    Kind *kindFor(const QString &shownKind, qint64 nowMs);
    bool isQuiet(const Source &source, qint64 nowMs) const;
    void writeSummary(const Kind &kind, const QString &sourceName, Source &source, qint64 nowMs);
    void writeOthersSummary(Kind &kind, qint64 nowMs);
    void writeSummaries(bool dueOnly);
    void armTimer(qint64 dueInMs);

    mutable QMutex m_mutex;
    QHash<QString, Kind> m_kinds;
    int m_summaryPeriodMs = defaultSummaryPeriodMs;
    std::function<qint64()> m_nowMs;
    QElapsedTimer m_clock;
    QTimer m_summaryTimer;
};
