#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

// The application's own UTC and local-zone offset, corrected from network time.
// Process-wide atomics: written by the GUI thread only, read from any thread.
namespace ApplicationClock {

bool isUtcValid();
bool isLocalTimeValid();
bool isTimeReceived();
qint64 utcOffsetSecs();
int localOffsetSecs();

QDateTime currentUtc();
QDateTime currentUtcWithOffset();
QDateTime currentLocal();
QDateTime currentLocalInZone();
// The time shown and stamped on echograms, marks and history: once a network
// time has been given, that time kept, in the zone the status clock shows;
// before, the unit's own local time, as the status clock shows it.
QDateTime currentDisplayTime();
QString currentUtcToString(const QString &format);
// A UTC time with English month names (any country: "Sep", never "Sept").
QString utcToString(const QDateTime &utc, const QString &format);
QString formatWithUtcOffset(const QDateTime &dateTime, const QString &format, const QLocale &locale);

// The unit's own clock: the system's UTC, which the system may step.
QDateTime systemUtc();
// Milliseconds on a clock the system cannot step, from an arbitrary start.
qint64 monotonicMs();
// The application's UTC at an instant of monotonicMs(), as the network time
// in force then reckons it, and an instant before the first network time of
// this run as that first time does, whatever came after: a step of the system
// clock before or after that instant changes nothing, nor does a link loss
// that leaves UTC no longer in force. Invalid until a network time has been
// given in this run.
QDateTime utcAtMonotonic(qint64 ms);
// A network time this near the application's UTC, or nearer, leaves it as it is.
constexpr qint64 CorrectionThresholdSecs = 30;
// Whether the network time kept for an instant shows the unit's own clock's
// reading of it wrong. The kept time is held to the network's only to within
// the threshold above: nearer, a late or whole-second network time cannot tell.
bool keptTimeShowsWrong(const QDateTime &ownClock, const QDateTime &kept);
// The UTC that dates and names what the unit writes: once a network time has
// been given in this run, that time reckoned on the clock no step moves, kept
// until the next one comes; before, the unit's own clock.
QDateTime recordUtc();
// The same for what happened at an instant of monotonicMs(), kept to name it later.
QDateTime recordUtcAt(qint64 ms);
// What the clock that gave the network time read at an instant of
// monotonicMs(), reckoned as utcAtMonotonic() reckons it, by the time in
// force then: the time kept follows that clock only to within the threshold
// above, and that clock dates what its source makes (a time given in whole
// seconds taken as read mid-second). Before any network time, recordUtcAt().
QDateTime sourceUtcAt(qint64 ms);
// The first instant of monotonicMs() from fromMs to toMs at which that clock,
// reckoned so by the time in force at each instant, read from earliestMs to
// latestMs (UTC, ms since the epoch); none where it read so at none. A step
// of that clock between the two instants is taken as it came.
std::optional<qint64> firstInstantSourceRead(qint64 fromMs, qint64 toMs, qint64 earliestMs, qint64 latestMs);

// An instant as the status clock in the title bar shows times: in the ship's
// local time with "LOC" while that is in force, else in UTC with "UTC" while a
// network UTC is; once a network time has been given, through a silence of
// the network's texts in the zone it named last with "LOC", or in UTC with
// "UTC" where it named none; before, whatever is said in force, in the
// unit's own local time with no zone word.
struct StatusClockTime
{
    QDateTime time;
    QString zone;
};
StatusClockTime asStatusClock(const QDateTime &instant);
// Now, as the status clock shows it: the network time kept once known.
StatusClockTime currentStatusClock();
// Tests step the unit's own clock as a time service does: every reading of
// the system's time from then on is moved by this much.
void setSystemClockStepForTests(qint64 ms);
// Tests begin again as a run to which no network time has been given.
void forgetNetworkTimeForTests();

QString buildDateTimeText();
QString buildDateText();
// The same reading for given compiler date and time texts ("Nov  4 2022", "13:22:48").
QString buildDateTimeText(const char *dateText, const char *timeText);
QString buildDateText(const char *dateText);

bool setUtc(const QDateTime &utc, bool markReceived);
void setUtcValid(bool valid);
bool setUtcAndLocal(const QDateTime &dateTime);
void setLocalTimeValid(bool valid);
bool setLocalOffsetSecs(int seconds);
// The network's texts come without a zone: none is kept for a silence of them.
void forgetNamedZone();

} // namespace ApplicationClock
