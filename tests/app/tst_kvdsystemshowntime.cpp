#include "app/applicationclock.h"
#include "echogram/markswidget.h"
#include "history/eshistoryscreen.h"
#include "history/eshistorywidget.h"
#include "history/historyloggercontainer.h"
#include "instrument/esdataclass.h"
#include "instrument/eshistorysetup.h"
#include "instrument/essetup.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "screens/basescreen.h"
#include "settings/serializationcontroller.h"
#include "support/historyrowtime.h"
#include "support/junctionboxpeer.h"
#include "support/machineclockafter.h"
#include "support/messagecapture.h"
#include "support/pairedkvdsystem.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QLabel>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

const qint64 MinuteMs = 60 * 1000;
const QString RuntimeText = QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,");

SerializationController *link()
{
    return SerializationController::getInstance();
}

} // namespace

// The product's system on lo with a junction box played byte by byte, the
// unit's own clock an hour back: once the box's time is known the title clock
// shows it kept, in the zone the box names, through an empty date and time
// and a stop of the box's texts, and follows a new zone and time at once; a
// mark recorded after Recording is turned ON is drawn on the history graph as
// its row comes into the table.
class tst_kvdsystemshowntime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void titleClockKeepsTheBoxTimeInItsZone();
    void markRecordedAfterRecordingTurnedOnIsDrawn();
    void zoneGivenAloneIsShownAtOnce();
    void boxRestartedWithoutItsTimeLeavesTheKeptTime();
    void marksDrawnAsListedThroughRecordingSwitches();

private:
    // The title clock's hours and minutes and its zone word, read at a tick.
    QString titleClock() const;
    // What the title clock should read: the box's time, `boxAheadMs` ahead
    // of the machine's, in a zone of `zoneSecs`, with its word.
    static QString boxTimeIn(qint64 boxAheadMs, int zoneSecs, const QString &word);
    // Whether the title reads that time, within a minute either way.
    bool titleReads(qint64 boxAheadMs, int zoneSecs, const QString &word) const;
    // Why the title does not read that time.
    QByteArray misread(qint64 boxAheadMs, int zoneSecs, const QString &word) const;
    // The box names its zone and gives its time, `boxAheadMs` ahead of the
    // machine's, as it does when its clock or zone changes: zone first.
    void giveBoxTime(qint64 boxAheadMs, int zoneSecs);

    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<PairedKvdSystem> m_system;
    std::unique_ptr<JunctionBoxPeer> m_peer;
};

void tst_kvdsystemshowntime::initTestCase()
{
    m_dir = std::make_unique<TestWorkDir>();
    MessageCapture quiet;
    m_system = std::make_unique<PairedKvdSystem>();
    if (!m_system->startOnLo())
        QSKIP("The loopback interface is not up here");
    m_peer = std::make_unique<JunctionBoxPeer>();
    const QString cannot = m_system->pairWith(*m_peer);
    if (!cannot.isEmpty())
        QSKIP(qPrintable(cannot));
    // The box serves no history file here: no download replaces the history.
    m_system->historyLoggerContainer()->getDownloadTimer()->stop();
}

void tst_kvdsystemshowntime::cleanupTestCase()
{
    m_peer.reset();
    MessageCapture quiet;
    m_system.reset();
}

QString tst_kvdsystemshowntime::titleClock() const
{
    BaseScreen *window = m_system->mainWindow();
    TimerDriver::fire(window->clockTimer(), 1);
    // The colon blinks: the figures and the word are what it says.
    return window->findChild<QLabel *>(QStringLiteral("clock_label"))->text().replace(QLatin1Char(':'),
                                                                                       QLatin1Char(' '));
}

QString tst_kvdsystemshowntime::boxTimeIn(qint64 boxAheadMs, int zoneSecs, const QString &word)
{
    const QDateTime boxTime = QDateTime::currentDateTimeUtc().addMSecs(boxAheadMs).toOffsetFromUtc(zoneSecs);
    return boxTime.toString(QStringLiteral("HH mm ")) + word;
}

bool tst_kvdsystemshowntime::titleReads(qint64 boxAheadMs, int zoneSecs, const QString &word) const
{
    const QString shown = titleClock();
    for (const qint64 aside : {-MinuteMs, qint64(0), MinuteMs}) {
        if (shown == boxTimeIn(boxAheadMs + aside, zoneSecs, word))
            return true;
    }
    return false;
}

void tst_kvdsystemshowntime::titleClockKeepsTheBoxTimeInItsZone()
{
    MachineClockAfter machineClock;
    ApplicationClock::setSystemClockStepForTests(-60 * MinuteMs);
    const QString loc = QStringLiteral("LOC");
    const auto failure = [this](qint64 boxAheadMs, int zoneSecs, const QString &word) {
        return QStringLiteral("title \"%1\", box \"%2\"")
            .arg(titleClock(), boxTimeIn(boxAheadMs, zoneSecs, word))
            .toLocal8Bit();
    };

    // The box names its zone, two hours east, and gives its time.
    m_peer->sendSettingsText(RuntimeText + QStringLiteral("UtcToLocalDateTimeSecsOffset=7200"));
    m_peer->sendSettingsText(RuntimeText + QStringLiteral("UtcDateTime=")
                             + QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    QTRY_VERIFY2_WITH_TIMEOUT(titleReads(0, 7200, loc), failure(0, 7200, loc).constData(), 15000);

    // Its date and time empty, the zone still given.
    m_peer->sendSettingsText(RuntimeText + QStringLiteral("UtcDateTime="));
    QTRY_VERIFY_WITH_TIMEOUT(!ApplicationClock::isUtcValid(), 15000);
    QVERIFY(ApplicationClock::isLocalTimeValid());
    QVERIFY2(titleReads(0, 7200, loc), failure(0, 7200, loc).constData());

    // Its texts stop: the link is lost, neither UTC nor zone in force.
    m_peer->setCut(true);
    for (int tick = 0; tick <= SerializationController::SilentTickLimit; ++tick)
        QVERIFY(TimerDriver::fire(link()->getLinkTimer()));
    QVERIFY(!link()->isCommsToTH35Ok());
    QTRY_VERIFY_WITH_TIMEOUT(!ApplicationClock::isLocalTimeValid(), 15000);
    QVERIFY2(titleReads(0, 7200, loc), failure(0, 7200, loc).constData());

    // Back, with a zone five hours west and its time half an hour on: the
    // title follows as the clock takes them.
    QVERIFY(m_system->bringBack(*m_peer));
    const qint64 ahead = 30 * MinuteMs;
    m_peer->sendSettingsText(RuntimeText + QStringLiteral("UtcToLocalDateTimeSecsOffset=-18000"));
    m_peer->sendSettingsText(RuntimeText + QStringLiteral("UtcDateTime=")
                             + QDateTime::currentDateTimeUtc().addMSecs(ahead).toString(Qt::ISODate));
    QTRY_VERIFY2_WITH_TIMEOUT(titleReads(ahead, -18000, loc), failure(ahead, -18000, loc).constData(), 15000);

    // A box that names no zone: its time in UTC, through a stop of its texts.
    const QString utc = QStringLiteral("<i>UTC</i>");
    m_peer->sendSettingsText(RuntimeText + QStringLiteral("UtcToLocalDateTimeSecsOffset="));
    m_peer->sendSettingsText(RuntimeText + QStringLiteral("UtcDateTime=")
                             + QDateTime::currentDateTimeUtc().addMSecs(ahead + 1000).toString(Qt::ISODate));
    QTRY_VERIFY2_WITH_TIMEOUT(titleReads(ahead, 0, utc), failure(ahead, 0, utc).constData(), 15000);
    m_peer->setCut(true);
    for (int tick = 0; tick <= SerializationController::SilentTickLimit; ++tick)
        QVERIFY(TimerDriver::fire(link()->getLinkTimer()));
    QTRY_VERIFY_WITH_TIMEOUT(!ApplicationClock::isUtcValid(), 15000);
    QVERIFY2(titleReads(ahead, 0, utc), failure(ahead, 0, utc).constData());
    QVERIFY(m_system->bringBack(*m_peer));
}

// Recording turned off and ON again on the panel, then the box makes a mark:
// the graph draws it as soon as the table lists it, not only after the next
// history download.
void tst_kvdsystemshowntime::markRecordedAfterRecordingTurnedOnIsDrawn()
{
    // A pairing again schedules a download, which would bring every mark of
    // the history back: none comes here.
    m_system->historyLoggerContainer()->getDownloadTimer()->stop();
    auto *recording = qobject_cast<EnumPropertyInfo *>(ESDataInfoClass::getInstance()->getSetupPropertyInfo(
        QStringLiteral("es"), QStringLiteral("Recording"), QStringLiteral("HistorySetup")));
    QVERIFY(recording);
    ESHistorySetup *history = ESDataClass::getInstance()->getESSetup()->getHistorySetup();
    recording->setCurrentValue(QStringLiteral("off"));
    QCOMPARE(history->getRecording(), 1);
    recording->setCurrentValue(QStringLiteral("ON"));
    QCOMPARE(history->getRecording(), 0);

    ESHistoryScreen *screen = m_system->mainWindow()->getHistoryScreen();
    QVERIFY(screen);
    QAbstractItemModel *table = screen->findChild<QTableView *>(QStringLiteral("tableView"))->model();
    auto *graph = screen->findChild<ESHistoryWidget *>(QStringLiteral("graph_widget_ch1"));
    QVERIFY(table && graph && graph->marksLayer());
    MarksWidget *marks = graph->marksLayer();
    const int rows = table->rowCount();
    const int drawn = marks->markCount();

    m_peer->sendSettingsText(QStringLiteral("Type_Mark,Date=17-12-2026,Time=01-09-19,Depth=11.50,MarkData=ManualMark"));
    QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), rows + 1, 15000);
    QCOMPARE(table->index(rows, 2).data().toString(), QStringLiteral("Manual Mark"));
    QTRY_COMPARE_WITH_TIMEOUT(marks->markCount(), drawn + 1, 15000);
    // Drawn with the time its row gives, both the box's time kept.
    const QString drawnText = marks->timeTexts(MarksWidget::AllClasses).last();
    const QTime drawnAt = QTime::fromString(drawnText, QStringLiteral("hh:mm:ss"));
    const QTime listedAt = historyRowTime(*table, rows).toUTC().time();
    QVERIFY2(drawnAt.isValid() && qAbs(drawnAt.secsTo(listedAt)) <= 2,
             qPrintable(drawnText + QStringLiteral(" beside ") + listedAt.toString()));
}

QByteArray tst_kvdsystemshowntime::misread(qint64 boxAheadMs, int zoneSecs, const QString &word) const
{
    return QStringLiteral("title \"%1\", box \"%2\"")
        .arg(titleClock(), boxTimeIn(boxAheadMs, zoneSecs, word))
        .toLocal8Bit();
}

void tst_kvdsystemshowntime::giveBoxTime(qint64 boxAheadMs, int zoneSecs)
{
    m_peer->sendSettingsText(RuntimeText + QStringLiteral("UtcToLocalDateTimeSecsOffset=%1").arg(zoneSecs));
    m_peer->sendSettingsText(RuntimeText + QStringLiteral("UtcDateTime=")
                             + QDateTime::currentDateTimeUtc().addMSecs(boxAheadMs).toString(Qt::ISODate));
}

// The box's time known, the box names a new zone alone, as after a zone
// change at sea, half an hour off whole hours and across the date line: the
// title shows the kept time in each at once; a zone given up alone leaves it
// in UTC.
void tst_kvdsystemshowntime::zoneGivenAloneIsShownAtOnce()
{
    MachineClockAfter machineClock;
    ApplicationClock::setSystemClockStepForTests(-120 * MinuteMs);
    const QString loc = QStringLiteral("LOC");
    const qint64 ahead = 10 * MinuteMs;
    giveBoxTime(ahead, 3600);
    QTRY_VERIFY2_WITH_TIMEOUT(titleReads(ahead, 3600, loc), misread(ahead, 3600, loc).constData(), 15000);

    for (const int zone : {19800, 43200, -43200, 46800}) {
        m_peer->sendSettingsText(RuntimeText + QStringLiteral("UtcToLocalDateTimeSecsOffset=%1").arg(zone));
        QTRY_VERIFY2_WITH_TIMEOUT(titleReads(ahead, zone, loc), misread(ahead, zone, loc).constData(), 15000);
    }
    const QString utc = QStringLiteral("<i>UTC</i>");
    m_peer->sendSettingsText(RuntimeText + QStringLiteral("UtcToLocalDateTimeSecsOffset="));
    QTRY_VERIFY2_WITH_TIMEOUT(titleReads(ahead, 0, utc), misread(ahead, 0, utc).constData(), 15000);
}

// The box switched off and on again knows no time and names no zone: the
// title keeps the time it gave, in UTC, through a step of the unit's own
// clock; when the box's time comes again five hours back, the title follows it.
void tst_kvdsystemshowntime::boxRestartedWithoutItsTimeLeavesTheKeptTime()
{
    MachineClockAfter machineClock;
    ApplicationClock::setSystemClockStepForTests(-120 * MinuteMs);
    const QString loc = QStringLiteral("LOC");
    const QString utc = QStringLiteral("<i>UTC</i>");
    const qint64 ahead = 20 * MinuteMs;
    giveBoxTime(ahead, 7200);
    QTRY_VERIFY2_WITH_TIMEOUT(titleReads(ahead, 7200, loc), misread(ahead, 7200, loc).constData(), 15000);

    const int pairs = m_peer->pairsAnswered;
    m_peer->restart();
    m_peer->announceStart();
    QVERIFY(m_peer->waitUntilSetupTakenUpSince(pairs));
    m_peer->sendSettingsText(RuntimeText + QStringLiteral("UtcToLocalDateTimeSecsOffset="));
    m_peer->sendSettingsText(RuntimeText + QStringLiteral("UtcDateTime="));
    QTRY_VERIFY_WITH_TIMEOUT(!ApplicationClock::isUtcValid() && !ApplicationClock::isLocalTimeValid(), 15000);
    ApplicationClock::setSystemClockStepForTests(180 * MinuteMs);
    QTRY_VERIFY2_WITH_TIMEOUT(titleReads(ahead, 0, utc), misread(ahead, 0, utc).constData(), 15000);

    const qint64 back = ahead - 300 * MinuteMs;
    giveBoxTime(back, 7200);
    QTRY_VERIFY2_WITH_TIMEOUT(titleReads(back, 7200, loc), misread(back, 7200, loc).constData(), 15000);
}

// Recording switched off and ON again and again, on the panel and by the
// box, with marks between: the graph draws exactly the marks the table lists,
// each once, also a mark that comes with the box's Recording ON again.
void tst_kvdsystemshowntime::marksDrawnAsListedThroughRecordingSwitches()
{
    m_system->historyLoggerContainer()->getDownloadTimer()->stop();
    auto *recording = qobject_cast<EnumPropertyInfo *>(ESDataInfoClass::getInstance()->getSetupPropertyInfo(
        QStringLiteral("es"), QStringLiteral("Recording"), QStringLiteral("HistorySetup")));
    QVERIFY(recording);
    ESHistoryScreen *screen = m_system->mainWindow()->getHistoryScreen();
    QAbstractItemModel *table = screen->findChild<QTableView *>(QStringLiteral("tableView"))->model();
    MarksWidget *marks = screen->findChild<ESHistoryWidget *>(QStringLiteral("graph_widget_ch1"))->marksLayer();
    QVERIFY(table && marks);
    // The box's setup since its restart has Recording off.
    recording->setCurrentValue(QStringLiteral("ON"));
    const int rows = table->rowCount();
    const int drawn = marks->markCount();
    int made = 0;
    const auto markNow = [this, &made] {
        ++made;
        m_peer->sendSettingsText(QStringLiteral("Type_Mark,Date=17-12-2026,Time=01-10-%1,Depth=11.50,MarkData=ManualMark")
                                     .arg(made, 2, 10, QLatin1Char('0')));
    };
    const auto listedAndDrawn = [&] {
        return QStringLiteral("listed %1, drawn %2").arg(table->rowCount() - rows).arg(marks->markCount() - drawn);
    };
    const QString recordingPath = QStringLiteral("ESSetup,HistorySetup,Recording");

    markNow();
    QTRY_COMPARE_WITH_TIMEOUT(listedAndDrawn(), QStringLiteral("listed 1, drawn 1"), 15000);
    recording->setCurrentValue(QStringLiteral("off"));
    markNow();
    QVERIFY(m_peer->waitUntilAllAcknowledged());
    QCOMPARE(listedAndDrawn(), QStringLiteral("listed 1, drawn 1"));
    for (const QString &value : {QStringLiteral("ON"), QStringLiteral("off"), QStringLiteral("ON")})
        recording->setCurrentValue(value);
    markNow();
    QTRY_COMPARE_WITH_TIMEOUT(listedAndDrawn(), QStringLiteral("listed 2, drawn 2"), 15000);

    // The box's own Recording off, then ON right behind a mark.
    m_peer->changeSetting(recordingPath, QStringLiteral("1"));
    QTRY_COMPARE_WITH_TIMEOUT(ESDataClass::getInstance()->getESSetup()->getHistorySetup()->getRecording(), 1, 15000);
    markNow();
    m_peer->changeSetting(recordingPath, QStringLiteral("0"));
    QTRY_COMPARE_WITH_TIMEOUT(ESDataClass::getInstance()->getESSetup()->getHistorySetup()->getRecording(), 0, 15000);
    markNow();
    m_peer->changeSetting(recordingPath, QStringLiteral("0"));
    QTRY_COMPARE_WITH_TIMEOUT(listedAndDrawn(), QStringLiteral("listed 3, drawn 3"), 15000);
    QVERIFY(m_peer->waitUntilAllAcknowledged());
    QCOMPARE(listedAndDrawn(), QStringLiteral("listed 3, drawn 3"));
}

QTEST_MAIN(tst_kvdsystemshowntime)
#include "tst_kvdsystemshowntime.moc"
