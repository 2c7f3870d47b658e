#include "alerts/alarmwidget.h"
#include "instrument/es_alerts.h"
#include "instrument/esdataclass.h"
#include "instrument/esoptionssetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/serializablealertinfo.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/setupenuminterface.h"
#include "screens/basescreen.h"
#include "screens/runtimescreens.h"
#include "settings/serializableclass.h"
#include "settings/serializationcontroller.h"
#include "settings/signalemitter.h"
#include "support/depthfigures.h"
#include "support/junctionboxpeer.h"
#include "support/messagecapture.h"
#include "support/pairedkvdsystem.h"
#include "support/paneltouches.h"
#include "support/presscounter.h"
#include "support/shownpage.h"
#include "support/testworkdir.h"
#include "support/textsweep.h"
#include "support/timerdriver.h"
#include "widgets/keyboardscreen.h"
#include "widgets/numericalkeyboard.h"
#include "widgets/panelcloseguard.h"
#include "widgets/qvirtualkeyboard.h"
#include "widgets/setuplongpressscreen.h"
#include "widgets/touchsubject.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <cstring>
#include <memory>

namespace {

// The junction box's alert list as it sends it whole: the shallow alarm in
// that state, active and unacknowledged (0) or normal (5).
QString shallowAlarmText(int state)
{
    return QStringLiteral("Type_Alert,AckFromDisplay==T,SilenceAllFromDisplay=false=T,SerializableClass1=AlarmShallow,"
                          "AlertState=%1=T,AlertCategory=1=T,AlertPriority=0=T,"
                          "AlertText=Shallow Water-Depth Below Keel <=T")
        .arg(state);
}

const QString ShallowAcknowledged = QStringLiteral("AckFromDisplay=Shallow Water-Depth Below Keel <");
const QString DeepText = QStringLiteral("Deep Water-Depth Below Keel >");

// The alerts these tests raise: the junction box's name, priority and text.
struct BoxAlert
{
    const char *name;
    int priority;
    const char *text;
};
const BoxAlert BoxAlerts[] = {{"AlarmShallow", 0, "Shallow Water-Depth Below Keel <"},
                              {"AlertDeep", 1, "Deep Water-Depth Below Keel >"},
                              {"AlertBottomLost", 1, "Lost Bottom-No Bottom Detected"},
                              {"AlertPowerReduction", 1, "Power Reduction 24V"},
                              {"AlertUnsynchronizedClock", 2, "Unsync Clock-No External Clock Input"}};

// The box's whole alert text of that alert in that state, raised at that
// second of the box's day: of two alike, the one raised later sorts first.
QString boxAlertText(const QString &name, int state, int raisedAt)
{
    for (const BoxAlert &alert : BoxAlerts) {
        if (name != QLatin1String(alert.name))
            continue;
        const QDateTime raised(QDate(2026, 3, 1), QTime(0, 0).addSecs(raisedAt), Qt::UTC);
        return QStringLiteral("Type_Alert,AckFromDisplay==T,SilenceAllFromDisplay=false=T,SerializableClass1=%1,"
                              "AlertState=%2=T,AlertCategory=1=T,AlertPriority=%3=T,AlertText=%4=T,"
                              "TimeOfActiveUnack=%5=T")
            .arg(name)
            .arg(state)
            .arg(alert.priority)
            .arg(QLatin1String(alert.text), raised.toString(Qt::ISODate));
    }
    return QString();
}

// The guard after a lift on the wall clock outlasts the box's round trips;
// the touch panel's times alone say what is a bounce.
class GuardHeld
{
public:
    explicit GuardHeld(BaseScreen *window) : m_timer(window->getPanelCloseGuard()->guardTimer())
    {
        m_interval = m_timer->interval();
        m_timer->setInterval(3600000);
    }
    ~GuardHeld() { m_timer->setInterval(m_interval); }

private:
    QTimer *m_timer;
    int m_interval;
};

QRect inWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

QPoint centreOf(const QWidget *widget)
{
    return widget->mapTo(widget->window(), widget->rect().center());
}

} // namespace

// The product's system on lo paired with a junction box played byte by byte,
// which raises, acknowledges and clears alerts: the alert list opens by
// itself as they come, clear of the depth, after an entry the operator was
// typing and after one left open is given up; it takes nothing of a finger
// it came, moved or changed under, an ACK acknowledges the alert it showed
// when pressed, and its first tap after an entry's close is taken.
class tst_kvdsystemalertlist : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void listOverTheSetupPageLeavesTheTopBarDepth();
    void alarmDuringAnEntryOpensItsListAsTheEntryCloses();
    void chooserLeftOpenKeepsNothingFromTheLivePage_data();
    void chooserLeftOpenKeepsNothingFromTheLivePage();
    void listOpenedUnderARestingFingerTakesNoBounce_data();
    void listOpenedUnderARestingFingerTakesNoBounce();
    void silenceAllJustAfterTheKeyboardsIdleCloseIsSent();
    void ackActsOnTheAlertItShowedWhenPressed_data();
    void ackActsOnTheAlertItShowedWhenPressed();
    void listMovedUnderARestingFingerTakesNoBounce_data();
    void listMovedUnderARestingFingerTakesNoBounce();
    void arrowsAppearingUnderARestingFingerTakeNoBounce();
    void silenceAllActsOnTheAlertsItShowedWhenPressed_data();
    void silenceAllActsOnTheAlertsItShowedWhenPressed();
    void tapWhereTheListWentByItselfReachesNothing();

private:
    AlarmWidget *list() const { return m_system->mainWindow()->getAlarmWidget(); }
    void boxSays(int state);
    // The box raises (state 0), acknowledges (3) or clears (5) the alert.
    void boxRaises(const QString &name, int state);
    // Every alert these tests raise cleared, and the list gone.
    void clearAlerts();
    // The alert whose ACK the finger presses there.
    QString ackedAt(const QPoint &at) const;
    // The requests to acknowledge an alert the panel has made since.
    QStringList m_acknowledged;
    int m_raises = 0;
    int heardFromUnit(const QString &part) const { return m_peer->settingsTextsFromUnit().filter(part).size(); }

    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<PairedKvdSystem> m_system;
    std::unique_ptr<JunctionBoxPeer> m_peer;
};

void tst_kvdsystemalertlist::initTestCase()
{
    m_dir = std::make_unique<TestWorkDir>();
    MessageCapture quiet;
    m_system = std::make_unique<PairedKvdSystem>();
    if (!m_system->startOnLo())
        QSKIP("The loopback interface is not up here");
    m_system->mainWindow()->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_system->mainWindow()));
    m_peer = std::make_unique<JunctionBoxPeer>();
    const QString cannot = m_system->pairWith(*m_peer);
    if (!cannot.isEmpty())
        QSKIP(qPrintable(cannot));
    QVERIFY(SerializationController::getInstance()->isCommsToTH35Ok());
    // Each request of the panel's, by the alert it names: the box's own
    // texts leave the field as the panel last wrote it.
    connect(list(), &AlarmWidget::ackAlerts, this,
            [this] { m_acknowledged << ESDataClass::getInstance()->esAlerts->getAckFromDisplay(); });
}

void tst_kvdsystemalertlist::init()
{
    clearAlerts();
    m_acknowledged.clear();
    QTRY_VERIFY(!list()->isVisible());
    QMetaObject::invokeMethod(m_system->mainWindow(), "goToRuntimeScreen");
}

void tst_kvdsystemalertlist::cleanupTestCase()
{
    m_peer.reset();
    MessageCapture quiet;
    m_system.reset();
}

void tst_kvdsystemalertlist::boxSays(int state)
{
    m_peer->sendSettingsText(shallowAlarmText(state));
    SerializableAlertInfo *alarm = ESDataClass::getInstance()->esAlerts->findChild<SerializableAlertInfo *>(
        QStringLiteral("AlarmShallow"));
    QTRY_COMPARE(alarm->getAlertState(), state);
}

void tst_kvdsystemalertlist::boxRaises(const QString &name, int state)
{
    m_peer->sendSettingsText(boxAlertText(name, state, ++m_raises));
    auto *alert = ESDataClass::getInstance()->esAlerts->findChild<SerializableAlertInfo *>(name);
    QTRY_COMPARE(alert->getAlertState(), state);
}

void tst_kvdsystemalertlist::clearAlerts()
{
    for (const BoxAlert &alert : BoxAlerts)
        boxRaises(QLatin1String(alert.name), 5);
    QTRY_VERIFY(!list()->isVisible());
}

QString tst_kvdsystemalertlist::ackedAt(const QPoint &at) const
{
    auto *ack = qobject_cast<QAbstractButton *>(m_system->mainWindow()->childAt(at));
    if (!ack || !ack->objectName().startsWith(QLatin1String("ackButton")))
        return QString();
    // The row's words beside it.
    const QString row = QStringLiteral("rowLabel") + ack->objectName().mid(int(strlen("ackButton")));
    const QString words = list()->findChild<QLabel *>(row)->text();
    for (const BoxAlert &alert : BoxAlerts) {
        if (words.contains(QString::fromLatin1(alert.text).section(QLatin1Char('-'), 0, 0)))
            return QLatin1String(alert.name);
    }
    return QString();
}

// The depth in feet, a setup page shown: the alarm the box raises opens the
// list by itself below the top bar's depth, which reads whole.
void tst_kvdsystemalertlist::listOverTheSetupPageLeavesTheTopBarDepth()
{
    auto *unit = qobject_cast<EnumPropertyInfo *>(ESDataInfoClass::getInstance()->getSetupPropertyInfo(
        QStringLiteral("es"), QStringLiteral("ScalesDepth"), QStringLiteral("OptionsSetup")));
    unit->setCurrentIndex(1);
    // The box gives the depth again and again, as it does: a depth not given
    // again lapses.
    QTimer depth;
    connect(&depth, &QTimer::timeout, this, [this] {
        m_peer->sendSettingsText(QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,DepthTransducer=480.06"));
    });
    depth.start(200);
    BaseScreen *window = m_system->mainWindow();
    auto *page = window->findChild<QPushButton *>(QStringLiteral("es_st_AlarmShallow_AlertSetup_btn_3"));
    QVERIFY(showPageOf(page));
    auto *topBar = window->findChild<QLabel *>(QStringLiteral("title_label_left"));
    QTRY_COMPARE(topBar->text().simplified(), QStringLiteral("DBT: 1575 ft"));

    boxSays(0);
    QTRY_VERIFY(list()->isListOpen());
    QVERIFY(!inWindow(list()).intersects(inWindow(topBar)));
    QVERIFY2(TextSweep::noneCut(TextSweep::cuts(topBar, QStringLiteral("list open"))), "listed above");
    boxSays(5);
    QTRY_VERIFY(!list()->isVisible());
    unit->setCurrentIndex(0);
}

// The box raises the alarm while the operator types the alarm depth: the
// strip says it over the keyboard, and the list opens as the keyboard closes;
// with no entry open the next alarm opens it at once.
void tst_kvdsystemalertlist::alarmDuringAnEntryOpensItsListAsTheEntryCloses()
{
    BaseScreen *window = m_system->mainWindow();
    auto *value = window->findChild<QPushButton *>(QStringLiteral("es_st_AlarmShallow_AlertSetup_btn_3"));
    QVERIFY(showPageOf(value));
    PanelTouches::tap(value);
    KeyBoardScreen *keyboard = window->getKeyBoardScreen();
    QVERIFY(keyboard->isVisible());

    boxSays(0);
    QTRY_VERIFY(list()->isVisible());
    QVERIFY(!list()->isListOpen());
    // The keyboard stays until the operator is done: the list with it.
    QTest::qWait(200);
    QVERIFY(keyboard->isVisible());
    QVERIFY(!list()->isListOpen());

    const QList<QPushButton *> keys = keyboard->keyboard()->numericalKeyboard()->findChildren<QPushButton *>();
    const auto cancel = std::find_if(keys.cbegin(), keys.cend(),
                                     [](QPushButton *key) { return key->text() == QLatin1String("Cancel"); });
    QVERIFY(cancel != keys.cend());
    PanelTouches::tap(*cancel);
    QVERIFY(!keyboard->isVisible());
    QTRY_VERIFY(list()->isListOpen());

    boxSays(5);
    QTRY_VERIFY(!list()->isVisible());
    boxSays(0);
    QTRY_VERIFY(list()->isListOpen());
}

void tst_kvdsystemalertlist::chooserLeftOpenKeepsNothingFromTheLivePage_data()
{
    QTest::addColumn<bool>("fingerOnOk");
    QTest::newRow("left alone") << false;
    QTest::newRow("a finger resting on Ok through the return") << true;
}

// MAIN SETUP, Vessel Image held: its chooser opens, another picture picked,
// and the chooser is left open. When the unit goes back to the live page by
// itself the chooser goes as its Cancel would: the picture stays, nothing is
// sent, also at the lift of a finger resting on Ok meanwhile; the depth
// reads whole, and an alarm the box raises then opens its list.
void tst_kvdsystemalertlist::chooserLeftOpenKeepsNothingFromTheLivePage()
{
    QFETCH(bool, fingerOnOk);

    QTimer depth;
    connect(&depth, &QTimer::timeout, this, [this] {
        m_peer->sendSettingsText(QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,DepthTransducer=37.5"));
    });
    depth.start(200);
    BaseScreen *window = m_system->mainWindow();
    QWindow *handle = window->windowHandle();
    auto *vessel = window->findChild<QPushButton *>(QStringLiteral("es_st_VesselImage_OptionsSetup_btn"));
    QVERIFY(showPageOf(vessel));
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, centreOf(vessel));
    QTimer *hold = SetupEnumInterface::getInstance()->longPressTimer();
    QTRY_VERIFY(hold->isActive());
    QVERIFY(TimerDriver::fire(hold));
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, centreOf(vessel), 10);
    SetupLongPressScreen *chooser = window->getSetupLongPressMenu();
    QTRY_VERIFY(chooser->isVisible());
    ESOptionsSetup *options = ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup();
    const int picture = options->getVesselImage();
    auto *pictures = chooser->findChild<QListWidget *>(QStringLiteral("listWidget"));
    PanelTouches::pressRow(pictures, (picture + 1) % pictures->count(), 0);
    auto *ok = chooser->findChild<QPushButton *>(QStringLiteral("ok_btn"));
    QVERIFY(ok->isEnabled());
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    if (fingerOnOk)
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, centreOf(ok));

    QTimer *inactivity = window->inactivityTimer();
    inactivity->setInterval(100);
    QTRY_VERIFY(window->getRuntimeScreens()->isVisible());
    inactivity->setInterval(120000);
    QVERIFY(!chooser->isVisible());
    if (fingerOnOk)
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, centreOf(ok), 300);
    QCoreApplication::processEvents();
    for (const QList<QVariant> &text : qAsConst(sent))
        QVERIFY2(!text.first().toString().contains(QLatin1String("VesselImage")), qPrintable(text.first().toString()));
    QCOMPARE(options->getVesselImage(), picture);
    QTRY_VERIFY(!DepthFigures::shown(window).isEmpty());
    const QString state = QString::fromLatin1(QTest::currentDataTag());
    QVERIFY2(TextSweep::noneCut(DepthFigures::cuts(window, state)), "the depth hidden, listed above");

    boxSays(0);
    QTRY_VERIFY_WITH_TIMEOUT(list()->isListOpen(), 10000);
    QVERIFY2(TextSweep::noneCut(DepthFigures::cuts(window, state)), "the depth hidden, listed above");
    boxSays(5);
    QTRY_VERIFY(!list()->isVisible());
}

void tst_kvdsystemalertlist::listOpenedUnderARestingFingerTakesNoBounce_data()
{
    QTest::addColumn<bool>("afterTheLift");
    QTest::newRow("the list opening under the resting finger") << false;
    QTest::newRow("the list opening just after the lift") << true;
}

// A finger rests on a row of the setup menu where the list's first ACK will
// stand; the box raises the alarm and the list opens over it, or just after
// its lift. The lift, and a second touch 220 ms after it on the same spot,
// acknowledge nothing; a tap 900 ms after the lift does, and the box hears it.
void tst_kvdsystemalertlist::listOpenedUnderARestingFingerTakesNoBounce()
{
    QFETCH(bool, afterTheLift);

    BaseScreen *window = m_system->mainWindow();
    const GuardHeld held(window);
    QVERIFY(QMetaObject::invokeMethod(window, "goToSetupMenu", Q_ARG(int, 0)));
    boxSays(0);
    QTRY_VERIFY(list()->isListOpen());
    auto *ack = list()->findChild<QPushButton *>(QStringLiteral("ackButton0"));
    QVERIFY(ack && ack->isVisible());
    const QPoint at = ack->mapTo(window, ack->rect().center());
    boxSays(5);
    QTRY_VERIFY(!list()->isVisible());
    QVERIFY(qobject_cast<QPushButton *>(window->childAt(at)));
    const int heard = heardFromUnit(ShallowAcknowledged);

    QWindow *handle = window->windowHandle();
    const ulong pressed = 2000000000;
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, pressed);
    if (afterTheLift)
        PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, pressed + 2000);
    boxSays(0);
    QTRY_VERIFY(list()->isListOpen());
    QCOMPARE(window->childAt(at), ack);
    if (!afterTheLift)
        PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, pressed + 2000);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, pressed + 2220);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, pressed + 2280);
    QCOMPARE(m_acknowledged, QStringList());
    QVERIFY(list()->isListOpen());

    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, pressed + 2900);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, pressed + 2960);
    QCOMPARE(m_acknowledged, QStringList{QStringLiteral("Shallow Water-Depth Below Keel <")});
    QTRY_COMPARE_WITH_TIMEOUT(heardFromUnit(ShallowAcknowledged), heard + 1, 15000);
}

// ES ALERT SETUP, the number keyboard open; the box raises the alarm, and the
// keyboard closes by its time-out: the list opens where the keys were, and
// its Silence All tapped while the keyboard's own guard still runs is sent.
// Its Exit closes it then: the bounce of that tap reaches nothing the list
// uncovers, and a tap 0.7 s after it is the operator's own.
void tst_kvdsystemalertlist::silenceAllJustAfterTheKeyboardsIdleCloseIsSent()
{
    BaseScreen *window = m_system->mainWindow();
    KeyBoardScreen *keyboard = window->getKeyBoardScreen();
    QVirtualKeyboard *keys = keyboard->keyboard();
    const int guardMs = keys->tapGuardPeriod();
    // Still guarding at the last tap, however slow the machine; the close of
    // the list is judged by the touch panel's times alone.
    keys->setTapGuardPeriod(3600000);
    PanelCloseGuard *closeGuard = window->getPanelCloseGuard();
    closeGuard->guardTimer()->setInterval(3600000);
    const auto periodsBack = qScopeGuard([keys, guardMs, closeGuard] {
        keys->setTapGuardPeriod(guardMs);
        closeGuard->setGuardPeriod(closeGuard->guardPeriod());
    });
    auto *value = window->findChild<QPushButton *>(QStringLiteral("es_st_AlarmShallow_AlertSetup_btn_3"));
    QVERIFY(showPageOf(value));
    PanelTouches::tap(value);
    QVERIFY(keyboard->isVisible());
    const QRect covered = inWindow(keyboard);
    boxSays(0);
    QTRY_VERIFY(list()->isVisible());
    QVERIFY(!list()->isListOpen());

    QVERIFY(TimerDriver::fire(keys->idleTimer()));
    QVERIFY(!keyboard->isVisible());
    QTRY_VERIFY(list()->isListOpen());
    auto *silenceAll = list()->findChild<QPushButton *>(QStringLiteral("silenceAllButton"));
    QVERIFY(covered.contains(silenceAll->mapTo(window, silenceAll->rect().center())));
    QVERIFY(keys->tapGuardTimer()->isActive());
    QSignalSpy silenced(ESDataClass::getInstance()->esAlerts, &ES_Alerts::SilenceAllFromDisplayChanged);
    const int heard = heardFromUnit(QStringLiteral("SilenceAllFromDisplay=true"));
    PanelTouches::tap(silenceAll);
    QVERIFY(!silenced.isEmpty());
    QCOMPARE(silenced.first().first().toBool(), true);
    QTRY_VERIFY_WITH_TIMEOUT(heardFromUnit(QStringLiteral("SilenceAllFromDisplay=true")) > heard, 15000);

    auto *exitButton = list()->findChild<QPushButton *>(QStringLiteral("exitButton"));
    const QPoint at = centreOf(exitButton);
    QWindow *handle = window->windowHandle();
    const ulong time = 2400000000;
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, time);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, time + 60);
    QVERIFY(!list()->isListOpen());
    QWidget *beneath = window->childAt(at);
    QVERIFY(beneath && !list()->isAncestorOf(beneath));
    const PressCounter reached(beneath);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, time + 150);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, time + 210);
    QCOMPARE(reached.presses(), 0);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, time + 700);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, time + 760);
    QCOMPARE(reached.presses(), 1);
    QVERIFY(!keys->tapGuardTimer()->isActive());
}

void tst_kvdsystemalertlist::ackActsOnTheAlertItShowedWhenPressed_data()
{
    // The alert the box raises while the finger is on the ACK; none: nothing.
    QTest::addColumn<QString>("comes");
    QTest::addColumn<int>("heldMs");
    // The finger lands as the list takes the new alert in, before the screen
    // has painted it: it aimed at the alert still shown.
    QTest::addColumn<bool>("landsUnpainted");
    QTest::newRow("held 3 s as the shallow alarm sorts into its row") << "AlarmShallow" << 3000 << false;
    QTest::newRow("tapped 0.3 s, the shallow alarm raised just after the press") << "AlarmShallow" << 300 << false;
    QTest::newRow("held 3 s as a newer warning sorts into its row") << "AlertBottomLost" << 3000 << false;
    QTest::newRow("pressed 1.26 s as a newer warning is taken into its row, not yet painted")
        << "AlertBottomLost" << 1260 << true;
    QTest::newRow("tapped with nothing coming") << "" << 300 << false;
}

// The list open over the setup menu with the Deep Water warning alone, a
// finger on its ACK; the box raises an alert that sorts into that row before
// the lift, or as the finger lands, before the screen shows it there. The lift acknowledges nothing; the box acknowledges the new alert
// from another panel, the warning comes back under the finger, and a bounce
// 180 ms after the lift acknowledges nothing either; a tap 900 ms after the
// lift acknowledges the warning it shows then. With nothing coming, the lift
// acknowledges the warning at once.
void tst_kvdsystemalertlist::ackActsOnTheAlertItShowedWhenPressed()
{
    QFETCH(QString, comes);
    QFETCH(int, heldMs);
    QFETCH(bool, landsUnpainted);

    BaseScreen *window = m_system->mainWindow();
    const GuardHeld held(window);
    QVERIFY(QMetaObject::invokeMethod(window, "goToSetupMenu", Q_ARG(int, 0)));
    boxRaises(QStringLiteral("AlertDeep"), 0);
    QTRY_VERIFY(list()->isListOpen());
    auto *ack = list()->findChild<QPushButton *>(QStringLiteral("ackButton0"));
    const QPoint at = ack->mapTo(window, ack->rect().center());
    QCOMPARE(ackedAt(at), QStringLiteral("AlertDeep"));
    const QString deepHeard = QStringLiteral("AckFromDisplay=") + DeepText;
    const int heard = heardFromUnit(deepHeard);

    QWindow *handle = window->windowHandle();
    const ulong pressed = 2000000000;
    if (landsUnpainted) {
        // Right after the list has placed its rows, in the same turn.
        bool landed = false;
        const QMetaObject::Connection landing = connect(
            ESDataClass::getInstance()->esAlerts, &ES_Alerts::dataReceivedFromCommunication, this, [&] {
                if (landed || ackedAt(at) != comes)
                    return;
                landed = true;
                qt_handleMouseEvent(handle, at, handle->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                                    QEvent::MouseButtonPress, Qt::NoModifier, pressed);
            });
        boxRaises(comes, 0);
        disconnect(landing);
        QVERIFY(landed);
    } else {
        PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, pressed);
        if (!comes.isEmpty())
            boxRaises(comes, 0);
    }
    if (!comes.isEmpty())
        QTRY_COMPARE(ackedAt(at), comes);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, pressed + heldMs);
    if (comes.isEmpty()) {
        QCOMPARE(m_acknowledged, QStringList{DeepText});
        QTRY_COMPARE_WITH_TIMEOUT(heardFromUnit(deepHeard), heard + 1, 15000);
        return;
    }
    QCOMPARE(m_acknowledged, QStringList());

    boxRaises(comes, 3);
    QTRY_COMPARE(ackedAt(at), QStringLiteral("AlertDeep"));
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, pressed + heldMs + 180);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, pressed + heldMs + 240);
    QCOMPARE(m_acknowledged, QStringList());

    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, pressed + heldMs + 900);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, pressed + heldMs + 960);
    QCOMPARE(m_acknowledged, QStringList{DeepText});
    QTRY_COMPARE_WITH_TIMEOUT(heardFromUnit(deepHeard), heard + 1, 15000);
}

void tst_kvdsystemalertlist::listMovedUnderARestingFingerTakesNoBounce_data()
{
    QTest::addColumn<bool>("byCalibration");
    QTest::newRow("the unit going back to the live page after 120 s untouched") << false;
    QTest::newRow("the box starting a calibration from another panel") << true;
}

// ES ALERT SETUP with an alarm, a warning and a caution: the list stands
// lower there than on the live page. A finger rests where Silence All stands
// on the live page; the unit turns to the live page by itself, the list moves
// up and Silence All comes under the finger: neither the lift nor a bounce
// 200 ms after it silences anything; a tap 900 ms after the lift does.
void tst_kvdsystemalertlist::listMovedUnderARestingFingerTakesNoBounce()
{
    QFETCH(bool, byCalibration);

    BaseScreen *window = m_system->mainWindow();
    const GuardHeld held(window);
    // The live page the calibration turns to.
    auto *pages = window->getRuntimeScreens()->findChild<QStackedWidget *>(QStringLiteral("stacked_ES_runtime"));
    const int page = pages->currentIndex();
    if (byCalibration)
        window->getRuntimeScreens()->showPageC();
    for (const char *name : {"AlarmShallow", "AlertDeep", "AlertUnsynchronizedClock"})
        boxRaises(QLatin1String(name), 0);
    QTRY_VERIFY(list()->isListOpen());
    auto *silenceAll = list()->findChild<QPushButton *>(QStringLiteral("silenceAllButton"));
    const QPoint at = silenceAll->mapTo(window, silenceAll->rect().center());
    QVERIFY(showPageOf(window->findChild<QPushButton *>(QStringLiteral("es_st_AlarmShallow_AlertSetup_btn_3"))));
    QTRY_VERIFY(silenceAll->mapTo(window, silenceAll->rect().center()) != at);
    QVERIFY(list()->isListOpen());
    QVERIFY(list()->isAncestorOf(window->childAt(at)));
    QVERIFY(!qobject_cast<QAbstractButton *>(window->childAt(at)));
    QSignalSpy silenced(list(), &AlarmWidget::silenceAlerts);
    const QString silenceHeard = QStringLiteral("SilenceAllFromDisplay=true");
    const int heard = heardFromUnit(silenceHeard);

    QWindow *handle = window->windowHandle();
    const ulong pressed = 2000000000;
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, pressed);
    if (byCalibration) {
        m_peer->sendSettingsText(QStringLiteral("Type_Setup,SingleProperty,ESSetup,SnrCalibSetup,Status=1"));
    } else {
        QVERIFY(TimerDriver::fire(window->inactivityTimer()));
    }
    QTRY_VERIFY_WITH_TIMEOUT(window->getRuntimeScreens()->isVisible(), 15000);
    QTRY_COMPARE(window->childAt(at), silenceAll);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, pressed + 2000);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, pressed + 2200);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, pressed + 2260);
    QCOMPARE(silenced.count(), 0);

    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, pressed + 2900);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, pressed + 2960);
    QCOMPARE(silenced.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(heardFromUnit(silenceHeard), heard + 1, 15000);
    if (byCalibration) {
        m_peer->sendSettingsText(QStringLiteral("Type_Setup,SingleProperty,ESSetup,SnrCalibSetup,Status=0"));
        QTRY_VERIFY_WITH_TIMEOUT(!window->findChild<QWidget *>(QStringLiteral("snr_calibration_widget"))->isVisible(),
                                 15000);
    }
    pages->setCurrentIndex(page);
}

// Three alerts in the open list, a finger resting where its down arrow
// stands when there are more: a fourth alert comes, the arrows appear with
// the down arrow under the finger, and neither the lift nor a bounce 200 ms
// after it scrolls the list; a tap 900 ms after the lift does.
void tst_kvdsystemalertlist::arrowsAppearingUnderARestingFingerTakeNoBounce()
{
    BaseScreen *window = m_system->mainWindow();
    const GuardHeld held(window);
    for (const char *name : {"AlarmShallow", "AlertDeep", "AlertUnsynchronizedClock"})
        boxRaises(QLatin1String(name), 0);
    QTRY_VERIFY(list()->isListOpen());
    auto *down = list()->findChild<QPushButton *>(QStringLiteral("downButton"));
    QVERIFY(!down->isVisible());
    const QPoint at = down->mapTo(window, down->rect().center());
    QSignalSpy scrolled(down, &QPushButton::clicked);

    QWindow *handle = window->windowHandle();
    const ulong pressed = 2000000000;
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, pressed);
    boxRaises(QStringLiteral("AlertPowerReduction"), 0);
    QTRY_VERIFY(down->isVisible());
    QCOMPARE(window->childAt(at), down);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, pressed + 2000);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, pressed + 2200);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, pressed + 2260);
    QCOMPARE(scrolled.count(), 0);

    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, pressed + 2900);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, pressed + 2960);
    QCOMPARE(scrolled.count(), 1);
}

namespace {

// When the box raises the alarm into the list, against a touch on Silence
// All; or, while it is held, silences the warning from another panel and
// raises it again, or clears the alarm shown with the warning at the press.
enum class Raised { Never, WhileHeld, JustAfterTheLift, WarningAgainWhileHeld, ClearedWhileHeld };

} // namespace

Q_DECLARE_METATYPE(Raised)

void tst_kvdsystemalertlist::silenceAllActsOnTheAlertsItShowedWhenPressed_data()
{
    QTest::addColumn<int>("heldMs");
    QTest::addColumn<Raised>("raised");
    QTest::newRow("held 2 s, the shallow alarm raised 1 s into the hold") << 2000 << Raised::WhileHeld;
    QTest::newRow("tapped 0.3 s, the shallow alarm raised 0.02 s after the press") << 300 << Raised::WhileHeld;
    QTest::newRow("tapped 0.15 s, the shallow alarm raised 0.05 s after the lift, a bounce 0.2 s after it")
        << 150 << Raised::JustAfterTheLift;
    QTest::newRow("held 2 s, the warning silenced elsewhere and sounding again under the finger")
        << 2000 << Raised::WarningAgainWhileHeld;
    QTest::newRow("held 2 s, the shallow alarm shown at the press cleared 1 s into the hold")
        << 2000 << Raised::ClearedWhileHeld;
    QTest::newRow("tapped 0.3 s with nothing coming") << 300 << Raised::Never;
}

// The list open over the setup menu with the Deep Water warning alone, and
// a finger on Silence All; the box raises the Shallow Water alarm while the
// finger rests, or just after its lift, or the warning sounds again. The wire cannot say which alerts to
// silence: the lift of a touch the alarm came under sends nothing, and the
// box silences nothing; a tap lifted before the alarm came silences the
// warning, and its bounce 0.2 s after the lift sends nothing. An alarm shown
// at the press and cleared under the finger leaves the warning, which the
// lift silences. A tap 0.9 s after the lift silences what the list shows
// then, and with nothing coming the first tap silences the warning at once.
void tst_kvdsystemalertlist::silenceAllActsOnTheAlertsItShowedWhenPressed()
{
    QFETCH(int, heldMs);
    QFETCH(Raised, raised);

    BaseScreen *window = m_system->mainWindow();
    const GuardHeld held(window);
    QVERIFY(QMetaObject::invokeMethod(window, "goToSetupMenu", Q_ARG(int, 0)));
    boxRaises(QStringLiteral("AlertDeep"), 0);
    if (raised == Raised::ClearedWhileHeld)
        boxRaises(QStringLiteral("AlarmShallow"), 0);
    QTRY_VERIFY(list()->isListOpen());
    auto *silenceAll = list()->findChild<QPushButton *>(QStringLiteral("silenceAllButton"));
    const QPoint at = centreOf(silenceAll);
    QCOMPARE(window->childAt(at), silenceAll);
    // The finger lands on the list as the screen shows it.
    QTRY_VERIFY(TouchSubject::drawnAsSet(silenceAll));
    QSignalSpy silenced(list(), &AlarmWidget::silenceAlerts);
    const QString silenceHeard = QStringLiteral("SilenceAllFromDisplay=true");
    const int heard = heardFromUnit(silenceHeard);
    auto *alarm = ESDataClass::getInstance()->esAlerts->findChild<SerializableAlertInfo *>(
        QStringLiteral("AlarmShallow"));

    QWindow *handle = window->windowHandle();
    const ulong pressed = 2000000000;
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, pressed);
    if (raised == Raised::WhileHeld)
        boxRaises(QStringLiteral("AlarmShallow"), 0);
    else if (raised == Raised::ClearedWhileHeld)
        boxRaises(QStringLiteral("AlarmShallow"), 5);
    if (raised == Raised::WarningAgainWhileHeld) {
        boxRaises(QStringLiteral("AlertDeep"), 1);
        boxRaises(QStringLiteral("AlertDeep"), 0);
    }
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, pressed + heldMs);
    const bool liftSent = raised != Raised::WhileHeld && raised != Raised::WarningAgainWhileHeld;
    if (!liftSent) {
        QCOMPARE(silenced.count(), 0);
    } else {
        QCOMPARE(silenced.count(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(heardFromUnit(silenceHeard), heard + 1, 15000);
        // The box silences the warning it heard of, all there was to silence.
        boxRaises(QStringLiteral("AlertDeep"), 1);
    }
    if (raised == Raised::JustAfterTheLift) {
        boxRaises(QStringLiteral("AlarmShallow"), 0);
        QCOMPARE(window->childAt(at), silenceAll);
        PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, pressed + heldMs + 200);
        PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, pressed + heldMs + 260);
        QCOMPARE(silenced.count(), 1);
    }
    const int sent = liftSent ? 1 : 0;
    // Nothing more reaches the box meanwhile, and the alarm sounds on.
    QVERIFY(m_peer->waitUntilAllAcknowledged());
    QCOMPARE(heardFromUnit(silenceHeard), heard + sent);
    QCOMPARE(alarm->getAlertState(), raised == Raised::WhileHeld || raised == Raised::JustAfterTheLift ? 0 : 5);

    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, pressed + heldMs + 900);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, pressed + heldMs + 960);
    QCOMPARE(silenced.count(), sent + 1);
    QTRY_COMPARE_WITH_TIMEOUT(heardFromUnit(silenceHeard), heard + sent + 1, 15000);
}

// The list open over the live page with the Deep Water warning, which the
// box then clears: the list goes by itself, uncovering the title's
// transducer button where its ACK stood. A finger on its way to that ACK,
// landing 0.15 s after the list went, reaches nothing beneath and sends
// nothing; a tap there 0.9 s after it went reaches the button.
void tst_kvdsystemalertlist::tapWhereTheListWentByItselfReachesNothing()
{
    BaseScreen *window = m_system->mainWindow();
    const GuardHeld held(window);
    boxRaises(QStringLiteral("AlertDeep"), 0);
    QTRY_VERIFY(list()->isListOpen());
    auto *ack = list()->findChild<QPushButton *>(QStringLiteral("ackButton0"));
    const QPoint at = centreOf(ack);
    QCOMPARE(window->childAt(at), ack);
    auto *label = list()->findChild<QLabel *>(QStringLiteral("rowLabel0"));
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);

    // A touch on the list's words, which act on nothing, by which the
    // panel's clock is read; the list's going timed on the same clock.
    QWindow *handle = window->windowHandle();
    const ulong touched = 2000000000;
    QElapsedTimer clock;
    PanelTouches::timedTouch(handle, centreOf(label), QEvent::MouseButtonPress, touched);
    // Started as the lift is handed out, never after: the list is not taken
    // to have gone earlier than it did.
    clock.start();
    PanelTouches::timedTouch(handle, centreOf(label), QEvent::MouseButtonRelease, touched + 60);
    qint64 went = -1;
    struct Going : QObject
    {
        std::function<void()> gone;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Hide)
                gone();
            return false;
        }
    } going;
    going.gone = [&] {
        if (went < 0)
            went = clock.elapsed();
    };
    list()->installEventFilter(&going);
    boxRaises(QStringLiteral("AlertDeep"), 5);
    QTRY_VERIFY(!list()->isVisible());
    QVERIFY(went >= 0);
    auto *beneath = qobject_cast<QAbstractButton *>(window->childAt(at));
    QVERIFY(beneath);
    QCOMPARE(beneath->objectName(), QStringLiteral("transducer_button"));
    const PressCounter reached(beneath);

    const ulong wentAt = touched + 60 + ulong(went);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, wentAt + 150);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, wentAt + 250);
    QCOMPARE(reached.presses(), 0);
    for (const QList<QVariant> &text : qAsConst(sent))
        QVERIFY2(!text.first().toString().contains(QLatin1String("SensorFrequency")), qPrintable(text.first().toString()));

    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, wentAt + 900);
    QCOMPARE(reached.presses(), 1);
    // Slid off before the lift: the frequency stays.
    PanelTouches::timedTouch(handle, at + QPoint(0, 200), QEvent::MouseMove, wentAt + 950);
    PanelTouches::timedTouch(handle, at + QPoint(0, 200), QEvent::MouseButtonRelease, wentAt + 1000);
}

QTEST_MAIN(tst_kvdsystemalertlist)
#include "tst_kvdsystemalertlist.moc"
