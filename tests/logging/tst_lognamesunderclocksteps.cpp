#include "support/lognametimes.h"
#include "support/pdfwords.h"
#include "support/pingingunit.h"
#include "support/privatenetwork.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSaveFile>
#include <QtTest>

static const bool privateNetwork = PrivateNetwork::enter();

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

private:
    // Pings for a while, the box stamping its pings by its clock and, once
    // its time is given, sending its date and time every second, as it does.
    bool pingFor(int ms);
    bool pingUntil(const std::function<bool()> &condition, int timeoutMs);
    QString raw() const { return m_pinging->unit().folder() + QStringLiteral("/Raw_Echo_Data"); }
    QString logs() const { return m_pinging->unit().folder() + QStringLiteral("/Logs"); }
    QString failureText() const { return PingingUnit::loggingLines(m_pinging->unit().output()); }

    std::unique_ptr<PingingUnit> m_pinging;
    std::unique_ptr<SteppedClock> m_clock;
    bool m_boxTimeGiven = false;
    QElapsedTimer m_testClock;
    qint64 m_boxTimeSentMs = -1;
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
            const QDateTime boxClock = QDateTime::currentDateTimeUtc();
            m_pinging->setClock(boxClock);
            if (m_boxTimeGiven && (m_boxTimeSentMs < 0 || m_testClock.elapsed() - m_boxTimeSentMs >= 1000)) {
                m_pinging->peer().sendSettingsText(QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,UtcDateTime=")
                                                   + boxClock.toString(Qt::ISODate));
                m_boxTimeSentMs = m_testClock.elapsed();
            }
            return condition();
        },
        timeoutMs);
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

    const QStringList rawFiles = PingingUnit::filesUnder(raw(), QStringLiteral("EchoData_ch*.bin"));
    QCOMPARE(rawFiles.size(), pairsEnded + 1);
    QCOMPARE(unit.output().count(QStringLiteral("renamed by the junction box's time: ")),
             renamed ? rawFiles.size() : 0);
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
    QVERIFY(m_clock->set(-3600));
    QVERIFY2(pingUntil([&] { return pages().size() >= 3; }, 90000), qPrintable(failureText()));
    QVERIFY(m_clock->set(-3600 - Day));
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
        QVERIFY2(!previous.isValid() || named >= previous.addSecs(-1), qPrintable(page));
        previous = named;
    }
}

QTEST_MAIN(tst_lognamesunderclocksteps)
#include "tst_lognamesunderclocksteps.moc"
