#include "app/applicationclock.h"

#include "app/shownclock.h"

#include <QTimeZone>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>

namespace {

// Lock-free on every platform the unit runs on; the watchdog reads these while
// the GUI thread may be stuck.
std::atomic<qint64> g_utcOffsetSecs{0};
std::atomic<int> g_localOffsetSecs{0};
std::atomic<bool> g_utcValid{false};
std::atomic<bool> g_localTimeValid{false};
std::atomic<bool> g_timeReceived{false};
std::atomic<bool> g_monotonicAnchored{false};
std::atomic<qint64> g_systemClockStepMs{0};
// The zone the network named last while local time was in force, kept
// through a silence of its texts.
std::atomic<int> g_namedZoneSecs{0};
std::atomic<bool> g_zoneNamed{false};

constexpr qint64 HysteresisSecs = ApplicationClock::CorrectionThresholdSecs;

// The corrections the network's times brought: each the application's UTC,
// in ms since the epoch, at the monotonic clock's zero, from the instant it
// came, and the source's own clock then, which that UTC follows only to
// within the hysteresis. What happened under one is reckoned by it, and what
// the unit stamped before the first by the first, whatever came later. The
// newest follows every time given; one that moves either reckoning by a
// second or more is a correction of its own. The first and the newest are kept.
constexpr int CorrectionsKept = 16;
constexpr qint64 NewCorrectionMs = 1000;

struct Correction
{
    std::atomic<qint64> fromMs{0};
    std::atomic<qint64> utcAtZeroMs{0};
    std::atomic<qint64> sourceAtZeroMs{0};
};

struct Reckoning
{
    qint64 utcAtZeroMs = 0;
    qint64 sourceAtZeroMs = 0;
};

Correction g_corrections[CorrectionsKept];
std::atomic<int> g_correctionCount{0};
// Corrections made in this run, also those forgotten since.
std::atomic<quint64> g_correctionsMade{0};
// Odd while the GUI thread writes the corrections; a reader that saw it
// change reads again.
std::atomic<unsigned> g_correctionsVersion{0};

// The newest instant monotonicMs() handed out, and where the newest
// correction starts. What was read before a time came was reckoned by the
// one before, though both fall in one millisecond: a correction starts after
// every instant read so far, and no instant read after it lies before it.
// Never more than a millisecond ahead: a burst of times leaves the clock running.
std::atomic<qint64> g_instantRead{std::numeric_limits<qint64>::min()};
std::atomic<qint64> g_correctionFrom{std::numeric_limits<qint64>::min()};

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void writeCorrection(int index, qint64 fromMs, const Reckoning &reckoning)
{
    g_corrections[index].fromMs.store(fromMs, std::memory_order_relaxed);
    g_corrections[index].utcAtZeroMs.store(reckoning.utcAtZeroMs, std::memory_order_relaxed);
    g_corrections[index].sourceAtZeroMs.store(reckoning.sourceAtZeroMs, std::memory_order_relaxed);
}

Reckoning reckoningOf(int index)
{
    return {g_corrections[index].utcAtZeroMs.load(std::memory_order_relaxed),
            g_corrections[index].sourceAtZeroMs.load(std::memory_order_relaxed)};
}

void noteCorrection(qint64 monotonicMs, const Reckoning &reckoning)
{
    const qint64 from = std::max(monotonicMs, std::min(g_instantRead.load() + 1, steadyMs() + 1));
    const int count = g_correctionCount.load(std::memory_order_relaxed);
    const Reckoning newest = count > 0 ? reckoningOf(count - 1) : Reckoning();
    g_correctionsVersion.fetch_add(1, std::memory_order_acq_rel);
    std::atomic_thread_fence(std::memory_order_release);
    if (count > 0 && qAbs(reckoning.utcAtZeroMs - newest.utcAtZeroMs) < NewCorrectionMs
        && qAbs(reckoning.sourceAtZeroMs - newest.sourceAtZeroMs) < NewCorrectionMs) {
        writeCorrection(count - 1, g_corrections[count - 1].fromMs.load(std::memory_order_relaxed), reckoning);
    } else if (count < CorrectionsKept) {
        g_correctionFrom.store(from);
        writeCorrection(count, from, reckoning);
        g_correctionCount.store(count + 1, std::memory_order_relaxed);
        g_correctionsMade.fetch_add(1);
    } else {
        // The second oldest goes: an instant under it is reckoned by the
        // one before, an instant before the first still by the first.
        for (int i = 2; i < CorrectionsKept; ++i)
            writeCorrection(i - 1, g_corrections[i].fromMs.load(std::memory_order_relaxed), reckoningOf(i));
        g_correctionFrom.store(from);
        writeCorrection(CorrectionsKept - 1, from, reckoning);
        g_correctionsMade.fetch_add(1);
    }
    g_correctionsVersion.fetch_add(1, std::memory_order_release);
}

// The reckoning of the correction in force at the instant; false before any.
bool correctionAt(qint64 ms, Reckoning *reckoning)
{
    for (;;) {
        const unsigned version = g_correctionsVersion.load(std::memory_order_acquire);
        if (version & 1u)
            continue;
        const int count = g_correctionCount.load(std::memory_order_relaxed);
        int found = 0;
        for (int i = count - 1; i > 0; --i) {
            if (g_corrections[i].fromMs.load(std::memory_order_relaxed) <= ms) {
                found = i;
                break;
            }
        }
        const Reckoning read = count > 0 ? reckoningOf(found) : Reckoning();
        std::atomic_thread_fence(std::memory_order_acquire);
        if (g_correctionsVersion.load(std::memory_order_relaxed) != version)
            continue;
        *reckoning = read;
        return count > 0;
    }
}

// The corrections in force, oldest first, as one reading: each from its
// instant on, the first also before it.
int correctionsNow(qint64 fromMs[CorrectionsKept], qint64 sourceAtZeroMs[CorrectionsKept])
{
    for (;;) {
        const unsigned version = g_correctionsVersion.load(std::memory_order_acquire);
        if (version & 1u)
            continue;
        const int count = g_correctionCount.load(std::memory_order_relaxed);
        for (int i = 0; i < count; ++i) {
            fromMs[i] = g_corrections[i].fromMs.load(std::memory_order_relaxed);
            sourceAtZeroMs[i] = g_corrections[i].sourceAtZeroMs.load(std::memory_order_relaxed);
        }
        std::atomic_thread_fence(std::memory_order_acquire);
        if (g_correctionsVersion.load(std::memory_order_relaxed) == version)
            return count;
    }
}

QDateTime systemLocal()
{
    const qint64 step = g_systemClockStepMs.load();
    return step == 0 ? QDateTime::currentDateTime() : QDateTime::currentDateTime().addMSecs(step);
}

QDateTime systemUtcPlusOffset()
{
    return ApplicationClock::systemUtc().addSecs(g_utcOffsetSecs.load());
}

QDateTime inLocalZone(const QDateTime &utc)
{
    return utc.toTimeZone(QTimeZone(g_localOffsetSecs.load()));
}

void noteNamedZone()
{
    if (!g_localTimeValid.load())
        return;
    g_namedZoneSecs.store(g_localOffsetSecs.load());
    g_zoneNamed.store(true);
}

// The zone times are shown in: the local zone while it is in force, else UTC
// while that is; once a network time has been given, the zone named last
// through a silence of the network's texts, else UTC; before, whatever is
// said in force, the unit's own local time.
enum class ShownZone { Local, Utc, OwnClock };

struct Zone
{
    ShownZone kind;
    int offsetSecs;
};

Zone shownZone()
{
    // Before the network's first time the unit's own clock is all there is:
    // a setup of the box's saying a time was received, by another panel,
    // makes no UTC or local time of it.
    if (!g_monotonicAnchored.load())
        return {ShownZone::OwnClock, 0};
    if (g_localTimeValid.load())
        return {ShownZone::Local, g_localOffsetSecs.load()};
    if (g_utcValid.load())
        return {ShownZone::Utc, 0};
    if (g_zoneNamed.load())
        return {ShownZone::Local, g_namedZoneSecs.load()};
    return {ShownZone::Utc, 0};
}

// How the status clock shows times. A change of it is told (ShownClock)
// once the setting of the clock at hand is done: a text of the network's
// sets several parts of it one by one, which may show another zone between.
struct Shown
{
    bool anchored;
    ShownZone kind;
    int offsetSecs;
    quint64 corrections;

    bool operator==(const Shown &other) const
    {
        return anchored == other.anchored && kind == other.kind && offsetSecs == other.offsetSecs
               && corrections == other.corrections;
    }
};

Shown shownNow()
{
    const Zone zone = shownZone();
    return {g_monotonicAnchored.load(), zone.kind, zone.offsetSecs, g_correctionsMade.load()};
}

// The GUI thread's alone.
Shown g_shownTold{false, ShownZone::OwnClock, 0, 0};
bool g_shownCheckDue = false;

void checkShownLater()
{
    if (g_shownCheckDue || shownNow() == g_shownTold)
        return;
    g_shownCheckDue = true;
    QMetaObject::invokeMethod(
        ShownClock::instance(),
        [] {
            g_shownCheckDue = false;
            const Shown now = shownNow();
            if (now == g_shownTold)
                return;
            g_shownTold = now;
            emit ShownClock::instance()->changed();
        },
        Qt::QueuedConnection);
}

QString collapseBlanks(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') && out.endsWith(QLatin1Char(' ')))
            continue;
        out.append(c);
    }
    return out;
}

bool storeIfFar(std::atomic<qint64> &stored, qint64 value)
{
    const qint64 old = stored.load();
    const qint64 diff = value > old ? value - old : old - value;
    if (diff <= HysteresisSecs)
        return false;
    stored.store(value);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return true;
}

bool storeIfFar(std::atomic<int> &stored, int value)
{
    const qint64 old = stored.load();
    const qint64 diff = qAbs(qint64(value) - old);
    if (diff <= HysteresisSecs)
        return false;
    stored.exchange(value);
    return true;
}

} // namespace

namespace ApplicationClock {

bool isUtcValid() { return g_utcValid.load(); }
bool isLocalTimeValid() { return g_localTimeValid.load(); }
bool isTimeReceived() { return g_timeReceived.load(); }
qint64 utcOffsetSecs() { return g_utcOffsetSecs.load(); }
int localOffsetSecs() { return g_localOffsetSecs.load(); }

QDateTime currentUtc()
{
    return g_utcValid.load() ? systemUtcPlusOffset() : systemUtc();
}

QDateTime currentUtcWithOffset()
{
    return systemUtcPlusOffset();
}

QDateTime currentLocal()
{
    return g_localTimeValid.load() ? inLocalZone(currentUtc()) : systemLocal();
}

QDateTime currentLocalInZone()
{
    return inLocalZone(currentUtc());
}

QDateTime currentDisplayTime()
{
    // Before the network's first time the unit's own local time, as the
    // title clock shows it: a setup of the box's saying a time or zone was
    // received, by another panel, makes no UTC or zone of the unit's clock.
    if (!g_monotonicAnchored.load())
        return systemLocal();
    // Once the network time is known every time shown keeps it on the clock
    // no step moves, through an empty date and time and a silence of the
    // network's texts: the unit's own clock may be hours off.
    const QDateTime kept = recordUtc();
    const Zone zone = shownZone();
    return zone.kind == ShownZone::Local ? kept.toTimeZone(QTimeZone(zone.offsetSecs)) : kept;
}

QDateTime systemUtc()
{
    const qint64 step = g_systemClockStepMs.load();
    return step == 0 ? QDateTime::currentDateTimeUtc() : QDateTime::currentDateTimeUtc().addMSecs(step);
}

qint64 monotonicMs()
{
    const qint64 now = std::max(steadyMs(), g_correctionFrom.load());
    qint64 read = g_instantRead.load(std::memory_order_relaxed);
    while (read < now && !g_instantRead.compare_exchange_weak(read, now, std::memory_order_relaxed)) {
    }
    return now;
}

QDateTime utcAtMonotonic(qint64 ms)
{
    Reckoning reckoning;
    if (!g_monotonicAnchored.load() || !correctionAt(ms, &reckoning))
        return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(reckoning.utcAtZeroMs + ms, Qt::UTC);
}

bool keptTimeShowsWrong(const QDateTime &ownClock, const QDateTime &kept)
{
    return qAbs(ownClock.msecsTo(kept)) > HysteresisSecs * 1000;
}

QDateTime recordUtc()
{
    return recordUtcAt(monotonicMs());
}

QDateTime recordUtcAt(qint64 ms)
{
    const QDateTime network = utcAtMonotonic(ms);
    return network.isValid() ? network : systemUtc().addMSecs(ms - monotonicMs());
}

QDateTime sourceUtcAt(qint64 ms)
{
    Reckoning reckoning;
    if (!g_monotonicAnchored.load() || !correctionAt(ms, &reckoning))
        return recordUtcAt(ms);
    return QDateTime::fromMSecsSinceEpoch(reckoning.sourceAtZeroMs + ms, Qt::UTC);
}

std::optional<qint64> firstInstantSourceRead(qint64 fromMs, qint64 toMs, qint64 earliestMs, qint64 latestMs)
{
    qint64 starts[CorrectionsKept];
    qint64 sourceAtZero[CorrectionsKept];
    int count = g_monotonicAnchored.load() ? correctionsNow(starts, sourceAtZero) : 0;
    if (count == 0) {
        // Before any network time, as recordUtcAt() reckons: the unit's own clock now.
        const qint64 now = monotonicMs();
        starts[0] = fromMs;
        sourceAtZero[0] = systemUtc().toMSecsSinceEpoch() - now;
        count = 1;
    }
    for (int i = 0; i < count; ++i) {
        // The span this correction reckons, within the one asked about.
        const qint64 from = i == 0 ? fromMs : std::max(fromMs, starts[i]);
        const qint64 to = i + 1 < count ? std::min(toMs, starts[i + 1] - 1) : toMs;
        const qint64 first = std::max(from, earliestMs - sourceAtZero[i]);
        if (first <= std::min(to, latestMs - sourceAtZero[i]))
            return first;
    }
    return std::nullopt;
}

StatusClockTime asStatusClock(const QDateTime &instant)
{
    const Zone zone = shownZone();
    switch (zone.kind) {
    case ShownZone::Local:
        return {instant.toTimeZone(QTimeZone(zone.offsetSecs)), QStringLiteral("LOC")};
    case ShownZone::Utc:
        return {instant.toUTC(), QStringLiteral("UTC")};
    case ShownZone::OwnClock:
        break;
    }
    return {instant.toLocalTime(), QString()};
}

StatusClockTime currentStatusClock()
{
    return asStatusClock(recordUtc());
}

void setSystemClockStepForTests(qint64 ms)
{
    g_systemClockStepMs.store(ms);
}

void forgetNetworkTimeForTests()
{
    g_monotonicAnchored.store(false);
    g_zoneNamed.store(false);
    g_correctionsVersion.fetch_add(1, std::memory_order_acq_rel);
    g_correctionCount.store(0, std::memory_order_relaxed);
    g_correctionsVersion.fetch_add(1, std::memory_order_release);
}

QString currentUtcToString(const QString &format)
{
    return utcToString(currentUtc(), format);
}

QString utcToString(const QDateTime &utc, const QString &format)
{
    return QLocale(QLocale::English).toString(utc.toUTC(), format);
}

QString formatWithUtcOffset(const QDateTime &dateTime, const QString &format, const QLocale &locale)
{
    QString text = locale.toString(dateTime, format) + QStringLiteral(" UTC");
    const int offset = dateTime.offsetFromUtc();
    if (offset != 0) {
        const int magnitude = qAbs(offset);
        text += offset > 0 ? QLatin1Char('+') : QLatin1Char('-');
        text += QStringLiteral("%1:%2")
                    .arg(magnitude / 3600, 2, 10, QLatin1Char('0'))
                    .arg((magnitude % 3600) / 60, 2, 10, QLatin1Char('0'));
    }
    return text;
}

QString buildDateTimeText(const char *dateText, const char *timeText)
{
    const QString joined = collapseBlanks(QLatin1String(dateText) + QLatin1String(timeText));
    return QLocale::c()
        .toDateTime(joined, QStringLiteral("MMM d yyyyhh:mm:ss"))
        .toString(QStringLiteral("yyMMddHHmmss"));
}

QString buildDateText(const char *dateText)
{
    return QLocale::c()
        .toDate(collapseBlanks(QLatin1String(dateText)), QStringLiteral("MMM d yyyy"))
        .toString(QStringLiteral("yyMMdd"));
}

QString buildDateTimeText() { return buildDateTimeText(__DATE__, __TIME__); }
QString buildDateText() { return buildDateText(__DATE__); }

bool setUtc(const QDateTime &utc, bool markReceived)
{
    if (markReceived)
        g_timeReceived.exchange(true);
    const qint64 monotonic = monotonicMs();
    const QDateTime system = systemUtc();
    const bool stored = storeIfFar(g_utcOffsetSecs, system.secsTo(utc.toUTC()));
    // Each network time given ties the application's UTC of this instant,
    // hysteresis and all, to the clock no step moves: what the rest of the
    // system shows now, and a second before a step as much as after it.
    if (utc.isValid()) {
        // A time given by the whole second was read somewhere within it.
        const qint64 within = utc.time().msec() == 0 ? 500 : 0;
        noteCorrection(monotonic, {system.toMSecsSinceEpoch() + g_utcOffsetSecs.load() * 1000 - monotonic,
                                   utc.toMSecsSinceEpoch() + within - monotonic});
        g_monotonicAnchored.store(true);
    }
    checkShownLater();
    return stored;
}

void setUtcValid(bool valid)
{
    g_utcValid.exchange(valid);
    checkShownLater();
}

bool setUtcAndLocal(const QDateTime &dateTime)
{
    g_timeReceived.exchange(true);
    const bool utcStored = setUtc(dateTime, false);
    const bool localStored = storeIfFar(g_localOffsetSecs, dateTime.offsetFromUtc());
    noteNamedZone();
    checkShownLater();
    return utcStored || localStored;
}

void setLocalTimeValid(bool valid)
{
    g_localTimeValid.exchange(valid);
    if (valid) {
        g_timeReceived.exchange(true);
        noteNamedZone();
    } else {
        g_localOffsetSecs.exchange(0);
    }
    checkShownLater();
}

bool setLocalOffsetSecs(int seconds)
{
    g_timeReceived.exchange(true);
    const bool stored = storeIfFar(g_localOffsetSecs, seconds);
    noteNamedZone();
    checkShownLater();
    return stored;
}

void forgetNamedZone()
{
    g_zoneNamed.store(false);
    checkShownLater();
}

} // namespace ApplicationClock
