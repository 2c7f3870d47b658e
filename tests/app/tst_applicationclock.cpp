#include "app/applicationclock.h"

#include <QElapsedTimer>
#include <QTimeZone>
#include <QtTest>

// The clock is process-wide state; the slots run in order and each states what it needs.
class tst_applicationclock : public QObject
{
    Q_OBJECT

private slots:
    void systemClockBeforeAnyTime();
    void utcHysteresis();
    void utcWithoutReceivedMark();
    void utcAdvancesWithSystemClock();
    void localOffset();
    void setUtcAndLocal();
    void displayTime();
    void statusClock_data();
    void statusClock();
    void formatWithUtcOffset_data();
    void formatWithUtcOffset();
    void buildTexts_data();
    void buildTexts();
    void currentUtcToStringInEnglish();
    void utcOfAnInstantKeptAcrossStepsOfTheSystemClock();
    void recordTimeKeptUntilTheNextNetworkTime();
    void instantsKeepTheTimeInForceWhenTheyCame();
    void sourceClockOfAnInstantReckonedByTheTimeInForce();
    void instantReadJustBeforeATimeCameIsReckonedByTheOneBefore();
    void clockRunsOnThroughABurstOfTimes();
    void instantTheSourceClockReadATimeAcrossItsSteps_data();
    void instantTheSourceClockReadATimeAcrossItsSteps();
};

namespace {
// Half a second beyond the whole seconds, so the whole-second count cannot slip
// while the call runs.
QDateTime utcAhead(int secs)
{
    return QDateTime::currentDateTimeUtc().addMSecs(secs * 1000 + (secs < 0 ? -500 : 500));
}

bool near(const QDateTime &a, const QDateTime &b, qint64 toleranceMs = 2000)
{
    return qAbs(a.msecsTo(b)) <= toleranceMs;
}

// The machine's UTC that far ahead, by the whole second, as a box gives its time.
QDateTime wholeSecondAhead(qint64 ms)
{
    const QDateTime ahead = QDateTime::currentDateTimeUtc().addMSecs(ms);
    return ahead.addMSecs(-ahead.time().msec());
}
}

void tst_applicationclock::systemClockBeforeAnyTime()
{
    QVERIFY(!ApplicationClock::isTimeReceived());
    QVERIFY(!ApplicationClock::isUtcValid());
    QVERIFY(!ApplicationClock::isLocalTimeValid());
    QCOMPARE(ApplicationClock::utcOffsetSecs(), qint64(0));
    QCOMPARE(ApplicationClock::localOffsetSecs(), 0);
    QVERIFY(near(ApplicationClock::currentUtc(), QDateTime::currentDateTimeUtc()));
    QCOMPARE(ApplicationClock::currentUtc().timeSpec(), Qt::UTC);
    QCOMPARE(ApplicationClock::currentLocal().timeSpec(), Qt::LocalTime);
    QCOMPARE(ApplicationClock::currentDisplayTime().timeSpec(), Qt::LocalTime);
}

void tst_applicationclock::utcHysteresis()
{
    QVERIFY(!ApplicationClock::setUtc(utcAhead(30), true));
    QCOMPARE(ApplicationClock::utcOffsetSecs(), qint64(0));
    QVERIFY(ApplicationClock::isTimeReceived());

    QVERIFY(ApplicationClock::setUtc(utcAhead(31), true));
    QCOMPARE(ApplicationClock::utcOffsetSecs(), qint64(31));

    QVERIFY(!ApplicationClock::setUtc(utcAhead(51), true));
    QCOMPARE(ApplicationClock::utcOffsetSecs(), qint64(31));

    // Validity is the caller's decision: the offset applies only once UTC is valid.
    QVERIFY(near(ApplicationClock::currentUtc(), QDateTime::currentDateTimeUtc()));
    QVERIFY(near(ApplicationClock::currentUtcWithOffset(), QDateTime::currentDateTimeUtc().addSecs(31)));
    ApplicationClock::setUtcValid(true);
    QVERIFY(near(ApplicationClock::currentUtc(), QDateTime::currentDateTimeUtc().addSecs(31)));

    QVERIFY(ApplicationClock::setUtc(utcAhead(-7200), true));
    QCOMPARE(ApplicationClock::utcOffsetSecs(), qint64(-7200));
}

void tst_applicationclock::utcWithoutReceivedMark()
{
    // Time received is never cleared, so this slot only checks the call leaves it as it was.
    const bool before = ApplicationClock::isTimeReceived();
    ApplicationClock::setUtc(utcAhead(0), false);
    QCOMPARE(ApplicationClock::isTimeReceived(), before);
    QCOMPARE(ApplicationClock::utcOffsetSecs(), qint64(0));
}

void tst_applicationclock::utcAdvancesWithSystemClock()
{
    QVERIFY(ApplicationClock::setUtc(utcAhead(3600), true));
    ApplicationClock::setUtcValid(true);
    const QDateTime first = ApplicationClock::currentUtc();
    QTest::qWait(20);
    const QDateTime second = ApplicationClock::currentUtc();
    QVERIFY(first.msecsTo(second) >= 20);
    QCOMPARE(ApplicationClock::utcOffsetSecs(), qint64(3600));
    ApplicationClock::setUtc(utcAhead(0), false);
}

void tst_applicationclock::localOffset()
{
    QVERIFY(!ApplicationClock::setLocalOffsetSecs(20));
    QCOMPARE(ApplicationClock::localOffsetSecs(), 0);

    QVERIFY(ApplicationClock::setLocalOffsetSecs(3600));
    ApplicationClock::setLocalTimeValid(true);
    QVERIFY(ApplicationClock::isLocalTimeValid());
    const QDateTime local = ApplicationClock::currentLocal();
    QCOMPARE(local.offsetFromUtc(), 3600);
    QVERIFY(near(local, ApplicationClock::currentUtc()));

    ApplicationClock::setLocalTimeValid(false);
    QCOMPARE(ApplicationClock::localOffsetSecs(), 0);
    QCOMPARE(ApplicationClock::currentLocal().timeSpec(), Qt::LocalTime);
    // In zone regardless of validity.
    QCOMPARE(ApplicationClock::currentLocalInZone().offsetFromUtc(), 0);

    QVERIFY(ApplicationClock::setLocalOffsetSecs(3600));
    QCOMPARE(ApplicationClock::currentLocalInZone().offsetFromUtc(), 3600);
    QVERIFY(!ApplicationClock::setLocalOffsetSecs(3630));
    QVERIFY(ApplicationClock::setLocalOffsetSecs(3631));
    ApplicationClock::setLocalTimeValid(false);
}

void tst_applicationclock::setUtcAndLocal()
{
    const QDateTime inZone = utcAhead(0).toTimeZone(QTimeZone(19800));
    QVERIFY(ApplicationClock::setUtcAndLocal(inZone));
    QCOMPARE(ApplicationClock::localOffsetSecs(), 19800);
    QCOMPARE(ApplicationClock::utcOffsetSecs(), qint64(0));
    QVERIFY(!ApplicationClock::setUtcAndLocal(inZone.addSecs(10)));
    QVERIFY(ApplicationClock::setUtcAndLocal(utcAhead(100).toTimeZone(QTimeZone(19800))));
    QCOMPARE(ApplicationClock::utcOffsetSecs(), qint64(100));
    ApplicationClock::setUtc(utcAhead(0), false);
    ApplicationClock::setLocalTimeValid(false);
}

void tst_applicationclock::displayTime()
{
    ApplicationClock::forgetNetworkTimeForTests();
    ApplicationClock::setUtcValid(false);
    QCOMPARE(ApplicationClock::currentDisplayTime().timeSpec(), Qt::LocalTime);

    ApplicationClock::setUtc(utcAhead(3600), true);
    ApplicationClock::setUtcValid(true);
    QCOMPARE(ApplicationClock::currentDisplayTime().timeSpec(), Qt::UTC);

    ApplicationClock::setLocalOffsetSecs(-12600);
    ApplicationClock::setLocalTimeValid(true);
    QCOMPARE(ApplicationClock::currentDisplayTime().offsetFromUtc(), -12600);

    // The box's date and time empty with its zone still given, the unit's own
    // clock then put a day back: the stamp keeps the network time in that zone.
    ApplicationClock::setUtcValid(false);
    ApplicationClock::setSystemClockStepForTests(-86400000);
    const QDateTime zoned = ApplicationClock::currentDisplayTime();
    ApplicationClock::setSystemClockStepForTests(0);
    QCOMPARE(zoned.offsetFromUtc(), -12600);
    QVERIFY(qAbs(zoned.secsTo(utcAhead(3600))) <= 2);

    // The link lost: what is stamped keeps the network's time, not the unit's
    // own, in the zone named last; in UTC where the network named none.
    ApplicationClock::setLocalTimeValid(false);
    ApplicationClock::setUtcValid(false);
    const QDateTime stamped = ApplicationClock::currentDisplayTime();
    QCOMPARE(stamped.offsetFromUtc(), -12600);
    QVERIFY(qAbs(stamped.secsTo(utcAhead(3600))) <= 2);
    ApplicationClock::forgetNamedZone();
    QCOMPARE(ApplicationClock::currentDisplayTime().timeSpec(), Qt::UTC);
    ApplicationClock::setUtc(utcAhead(0), false);
}

void tst_applicationclock::statusClock_data()
{
    QTest::addColumn<bool>("networkTimeGiven");
    QTest::addColumn<bool>("localValid");
    QTest::addColumn<bool>("utcValid");
    // The network's texts came without a zone after it named -3 h.
    QTest::addColumn<bool>("zoneDropped");
    QTest::addColumn<QString>("zone");
    QTest::addColumn<int>("offsetSecs");

    QTest::newRow("zone and UTC given") << true << true << true << false << "LOC" << -10800;
    QTest::newRow("UTC empty, zone given") << true << true << false << false << "LOC" << -10800;
    QTest::newRow("texts stopped") << true << false << false << false << "LOC" << -10800;
    QTest::newRow("UTC without zone") << true << false << true << true << "UTC" << 0;
    QTest::newRow("texts without zone stopped") << true << false << false << true << "UTC" << 0;
    QTest::newRow("no network time yet") << false << false << false << false << "" << 0;
    // A setup of the box's saying a time was received, by another panel,
    // before any time of the network's came here.
    QTest::newRow("UTC said in force, no network time yet") << false << false << true << false << "" << 0;
}

// The status clock's reading with the unit's own clock an hour back since
// the network time was given: the network time kept, in the zone it named,
// through an empty UTC and a stop of its texts; the unit's own clock only
// before any network time.
void tst_applicationclock::statusClock()
{
    QFETCH(bool, networkTimeGiven);
    QFETCH(bool, localValid);
    QFETCH(bool, utcValid);
    QFETCH(bool, zoneDropped);
    QFETCH(QString, zone);
    QFETCH(int, offsetSecs);
    ApplicationClock::forgetNetworkTimeForTests();
    ApplicationClock::setLocalTimeValid(false);
    ApplicationClock::setUtcValid(false);
    const QDateTime boxTime = utcAhead(7200);
    if (networkTimeGiven) {
        ApplicationClock::setUtc(boxTime, true);
        ApplicationClock::setLocalOffsetSecs(-10800);
        ApplicationClock::setLocalTimeValid(true);
        ApplicationClock::setUtcValid(true);
    }
    if (zoneDropped)
        ApplicationClock::forgetNamedZone();
    ApplicationClock::setLocalTimeValid(localValid);
    ApplicationClock::setUtcValid(utcValid);
    ApplicationClock::setSystemClockStepForTests(-3600000);

    const ApplicationClock::StatusClockTime shown = ApplicationClock::currentStatusClock();
    const QDateTime display = ApplicationClock::currentDisplayTime();
    ApplicationClock::setSystemClockStepForTests(0);
    QCOMPARE(shown.zone, zone);
    if (networkTimeGiven) {
        QCOMPARE(shown.time.offsetFromUtc(), offsetSecs);
        QVERIFY2(near(shown.time, boxTime), qPrintable(shown.time.toString(Qt::ISODate)));
        QCOMPARE(display.offsetFromUtc(), offsetSecs);
        QVERIFY2(near(display, boxTime), qPrintable(display.toString(Qt::ISODate)));
    } else {
        QCOMPARE(shown.time.timeSpec(), Qt::LocalTime);
        QVERIFY(near(shown.time, QDateTime::currentDateTimeUtc().addSecs(-3600)));
    }
    ApplicationClock::setLocalTimeValid(false);
    ApplicationClock::setUtcValid(false);
    ApplicationClock::setUtc(utcAhead(0), false);
}

void tst_applicationclock::formatWithUtcOffset_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("expected");
    QTest::newRow("+05:30") << 19800 << "2024-03-05 14:22:10 UTC+05:30";
    QTest::newRow("-03:30") << -12600 << "2024-03-05 14:22:10 UTC-03:30";
    QTest::newRow("-01:00") << -3600 << "2024-03-05 14:22:10 UTC-01:00";
    QTest::newRow("+12:45") << 45900 << "2024-03-05 14:22:10 UTC+12:45";
    QTest::newRow("zero") << 0 << "2024-03-05 14:22:10 UTC";
}

void tst_applicationclock::formatWithUtcOffset()
{
    QFETCH(int, offset);
    const QDateTime dt(QDate(2024, 3, 5), QTime(14, 22, 10), QTimeZone(offset));
    QTEST(ApplicationClock::formatWithUtcOffset(dt, "yyyy-MM-dd hh:mm:ss", QLocale::c()), "expected");
}

void tst_applicationclock::buildTexts_data()
{
    QTest::addColumn<QByteArray>("date");
    QTest::addColumn<QByteArray>("time");
    QTest::addColumn<QString>("dateTimeText");
    QTest::addColumn<QString>("dateText");
    QTest::newRow("two-digit day") << QByteArray("Nov 14 2022") << QByteArray("13:22:48") << "221114132248" << "221114";
    QTest::newRow("one-digit day") << QByteArray("Mar  5 2021") << QByteArray("09:05:01") << "210305090501" << "210305";
}

void tst_applicationclock::buildTexts()
{
    QFETCH(QByteArray, date);
    QFETCH(QByteArray, time);
    QTEST(ApplicationClock::buildDateTimeText(date.constData(), time.constData()), "dateTimeText");
    QTEST(ApplicationClock::buildDateText(date.constData()), "dateText");

    const QRegularExpression twelveDigits("^\\d{12}$");
    QVERIFY(twelveDigits.match(ApplicationClock::buildDateTimeText()).hasMatch());
    QVERIFY(QRegularExpression("^\\d{6}$").match(ApplicationClock::buildDateText()).hasMatch());
}

void tst_applicationclock::currentUtcToStringInEnglish()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString text = ApplicationClock::currentUtcToString("MMMM dddd");
    QLocale::setDefault(QLocale::c());
    QCOMPARE(text, QLocale(QLocale::English).toString(QDateTime::currentDateTimeUtc(), "MMMM dddd"));
}

// What names a file after the fact: the network's UTC of an instant, which no
// step of the system clock moves, before or after the network time is given,
// and which agrees with the application's UTC each time that time is given.
void tst_applicationclock::utcOfAnInstantKeptAcrossStepsOfTheSystemClock()
{
    ApplicationClock::setUtcValid(false);
    ApplicationClock::forgetNetworkTimeForTests();
    const qint64 firstRecord = ApplicationClock::monotonicMs();
    QVERIFY(!ApplicationClock::utcAtMonotonic(firstRecord).isValid());
    // An instant is reckoned by a time that came within its millisecond.
    QTest::qSleep(2);
    const QDateTime boxAtFirstRecord = QDateTime::currentDateTimeUtc();

    // The unit's own clock put a day on by the system, then the box's time.
    ApplicationClock::setSystemClockStepForTests(86400000);
    QVERIFY(near(ApplicationClock::currentUtc(), boxAtFirstRecord.addDays(1)));
    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), true);
    ApplicationClock::setUtcValid(true);
    QCOMPARE(ApplicationClock::utcOffsetSecs(), qint64(-86400));
    QVERIFY(near(ApplicationClock::utcAtMonotonic(firstRecord), boxAtFirstRecord));
    QVERIFY(near(ApplicationClock::utcAtMonotonic(ApplicationClock::monotonicMs()), ApplicationClock::currentUtc(),
                 50));

    // Stepped back an hour while the box's time is in force: the application's
    // UTC is off until that time is given again, the instant's is not.
    ApplicationClock::setSystemClockStepForTests(86400000 - 3600000);
    QVERIFY(near(ApplicationClock::currentUtc(), QDateTime::currentDateTimeUtc().addSecs(-3600)));
    QVERIFY(near(ApplicationClock::utcAtMonotonic(firstRecord), boxAtFirstRecord));
    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), true);
    QVERIFY(near(ApplicationClock::currentUtc(), QDateTime::currentDateTimeUtc()));
    QVERIFY(near(ApplicationClock::utcAtMonotonic(firstRecord), boxAtFirstRecord));

    // A step of 20 s leaves the offset, and what happens from then on follows
    // the application's UTC, as every time the unit shows does; the instant
    // stamped before the box's first time keeps that time's reckoning.
    ApplicationClock::setSystemClockStepForTests(86400000 - 3600000 + 20000);
    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), true);
    QCOMPARE(ApplicationClock::utcOffsetSecs(), qint64(-82800));
    QVERIFY(near(ApplicationClock::utcAtMonotonic(ApplicationClock::monotonicMs()), ApplicationClock::currentUtc(),
                 50));
    QVERIFY(near(ApplicationClock::utcAtMonotonic(firstRecord), boxAtFirstRecord));

    // UTC no longer in force, as at a link loss: the times given still
    // reckon the instant.
    ApplicationClock::setUtcValid(false);
    QVERIFY(near(ApplicationClock::utcAtMonotonic(firstRecord), boxAtFirstRecord));
    ApplicationClock::setSystemClockStepForTests(0);
    ApplicationClock::setUtc(utcAhead(0), false);
}

// What dates and names what the unit writes: its own clock until a network
// time is given; from then on that time, on the clock no step moves, through
// a loss of UTC and steps of the unit's own clock, until the next time comes.
void tst_applicationclock::recordTimeKeptUntilTheNextNetworkTime()
{
    const qint64 Day = 86400;
    ApplicationClock::setUtcValid(false);
    ApplicationClock::forgetNetworkTimeForTests();
    ApplicationClock::setSystemClockStepForTests(16 * Day * 1000);
    QVERIFY(near(ApplicationClock::recordUtc(), QDateTime::currentDateTimeUtc().addDays(16)));
    QCOMPARE(ApplicationClock::recordUtc().timeSpec(), Qt::UTC);

    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), true);
    ApplicationClock::setUtcValid(true);
    QVERIFY(near(ApplicationClock::recordUtc(), QDateTime::currentDateTimeUtc()));

    ApplicationClock::setUtcValid(false);
    QVERIFY(near(ApplicationClock::currentUtc(), QDateTime::currentDateTimeUtc().addDays(16)));
    QVERIFY(near(ApplicationClock::recordUtc(), QDateTime::currentDateTimeUtc()));
    ApplicationClock::setSystemClockStepForTests(0);
    QVERIFY(near(ApplicationClock::recordUtc(), QDateTime::currentDateTimeUtc()));

    // The next time given holds, a box restarted 5 minutes on.
    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc().addSecs(300), true);
    QVERIFY(near(ApplicationClock::recordUtc(), QDateTime::currentDateTimeUtc().addSecs(300)));
    ApplicationClock::setUtc(utcAhead(0), false);
}

// The box gives its time some seconds after the start, then steps its clock
// an hour on, then back: what the unit stamped before the first time is
// reckoned by that first time, and what it stamped under each later one by
// that one, however many come after. A time within 30 s of the one kept
// changes no reckoning.
void tst_applicationclock::instantsKeepTheTimeInForceWhenTheyCame()
{
    ApplicationClock::setUtcValid(false);
    ApplicationClock::forgetNetworkTimeForTests();
    ApplicationClock::setSystemClockStepForTests(-3 * 3600 * 1000);
    const QDateTime machineAtStart = QDateTime::currentDateTimeUtc();
    const qint64 start = ApplicationClock::monotonicMs();
    // An instant is reckoned by a time that came within its millisecond.
    QTest::qSleep(2);
    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), true);
    const qint64 underFirst = ApplicationClock::monotonicMs();
    const QDateTime machineUnderFirst = QDateTime::currentDateTimeUtc();
    QTest::qSleep(2);
    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc().addSecs(20), true);
    QVERIFY(near(ApplicationClock::utcAtMonotonic(start), machineAtStart));

    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc().addSecs(3600), true);
    const qint64 underStep = ApplicationClock::monotonicMs();
    const QDateTime machineUnderStep = QDateTime::currentDateTimeUtc();
    QTest::qSleep(2);
    QVERIFY(near(ApplicationClock::recordUtc(), QDateTime::currentDateTimeUtc().addSecs(3600)));
    QVERIFY(near(ApplicationClock::utcAtMonotonic(start), machineAtStart));
    QVERIFY(near(ApplicationClock::utcAtMonotonic(underFirst), machineUnderFirst));
    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), true);
    QVERIFY(near(ApplicationClock::utcAtMonotonic(underStep), machineUnderStep.addSecs(3600)));

    // Back, and on and back again more often than corrections are kept.
    for (int i = 0; i < 40; ++i)
        ApplicationClock::setUtc(QDateTime::currentDateTimeUtc().addSecs(i % 2 == 0 ? 0 : 3600), true);
    QVERIFY(near(ApplicationClock::recordUtc(), QDateTime::currentDateTimeUtc().addSecs(3600)));
    QVERIFY(near(ApplicationClock::utcAtMonotonic(start), machineAtStart));
    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), true);
    QVERIFY(near(ApplicationClock::recordUtc(), QDateTime::currentDateTimeUtc()));
    QVERIFY(near(ApplicationClock::utcAtMonotonic(start), machineAtStart));
    QVERIFY(near(ApplicationClock::utcAtMonotonic(underFirst), machineUnderFirst));

    ApplicationClock::setSystemClockStepForTests(0);
    ApplicationClock::setUtc(utcAhead(0), false);
}

// The box's clock 10 s ahead of this machine's, then 25 s, then an hour: the
// time kept stays the machine's until the hour, but what the box's clock read
// at an instant is reckoned by the time the box gave last before it, and the
// first for an instant before any; a whole second given is taken as read
// halfway through it.
void tst_applicationclock::sourceClockOfAnInstantReckonedByTheTimeInForce()
{
    ApplicationClock::setUtcValid(false);
    ApplicationClock::forgetNetworkTimeForTests();
    const qint64 start = ApplicationClock::monotonicMs();
    const QDateTime machineAtStart = QDateTime::currentDateTimeUtc();
    QVERIFY(near(ApplicationClock::sourceUtcAt(start), machineAtStart, 50));
    QTest::qSleep(2);

    const QDateTime first = wholeSecondAhead(10000);
    const qint64 beforeGiven = ApplicationClock::monotonicMs();
    ApplicationClock::setUtc(first, true);
    const qint64 afterGiven = ApplicationClock::monotonicMs();
    QVERIFY(ApplicationClock::sourceUtcAt(beforeGiven) <= first.addMSecs(500));
    QVERIFY(ApplicationClock::sourceUtcAt(afterGiven) >= first.addMSecs(500));
    QVERIFY(near(ApplicationClock::recordUtc(), QDateTime::currentDateTimeUtc(), 50));
    QVERIFY(near(ApplicationClock::sourceUtcAt(start), machineAtStart.addSecs(10), 1000));
    const qint64 underFirst = ApplicationClock::monotonicMs();
    const QDateTime machineUnderFirst = QDateTime::currentDateTimeUtc();
    QTest::qSleep(2);

    ApplicationClock::setUtc(wholeSecondAhead(25000), true);
    QVERIFY(near(ApplicationClock::recordUtc(), QDateTime::currentDateTimeUtc(), 50));
    QVERIFY(near(ApplicationClock::sourceUtcAt(ApplicationClock::monotonicMs()),
                 QDateTime::currentDateTimeUtc().addSecs(25), 1000));
    QVERIFY(near(ApplicationClock::sourceUtcAt(underFirst), machineUnderFirst.addSecs(10), 1000));
    const qint64 underSecond = ApplicationClock::monotonicMs();
    const QDateTime machineUnderSecond = QDateTime::currentDateTimeUtc();
    QTest::qSleep(2);

    ApplicationClock::setUtc(wholeSecondAhead(3600000), true);
    QVERIFY(near(ApplicationClock::sourceUtcAt(ApplicationClock::monotonicMs()),
                 QDateTime::currentDateTimeUtc().addSecs(3600), 1000));
    QVERIFY(near(ApplicationClock::sourceUtcAt(underSecond), machineUnderSecond.addSecs(25), 1000));
    QVERIFY(near(ApplicationClock::sourceUtcAt(underFirst), machineUnderFirst.addSecs(10), 1000));
    QVERIFY(near(ApplicationClock::utcAtMonotonic(underFirst), machineUnderFirst, 50));

    ApplicationClock::setUtc(utcAhead(0), false);
}

// A press read in the same millisecond as the box's new time comes, but before
// it, was made under the time before: the box's clock then, not an hour on.
// Each round steps the box's clock an hour one way or the other, a second
// apart as a box gives them, a few milliseconds here.
void tst_applicationclock::instantReadJustBeforeATimeCameIsReckonedByTheOneBefore()
{
    ApplicationClock::setUtcValid(false);
    ApplicationClock::forgetNetworkTimeForTests();
    ApplicationClock::setUtc(wholeSecondAhead(0), true);
    for (int round = 0; round < 200; ++round) {
        const qint64 aheadMs = round % 2 == 0 ? 3600000 : 0;
        QTest::qSleep(2);
        const qint64 before = ApplicationClock::monotonicMs();
        const QDateTime machineBefore = QDateTime::currentDateTimeUtc();
        ApplicationClock::setUtc(wholeSecondAhead(aheadMs), true);
        const qint64 after = ApplicationClock::monotonicMs();
        const QDateTime machineAfter = QDateTime::currentDateTimeUtc();
        QVERIFY2(near(ApplicationClock::sourceUtcAt(before), machineBefore.addMSecs(3600000 - aheadMs), 1000),
                 qPrintable(QStringLiteral("round %1").arg(round)));
        QVERIFY2(near(ApplicationClock::sourceUtcAt(after), machineAfter.addMSecs(aheadMs), 1000),
                 qPrintable(QStringLiteral("round %1").arg(round)));
        QVERIFY(after >= before);
    }
    ApplicationClock::setUtc(utcAhead(0), false);
}

// A box giving two times an hour apart, over and over as fast as they come:
// the clock no step moves still runs with the machine's.
void tst_applicationclock::clockRunsOnThroughABurstOfTimes()
{
    ApplicationClock::setUtcValid(false);
    ApplicationClock::forgetNetworkTimeForTests();
    QElapsedTimer elapsed;
    const qint64 start = ApplicationClock::monotonicMs();
    elapsed.start();
    for (int round = 0; round < 5000; ++round)
        ApplicationClock::setUtc(wholeSecondAhead(round % 2 == 0 ? 3600000 : 0), true);
    const qint64 ran = ApplicationClock::monotonicMs() - start;
    QVERIFY2(ran <= elapsed.elapsed() + 2, qPrintable(QStringLiteral("%1 ms in %2").arg(ran).arg(elapsed.elapsed())));
    ApplicationClock::setUtc(utcAhead(0), false);
}

void tst_applicationclock::instantTheSourceClockReadATimeAcrossItsSteps_data()
{
    // The box's clock 3 s ahead of this machine's at a press, then stepped so
    // far (put back: negative) before the question is asked.
    QTest::addColumn<qint64>("stepMs");
    QTest::newRow("put back 12 s") << qint64(-12000);
    QTest::newRow("put back 25 s") << qint64(-25000);
    QTest::newRow("set on 20 s") << qint64(20000);
    QTest::newRow("set on an hour") << qint64(3600000);
    QTest::newRow("not stepped") << qint64(0);
}

// The box's clock read a time at a press, then stepped: asked after the
// step, the instant it read that time is the press's, whatever it reads now;
// a time it never read (jumped over, or not come yet) is at no instant, and
// one it read twice, put back, is at the first.
void tst_applicationclock::instantTheSourceClockReadATimeAcrossItsSteps()
{
    QFETCH(qint64, stepMs);
    ApplicationClock::setUtcValid(false);
    ApplicationClock::forgetNetworkTimeForTests();
    ApplicationClock::setUtc(wholeSecondAhead(3000), true);
    const qint64 pressed = ApplicationClock::monotonicMs();
    const qint64 read = ApplicationClock::sourceUtcAt(pressed).toMSecsSinceEpoch();
    QTest::qSleep(2);
    ApplicationClock::setUtc(wholeSecondAhead(3000 + stepMs), true);
    const qint64 stepped = ApplicationClock::monotonicMs();
    const qint64 now = ApplicationClock::sourceUtcAt(stepped).toMSecsSinceEpoch();
    QVERIFY2(qAbs(now - read - stepMs) <= 1000, qPrintable(QString::number(now - read)));
    const auto firstRead = [stepped](qint64 from, qint64 time) {
        return ApplicationClock::firstInstantSourceRead(from, stepped + 1000, time, time);
    };

    const std::optional<qint64> atPress = firstRead(pressed - 1000, read);
    QVERIFY(atPress);
    // Not stepped, the newest time given follows the box's clock to within its second.
    QVERIFY2(qAbs(*atPress - pressed) <= (stepMs == 0 ? 1000 : 0), qPrintable(QString::number(*atPress - pressed)));
    QVERIFY(!firstRead(pressed - 1000, stepMs > 0 ? read + stepMs / 2 : read + 5000));
    // What it reads after the step: put back, it read that before the press too.
    const std::optional<qint64> again = firstRead(pressed - 30000, now);
    QVERIFY(again);
    if (stepMs < 0)
        QVERIFY2(*again == pressed + now - read, qPrintable(QString::number(*again - pressed)));
    else if (stepMs > 0)
        QVERIFY2(*again > pressed && *again <= stepped, qPrintable(QString::number(*again - pressed)));

    ApplicationClock::setUtc(utcAhead(0), false);
}

QTEST_GUILESS_MAIN(tst_applicationclock)
#include "tst_applicationclock.moc"
