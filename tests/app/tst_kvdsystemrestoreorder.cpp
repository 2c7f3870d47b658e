#include "app/systemtyperestart.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esruntimescreensetup.h"
#include "instrument/essetup.h"
#include "instrument/esth35setup.h"
#include "net450/nmeaoutputbuffer.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/sentences/handlerpvrlreboot.h"
#include "screens/basescreen.h"
#include "settings/serializableclass.h"
#include "settings/serializationcontroller.h"
#include "settings/signalemitter.h"
#include "setup/essetupsetupscreen.h"
#include "setup/restoreorder.h"
#include "support/junctionboxpeer.h"
#include "support/messagecapture.h"
#include "support/pairedkvdsystem.h"
#include "support/paneltouches.h"
#include "support/shownpage.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"
#include "widgets/accesspasswordsetup.h"
#include "widgets/alphabeticalkeyboard.h"
#include "widgets/customdialog.h"
#include "widgets/passwordwidget.h"
#include "widgets/qvirtualkeyboard.h"
#include "widgets/systemresetdialog.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// The product's system with the doors the test needs into what it built.
class OpenKvdSystem : public PairedKvdSystem
{
public:
    QTimer *restoreResetTimer() const { return m_restoreResetTimer; }
    QTimer *rebootTimer() const { return m_rebootTimer; }
};

const QString Order = QStringLiteral("Type_Setup,SingleProperty,ESSetup,TH35Setup,RestoreAllSetups=1");
const QString Password = QStringLiteral("sesame");
// A panel setting away from its factory value (2).
const int OwnPicSpeed = 5;

ESTH35Setup *th35()
{
    return ESDataClass::getInstance()->getESSetup()->getTH35Setup();
}

ESRuntimeScreenSetup *pageA()
{
    return ESDataClass::getInstance()->getESLocalSetup()->getRuntimeScreenSetupA();
}

SerializationController *link()
{
    return SerializationController::getInstance();
}

HandlerPvrlReboot *rebootHandler()
{
    return qobject_cast<HandlerPvrlReboot *>(
        NmeaHandlerContainer::getInstance()->getHandler(QStringLiteral("PVRL"), QStringLiteral("REBOOT")));
}

} // namespace

// The product's system on lo with a junction box played byte by byte: a
// restore ordered on the panel is done by both units or by neither. The
// panel restores and restarts only once the box has acknowledged the order.
class tst_kvdsystemrestoreorder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void orderTheBoxCannotHearIsRefused_data();
    void orderTheBoxCannotHearIsRefused();
    void restoreOrderedByTheBoxEndsTheWait();
    void secondOrderWhileOneWaitsSendsNothing_data();
    void secondOrderWhileOneWaitsSendsNothing();
    void orderTheBoxTakesLateIsDoneByBoth();
    // Last: it ends in the restart.
    void orderTheBoxTakesIsDoneByBoth();

private:
    // Config, ES setup, main setup, Reset, Restore to Factory (or the button
    // named), the password, then Yes to the question; every touch on what the
    // panel shows on top.
    void orderRestoreToFactory(const char *restoreButton = "restore_all_btn");
    // The box's port back up: the unit pairs again and takes its setup.
    // Every settings text held for resending is acknowledged or given up.
    void runOutResends();
    // The restore begun here ends without the restart.
    void endPanelRestore();
    CustomDialog *box() const { return m_system->mainWindow()->getCustomDialog(); }
    QString boxText() const { return box()->findChild<QLabel *>(QStringLiteral("label"))->text(); }
    QPushButton *boxButton(const char *name) const { return box()->findChild<QPushButton *>(QLatin1String(name)); }

    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<OpenKvdSystem> m_system;
    std::unique_ptr<JunctionBoxPeer> m_peer;
    ESSetupSetupScreen *m_screen = nullptr;
    QList<QStringList> m_restarts;
};

void tst_kvdsystemrestoreorder::initTestCase()
{
    m_dir = std::make_unique<TestWorkDir>();
    setRestartHooks({[this](const QString &, const QStringList &arguments) {
                         m_restarts.append(arguments);
                         return true;
                     },
                     [](int) {}});
    MessageCapture quiet;
    m_system = std::make_unique<OpenKvdSystem>();
    if (!m_system->startOnLo())
        QSKIP("The loopback interface is not up here");
    m_screen = m_system->mainWindow()->findChild<ESSetupSetupScreen *>();
    QVERIFY(m_screen);
    m_system->mainWindow()->getPasswordWidget()->passwordSetup()->setAccessPasswordHash(
        AccessPasswordSetup::hashPassword(Password, QByteArray(16, '\x5a'), 10000));

    // The restore's deadline is the test's from here on.
    m_screen->restoreOrder()->deadlineTimer()->setInterval(24 * 3600 * 1000);
    m_peer = std::make_unique<JunctionBoxPeer>();
    const QString cannot = m_system->pairWith(*m_peer);
    if (!cannot.isEmpty())
        QSKIP(qPrintable(cannot));
    QVERIFY(link()->isCommsToTH35Ok());
}

void tst_kvdsystemrestoreorder::init()
{
    pageA()->setPicSpeed(OwnPicSpeed);
    pageA()->saveToFile();
    QCOMPARE(th35()->getRestoreAllSetups(), 0);
}

void tst_kvdsystemrestoreorder::cleanupTestCase()
{
    if (HandlerPvrlReboot *reboot = rebootHandler())
        reboot->getRepeatTimer()->stop();
    m_peer.reset();
    MessageCapture quiet;
    m_system.reset();
    setRestartHooks({});
}

void tst_kvdsystemrestoreorder::orderRestoreToFactory(const char *restoreButton)
{
    BaseScreen *window = m_system->mainWindow();
    QPushButton *reset = m_screen->findChild<QPushButton *>(QStringLiteral("reset_btn"));
    QVERIFY(reset);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(showPageOf(reset));
    PanelTouches::tap(reset);
    SystemResetDialog *dialog = m_screen->resetDialog();
    QVERIFY(dialog && dialog->isVisible());
    QPushButton *restoreAll = dialog->findChild<QPushButton *>(QLatin1String(restoreButton));
    PanelTouches::tap(restoreAll);

    PasswordWidget *panel = window->getPasswordWidget();
    if (panel->isVisible()) {
        const QList<QPushButton *> keys = panel->keyboard()->alphabeticalKeyboard()->keys();
        QStringList typed;
        for (const QChar c : Password)
            typed << QString(c);
        typed << QStringLiteral("Enter");
        for (const QString &text : qAsConst(typed)) {
            const auto key =
                std::find_if(keys.cbegin(), keys.cend(), [&text](QPushButton *k) { return k->text() == text; });
            QVERIFY(key != keys.cend());
            PanelTouches::tap(*key);
        }
        QVERIFY(!panel->isVisible());
        PanelTouches::tap(restoreAll);
    }
    QVERIFY(box()->isVisible());
    QCOMPARE(boxText(), QStringLiteral("Are you sure to want to restore system?"));
    PanelTouches::tap(boxButton("ok_btn"));
}


void tst_kvdsystemrestoreorder::runOutResends()
{
    NmeaOutputBuffer *resends = m_system->outputBuffer();
    for (int tick = 0; tick <= 3 * resends->getResendCount() && resends->groupCount() > 0; ++tick)
        QVERIFY(TimerDriver::fire(resends->getTimer()));
    QCOMPARE(resends->groupCount(), 0);
}

void tst_kvdsystemrestoreorder::endPanelRestore()
{
    QVERIFY(TimerDriver::fire(m_system->restoreResetTimer()));
    QVERIFY(m_system->rebootTimer()->isActive());
    m_system->rebootTimer()->stop();
}

// The box orders the restore itself while the panel's order waits, and never
// acknowledges that order: the panel restores at once, as on any order of
// the box, and no refusal says that nothing was restored.
void tst_kvdsystemrestoreorder::restoreOrderedByTheBoxEndsTheWait()
{
    MessageCapture quiet;
    m_peer->setAcknowledges(false);
    orderRestoreToFactory();
    QCOMPARE(boxText(), RestoreOrder::WaitingText);

    m_peer->sendSettingsText(Order);
    QTRY_COMPARE_WITH_TIMEOUT(pageA()->getPicSpeed(), 2, 15000);
    QVERIFY(m_system->restoreResetTimer()->isActive());
    QVERIFY(!box()->isVisible());
    QVERIFY(m_screen->restoreOrder()->waitingFor().isEmpty());
    runOutResends();
    QVERIFY(!box()->isVisible());
    QVERIFY(!m_screen->restoreOrder()->deadlineTimer()->isActive());
    endPanelRestore();

    m_peer->setAcknowledges(true);
    QVERIFY(m_system->bringBack(*m_peer));
}

void tst_kvdsystemrestoreorder::secondOrderWhileOneWaitsSendsNothing_data()
{
    QTest::addColumn<QString>("secondButton");
    QTest::newRow("Restore to Factory again") << QStringLiteral("restore_all_btn");
    QTest::newRow("then Restore to Factory (Except Net)") << QStringLiteral("restore_except_io_btn");
}

// The box's question on the TVG takes the wait's place on screen; answered,
// it leaves the panel free and the operator orders a restore again. The
// first order stands, as the box may act on it already: nothing more goes
// out, the wait is shown again, and the box's acknowledgement restores the
// panel as it restores the box, all setups.
void tst_kvdsystemrestoreorder::secondOrderWhileOneWaitsSendsNothing()
{
    QFETCH(QString, secondButton);
    MessageCapture quiet;
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    m_peer->setAcknowledges(false);
    orderRestoreToFactory();
    QCOMPARE(boxText(), RestoreOrder::WaitingText);

    m_peer->sendSettingsText(QStringLiteral(
        "Type_Setup,SingleProperty,ESSetup,SetupSetup,TransducerSelectSetup,TransducerSetup1,TvgPercentage=50"));
    m_peer->sendSettingsText(QStringLiteral("Type_Setup,SingleProperty,ESSetup,OtherSettings,AutoTvgDialog=1"));
    QTRY_COMPARE_WITH_TIMEOUT(
        boxText(), QStringLiteral("Recommended TVG value for Auto mode is 65%. Do you want to change TVG to 65%?"),
        15000);
    PanelTouches::tap(boxButton("ok_btn"));
    QVERIFY(!box()->isVisible());
    orderRestoreToFactory(qPrintable(secondButton));
    QCOMPARE(boxText(), RestoreOrder::WaitingText);
    QStringList orders;
    for (const QList<QVariant> &arguments : qAsConst(sent)) {
        if (arguments.at(0).toString().contains(QStringLiteral("RestoreAllSetups")))
            orders << arguments.at(0).toString();
    }
    QCOMPARE(orders, QStringList{Order});

    m_peer->setAcknowledges(true);
    // The first tick after a send resends nothing yet.
    QVERIFY(TimerDriver::fire(m_system->outputBuffer()->getTimer(), 2));
    QTRY_COMPARE_WITH_TIMEOUT(pageA()->getPicSpeed(), 2, 15000);
    QVERIFY(!box()->isVisible());
    QCOMPARE(th35()->getRestoreAllSetups(), 1);
    QCOMPARE(th35()->getRestoreAllSetupsExceptIO(), 0);
    runOutResends();
    QCOMPARE(th35()->getRestoreAllSetupsExceptIO(), 0);
    QVERIFY(m_peer->settingsTextsFromUnit().filter(QStringLiteral("RestoreAllSetupsExceptIO")).isEmpty());
    endPanelRestore();
}

// The box stalls from just before Yes: the panel refuses the order when its
// resends end. The box then takes it in and acknowledges it, and restores
// itself as a box does: so does the panel, and its refusal goes.
void tst_kvdsystemrestoreorder::orderTheBoxTakesLateIsDoneByBoth()
{
    MessageCapture quiet;
    m_peer->setAcknowledges(false);
    orderRestoreToFactory("restore_except_io_btn");
    QCOMPARE(boxText(), RestoreOrder::WaitingText);
    QTRY_COMPARE(m_system->outputBuffer()->groupCount(), 1);
    runOutResends();
    QCOMPARE(boxText(), RestoreOrder::NotTakenText);
    QCOMPARE(pageA()->getPicSpeed(), OwnPicSpeed);
    QVERIFY(!m_system->restoreResetTimer()->isActive());

    const QByteArray sent = m_peer->datagramOfSettingsText(
        QStringLiteral("Type_Setup,SingleProperty,ESSetup,TH35Setup,RestoreAllSetupsExceptIO=1"));
    QVERIFY(!sent.isEmpty());
    m_peer->acknowledge(sent);
    QTRY_COMPARE_WITH_TIMEOUT(pageA()->getPicSpeed(), 2, 15000);
    QCOMPARE(th35()->getRestoreAllSetupsExceptIO(), 1);
    QVERIFY(m_system->restoreResetTimer()->isActive());
    QVERIFY(!box()->isVisible());
    endPanelRestore();
    m_peer->setAcknowledges(true);
    QVERIFY(m_system->bringBack(*m_peer));
}

void tst_kvdsystemrestoreorder::orderTheBoxCannotHearIsRefused_data()
{
    QTest::addColumn<bool>("lossKnown");
    // The port goes down moments before Yes, before the unit can tell.
    QTest::newRow("link dies just before the order") << false;
    QTest::newRow("link known lost") << true;
}

// Nothing restored, no restart, said on screen; the box never hears the
// order, also not once it is back.
void tst_kvdsystemrestoreorder::orderTheBoxCannotHearIsRefused()
{
    QFETCH(bool, lossKnown);
    MessageCapture capture;
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    const auto ordersSent = [&sent] {
        QStringList texts;
        for (const QList<QVariant> &arguments : qAsConst(sent)) {
            if (arguments.at(0).toString().contains(QStringLiteral("RestoreAllSetups")))
                texts << arguments.at(0).toString();
        }
        return texts;
    };
    m_peer->setCut(true);
    if (lossKnown) {
        for (int tick = 0; tick <= SerializationController::SilentTickLimit; ++tick)
            QVERIFY(TimerDriver::fire(link()->getLinkTimer()));
        QVERIFY(!link()->isCommsToTH35Ok());
    }

    orderRestoreToFactory();
    if (lossKnown) {
        QCOMPARE(boxText(), RestoreOrder::NoLinkText);
        QCOMPARE(ordersSent(), QStringList());
    } else {
        QCOMPARE(boxText(), RestoreOrder::WaitingText);
        QVERIFY(!boxButton("ok_btn")->isVisible());
        QVERIFY(!boxButton("cancel_btn")->isVisible());
        QCOMPARE(ordersSent(), QStringList{Order});
        // The resends go unanswered.
        NmeaOutputBuffer *resends = m_system->outputBuffer();
        QTRY_COMPARE(resends->groupCount(), 1);
        for (int tick = 0; tick <= resends->getResendCount() + 1 && resends->groupCount() > 0; ++tick) {
            QCOMPARE(boxText(), RestoreOrder::WaitingText);
            QVERIFY(TimerDriver::fire(resends->getTimer()));
        }
        QCOMPARE(resends->groupCount(), 0);
        QCOMPARE(capture.count(QStringLiteral("Setting TH35Setup.RestoreAllSetups=1 sent to SD0105 was not "
                                              "acknowledged; it may not be in force there, asking for its complete "
                                              "setup")),
                 1);
        QCOMPARE(boxText(), RestoreOrder::NotTakenText);
    }
    QVERIFY(box()->isVisible());
    QCOMPARE(boxButton("cancel_btn")->text(), QStringLiteral("Ok"));
    QVERIFY(m_screen->restoreOrder()->waitingFor().isEmpty());
    QTest::qWait(50);
    QCOMPARE(pageA()->getPicSpeed(), OwnPicSpeed);
    QCOMPARE(th35()->getRestoreAllSetups(), 0);
    QVERIFY(!m_system->restoreResetTimer()->isActive());
    PanelTouches::tap(boxButton("cancel_btn"));
    QVERIFY(!box()->isVisible());

    QVERIFY(m_system->bringBack(*m_peer));
    QTest::qWait(200);
    QVERIFY(m_peer->settingsTextsFromUnit().filter(QStringLiteral("RestoreAllSetups")).isEmpty());
    QVERIFY(m_peer->sentencesFromUnit(QStringLiteral("$PVRLREBOOT")).isEmpty());
    QCOMPARE(pageA()->getPicSpeed(), OwnPicSpeed);
    QVERIFY(!m_system->restoreResetTimer()->isActive());
    QVERIFY(!m_system->rebootTimer()->isActive());
    QVERIFY(m_restarts.isEmpty());
}

// The box hears the order and acknowledges it: only then does the panel
// restore its settings, and it restarts as after any restore.
void tst_kvdsystemrestoreorder::orderTheBoxTakesIsDoneByBoth()
{
    QVERIFY(link()->isCommsToTH35Ok());
    // What happens, in the order it happens.
    QStringList events;
    QObject watcher;
    // Acknowledgements of texts the earlier tests left behind may still come
    // in on a busy machine: only the order's counts here.
    connect(link(), &SerializationController::textTakenByJunctionBox, &watcher, [&events](const QString &text) {
        if (text.contains(QStringLiteral("RestoreAllSetups")))
            events << QStringLiteral("box acknowledged ") + text;
    });
    connect(pageA(), &ESRuntimeScreenSetup::PicSpeedChanged, &watcher,
            [&events](int speed) { events << QStringLiteral("PicSpeed %1").arg(speed); });
    orderRestoreToFactory();
    QTRY_COMPARE_WITH_TIMEOUT(pageA()->getPicSpeed(), 2, 15000);
    QCOMPARE(events, (QStringList{QStringLiteral("box acknowledged ") + Order, QStringLiteral("PicSpeed 2")}));
    QVERIFY(m_peer->settingsTextsFromUnit().contains(Order));
    QVERIFY(!box()->isVisible());
    QVERIFY(m_screen->restoreOrder()->waitingFor().isEmpty());
    QCOMPARE(th35()->getRestoreAllSetups(), 1);
    QVERIFY(m_system->restoreResetTimer()->isActive());

    QVERIFY(TimerDriver::fire(m_system->restoreResetTimer()));
    QCOMPARE(th35()->getRestoreAllSetups(), 0);
    QVERIFY(TimerDriver::fire(m_system->rebootTimer()));
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->sentencesFromUnit(QStringLiteral("$PVRLREBOOT")),
                              QStringList{JunctionBoxPeer::sentence(QStringLiteral("PVRLREBOOT,SD1235,C")).chopped(2)},
                              15000);
    HandlerPvrlReboot *reboot = rebootHandler();
    QVERIFY(reboot);
    // The box plays no REBOOT answer: the unit restarts after its repeats.
    for (int repeat = 0; repeat <= 10 && m_restarts.isEmpty(); ++repeat)
        QVERIFY(TimerDriver::fire(reboot->getRepeatTimer()));
    QCOMPARE(m_restarts.size(), 1);
}

QTEST_MAIN(tst_kvdsystemrestoreorder)
#include "tst_kvdsystemrestoreorder.moc"
