#include "support/lognametimes.h"
#include "support/pdftools.h"
#include "support/pdfwords.h"
#include "support/pingingunit.h"
#include "support/privatenetwork.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtTest>

#include <csignal>

static const bool privateNetwork = PrivateNetwork::enter();
// Its four starts of the program take minutes on a busy machine: the test
// library's watchdog waits as long as ctest does (tests/CMakeLists.txt).
static const bool longWatch = qputenv("QTEST_FUNCTION_TIMEOUT", "900000");

namespace {

const char FakeTimeLibrary[] = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
const qint64 Day = 86400;

// The built program's own clock, which the test steps as a time service
// does: the program reads it through libfaketime, whose offset from the
// machine's clock is taken from a file at every reading. Its monotonic clock
// and every timer stay the machine's.
class SteppedClock
{
public:
    explicit SteppedClock(UnitProgram &unit)
        : m_path(unit.folder() + QStringLiteral("/own_clock_offset"))
    {
        unit.setEnvironmentValue(QStringLiteral("LD_PRELOAD"), QLatin1String(FakeTimeLibrary));
        unit.setEnvironmentValue(QStringLiteral("FAKETIME_TIMESTAMP_FILE"), m_path);
        unit.setEnvironmentValue(QStringLiteral("FAKETIME_NO_CACHE"), QStringLiteral("1"));
        unit.setEnvironmentValue(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    }
    // Whole seconds ahead of the machine's clock (behind when negative).
    bool set(qint64 offsetSecs)
    {
        // Written whole at once: the program may read it at any moment.
        QSaveFile file(m_path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        const QString sign = offsetSecs < 0 ? QString() : QStringLiteral("+");
        file.write(QStringLiteral("%1%2\n").arg(sign).arg(offsetSecs).toLatin1());
        return file.commit();
    }

private:
    QString m_path;
};

const QString LoggingToDisk = QStringLiteral("Type_Setup,SingleProperty,ESSetup,TestScreenSetup,LoggingToDisk=");
const QString RawPairRenamed = QStringLiteral("Raw data file named by the unit's own clock renamed by the junction "
                                              "box's time: ");

} // namespace

// The built program under a system clock that is set wrong and stepped while
// it runs, paired with a junction box whose clock is the machine's and whose
// date and time come in its runtime text: raw data and echogram pages carry
// the box's time of their first content whatever the unit's own clock did
// before that time came or meanwhile.
class tst_lognamesunderclocksteps : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyRawPairNamedByTheBoxTimeOfItsFirstRecord_data();
    void everyRawPairNamedByTheBoxTimeOfItsFirstRecord();
    void pagesDatedByTheirFirstColumnAcrossStepsBack();
    void everythingWrittenKeepsTheBoxTimeOnceKnown();
    void pairingLinesTakeTheBoxTimeOnceItComes_data();
    void pairingLinesTakeTheBoxTimeOnceItComes();
    void pagesFiledBeforeTheBoxTimeSayTheUnitClock();

private:
    // Pings for a while, the box stamping its pings by its clock and, once
    // its time is given, sending its date and time every second, as it does.
    bool pingFor(int ms);
    bool pingUntil(const std::function<bool()> &condition, int timeoutMs);
    // Pings until the unit has taken every text the box sent so far.
    bool pingUntilTextsTaken();
    // Pings until the unit has taken the box's time; lateMs: by how long
    // after the first box time since it was given last was sent.
    bool pingUntilBoxTimeTaken(qint64 *lateMs = nullptr);
    // Steps the unit's own clock while no box time is on its way, and gives
    // the box's time again at once: the first one after the step puts the
    // unit's time right, its whole second and delivery behind the box's
    // clock. latestMs keeps the latest such delivery.
    bool stepOwnClock(qint64 offsetSecs, qint64 *latestMs);
    QString raw() const { return m_pinging->unit().folder() + QStringLiteral("/Raw_Echo_Data"); }
    QString logs() const { return m_pinging->unit().folder() + QStringLiteral("/Logs"); }
    QString failureText() const { return PingingUnit::loggingLines(m_pinging->unit().output()); }

    std::unique_ptr<PingingUnit> m_pinging;
    std::unique_ptr<SteppedClock> m_clock;
    bool m_boxTimeGiven = false;
    QElapsedTimer m_testClock;
    qint64 m_boxTimeSentMs = -1;
    qint64 m_boxTimeFirstSentMs = -1;
};

void tst_lognamesunderclocksteps::initTestCase()
{
    if (!privateNetwork)
        QSKIP(qPrintable(QStringLiteral("no network of the test's own: ") + PrivateNetwork::unavailableReason()));
    if (!QFileInfo::exists(QLatin1String(FakeTimeLibrary)))
        QSKIP("no libfaketime to step the program's clock (Debian package faketime)");
}

void tst_lognamesunderclocksteps::init()
{
    m_pinging = std::make_unique<PingingUnit>(QStringLiteral(KVD_CU_PROGRAM));
    m_clock = std::make_unique<SteppedClock>(m_pinging->unit());
    m_boxTimeGiven = false;
    m_boxTimeSentMs = -1;
    m_testClock.start();
}

void tst_lognamesunderclocksteps::cleanup()
{
    m_clock.reset();
    m_pinging.reset();
}

bool tst_lognamesunderclocksteps::pingUntil(const std::function<bool()> &condition, int timeoutMs)
{
    return m_pinging->pingUntil(
        [&] {
            if (m_boxTimeGiven && (m_boxTimeSentMs < 0 || m_testClock.elapsed() - m_boxTimeSentMs >= 1000)) {
                if (m_boxTimeSentMs < 0)
                    m_boxTimeFirstSentMs = m_testClock.elapsed();
                m_pinging->peer().sendSettingsText(QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,UtcDateTime=")
                                                   + m_pinging->clock().toString(Qt::ISODate));
                m_boxTimeSentMs = m_testClock.elapsed();
            }
            return condition();
        },
        timeoutMs);
}

bool tst_lognamesunderclocksteps::pingUntilTextsTaken()
{
    m_pinging->sendTextsTakenProbe();
    return pingUntil([this] { return m_pinging->textsTaken(); }, 30000);
}

bool tst_lognamesunderclocksteps::pingUntilBoxTimeTaken(qint64 *lateMs)
{
    if (!m_boxTimeGiven || !pingUntil([this] { return m_boxTimeSentMs >= 0; }, 30000) || !pingUntilTextsTaken())
        return false;
    if (lateMs)
        *lateMs = m_testClock.elapsed() - m_boxTimeFirstSentMs;
    return true;
}

bool tst_lognamesunderclocksteps::stepOwnClock(qint64 offsetSecs, qint64 *latestMs)
{
    m_boxTimeGiven = false;
    if (!pingUntilTextsTaken() || !m_clock->set(offsetSecs))
        return false;
    m_boxTimeGiven = true;
    m_boxTimeSentMs = -1;
    qint64 lateMs = 0;
    if (!pingUntilBoxTimeTaken(&lateMs))
        return false;
    *latestMs = qMax(*latestMs, lateMs);
    return true;
}

bool tst_lognamesunderclocksteps::pingFor(int ms)
{
    QElapsedTimer pinged;
    pinged.start();
    return pingUntil([&] { return pinged.elapsed() >= ms; }, ms + 10000);
}

void tst_lognamesunderclocksteps::everyRawPairNamedByTheBoxTimeOfItsFirstRecord_data()
{
    // Seconds the unit's own clock is off at the start, and from a moment
    // while a pair is open, before the box's time comes.
    QTest::addColumn<qint64>("offAtStart");
    QTest::addColumn<qint64>("offThen");
    // Pairs ended before that moment.
    QTest::addColumn<int>("pairsEnded");
    // Raw logging switched off before the box's time comes: no record follows it.
    QTest::addColumn<bool>("offWhenBoxTimeComes");
    // Whether the unit's own clock named them wrong.
    QTest::addColumn<bool>("renamed");
    QTest::newRow("16 days ahead, put right before the box's time") << 16 * Day << qint64(0) << 1 << false << true;
    QTest::newRow("right, stepped a day on while the first pair is open") << qint64(0) << Day << 0 << false << false;
    QTest::newRow("2 h behind, the box's time late, pairs ended meanwhile")
        << qint64(-7200) << qint64(-7200) << 2 << true << true;
}

void tst_lognamesunderclocksteps::everyRawPairNamedByTheBoxTimeOfItsFirstRecord()
{
    QFETCH(qint64, offAtStart);
    QFETCH(qint64, offThen);
    QFETCH(int, pairsEnded);
    QFETCH(bool, offWhenBoxTimeComes);
    QFETCH(bool, renamed);
    QVERIFY(m_pinging->listen());
    QVERIFY(m_clock->set(offAtStart));
    UnitProgram &unit = m_pinging->unit();
    QString why;
    QVERIFY2(m_pinging->start(&why), qPrintable(why + QLatin1Char('\n') + unit.output().right(3000)));

    const auto pairs = [this] { return PingingUnit::filesUnder(raw(), QStringLiteral("EchoData_ch1_*.bin")).size(); };
    QVERIFY2(pingUntil([&] { return pairs() == 1; }, 30000), qPrintable(failureText()));
    for (int ended = 1; ended <= pairsEnded; ++ended) {
        QVERIFY(pingFor(1500));
        m_pinging->peer().sendSettingsText(LoggingToDisk + QLatin1Char('1'));
        QVERIFY(pingFor(300));
        m_pinging->peer().sendSettingsText(LoggingToDisk + QLatin1Char('0'));
        QVERIFY2(pingUntil([&] { return pairs() == ended + 1; }, 30000), qPrintable(failureText()));
    }
    QVERIFY(pingFor(1500));
    QVERIFY(m_clock->set(offThen));
    QVERIFY(pingFor(1500));
    if (offWhenBoxTimeComes) {
        m_pinging->peer().sendSettingsText(LoggingToDisk + QLatin1Char('1'));
        QVERIFY(pingFor(500));
    }
    m_boxTimeGiven = true;
    QVERIFY(pingFor(3000));
    QVERIFY2(pingUntilBoxTimeTaken(), qPrintable(m_pinging->peer().notAcknowledgedByUnit().join(QLatin1Char(' '))));
    // Renamed as the time comes, with or without a record after it (the box
    // pings channel 1 only: a file a pair); a name kept is kept to the end,
    // when the open pair is closed.
    const int renames = renamed ? pairsEnded + 1 : 0;
    QVERIFY2(pingUntil([&] { return unit.output().count(RawPairRenamed) >= renames; }, 30000),
             qPrintable(failureText()));
    QVERIFY(unit.endWith(SIGTERM, 30000));

    const QStringList rawFiles = PingingUnit::filesUnder(raw(), QStringLiteral("EchoData_ch*.bin"));
    QCOMPARE(rawFiles.size(), pairsEnded + 1);
    QCOMPARE(unit.output().count(RawPairRenamed), renamed ? rawFiles.size() : 0);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QString &file : rawFiles) {
        const QDateTime named = logNameTime(QFileInfo(file).fileName());
        const QDateTime first = firstRawRecordTime(file, now);
        qInfo().noquote() << QStringLiteral("%1: first record %2").arg(QFileInfo(file).fileName(),
                                                                       first.toString(Qt::ISODate));
        QVERIFY2(named.isValid() && qAbs(first.secsTo(named)) <= 10,
                 qPrintable(file + QLatin1Char('\n') + unit.output().split(QLatin1Char('\n'))
                                                              .filter(QStringLiteral("aw data"))
                                                              .join(QLatin1Char('\n'))
                                                              .right(3000)));
    }
}

// The junction box's time in force from the start, the system clock stepped
// back an hour and later back a day: every page is named and headed by the
// box's time of its first column.
void tst_lognamesunderclocksteps::pagesDatedByTheirFirstColumnAcrossStepsBack()
{
    QVERIFY(m_pinging->listen());
    QVERIFY(m_clock->set(0));
    UnitProgram &unit = m_pinging->unit();
    QString why;
    QVERIFY2(m_pinging->start(&why), qPrintable(why + QLatin1Char('\n') + unit.output().right(3000)));
    const QDateTime started = QDateTime::currentDateTimeUtc();
    m_boxTimeGiven = true;

    const auto pages = [this] { return PingingUnit::filesUnder(logs(), QStringLiteral("KVD410_Echogram_*.pdf")); };
    QVERIFY2(pingUntil([&] { return pages().size() >= 1; }, 90000), qPrintable(failureText()));
    qint64 latestMs = 0;
    QVERIFY(stepOwnClock(-3600, &latestMs));
    QVERIFY2(pingUntil([&] { return pages().size() >= 3; }, 90000), qPrintable(failureText()));
    QVERIFY(stepOwnClock(-3600 - Day, &latestMs));
    QVERIFY2(pingUntil([&] { return pages().size() >= 5; }, 90000), qPrintable(failureText()));
    const QDateTime ended = QDateTime::currentDateTimeUtc();

    QStringList filed = pages();
    std::sort(filed.begin(), filed.end(),
              [](const QString &a, const QString &b) { return QFileInfo(a).fileName() < QFileInfo(b).fileName(); });
    QDateTime previous;
    for (const QString &page : filed) {
        const QString header = PdfWords::read(page).headerDateTime();
        const QDateTime named = logNameTime(QFileInfo(page).fileName());
        qInfo().noquote() << QStringLiteral("%1: header %2").arg(QFileInfo(page).fileName(), header);
        QCOMPARE(header, QLocale(QLocale::English, QLocale::UnitedKingdom)
                                 .toString(named, QStringLiteral("dd MMM yyyy hh:mm:ss"))
                             + QStringLiteral(" (UTC)"));
        QVERIFY2(named >= started.addSecs(-2) && named <= ended, qPrintable(page));
        // A step's correction takes the box's time of its whole second,
        // delivered late: the unit's time may go back as much, never by the step.
        QVERIFY2(!previous.isValid() || named >= previous.addSecs(-1 - (latestMs + 999) / 1000),
                 qPrintable(page + QStringLiteral(": the box's time taken up to %1 ms after it was sent")
                                       .arg(latestMs)));
        previous = named;
    }
}

// The unit's own clock 16 days ahead throughout. The first page is filed
// before the box's time comes, then the box gives its time, then its runtime
// texts stop for a while as columns go on, the link is lost and the unit pairs
// again, a mark comes and a raw pair begins meanwhile. Only what was filed
// before the box's time came carries the unit's own clock; the session folder
// takes the box's time of its first file, and every page, raw pair, mark,
// link line and communications log entry after it the box's time.
void tst_lognamesunderclocksteps::everythingWrittenKeepsTheBoxTimeOnceKnown()
{
    QVERIFY(m_pinging->listen());
    QVERIFY(m_clock->set(16 * Day));
    UnitProgram &unit = m_pinging->unit();
    QString why;
    QVERIFY2(m_pinging->start(&why), qPrintable(why + QLatin1Char('\n') + unit.output().right(3000)));
    const QDateTime started = QDateTime::currentDateTimeUtc();
    const auto pages = [this] { return PingingUnit::filesUnder(logs(), QStringLiteral("KVD410_*.pdf")); };
    const auto sessions = [this] { return QDir(logs()).entryList(QDir::Dirs | QDir::NoDotAndDotDot); };
    const auto machineTime = [&started](const QDateTime &time) {
        return time >= started.addSecs(-60) && time <= QDateTime::currentDateTimeUtc().addSecs(60);
    };

    QVERIFY2(pingUntil([&] { return pages().size() >= 2; }, 90000), qPrintable(failureText()));
    const QDateTime firstFiled = QDateTime::currentDateTimeUtc();
    QCOMPARE(sessions().size(), 1);
    QVERIFY2(!machineTime(logNameTime(sessions().first())), qPrintable(sessions().first()));
    m_boxTimeGiven = true;
    const qint64 boxTimeKnown = unit.outputSize();
    const QString folderRenamed = QStringLiteral("Log folder named by the unit's own clock renamed by the junction "
                                                 "box's time: ");
    QVERIFY(pingFor(3000));
    QVERIFY2(pingUntil([&] { return unit.output().contains(folderRenamed); }, 30000), qPrintable(failureText()));
    QCOMPARE(sessions().size(), 1);
    QVERIFY2(qAbs(firstFiled.secsTo(logNameTime(sessions().first()))) <= 60, qPrintable(sessions().first()));
    QCOMPARE(unit.output().count(folderRenamed), 1);

    // The box's texts stop, its answers to pairing too: the link is lost, UTC
    // no longer valid.
    m_boxTimeGiven = false;
    m_pinging->setKeepsLink(false);
    m_pinging->peer().setAnswersPair(false);
    const QDateTime gapBegan = QDateTime::currentDateTimeUtc();
    QVERIFY(pingFor(2000));
    m_pinging->peer().sendSettingsText(QStringLiteral("Type_Mark,Date=15-12-2026,Time=21-51-08,Depth=30.0,"
                                                      "MarkData=ManualMark"));
    const QDateTime markSent = QDateTime::currentDateTimeUtc();
    m_pinging->peer().sendSettingsText(LoggingToDisk + QLatin1Char('1'));
    QVERIFY(pingFor(300));
    m_pinging->peer().sendSettingsText(LoggingToDisk + QLatin1Char('0'));
    const int pagesBeforeGap = pages().size();
    QVERIFY2(pingUntil(
                 [&] {
                     return gapBegan.secsTo(QDateTime::currentDateTimeUtc()) >= 15 && pages().size() > pagesBeforeGap
                            && unit.outputSince(boxTimeKnown).contains(QStringLiteral("Link to the junction box "
                                                                                      "SD0105 lost"));
                 },
                 90000),
             qPrintable(failureText()));
    m_pinging->peer().setAnswersPair(true);
    QVERIFY2(pingUntil([&] { return unit.outputSince(boxTimeKnown).contains(QStringLiteral("Link to the junction "
                                                                                          "box SD0105 back")); },
                       30000),
             qPrintable(unit.outputSince(boxTimeKnown).right(3000)));
    m_pinging->setKeepsLink(true);
    m_boxTimeGiven = true;
    QVERIFY(pingFor(3000));
    QVERIFY(unit.endWith(SIGTERM, 30000));

    // Pages, by their pairs' numbers: the unit's own clock only for those
    // filed before the box's time came, never again after it.
    QStringList filed = pages();
    std::sort(filed.begin(), filed.end(), [](const QString &a, const QString &b) {
        return QFileInfo(a).fileName().mid(QFileInfo(a).fileName().indexOf(QStringLiteral("_n")))
               < QFileInfo(b).fileName().mid(QFileInfo(b).fileName().indexOf(QStringLiteral("_n")));
    });
    bool boxTimePages = false;
    int marksListed = 0;
    for (const QString &page : qAsConst(filed)) {
        const QDateTime named = logNameTime(QFileInfo(page).fileName());
        if (!machineTime(named)) {
            QVERIFY2(!boxTimePages && qAbs(QDateTime::currentDateTimeUtc().addDays(16).secsTo(named)) < 600,
                     qPrintable(page));
            continue;
        }
        boxTimePages = true;
        const QString text = PdfWords::read(page).text();
        if (!page.contains(QStringLiteral("_Marks_")) || !text.contains(QStringLiteral("Manual Mark")))
            continue;
        static const QRegularExpression listed(
            QStringLiteral("(\\d\\d \\w{3} \\d{4}) +(\\d\\d:\\d\\d:\\d\\d) \\(UTC\\)"));
        const QRegularExpressionMatch row = listed.match(text);
        QDateTime at = QLocale(QLocale::English, QLocale::UnitedKingdom)
                           .toDateTime(row.captured(1) + QLatin1Char(' ') + row.captured(2),
                                       QStringLiteral("dd MMM yyyy hh:mm:ss"));
        at.setTimeSpec(Qt::UTC);
        QVERIFY2(qAbs(markSent.secsTo(at)) <= 60, qPrintable(page + QLatin1Char('\n') + text));
        ++marksListed;
    }
    QVERIFY(boxTimePages);
    QCOMPARE(marksListed, 1);
    QCOMPARE(sessions().size(), 1);

    // Raw pairs: each within seconds of its first record.
    const QStringList rawFiles = PingingUnit::filesUnder(raw(), QStringLiteral("EchoData_ch1_*.bin"));
    QVERIFY(rawFiles.size() >= 2);
    for (const QString &file : rawFiles) {
        const QDateTime first = firstRawRecordTime(file, QDateTime::currentDateTimeUtc());
        QVERIFY2(qAbs(first.secsTo(logNameTime(QFileInfo(file).fileName()))) <= 10, qPrintable(file));
    }

    // Link lines from the box's time on.
    static const QRegularExpression link(QStringLiteral("Link to the junction box SD0105 (lost|back) at (\\S+): "));
    int linkLines = 0;
    for (auto match = link.globalMatch(unit.outputSince(boxTimeKnown)); match.hasNext(); ++linkLines) {
        const QRegularExpressionMatch line = match.next();
        QVERIFY2(machineTime(QDateTime::fromString(line.captured(2), Qt::ISODate)), qPrintable(line.captured(0)));
    }
    QVERIFY(linkLines >= 2);

    // Communications log entries: none falls back to the unit's own clock
    // once one carries the box's time, and some were made in the gap.
    QFile sent(unit.folder() + QStringLiteral("/Communication_Logs/Output_Messages/NMEA_UDP.txt"));
    QVERIFY2(sent.open(QIODevice::ReadOnly), qPrintable(sent.fileName()));
    static const QRegularExpression entry(
        QStringLiteral("(\\d\\d-\\w{3}-\\d{4}_\\d\\d:\\d\\d:\\d\\d) \\(UTC\\) >> "));
    bool boxTime = false;
    int inTheGap = 0;
    for (auto match = entry.globalMatch(QString::fromLatin1(sent.readAll())); match.hasNext();) {
        const QString stamp = match.next().captured(1);
        QDateTime at = QLocale::c().toDateTime(stamp, QStringLiteral("dd-MMM-yyyy_hh:mm:ss"));
        at.setTimeSpec(Qt::UTC);
        QVERIFY2(machineTime(at) || !boxTime, qPrintable(stamp));
        boxTime = boxTime || machineTime(at);
        inTheGap += at >= gapBegan.addSecs(12) && at <= markSent.addSecs(90) ? 1 : 0;
    }
    QVERIFY(inTheGap > 0);
}

void tst_lognamesunderclocksteps::pairingLinesTakeTheBoxTimeOnceItComes_data()
{
    QTest::addColumn<qint64>("offAtStart");
    // The box steps its clock this far soon after its first time.
    QTest::addColumn<qint64>("boxStepSecs");
    QTest::newRow("own clock an hour behind") << qint64(-3600) << qint64(0);
    QTest::newRow("own clock 3 h behind, the box's clock stepped an hour on after its first time")
        << qint64(-3 * 3600) << qint64(3600);
}

// The unit's own clock behind at the start: the lines of its pairing in the
// communication logs, written before the box's time came, carry the box's
// time of their instant once it has come, by its first time however its
// clock stepped since, and say UTC only then.
void tst_lognamesunderclocksteps::pairingLinesTakeTheBoxTimeOnceItComes()
{
    QFETCH(qint64, offAtStart);
    QFETCH(qint64, boxStepSecs);
    QVERIFY(m_pinging->listen());
    QVERIFY(m_clock->set(offAtStart));
    UnitProgram &unit = m_pinging->unit();
    const QDateTime started = QDateTime::currentDateTimeUtc();
    QString why;
    QVERIFY2(m_pinging->start(&why), qPrintable(why + QLatin1Char('\n') + unit.output().right(3000)));
    const QDateTime paired = QDateTime::currentDateTimeUtc();
    QVERIFY(pingFor(2000));
    m_boxTimeGiven = true;
    qint64 lateMs = 0;
    QVERIFY2(pingUntilBoxTimeTaken(&lateMs),
             qPrintable(m_pinging->peer().notAcknowledgedByUnit().join(QLatin1Char(' '))));
    QVERIFY(pingFor(1500));
    m_pinging->setClock(m_pinging->clock().addSecs(boxStepSecs));
    m_boxTimeSentMs = -1;
    QVERIFY(pingFor(3000));
    QVERIFY2(pingUntilBoxTimeTaken(), qPrintable(m_pinging->peer().notAcknowledgedByUnit().join(QLatin1Char(' '))));
    QVERIFY(unit.endWith(SIGTERM, 30000));

    static const QRegularExpression entry(
        QStringLiteral("(\\d\\d-\\w{3}-\\d{4}_\\d\\d:\\d\\d:\\d\\d) \\(([^)]*)\\) >> ([^<]*)<<"));
    QStringList pairing;
    for (const char *direction : {"Input_Messages", "Output_Messages"}) {
        QFile log(unit.folder() + QStringLiteral("/Communication_Logs/%1/NMEA_UDP.txt").arg(QLatin1String(direction)));
        if (!log.open(QIODevice::ReadOnly))
            continue;
        for (auto match = entry.globalMatch(QString::fromLatin1(log.readAll())); match.hasNext();) {
            const QRegularExpressionMatch line = match.next();
            const QString sentence = line.captured(3);
            if (!sentence.contains(QStringLiteral("DEVSTART")) && !sentence.contains(QStringLiteral("PAIR")))
                continue;
            QDateTime at = QLocale::c().toDateTime(line.captured(1), QStringLiteral("dd-MMM-yyyy_hh:mm:ss"));
            at.setTimeSpec(Qt::UTC);
            pairing << sentence.trimmed();
            // Whole seconds, the box's time up to two and its delivery behind the machine's.
            QVERIFY2(line.captured(2) == QLatin1String("UTC") && at >= started.addMSecs(-3000 - lateMs)
                         && at <= paired.addSecs(1),
                     qPrintable(line.captured(0) + QStringLiteral("\nstarted ") + started.toString(Qt::ISODate)
                                + QStringLiteral(", paired ") + paired.toString(Qt::ISODate)
                                + QStringLiteral(", the box's time taken up to %1 ms after it was sent").arg(lateMs)));
        }
    }
    QVERIFY2(!pairing.filter(QStringLiteral("DEVSTART")).isEmpty(), qPrintable(pairing.join(QLatin1Char('\n'))));
    QVERIFY2(!pairing.filter(QStringLiteral("PAIR")).isEmpty(), qPrintable(pairing.join(QLatin1Char('\n'))));
}

namespace {

// Where a time on a page stands against the clock it names: the unit's own,
// which libfaketime keeps whole seconds off the machine's, or the box's, whose
// time comes in whole seconds: a time written whole seconds may stand up to
// two seconds behind the instant, and one stamped at reception the delivery
// after the sending.
bool takenNear(const QDateTime &written, const QDateTime &sentAt)
{
    const qint64 afterMs = sentAt.msecsTo(written);
    return afterMs >= -3000 && afterMs <= 3000;
}

QDateTime atTime(const QString &date, const QString &time)
{
    QDateTime at = QLocale(QLocale::English, QLocale::UnitedKingdom)
                       .toDateTime(date + QLatin1Char(' ') + time, QStringLiteral("dd MMM yyyy hh:mm:ss"));
    at.setTimeSpec(Qt::UTC);
    return at;
}

} // namespace

// The unit's own clock three hours behind; the box gives no time of its own
// for the first seconds, as after its start, and makes marks meanwhile. A
// page pair filed before its time came says on both pages that its times are
// the unit's clock, and nowhere UTC; a pair filed after carries the box's
// time with "UTC", also for a mark it received before that time came.
void tst_lognamesunderclocksteps::pagesFiledBeforeTheBoxTimeSayTheUnitClock()
{
    const qint64 behind = -3 * 3600;
    QVERIFY(m_pinging->listen());
    QVERIFY(m_clock->set(behind));
    UnitProgram &unit = m_pinging->unit();
    QString why;
    QVERIFY2(m_pinging->start(&why), qPrintable(why + QLatin1Char('\n') + unit.output().right(3000)));
    const QDateTime started = QDateTime::currentDateTimeUtc();
    const auto pages = [this] { return PingingUnit::filesUnder(logs(), QStringLiteral("KVD410_*.pdf")); };
    // Each mark by its number, as the box sends it and when.
    QMap<int, QDateTime> marksSent;
    const auto mark = [&](int number) {
        marksSent.insert(number, QDateTime::currentDateTimeUtc());
        m_pinging->peer().sendSettingsText(
            QStringLiteral("Type_Mark,Date=17-12-2026,Time=09-44-01,Depth=30.0,MarkData=AlarmMark//Shallow_Alarm_%1")
                .arg(number));
    };

    QVERIFY(pingFor(1000));
    mark(1);
    QVERIFY2(pingUntil([&] { return pages().size() >= 2; }, 90000), qPrintable(failureText()));
    QVERIFY(pingFor(300));
    mark(2);
    QVERIFY(pingFor(300));
    const QStringList filedBefore = pages();
    const QDateTime boxTimeGiven = QDateTime::currentDateTimeUtc();
    m_boxTimeGiven = true;
    QVERIFY2(pingUntil([&] { return unit.output().contains(QStringLiteral("renamed by the junction box's time")); },
                       30000),
             qPrintable(unit.output().right(3000)));
    const int pagesThen = pages().size();
    QVERIFY(pingFor(300));
    mark(3);
    QVERIFY2(pingUntil([&] { return pages().size() >= pagesThen + 2; }, 90000), qPrintable(failureText()));
    QVERIFY(unit.endWith(SIGTERM, 30000));
    const QDateTime ended = QDateTime::currentDateTimeUtc();

    static const QRegularExpression listed(QStringLiteral("(\\d\\d \\w{3} \\d{4}) +(\\d\\d:\\d\\d:\\d\\d) "
                                                          "\\((UTC|unit clock)\\) +\\S+ m +Shallow Alarm (\\d)"));
    static const QRegularExpression labelled(QStringLiteral("\\b(\\d\\d:\\d\\d:\\d\\d) (UTC|unit clock)\\b"));
    const QString ownClock = QStringLiteral("unit clock");
    QMap<int, QString> marksListed;
    int ownClockPairs = 0;
    int boxTimePairs = 0;
    for (const QString &marksPage : pages().filter(QStringLiteral("_Marks_"))) {
        const QString name = QFileInfo(marksPage).fileName();
        const QString pair = name.mid(name.indexOf(QStringLiteral("_n")));
        const QStringList echogramPages = pages().filter(QStringLiteral("_Echogram") + pair);
        QCOMPARE(echogramPages.size(), 1);
        const PdfWords echogram = PdfWords::read(echogramPages.first());
        const QString marks = toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), marksPage,
                                                                       QStringLiteral("-")});
        const QString header = echogram.headerDateTime();
        const bool filedOnOwnClock = header.endsWith(QStringLiteral("(unit clock)"));
        const QString clock = filedOnOwnClock ? ownClock : QStringLiteral("UTC");
        const QString context = name + QLatin1Char('\n') + header + QLatin1Char('\n') + echogram.text()
                                + QLatin1Char('\n') + marks;
        qInfo().noquote() << QStringLiteral("%1: header %2").arg(name, header);
        // Every time on both pages on one clock, that clock named.
        QVERIFY2(filedOnOwnClock || header.endsWith(QStringLiteral("(UTC)")), qPrintable(context));
        const QString otherClock = filedOnOwnClock ? QStringLiteral("UTC") : ownClock;
        QVERIFY2(!echogram.text().contains(otherClock) && !marks.contains(otherClock), qPrintable(context));
        // Those filed before the box's time was given, and any whose name
        // (kept as filed) is the unit's own clock, are on that clock.
        const qint64 shownOff = filedOnOwnClock ? behind : 0;
        const QDateTime named = logNameTime(name);
        QVERIFY2(!filedBefore.contains(marksPage) || filedOnOwnClock, qPrintable(context));
        QVERIFY2(named >= started.addSecs(shownOff - 10) && named <= ended.addSecs(shownOff + 3), qPrintable(context));
        (filedOnOwnClock ? ownClockPairs : boxTimePairs) += 1;
        const QDateTime headerAt = atTime(header.section(QLatin1Char(' '), 0, 2), header.section(QLatin1Char(' '), 3, 3));
        QVERIFY2(headerAt >= started.addSecs(shownOff - 10) && headerAt <= ended.addSecs(shownOff + 3),
                 qPrintable(context));

        QStringList onMarksPage;
        for (auto match = listed.globalMatch(marks); match.hasNext();) {
            const QRegularExpressionMatch row = match.next();
            const int number = row.captured(4).toInt();
            QVERIFY2(marksSent.contains(number) && !marksListed.contains(number), qPrintable(context));
            QCOMPARE(row.captured(3), clock);
            const QDateTime at = atTime(row.captured(1), row.captured(2));
            QVERIFY2(takenNear(at, marksSent.value(number).addSecs(shownOff)),
                     qPrintable(row.captured(0) + QStringLiteral(" for a mark sent at ")
                                + marksSent.value(number).toString(Qt::ISODate) + QLatin1Char('\n') + context));
            marksListed.insert(number, clock);
            onMarksPage << row.captured(2) + QLatin1Char(' ') + clock;
        }
        // The echogram page labels each mark as its marks page lists it.
        QStringList onEchogram;
        for (auto match = labelled.globalMatch(echogram.text()); match.hasNext();) {
            const QRegularExpressionMatch label = match.next();
            onEchogram << label.captured(1) + QLatin1Char(' ') + label.captured(2);
        }
        onMarksPage.sort();
        onEchogram.sort();
        QVERIFY2(onEchogram == onMarksPage, qPrintable(onEchogram.join(QLatin1Char(',')) + QStringLiteral(" on the "
                                                       "echogram page, ") + onMarksPage.join(QLatin1Char(','))
                                                       + QStringLiteral(" listed\n") + context));
    }
    QVERIFY(ownClockPairs >= 1);
    QVERIFY(boxTimePairs >= 1);
    QCOMPARE(marksListed.keys(), marksSent.keys());
    // The first page and the second mark came before the box's time; the
    // second's pair was filed after it, the third mark's too.
    QCOMPARE(marksListed.value(3), QStringLiteral("UTC"));
    qInfo().noquote() << QStringLiteral("marks: %1 on %2, %3 on %4, box's time given %5")
                             .arg(1)
                             .arg(marksListed.value(1))
                             .arg(2)
                             .arg(marksListed.value(2))
                             .arg(boxTimeGiven.toString(Qt::ISODate));
}

QTEST_MAIN(tst_lognamesunderclocksteps)
#include "tst_lognamesunderclocksteps.moc"
