#include "app/applicationclock.h"
#include "echogram/markclass.h"
#include "history/basichistorypoint.h"
#include "history/eshistoryscreen.h"
#include "history/historylogger.h"
#include "history/historyloggercontainer.h"
#include "instrument/esdataclass.h"
#include "instrument/eshistorysetup.h"
#include "instrument/essetup.h"
#include "screens/basescreen.h"
#include "support/historyrowtime.h"
#include "support/junctionboxpeer.h"
#include "support/machineclockafter.h"
#include "support/messagecapture.h"
#include "support/pairedkvdsystem.h"
#include "support/testworkdir.h"

#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

const qint64 MinuteMs = 60 * 1000;
const qint64 DayMs = 24 * 60 * MinuteMs;

// What the box says of its time, and what the unit's own clock does, before
// the box sends a mark.
struct Step
{
    const char *name;
    // The box's time ahead of the machine's, given as its UtcDateTime; none
    // when it sends that value empty.
    qint64 boxAheadMs;
    bool boxGivesTime;
    qint64 ownStepMs;
};

} // namespace

// The product's system on lo with a junction box played byte by byte, the
// box's date and time taken from its runtime texts: the marks it sends go into
// the depth history dated by the time it last gave, whatever the unit's own
// clock does and when the box's own time jumps a day back and returns.
class tst_kvdsystemhistorytime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void marksOfTheBoxAreDatedByItsTime();

private:
    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<PairedKvdSystem> m_system;
    std::unique_ptr<JunctionBoxPeer> m_peer;
};

void tst_kvdsystemhistorytime::initTestCase()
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

void tst_kvdsystemhistorytime::cleanupTestCase()
{
    m_peer.reset();
    MessageCapture quiet;
    m_system.reset();
}

void tst_kvdsystemhistorytime::marksOfTheBoxAreDatedByItsTime()
{
    MachineClockAfter machineClock;
    ESHistorySetup *history = ESDataClass::getInstance()->getESSetup()->getHistorySetup();
    history->setRecording(0);
    HistoryLogger *logger = m_system->historyLoggerContainer()->getLogger(0);
    ESHistoryScreen *screen = m_system->mainWindow()->getHistoryScreen();
    QVERIFY(screen);
    QAbstractItemModel *table = screen->findChild<QTableView *>(QStringLiteral("tableView"))->model();
    QVERIFY(table);
    QSignalSpy received(ESDataClass::getInstance()->getMarkObject(), &MarkClass::markReceived);

    const qint64 boxAheadMs = 2 * 60 * MinuteMs;
    const Step steps[] = {
        {"the box's time", boxAheadMs, true, 0},
        {"own clock five minutes back", boxAheadMs, false, -5 * MinuteMs},
        {"the box's time a day back", boxAheadMs - DayMs, true, -5 * MinuteMs},
        // A text other than the first, however soon it comes.
        {"the box's time right again", boxAheadMs + 2000, true, -5 * MinuteMs},
        {"the box's time empty, own clock an hour on", boxAheadMs, false, 60 * MinuteMs},
        {"own clock a day back", boxAheadMs, false, -DayMs},
    };
    const QString runtime = QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,UtcDateTime=");
    qint64 keptAheadMs = 0;
    QStringList wrong;
    for (const Step &step : steps) {
        ApplicationClock::setSystemClockStepForTests(step.ownStepMs);
        if (step.boxGivesTime) {
            keptAheadMs = step.boxAheadMs;
            const QDateTime boxTime = QDateTime::currentDateTimeUtc().addMSecs(keptAheadMs);
            m_peer->sendSettingsText(runtime + boxTime.toString(Qt::ISODate));
            QTRY_VERIFY_WITH_TIMEOUT(qAbs(ApplicationClock::recordUtc().msecsTo(boxTime)) < 5000, 15000);
        } else if (step.ownStepMs > 0) {
            m_peer->sendSettingsText(runtime);
        }
        const int points = logger->historySize();
        const int rows = table->rowCount();
        const int marks = received.count();
        const QDateTime earliest = QDateTime::currentDateTimeUtc().addMSecs(keptAheadMs - MinuteMs);
        m_peer->sendSettingsText(QStringLiteral("Type_Mark,Date=01-06-2024,Time=10-15-00,Depth=12.40,MarkData=ManualMark"));
        QTRY_COMPARE_WITH_TIMEOUT(received.count(), marks + 1, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(table->rowCount(), rows + 1, 15000);
        const QDateTime latest = QDateTime::currentDateTimeUtc().addMSecs(keptAheadMs + MinuteMs);
        QCOMPARE(logger->historySize(), points + 1);

        const BasicHistoryPoint point = logger->lastPoint();
        QCOMPARE(point.mark.text, QStringLiteral("Manual Mark"));
        if (point.dateTime < earliest || point.dateTime > latest)
            wrong << QStringLiteral("%1: mark at %2").arg(QLatin1String(step.name), point.dateTime.toString(Qt::ISODate));
        const QDateTime shown = historyRowTime(*table, rows);
        if (shown < earliest || shown > latest)
            wrong << QStringLiteral("%1: row \"%2 %3\"")
                         .arg(QLatin1String(step.name), table->index(rows, 0).data().toString(),
                              table->index(rows, 2).data().toString());
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));
}

QTEST_MAIN(tst_kvdsystemhistorytime)
#include "tst_kvdsystemhistorytime.moc"
