#include "app/applicationclock.h"
#include "echogram/markclass.h"
#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "net450/nmeaoutputbuffer.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "screens/basescreen.h"
#include "screens/runtimescreens.h"
#include "settings/serializationcontroller.h"
#include "settings/unconfirmedchanges.h"
#include "support/junctionboxpeer.h"
#include "support/machineclockafter.h"
#include "support/messagecapture.h"
#include "support/pairedkvdsystem.h"
#include "support/paneltouches.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"
#include "widgets/customdialog.h"
#include "widgets/runtimescreenbutton.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QWindow>
#include <QtTest>

#include <limits>

namespace {
// Whether another panel's mark order goes by on the network here, and when.
enum class Heard { None, First, ResendAfterMark };
}
Q_DECLARE_METATYPE(Heard)
#include <memory>

namespace {

const QString MarkText = QStringLiteral("Type_Setup,SingleProperty,ESSetup,OtherSettings,Mark=0");

SerializationController *link()
{
    return SerializationController::getInstance();
}

} // namespace

// The product's system on lo with a junction box played byte by byte: a tap
// on a Mark bottom bar goes to the box at once and the box's mark comes back;
// a mark the box cannot hear is said on screen as not made.
class tst_kvdsystemmarks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void tapGivesOneMarkAtOnce();
    void markTheBoxCannotHearIsSaidNotMade_data();
    void markTheBoxCannotHearIsSaidNotMade();
    void markTheBoxMadeIsNeverSaidNotMade_data();
    void markTheBoxMadeIsNeverSaidNotMade();
    void markIsCountedMadeOnlyOnItsOwnEvidence();
    void everyMarkPressedIsMadeOrSaidNotMade();
    void markOfAnotherPanelCountsForNoMarkPressedAfter();
    void markOfAnotherPanelMakesNoMarkTheBoxNeverHeard_data();
    void markOfAnotherPanelMakesNoMarkTheBoxNeverHeard();
    void lateMarkOfAnAcknowledgedOneMakesNoLaterPress_data();
    void lateMarkOfAnAcknowledgedOneMakesNoLaterPress();
    void markDatedByTheBoxClockBeforeItStepsMakesItsPress_data();
    void markDatedByTheBoxClockBeforeItStepsMakesItsPress();
    void markSaidNotMadeIsNamedAsTheTitleClockShowsTimes();
    void notMadeLeftOpenIsSaidAgainAsTheTitleClockShowsTimes_data();
    void notMadeLeftOpenIsSaidAgainAsTheTitleClockShowsTimes();
    void markOfABoxDatingInUtcAnHourWestOfItsZoneIsNeverSaidNotMade_data();
    void markOfABoxDatingInUtcAnHourWestOfItsZoneIsNeverSaidNotMade();
    void markBeforeTheBoxTimeIsNamedByTheUnitClockAlone();

private:
    void tapMark();
    // The box's port back up: the unit pairs again and takes its setup.
    QStringList marksHeardByTheBox() const { return m_peer->settingsTextsFromUnit().filter(QStringLiteral(",Mark=")); }
    CustomDialog *box() const { return m_system->mainWindow()->getCustomDialog(); }
    QString boxText() const
    {
        static const QRegularExpression time(QStringLiteral("\\d\\d:\\d\\d:\\d\\d"));
        return box()->findChild<QLabel *>(QStringLiteral("label"))->text().replace(time, QStringLiteral("HH:MM:SS"));
    }
    QPushButton *boxButton(const char *name) const { return box()->findChild<QPushButton *>(QLatin1String(name)); }
    // Three marks a second and a half apart, each made by the box, the
    // acknowledgements lost every so often: none said not made, none twice.
    void threeMarksMadeWithAcknowledgementsLost(int lostEvery);
    // Every mark order held for resending is acknowledged or given up.
    void runOutResends();
    // A mark pressed all of whose sends the box never hears.
    void tapMarkNeverHeard();
    // Past every resend and deadline, the one notice says the mark named so
    // by its press (between the two names) not made; the crew reads it.
    void saidNotMadeAlone(const QSignalSpy &notMade, const QString &pressedFrom, const QString &pressedTo);
    // The box gives its time, its clock so far ahead of this machine's,
    // until the unit has taken one that came promptly.
    bool giveTimeTakenPromptly(int aheadMs);
    // This machine's UTC now, by the whole second as the box gives its time,
    // once a second on from the last given so: the unit takes the text of a
    // time taken before as no new time, and a test may give one that fast.
    QString newTimeText();
    QString m_lastTimeText;

    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<PairedKvdSystem> m_system;
    std::unique_ptr<JunctionBoxPeer> m_peer;
};

void tst_kvdsystemmarks::initTestCase()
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
    QVERIFY(link()->isCommsToTH35Ok());

    BaseScreen *window = m_system->mainWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    window->getRuntimeScreens()->getRuntimePagesStack()->setCurrentIndex(0);
    auto *bar2 = qobject_cast<EnumPropertyInfo *>(ESDataInfoClass::getInstance()->getSetupPropertyInfo(
        QStringLiteral("ls"), QStringLiteral("BottomBar2"), QStringLiteral("RuntimeScreenSetupA")));
    QVERIFY(bar2);
    bar2->setCurrentValue(QStringLiteral("Mark"));
}

void tst_kvdsystemmarks::init()
{
    m_peer->forgetTimeGiven();
    m_system->mainWindow()->getRuntimeScreens()->showBottomAndSideInfo();
    QVERIFY(!box()->isVisible());
}

void tst_kvdsystemmarks::cleanupTestCase()
{
    m_peer.reset();
    MessageCapture quiet;
    m_system.reset();
}

void tst_kvdsystemmarks::tapMark()
{
    auto *bar = m_system->mainWindow()->getRuntimeScreens()->findChild<RuntimeScreenButton *>(
        QStringLiteral("es_rt_BottomBar2_RuntimeScreenSetupA_btn_1"));
    QVERIFY(bar && bar->isVisible());
    PanelTouches::tap(bar->findChild<QPushButton *>(QStringLiteral("single_btn")));
}


// One tap, one text, out before any resend tick; the box acknowledges it and
// sends its mark, which is announced as the manual mark it is, with nothing said.
void tst_kvdsystemmarks::tapGivesOneMarkAtOnce()
{
    QSignalSpy received(ESDataClass::getInstance()->getMarkObject(), &MarkClass::markReceived);
    const int before = marksHeardByTheBox().size();
    tapMark();
    QTRY_COMPARE_WITH_TIMEOUT(marksHeardByTheBox().size(), before + 1, 15000);
    QCOMPARE(marksHeardByTheBox().last(), MarkText);
    QTRY_COMPARE_WITH_TIMEOUT(m_system->outputBuffer()->groupCount(), 0, 15000);

    m_peer->sendSettingsText(QStringLiteral("Type_Mark,Date=01-06-2024,Time=10-15-00,Depth=12.40,MarkData=ManualMark"));
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 15000);
    QCOMPARE(received.at(0).at(0).toInt(), -1);
    QCOMPARE(received.at(0).at(1).toString(), QStringLiteral("Manual Mark"));
    QVERIFY(m_peer->waitUntilAllAcknowledged());
    QCOMPARE(marksHeardByTheBox().size(), before + 1);
    QVERIFY(!box()->isVisible());
}

void tst_kvdsystemmarks::markTheBoxCannotHearIsSaidNotMade_data()
{
    QTest::addColumn<bool>("lossKnown");
    QTest::newRow("link dies just before the tap") << false;
    QTest::newRow("link known lost") << true;
}

// The mark is said not made, in words, with its time; it is never asked for
// by pairing again, and the box never hears it, also not once it is back.
void tst_kvdsystemmarks::markTheBoxCannotHearIsSaidNotMade()
{
    QFETCH(bool, lossKnown);
    MessageCapture capture;
    const int pairsBefore = m_peer->sentencesFromUnit(QStringLiteral("$PVRLPAIR")).size();
    QSignalSpy sent(link(), &SerializationController::textNotTakenByJunctionBox);
    m_peer->setCut(true);
    if (lossKnown) {
        for (int tick = 0; tick <= SerializationController::SilentTickLimit; ++tick)
            QVERIFY(TimerDriver::fire(link()->getLinkTimer()));
        QVERIFY(!link()->isCommsToTH35Ok());
    }
    const int heard = marksHeardByTheBox().size();

    tapMark();
    if (lossKnown) {
        QVERIFY(box()->isVisible());
        QCOMPARE(boxText(), QStringLiteral("No communication with the junction box.\nNot made: Mark of HH:MM:SS"));
        QCOMPARE(m_system->outputBuffer()->groupCount(), 0);
    } else {
        QTRY_COMPARE(m_system->outputBuffer()->groupCount(), 1);
        NmeaOutputBuffer *resends = m_system->outputBuffer();
        for (int tick = 0; tick <= resends->getResendCount() + 1 && resends->groupCount() > 0; ++tick) {
            QVERIFY(!box()->isVisible());
            QVERIFY(TimerDriver::fire(resends->getTimer()));
        }
        QCOMPARE(resends->groupCount(), 0);
        QCOMPARE(sent.count(), 1);
        QVERIFY(box()->isVisible());
        QCOMPARE(boxText(), QStringLiteral("The junction box did not confirm.\nNot made: Mark of HH:MM:SS"));
        QCOMPARE(capture.count(QStringLiteral("Manual mark sent to SD0105 was not acknowledged; it may not have been "
                                              "made")),
                 1);
        QVERIFY(!capture.contains(QStringLiteral("asking for its complete setup")));
        // No pairing on the mark's account.
        QCOMPARE(m_peer->sentencesFromUnit(QStringLiteral("$PVRLPAIR")).size(), pairsBefore);
    }
    QCOMPARE(boxButton("cancel_btn")->text(), QStringLiteral("Ok"));
    PanelTouches::tap(boxButton("cancel_btn"));
    QVERIFY(!box()->isVisible());

    QVERIFY(m_system->bringBack(*m_peer));
    QTest::qWait(200);
    QCOMPARE(marksHeardByTheBox().size(), heard);
    QVERIFY(!box()->isVisible());
}

void tst_kvdsystemmarks::markTheBoxMadeIsNeverSaidNotMade_data()
{
    QTest::addColumn<int>("lostEvery");
    QTest::newRow("every second acknowledgement lost") << 2;
    QTest::newRow("every acknowledgement lost") << 1;
}

// Three marks, a second and a half apart, with acknowledgements lost on
// the way back; the box makes each and sends it back. The box's mark answers
// its order: none is said not made, none is made twice, and past every
// resend and deadline nothing is said.
void tst_kvdsystemmarks::markTheBoxMadeIsNeverSaidNotMade()
{
    QFETCH(int, lostEvery);
    threeMarksMadeWithAcknowledgementsLost(lostEvery);
}

void tst_kvdsystemmarks::threeMarksMadeWithAcknowledgementsLost(int lostEvery)
{
    MessageCapture quiet;
    QSignalSpy received(ESDataClass::getInstance()->getMarkObject(), &MarkClass::markReceived);
    QSignalSpy notMade(UnconfirmedChanges::instance(), &UnconfirmedChanges::notConfirmed);
    NmeaOutputBuffer *resends = m_system->outputBuffer();
    const int made = m_peer->marksMade;
    // Past the last sends of marks given up before: the box's marks here
    // are dated apart from them.
    QTest::qWait(2100);
    m_peer->setAppliesTexts(true);
    m_peer->setLosesAcknowledgements(lostEvery);
    for (int n = 1; n <= 3; ++n) {
        tapMark();
        QTRY_COMPARE_WITH_TIMEOUT(m_peer->marksMade, made + n, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(received.count(), n, 15000);
        TimerDriver::fire(resends->getTimer());
    }
    QTRY_COMPARE_WITH_TIMEOUT(UnconfirmedChanges::instance()->waitingCount(), 0, 15000);
    QVERIFY(!m_peer->acknowledgementsLost.isEmpty());
    for (int tick = 0; tick <= resends->getResendCount() + 1; ++tick)
        TimerDriver::fire(resends->getTimer());
    TimerDriver::fire(UnconfirmedChanges::instance()->tickTimer(), UnconfirmedChanges::DeadlineTicks + 1);
    QTest::qWait(200);
    QCOMPARE(m_peer->marksMade, made + 3);
    QCOMPARE(received.count(), 3);
    QVERIFY2(notMade.isEmpty(), qPrintable(notMade.isEmpty() ? QString() : notMade.first().first().toString()));
    QVERIFY2(!box()->isVisible(), qPrintable(boxText()));
    m_peer->setAppliesTexts(false);
    m_peer->setLosesAcknowledgements(0);
}

void tst_kvdsystemmarks::runOutResends()
{
    NmeaOutputBuffer *resends = m_system->outputBuffer();
    for (int tick = 0; tick <= 3 * resends->getResendCount() && resends->groupCount() > 0; ++tick) {
        QVERIFY(TimerDriver::fire(resends->getTimer()));
        QTest::qWait(20);
    }
    QTRY_COMPARE_WITH_TIMEOUT(resends->groupCount(), 0, 15000);
}

// A mark order all of whose sends are lost, then a second one the box makes
// at its first arrival, the acknowledgement of that lost and of its resend
// come: the box's mark is the second's, and the first is said not made, by
// the time it was pressed.
void tst_kvdsystemmarks::markIsCountedMadeOnlyOnItsOwnEvidence()
{
    MessageCapture quiet;
    QSignalSpy received(ESDataClass::getInstance()->getMarkObject(), &MarkClass::markReceived);
    QSignalSpy notMade(UnconfirmedChanges::instance(), &UnconfirmedChanges::notConfirmed);
    QSignalSpy late(UnconfirmedChanges::instance(), &UnconfirmedChanges::confirmedLate);
    const int made = m_peer->marksMade;
    m_peer->setAppliesTexts(true);
    const QString pressedFrom = UnconfirmedChanges::markName(ApplicationClock::monotonicMs());
    tapMarkNeverHeard();
    const QString pressedTo = UnconfirmedChanges::markName(ApplicationClock::monotonicMs());
    // Pressed a second later: a name of its own.
    QTest::qWait(1100);

    m_peer->setLosesAcknowledgements(1);
    tapMark();
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->marksMade, made + 1, 15000);
    m_peer->setLosesAcknowledgements(0);
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 15000);
    // The first pressed, named by its press, not the one made a second later.
    saidNotMadeAlone(notMade, pressedFrom, pressedTo);
    QCOMPARE(m_peer->marksMade, made + 1);
    QCOMPARE(received.count(), 1);
    QVERIFY(late.isEmpty());
    m_peer->setAppliesTexts(false);
}

// Marks pressed 110 times fast while the box's port is down, then the port
// back: each press is made once by the box or said not made, none counted
// made that the box did not make, and once as many orders wait as may, a
// press is refused and said at once.
void tst_kvdsystemmarks::everyMarkPressedIsMadeOrSaidNotMade()
{
    MessageCapture quiet;
    QSignalSpy received(ESDataClass::getInstance()->getMarkObject(), &MarkClass::markReceived);
    QSignalSpy notMade(UnconfirmedChanges::instance(), &UnconfirmedChanges::notConfirmed);
    QSignalSpy refused(UnconfirmedChanges::instance(), &UnconfirmedChanges::refused);
    QSignalSpy busy(UnconfirmedChanges::instance(), &UnconfirmedChanges::refusedWhileBusy);
    QSignalSpy late(UnconfirmedChanges::instance(), &UnconfirmedChanges::confirmedLate);
    auto *mark = qobject_cast<EnumPropertyInfo *>(ESDataInfoClass::getInstance()->getSetupPropertyInfo(
        QStringLiteral("es"), QStringLiteral("Mark"), QStringLiteral("OtherSettings")));
    QVERIFY(mark);
    QSignalSpy presses(mark, &EnumPropertyInfo::pushed);
    const int made = m_peer->marksMade;
    m_peer->setAppliesTexts(true);
    m_peer->setCut(true);
    QString refusal;
    for (int n = 0; n < 110; ++n) {
        tapMark();
        // Read as the crew reads it, and the next press made.
        if (box()->isVisible()) {
            if (refusal.isEmpty())
                refusal = boxText();
            PanelTouches::tap(boxButton("cancel_btn"));
        }
    }
    const int pressed = int(presses.count());
    QCOMPARE(pressed, 110);
    QVERIFY(!busy.isEmpty());
    QCOMPARE(refusal, QStringLiteral("Too many changes wait for the junction box.\nNot made: Mark of HH:MM:SS"));
    m_peer->setCut(false);
    runOutResends();
    TimerDriver::fire(UnconfirmedChanges::instance()->tickTimer(), UnconfirmedChanges::DeadlineTicks + 1);
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), m_peer->marksMade - made, 15000);
    QTest::qWait(200);

    const int saidNotMade = int(notMade.count() + refused.count() + busy.count());
    QCOMPARE(m_peer->marksMade - made + saidNotMade, pressed);
    QCOMPARE(received.count(), m_peer->marksMade - made);
    QVERIFY(late.isEmpty());
    QCOMPARE(UnconfirmedChanges::instance()->waitingCount(), 0);
    if (box()->isVisible())
        PanelTouches::tap(boxButton("cancel_btn"));
    QVERIFY(!box()->isVisible());
    m_peer->setAppliesTexts(false);
}

// The box makes a mark on another panel's order just before it takes this
// unit's first, in the same second; then a second mark is pressed while the
// box's port is down. The box's marks come in the order it made them, each
// behind what it sent before: the other panel's, the first order's
// acknowledgement and the first order's own mark. The first counts made by
// its acknowledgement and its own mark, the other panel's counts for nothing
// pressed here, and the second, which the box never heard, is said not made.
void tst_kvdsystemmarks::markOfAnotherPanelCountsForNoMarkPressedAfter()
{
    MessageCapture quiet;
    QSignalSpy received(ESDataClass::getInstance()->getMarkObject(), &MarkClass::markReceived);
    QSignalSpy notMade(UnconfirmedChanges::instance(), &UnconfirmedChanges::notConfirmed);
    QSignalSpy late(UnconfirmedChanges::instance(), &UnconfirmedChanges::confirmedLate);
    m_peer->setAcknowledges(false);
    const int heard = int(m_peer->fromUnit.size());
    tapMark();
    QTRY_VERIFY_WITH_TIMEOUT(!m_peer->datagramOfSettingsText(MarkText, heard).isEmpty(), 15000);
    const QByteArray first = m_peer->datagramOfSettingsText(MarkText, heard);
    const QString boxMark = JunctionBoxPeer::manualMarkText(QDateTime::currentDateTime());

    // Pressed two seconds later: a moment and a name of its own.
    QTest::qWait(2000);
    const QString pressedFrom = UnconfirmedChanges::markName(ApplicationClock::monotonicMs());
    tapMarkNeverHeard();
    const QString pressedTo = UnconfirmedChanges::markName(ApplicationClock::monotonicMs());
    QCOMPARE(m_system->outputBuffer()->groupCount(), 2);

    m_peer->sendSettingsText(boxMark);
    m_peer->acknowledge(first);
    m_peer->sendSettingsText(boxMark);
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 2, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(m_system->outputBuffer()->groupCount(), 1, 15000);
    saidNotMadeAlone(notMade, pressedFrom, pressedTo);
    m_peer->setAcknowledges(true);
    QVERIFY(m_peer->waitUntilAllAcknowledged());
    QCOMPARE(received.count(), 2);
    QVERIFY(late.isEmpty());
}

void tst_kvdsystemmarks::tapMarkNeverHeard()
{
    m_peer->setCut(true);
    const int cut = int(m_peer->cutOff.size());
    tapMark();
    QTRY_VERIFY_WITH_TIMEOUT(m_peer->cutOff.size() > cut, 15000);
    m_peer->loseEverySendOf(JunctionBoxPeer::messageTag(m_peer->cutOff.at(cut)));
    m_peer->setCut(false);
}

void tst_kvdsystemmarks::saidNotMadeAlone(const QSignalSpy &notMade, const QString &pressedFrom,
                                          const QString &pressedTo)
{
    runOutResends();
    TimerDriver::fire(UnconfirmedChanges::instance()->tickTimer(), UnconfirmedChanges::DeadlineTicks + 1);
    QCOMPARE(UnconfirmedChanges::instance()->waitingCount(), 0);
    QCOMPARE(notMade.count(), 1);
    const QString name = notMade.first().first().toString();
    QVERIFY2(name == pressedFrom || name == pressedTo, qPrintable(name));
    QVERIFY(box()->isVisible());
    const QString zone = ApplicationClock::currentStatusClock().zone;
    QCOMPARE(boxText(), QStringLiteral("The junction box did not confirm.\nNot made: Mark of HH:MM:SS")
                            + (zone.isEmpty() ? QString() : QLatin1Char(' ') + zone));
    PanelTouches::tap(boxButton("cancel_btn"));
    QVERIFY(!box()->isVisible());
}

void tst_kvdsystemmarks::markOfAnotherPanelMakesNoMarkTheBoxNeverHeard_data()
{
    QTest::addColumn<bool>("afterNotMade");
    // How long after the press the other panel marks, and whether its order
    // to the box goes by on the network here.
    QTest::addColumn<int>("afterMs");
    QTest::addColumn<Heard>("orderHeard");
    QTest::newRow("another panel's mark 2 s after the press, its resends going on") << false << 2000 << Heard::None;
    QTest::newRow("another panel's mark after the press was said not made") << true << 2000 << Heard::None;
    // Dated in the second of the press: only the order heard tells it apart.
    QTest::newRow("another panel's order 0.5 s after the press") << false << 500 << Heard::First;
    // Its first send missed here, its resend heard behind the box's mark.
    QTest::newRow("another panel's order 0.5 s after the press, only its resend heard after its mark")
        << false << 500 << Heard::ResendAfterMark;
}

// Two panels on one box: this one's mark never reaches the box, the other's
// is made later, and the box's mark of it reaches this unit too. That mark
// is drawn, but it makes nothing pressed here: this press is said not made,
// and never made after all.
void tst_kvdsystemmarks::markOfAnotherPanelMakesNoMarkTheBoxNeverHeard()
{
    QFETCH(bool, afterNotMade);
    QFETCH(int, afterMs);
    QFETCH(Heard, orderHeard);
    QSignalSpy heard(SerializationController::getInstance(), &SerializationController::markOrderOfAnotherUnitHeard);
    // Clear of the presses given up just before: the box's mark can be this
    // press's alone until the order is heard.
    QTest::qWait(2 * UnconfirmedChanges::MarkClockToleranceMs);
    MessageCapture quiet;
    QSignalSpy received(ESDataClass::getInstance()->getMarkObject(), &MarkClass::markReceived);
    QSignalSpy notMade(UnconfirmedChanges::instance(), &UnconfirmedChanges::notConfirmed);
    QSignalSpy late(UnconfirmedChanges::instance(), &UnconfirmedChanges::confirmedLate);
    const QString pressedFrom = UnconfirmedChanges::markName(ApplicationClock::monotonicMs());
    tapMarkNeverHeard();
    const QString pressedTo = UnconfirmedChanges::markName(ApplicationClock::monotonicMs());
    if (afterNotMade) {
        runOutResends();
        QTRY_COMPARE_WITH_TIMEOUT(notMade.count(), 1, 15000);
    }
    QTest::qWait(afterMs);
    if (orderHeard == Heard::First)
        m_peer->anotherPanelMarks();
    else
        m_peer->markForAnotherPanel();
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 15000);
    QCOMPARE(received.at(0).at(1).toString(), QStringLiteral("Manual Mark"));
    if (orderHeard == Heard::ResendAfterMark) {
        m_peer->anotherPanelOrders();
        QTRY_COMPARE_WITH_TIMEOUT(heard.count(), 1, 15000);
    }

    saidNotMadeAlone(notMade, pressedFrom, pressedTo);
    QVERIFY(late.isEmpty());
}

void tst_kvdsystemmarks::lateMarkOfAnAcknowledgedOneMakesNoLaterPress_data()
{
    QTest::addColumn<bool>("afterNotMade");
    // The box gives its time, its clock this far ahead of this machine's:
    // within 30 s the unit keeps its own.
    QTest::addColumn<int>("boxAheadMs");
    QTest::newRow("the box's mark of the first comes while the second waits") << false << 0;
    QTest::newRow("the box's mark of the first comes after the second was said not made") << true << 0;
    // Its mark of the first names the second's press by the time kept.
    QTest::newRow("the box's clock 3 s ahead of the time kept") << false << 3000;
}

// The box makes the first mark and acknowledges it at once, but its mark of
// it comes 13 s late; a second mark, pressed meanwhile, never reaches the
// box. The late mark names the first press's moment: the first is made with
// nothing said, and the second is said not made, never made after all.
void tst_kvdsystemmarks::lateMarkOfAnAcknowledgedOneMakesNoLaterPress()
{
    QFETCH(bool, afterNotMade);
    QFETCH(int, boxAheadMs);
    MachineClockAfter machineClock;
    MessageCapture quiet;
    QSignalSpy received(ESDataClass::getInstance()->getMarkObject(), &MarkClass::markReceived);
    QSignalSpy notMade(UnconfirmedChanges::instance(), &UnconfirmedChanges::notConfirmed);
    QSignalSpy late(UnconfirmedChanges::instance(), &UnconfirmedChanges::confirmedLate);
    const int made = m_peer->marksMade;
    if (boxAheadMs != 0) {
        QVERIFY(giveTimeTakenPromptly(boxAheadMs));
    }
    m_peer->setAppliesTexts(true);
    m_peer->holdBack({1}, -1);
    tapMark();
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->marksMade, made + 1, 15000);
    const QByteArrayList firstMark = m_peer->lastSettingsDatagrams();
    QTRY_COMPARE_WITH_TIMEOUT(UnconfirmedChanges::instance()->waitingCount(), 0, 15000);
    QElapsedTimer acknowledged;
    acknowledged.start();
    m_peer->setAppliesTexts(false);

    QTest::qWait(2000);
    const QString pressedFrom = UnconfirmedChanges::markName(ApplicationClock::monotonicMs());
    tapMarkNeverHeard();
    const QString pressedTo = UnconfirmedChanges::markName(ApplicationClock::monotonicMs());
    if (afterNotMade) {
        runOutResends();
        QTRY_COMPARE_WITH_TIMEOUT(notMade.count(), 1, 15000);
    }
    QTest::qWait(int(qMax<qint64>(0, 13000 - acknowledged.elapsed())));
    m_peer->resend(firstMark);
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 15000);

    saidNotMadeAlone(notMade, pressedFrom, pressedTo);
    QVERIFY(late.isEmpty());
    QCOMPARE(m_peer->marksMade, made + 1);
}

// The unit reckons the box's clock from when its time arrives, a whole
// second taken as read mid-second: a text taken late on a busy machine, or
// given early or late in its second, sets it off as much, and the box's marks
// then name other moments than its presses. The box gives its time as its
// second is half gone.
bool tst_kvdsystemmarks::giveTimeTakenPromptly(int aheadMs)
{
    // Before the unit takes a time it reckons by this machine's clock: no
    // time of the box's taken at all.
    const auto offMs = [aheadMs] {
        const qint64 now = ApplicationClock::monotonicMs();
        const QDateTime reckoned = ApplicationClock::sourceUtcAt(now);
        return reckoned.isValid() && ApplicationClock::utcAtMonotonic(now).isValid()
                   ? qAbs(reckoned.msecsTo(QDateTime::currentDateTimeUtc().addMSecs(aheadMs)))
                   : std::numeric_limits<qint64>::max();
    };
    for (int tries = 0; tries < 30; ++tries) {
        const int intoSecond = QDateTime::currentDateTimeUtc().addMSecs(aheadMs).time().msec();
        QTest::qWait((1500 - intoSecond) % 1000);
        m_peer->giveTime(aheadMs);
        QElapsedTimer waited;
        waited.start();
        while (offMs() >= 300 && waited.elapsed() < 3000)
            QTest::qWait(20);
        if (offMs() < 300 && ApplicationClock::isUtcValid())
            return true;
    }
    return false;
}

QString tst_kvdsystemmarks::newTimeText()
{
    QString text = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    while (text == m_lastTimeText) {
        QTest::qWait(20);
        text = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    }
    m_lastTimeText = text;
    return text;
}

void tst_kvdsystemmarks::markDatedByTheBoxClockBeforeItStepsMakesItsPress_data()
{
    // The box's clock 3 s ahead of this machine's, then stepped so far ahead.
    QTest::addColumn<int>("steppedAheadMs");
    // The mark comes only after the press was said not made.
    QTest::addColumn<bool>("afterNotMade");
    QTest::newRow("stepped 10 s on, the time kept staying") << 13000 << false;
    QTest::newRow("stepped an hour on, the time kept following") << 3603000 << false;
    QTest::newRow("put back 12 s") << -9000 << false;
    QTest::newRow("set on 20 s") << 23000 << false;
    QTest::newRow("put back 25 s, the mark after the press was said not made") << -22000 << true;
}

// The box, its clock 3 s ahead, makes the mark at the order's first arrival,
// every acknowledgement lost and its mark held up; it steps its clock and
// gives its new time before the mark comes. The mark, dated by the clock
// before the step, makes the press: nothing is said, or, where the press
// was said not made before the mark came, that it was made after all.
void tst_kvdsystemmarks::markDatedByTheBoxClockBeforeItStepsMakesItsPress()
{
    QFETCH(int, steppedAheadMs);
    QFETCH(bool, afterNotMade);
    MachineClockAfter machineClock;
    MessageCapture quiet;
    QSignalSpy received(ESDataClass::getInstance()->getMarkObject(), &MarkClass::markReceived);
    QSignalSpy notMade(UnconfirmedChanges::instance(), &UnconfirmedChanges::notConfirmed);
    QSignalSpy late(UnconfirmedChanges::instance(), &UnconfirmedChanges::confirmedLate);
    const int made = m_peer->marksMade;
    // Past the last sends of marks given up before, with the half second
    // either way the box's clock is known to: the box's mark here is dated
    // apart from them.
    QTest::qWait(3600);
    QVERIFY(giveTimeTakenPromptly(3000));
    m_peer->setAppliesTexts(true);
    m_peer->setLosesAcknowledgements(1);
    m_peer->holdBack({1}, -1);
    tapMark();
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->marksMade, made + 1, 15000);
    const QByteArrayList mark = m_peer->lastSettingsDatagrams();

    QVERIFY(giveTimeTakenPromptly(steppedAheadMs));
    QCOMPARE(UnconfirmedChanges::instance()->waitingCount(), 1);
    if (afterNotMade) {
        runOutResends();
        QTRY_COMPARE_WITH_TIMEOUT(notMade.count(), 1, 15000);
        QVERIFY(box()->isVisible());
    }
    m_peer->resend(mark);
    QTRY_COMPARE_WITH_TIMEOUT(received.count(), 1, 15000);
    QCOMPARE(UnconfirmedChanges::instance()->waitingCount(), 0);

    runOutResends();
    TimerDriver::fire(UnconfirmedChanges::instance()->tickTimer(), UnconfirmedChanges::DeadlineTicks + 1);
    if (afterNotMade) {
        QTRY_COMPARE_WITH_TIMEOUT(late.count(), 1, 15000);
        QCOMPARE(late.first().at(1).toString(), notMade.first().first().toString());
        const QString zone = ApplicationClock::currentStatusClock().zone;
        QCOMPARE(boxText(), QStringLiteral("The junction box confirmed late.\nMade after all: Mark of HH:MM:SS")
                                + (zone.isEmpty() ? QString() : QLatin1Char(' ') + zone));
        PanelTouches::tap(boxButton("cancel_btn"));
        QCOMPARE(notMade.count(), 1);
    } else {
        QVERIFY2(notMade.isEmpty(), qPrintable(notMade.isEmpty() ? QString() : notMade.first().first().toString()));
        QVERIFY(late.isEmpty());
    }
    QVERIFY(!box()->isVisible());
    QCOMPARE(m_peer->marksMade, made + 1);
    m_peer->setAppliesTexts(false);
    m_peer->setLosesAcknowledgements(0);
}

// The unit's own clock three hours back, a mark pressed before the box has
// given its time is never heard by the box; the box then gives its time, an
// hour east of UTC. The notice, given after that, names the press as the
// title clock beside it shows times: the box's time, with its word.
void tst_kvdsystemmarks::markSaidNotMadeIsNamedAsTheTitleClockShowsTimes()
{
    MachineClockAfter machineClock;
    MessageCapture quiet;
    ApplicationClock::setSystemClockStepForTests(-3 * 3600 * 1000);
    QVERIFY(!ApplicationClock::utcAtMonotonic(ApplicationClock::monotonicMs()).isValid());
    QSignalSpy notMade(UnconfirmedChanges::instance(), &UnconfirmedChanges::notConfirmed);
    const QDateTime pressed = QDateTime::currentDateTimeUtc().toOffsetFromUtc(3600);
    tapMarkNeverHeard();
    const QDateTime pressedBy = QDateTime::currentDateTimeUtc().toOffsetFromUtc(3600);
    const QString runtime = QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,");
    m_peer->sendSettingsText(runtime + QStringLiteral("UtcToLocalDateTimeSecsOffset=3600"));
    QElapsedTimer delivery;
    delivery.start();
    m_peer->sendSettingsText(runtime + QStringLiteral("UtcDateTime=") + newTimeText());
    // Its zone may be taken before its time, which an earlier test had the
    // box give: both are waited for.
    QTRY_VERIFY_WITH_TIMEOUT(ApplicationClock::utcAtMonotonic(ApplicationClock::monotonicMs()).isValid()
                                 && ApplicationClock::currentStatusClock().zone == QLatin1String("LOC"),
                             15000);
    // The box's time, whole seconds, taken as it arrives: the unit's kept
    // time may stand that second and the delivery behind, and a name is
    // whole seconds too.
    const qint64 behindMs = 2000 + delivery.elapsed();

    runOutResends();
    QTRY_COMPARE_WITH_TIMEOUT(notMade.count(), 1, 15000);
    const QString name = notMade.first().first().toString();
    const QTime named = QTime::fromString(name.mid(8, 8), QStringLiteral("hh:mm:ss"));
    QVERIFY2(name.endsWith(QStringLiteral(" LOC")) && named.isValid()
                 && pressed.time().msecsTo(named) >= -behindMs && named.msecsTo(pressedBy.time()) >= 0,
             qPrintable(name + QStringLiteral(", pressed from ") + pressed.time().toString()
                        + QStringLiteral(" to ") + pressedBy.time().toString()));
    QVERIFY(box()->isVisible());
    QCOMPARE(boxText(), QStringLiteral("The junction box did not confirm.\nNot made: Mark of HH:MM:SS LOC"));
    PanelTouches::tap(boxButton("cancel_btn"));
    QVERIFY(!box()->isVisible());
}

void tst_kvdsystemmarks::notMadeLeftOpenIsSaidAgainAsTheTitleClockShowsTimes_data()
{
    QTest::addColumn<int>("presses");
    // A finger rests on the notice's Ok as it is said again, and bounces.
    QTest::addColumn<bool>("fingerOnOk");
    QTest::newRow("one mark") << 1 << false;
    QTest::newRow("two marks") << 2 << false;
    QTest::newRow("one mark, a finger resting on Ok") << 1 << true;
}

// The unit's own clock three hours behind, the box's time not given: marks
// pressed are never heard by the box, and the notice saying them not made,
// by the unit's clock as the title shows it, is left open. The box then
// gives its time, in the zone +05:30: the notice names each press anew as
// the title beside it shows times, by the box's time, with its word.
void tst_kvdsystemmarks::notMadeLeftOpenIsSaidAgainAsTheTitleClockShowsTimes()
{
    QFETCH(int, presses);
    QFETCH(bool, fingerOnOk);
    MachineClockAfter machineClock;
    MessageCapture quiet;
    ApplicationClock::setSystemClockStepForTests(-3 * 3600 * 1000);
    QVERIFY(!ApplicationClock::utcAtMonotonic(ApplicationClock::monotonicMs()).isValid());
    QSignalSpy notMade(UnconfirmedChanges::instance(), &UnconfirmedChanges::notConfirmed);
    // Each press, from before the tap to after it, in the box's zone.
    QList<QPair<QDateTime, QDateTime>> pressed;
    for (int n = 0; n < presses; ++n) {
        if (n > 0)
            QTest::qWait(1100);
        const QDateTime from = QDateTime::currentDateTimeUtc().toOffsetFromUtc(19800);
        tapMarkNeverHeard();
        pressed.append({from, QDateTime::currentDateTimeUtc().toOffsetFromUtc(19800)});
    }
    runOutResends();
    TimerDriver::fire(UnconfirmedChanges::instance()->tickTimer(), UnconfirmedChanges::DeadlineTicks + 1);
    QTRY_COMPARE_WITH_TIMEOUT(notMade.count(), presses, 15000);
    QVERIFY(box()->isVisible());
    const QString marks = presses == 1 ? QStringLiteral("Mark of HH:MM:SS")
                                       : QStringLiteral("Mark of HH:MM:SS, Mark of HH:MM:SS");
    QCOMPARE(boxText(), QStringLiteral("The junction box did not confirm.\nNot made: ") + marks);
    // As the touch panel times them, later than any touch before.
    QWindow *handle = m_system->mainWindow()->windowHandle();
    const QPoint ok = boxButton("cancel_btn")->mapTo(m_system->mainWindow(), boxButton("cancel_btn")->rect().center());
    const ulong pressedAt = 2100000000;
    if (fingerOnOk)
        PanelTouches::timedTouch(handle, ok, QEvent::MouseButtonPress, pressedAt);

    const QString runtime = QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,");
    m_peer->sendSettingsText(runtime + QStringLiteral("UtcToLocalDateTimeSecsOffset=19800"));
    QElapsedTimer delivery;
    delivery.start();
    m_peer->sendSettingsText(runtime + QStringLiteral("UtcDateTime=") + newTimeText());
    // Its zone may be taken before its time, which an earlier test had the
    // box give: both are waited for.
    QTRY_VERIFY_WITH_TIMEOUT(ApplicationClock::utcAtMonotonic(ApplicationClock::monotonicMs()).isValid()
                                 && ApplicationClock::currentStatusClock().zone == QLatin1String("LOC"),
                             15000);
    // The box's time is whole seconds, taken as it arrives.
    const qint64 behindMs = 2000 + delivery.elapsed();
    // Named anew as the clock has it once its setting is done.
    QCoreApplication::processEvents();
    QTRY_COMPARE_WITH_TIMEOUT(boxText(), QStringLiteral("The junction box did not confirm.\nNot made: ")
                                             + QString(marks).replace(QStringLiteral("SS"), QStringLiteral("SS LOC")),
                              15000);
    if (fingerOnOk) {
        // Said anew under the finger: neither its lift nor a bounce is an Ok of it.
        PanelTouches::timedTouch(handle, ok, QEvent::MouseButtonRelease, pressedAt + 3000);
        PanelTouches::timedTouch(handle, ok, QEvent::MouseButtonPress, pressedAt + 3080);
        PanelTouches::timedTouch(handle, ok, QEvent::MouseButtonRelease, pressedAt + 3140);
        QVERIFY(box()->isVisible());
        QCOMPARE(boxText(), QStringLiteral("The junction box did not confirm.\nNot made: Mark of HH:MM:SS LOC"));
    }
    const QString said = box()->findChild<QLabel *>(QStringLiteral("label"))->text();
    static const QRegularExpression name(QStringLiteral("Mark of (\\d\\d:\\d\\d:\\d\\d) LOC"));
    QRegularExpressionMatchIterator names = name.globalMatch(said);
    for (int n = 0; n < presses; ++n) {
        QVERIFY(names.hasNext());
        const QTime named = QTime::fromString(names.next().captured(1), QStringLiteral("hh:mm:ss"));
        QVERIFY2(pressed.at(n).first.time().msecsTo(named) >= -behindMs
                     && named.msecsTo(pressed.at(n).second.time()) >= 0,
                 qPrintable(said + QStringLiteral(", pressed from ") + pressed.at(n).first.time().toString()
                            + QStringLiteral(" to ") + pressed.at(n).second.time().toString()));
    }
    PanelTouches::tap(boxButton("cancel_btn"));
    QVERIFY(!box()->isVisible());
}

void tst_kvdsystemmarks::markOfABoxDatingInUtcAnHourWestOfItsZoneIsNeverSaidNotMade_data()
{
    markTheBoxMadeIsNeverSaidNotMade_data();
}

// The box names its zone an hour east of UTC, which the title clock shows
// times in, but dates its marks in UTC: its texts name the zone of neither.
// Its marks of presses whose acknowledgements were lost make them all the same.
void tst_kvdsystemmarks::markOfABoxDatingInUtcAnHourWestOfItsZoneIsNeverSaidNotMade()
{
    QFETCH(int, lostEvery);
    MachineClockAfter machineClock;
    m_peer->sendSettingsText(QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,UtcToLocalDateTimeSecsOffset=3600"));
    QVERIFY(giveTimeTakenPromptly(0));
    QTRY_COMPARE_WITH_TIMEOUT(ApplicationClock::currentStatusClock().zone, QStringLiteral("LOC"), 15000);
    QCOMPARE(ApplicationClock::currentStatusClock().time.offsetFromUtc(), 3600);
    threeMarksMadeWithAcknowledgementsLost(lostEvery);
}

// The unit's own clock three hours behind and the box's time not given: a
// setup of the box's says a time was received, as another panel's took one.
// The title and a mark refused while the link is lost show the unit's own
// clock as before any time, with no word: neither says UTC of it.
void tst_kvdsystemmarks::markBeforeTheBoxTimeIsNamedByTheUnitClockAlone()
{
    MachineClockAfter machineClock;
    MessageCapture quiet;
    ApplicationClock::setSystemClockStepForTests(-3 * 3600 * 1000);
    QVERIFY(!ApplicationClock::utcAtMonotonic(ApplicationClock::monotonicMs()).isValid());
    const QString timeReceived = QStringLiteral("Type_Setup,SingleProperty,ESSetup,OtherSettings,TimeReceived=");
    m_peer->sendSettingsText(timeReceived + QLatin1Char('1'));
    QTRY_VERIFY_WITH_TIMEOUT(ApplicationClock::isUtcValid(), 15000);
    const auto giveBack = qScopeGuard([this, timeReceived] {
        m_peer->sendSettingsText(timeReceived + QLatin1Char('0'));
        QTRY_VERIFY_WITH_TIMEOUT(!ApplicationClock::isUtcValid(), 15000);
    });

    // The unit's own clock, as its local time reads it.
    const auto ownClock = [] { return QDateTime::currentDateTime().addSecs(-3 * 3600).time(); };
    BaseScreen *window = m_system->mainWindow();
    const QTime titleFrom = ownClock();
    TimerDriver::fire(window->clockTimer(), 1);
    const QString title = window->findChild<QLabel *>(QStringLiteral("clock_label"))->text().trimmed();
    const QTime titleTo = ownClock();
    const QTime shown = QTime::fromString(title.left(5).replace(QLatin1Char(' '), QLatin1Char(':')),
                                          QStringLiteral("HH:mm"));
    QVERIFY2(title.size() == 5 && shown.isValid() && shown.secsTo(titleFrom) >= 0 && shown.secsTo(titleTo) < 60,
             qPrintable(title + QStringLiteral(", the unit's clock ") + titleFrom.toString()));

    m_peer->setCut(true);
    for (int tick = 0; tick <= SerializationController::SilentTickLimit; ++tick)
        QVERIFY(TimerDriver::fire(link()->getLinkTimer()));
    QVERIFY(!link()->isCommsToTH35Ok());
    const QTime pressedFrom = ownClock();
    tapMark();
    const QTime pressedTo = ownClock();
    QVERIFY(box()->isVisible());
    QCOMPARE(boxText(), QStringLiteral("No communication with the junction box.\nNot made: Mark of HH:MM:SS"));
    const QString said = box()->findChild<QLabel *>(QStringLiteral("label"))->text();
    const QTime named = QTime::fromString(said.right(8), QStringLiteral("hh:mm:ss"));
    QVERIFY2(named.isValid() && pressedFrom.msecsTo(named) >= -1000 && named.msecsTo(pressedTo) >= 0,
             qPrintable(said + QStringLiteral(", pressed from ") + pressedFrom.toString()));
    PanelTouches::tap(boxButton("cancel_btn"));
    QVERIFY(!box()->isVisible());
    QVERIFY(m_system->bringBack(*m_peer));
}

QTEST_MAIN(tst_kvdsystemmarks)
#include "tst_kvdsystemmarks.moc"
