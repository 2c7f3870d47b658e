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

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <algorithm>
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
// which raises and clears the shallow alarm: the alert list opens by itself
// as it comes, clear of the depth, after an entry the operator was typing
// and after one left open is given up; it takes nothing of a finger it came
// over, and its first tap after an entry's close is taken.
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
    void listOpenedUnderARestingFingerTakesNoBounce();
    void silenceAllJustAfterTheKeyboardsIdleCloseIsSent();

private:
    AlarmWidget *list() const { return m_system->mainWindow()->getAlarmWidget(); }
    void boxSays(int state);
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
}

void tst_kvdsystemalertlist::init()
{
    boxSays(5);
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

// A finger rests on a row of the setup menu where the list's first ACK will
// stand; the box raises the alarm and the list opens over it. The lift, and a
// second touch 150 ms after it on the same spot, acknowledge nothing; a tap
// 800 ms after the lift does, and the box hears it.
void tst_kvdsystemalertlist::listOpenedUnderARestingFingerTakesNoBounce()
{
    BaseScreen *window = m_system->mainWindow();
    QVERIFY(QMetaObject::invokeMethod(window, "goToSetupMenu", Q_ARG(int, 0)));
    boxSays(0);
    QTRY_VERIFY(list()->isListOpen());
    auto *ack = list()->findChild<QPushButton *>(QStringLiteral("ackButton0"));
    QVERIFY(ack && ack->isVisible());
    const QPoint at = ack->mapTo(window, ack->rect().center());
    boxSays(5);
    QTRY_VERIFY(!list()->isVisible());
    QVERIFY(qobject_cast<QPushButton *>(window->childAt(at)));
    // The box's own texts give the field empty: only the panel's requests name an alert.
    QStringList acknowledged;
    QObject listening;
    connect(ESDataClass::getInstance()->esAlerts, &ES_Alerts::AckFromDisplayChanged, &listening,
            [&acknowledged](const QString &alert) {
                if (!alert.isEmpty())
                    acknowledged << alert;
            });
    const int heard = heardFromUnit(ShallowAcknowledged);

    QWindow *handle = window->windowHandle();
    const ulong pressed = 2000000000;
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, pressed);
    boxSays(0);
    QTRY_VERIFY(list()->isListOpen());
    QCOMPARE(window->childAt(at), ack);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, pressed + 2000);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, pressed + 2150);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, pressed + 2210);
    QCOMPARE(acknowledged, QStringList());
    QVERIFY(list()->isListOpen());

    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, pressed + 2800);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, pressed + 2860);
    QCOMPARE(acknowledged, QStringList{QStringLiteral("Shallow Water-Depth Below Keel <")});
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

QTEST_MAIN(tst_kvdsystemalertlist)
#include "tst_kvdsystemalertlist.moc"
