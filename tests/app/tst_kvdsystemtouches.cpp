#include "diagnostics/snrcalibrationwidget.h"
#include "instrument/esautofunctionssetup.h"
#include "instrument/esdataclass.h"
#include "instrument/esoptionssetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/estransducersetup.h"
#include "instrument/gainautofunctionsetup.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/runtimemodelinterface.h"
#include "presentation/setupenuminterface.h"
#include "screens/basescreen.h"
#include "screens/runtimescreens.h"
#include "setup/essetupsetupscreen.h"
#include "setup/setupscreens.h"
#include "settings/serializableclass.h"
#include "settings/serializationcontroller.h"
#include "settings/signalemitter.h"
#include "settings/unconfirmedchanges.h"
#include "support/junctionboxpeer.h"
#include "support/messagecapture.h"
#include "support/pairedkvdsystem.h"
#include "support/paneltouches.h"
#include "support/presscounter.h"
#include "support/shownpage.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"
#include "widgets/accesspasswordsetup.h"
#include "widgets/alphabeticalkeyboard.h"
#include "widgets/customdialog.h"
#include "widgets/keyboardscreen.h"
#include "widgets/numericalkeyboard.h"
#include "widgets/panelcloseguard.h"
#include "widgets/passwordwidget.h"
#include "widgets/qvirtualkeyboard.h"
#include "widgets/runtimescreenbutton.h"
#include "widgets/setuplongpressscreen.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QThread>
#include <QtTest>

#include <memory>

namespace {

const QString SnrStatus = QStringLiteral("Type_Setup,SingleProperty,ESSetup,SnrCalibSetup,Status=");
const QString StandbyMode = QStringLiteral("Type_Setup,SingleProperty,ESSetup,TH35Setup,SystemInNormalOrStandbyMode=");
const QString AutoFunctionsPath = QStringLiteral("ESSetup,SetupSetup,OptionsSetup,AutoFunctions");
const QString TransducerPath = QStringLiteral("ESSetup,SetupSetup,TransducerSelectSetup,TransducerSetup1,");
const QString OptionsPath = QStringLiteral("ESSetup,SetupSetup,OptionsSetup,");
const QString Password = QStringLiteral("sesame");
const QString TvgQuestion = QStringLiteral("Recommended TVG value for Auto mode is 65%. Do you want to change TVG to 65%?");

ESSetup *setupRoot()
{
    return ESDataClass::getInstance()->getESSetup();
}

// Texts the settings objects handed to the send road since the spy began.
QStringList sentTexts(const QSignalSpy &spy)
{
    QStringList texts;
    for (const QList<QVariant> &arguments : spy)
        texts << arguments.first().toString();
    return texts;
}

// A hold timer the row fires itself, the box's answers taking longer than
// its period on a busy machine; its period comes back as the row ends.
class RowsHold
{
public:
    explicit RowsHold(QTimer *timer) : m_timer(timer), m_interval(timer->interval()) { timer->setInterval(3600000); }
    ~RowsHold() { m_timer->setInterval(m_interval); }
    QTimer *timer() const { return m_timer; }

private:
    QTimer *m_timer;
    int m_interval;
};

// The long-press timer of the runtime button's interface.
QTimer *longPressTimerOf(const RuntimeScreenButton *button)
{
    AbstractModelInterface *model = button->objectName().contains(QLatin1String("BottomBar"))
        ? static_cast<AbstractModelInterface *>(BottomBarsModelInterface::getInstance())
        : RuntimeModelInterface::getInstance();
    return model->longPressTimer();
}

} // namespace

// The product's system on lo with a junction box played byte by byte, touched
// as an operator touches the panel: a lift acts only on the control it was
// pressed on while that is still shown, a closing panel, one that opens
// under a resting finger or just after its lift, or a question put into a
// box already shown, hands its bounce to nothing, a row pressed is the row
// picked, a drag opens nothing, and a hold on the standby cover wakes the
// panel whatever stands over it.
class tst_kvdsystemtouches : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void wizardGoneUnderTheFingerSendsNothing_data();
    void wizardGoneUnderTheFingerSendsNothing();
    void resultsCloseHeldHandsItsBounceToNothing();
    void rowPressedInTheChooserIsTheValueTheBoxTakes();
    void dragFromAValueButtonOpensNothing_data();
    void dragFromAValueButtonOpensNothing();
    void tapOnAValueButtonOfAListOpensItsPanel_data();
    void tapOnAValueButtonOfAListOpensItsPanel();
    void questionOpenedUnderARestingFingerTakesNoBounce_data();
    void questionOpenedUnderARestingFingerTakesNoBounce();
    void holdBesideTheQuestionOverTheCoverWakes();
    void runtimeArrowActsAtItsLiftAsATapWouldThen_data();
    void runtimeArrowActsAtItsLiftAsATapWouldThen();
    void pressUnderTheStandbyCoverActsOnNothing_data();
    void pressUnderTheStandbyCoverActsOnNothing();
    void transducerButtonActsOnTheChannelItShows_data();
    void transducerButtonActsOnTheChannelItShows();
    void wrongPasswordsOkHandsNoBounceToTheKeys_data();
    void wrongPasswordsOkHandsNoBounceToTheKeys();
    void noticeOfTheKeyboardsCloseHandsNoBounceOn();
    void standbyHeldThroughACoverThatCameAndWentSendsNothing();
    void entryLeftOpenOnTheLivePageGoesAtTheReturn_data();
    void entryLeftOpenOnTheLivePageGoesAtTheReturn();

private:
    BaseScreen *window() const { return m_system->mainWindow(); }
    template <typename T> T *child(const QString &name) const { return window()->findChild<T *>(name); }
    QPoint centreOf(const QWidget *widget) const { return widget->mapTo(window(), widget->rect().center()); }
    CustomDialog *box() const { return window()->getCustomDialog(); }
    QString boxText() const { return box()->findChild<QLabel *>(QStringLiteral("label"))->text(); }
    // The box reports the calibration at that step; the wizard follows.
    void boxCalibrates(int status);
    void boxSetsStandby(int standby);
    void setBoxSetup(int standby);
    // The runtime button of page A whose caption begins so.
    RuntimeScreenButton *pageAButton(const QString &caption) const;

    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<PairedKvdSystem> m_system;
    std::unique_ptr<JunctionBoxPeer> m_peer;
};

void tst_kvdsystemtouches::initTestCase()
{
    m_dir = std::make_unique<TestWorkDir>();
    MessageCapture quiet;
    m_system = std::make_unique<PairedKvdSystem>();
    if (!m_system->startOnLo())
        QSKIP("The loopback interface is not up here");
    window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(window()));
    // The auto functions off: a setting of theirs asks nothing first.
    setupRoot()->getSetupSetup()->getOptionsSetup()->setAutoFunctions(1);
    m_peer = std::make_unique<JunctionBoxPeer>();
    const QString cannot = m_system->pairWith(*m_peer);
    if (!cannot.isEmpty())
        QSKIP(qPrintable(cannot));
    QVERIFY(SerializationController::getInstance()->isCommsToTH35Ok());
    m_peer->setAppliesTexts(true);
    window()->getPasswordWidget()->passwordSetup()->setAccessPasswordHash(
        AccessPasswordSetup::hashPassword(Password, QByteArray(16, '\x5a'), 10000));
}

void tst_kvdsystemtouches::init()
{
    QVERIFY(!window()->isInStandby());
    QVERIFY2(!box()->isVisible(), qPrintable(boxText()));
    m_peer->setCompleteSetup(setupRoot()->serialize());
}

void tst_kvdsystemtouches::cleanupTestCase()
{
    m_peer.reset();
    MessageCapture quiet;
    m_system.reset();
}

void tst_kvdsystemtouches::boxCalibrates(int status)
{
    m_peer->sendSettingsText(SnrStatus + QString::number(status));
    auto *wizard = child<SnrCalibrationWidget>(QStringLiteral("snr_calibration_widget"));
    auto *pages = wizard->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"));
    QTRY_VERIFY_WITH_TIMEOUT(wizard->isVisible() == (status != 0) && (status == 0 || pages->currentIndex() == status),
                             15000);
    // The setup it answers a PAIR with holds that step too.
    m_peer->setCompleteSetup(setupRoot()->serialize());
}

void tst_kvdsystemtouches::setBoxSetup(int standby)
{
    QString setup = setupRoot()->serialize();
    setup.replace(QRegularExpression(QStringLiteral("SystemInNormalOrStandbyMode=\\d")),
                  QStringLiteral("SystemInNormalOrStandbyMode=%1").arg(standby));
    m_peer->setCompleteSetup(setup);
}

void tst_kvdsystemtouches::boxSetsStandby(int standby)
{
    setBoxSetup(standby);
    m_peer->sendSettingsText(StandbyMode + QString::number(standby));
    QTRY_COMPARE_WITH_TIMEOUT(window()->isInStandby(), standby == 1, 15000);
}

void tst_kvdsystemtouches::wizardGoneUnderTheFingerSendsNothing_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("button");
    // The step the box turns the wizard to under the finger; the same step:
    // it stays.
    QTest::addColumn<int>("turnedTo");
    QTest::addColumn<QString>("order");
    QTest::newRow("Next, the calibration ended") << 1 << "next_btn" << 0 << "GoToManualDepthEntry";
    QTest::newRow("Accept Calibration, turned to the channels") << 5 << "accept_btn" << 1 << "AcceptCalib";
    QTest::newRow("Next held, the wizard staying") << 1 << "next_btn" << 1 << "GoToManualDepthEntry";
}

// A finger held on a button of the calibration wizard while the box ends the
// calibration or turns the wizard to another step: at the lift the unit
// sends nothing; held on a button that stays shown, the lift sends its order.
void tst_kvdsystemtouches::wizardGoneUnderTheFingerSendsNothing()
{
    QFETCH(int, shown);
    QFETCH(QString, button);
    QFETCH(int, turnedTo);
    QFETCH(QString, order);

    boxCalibrates(shown);
    auto *pressed = child<SnrCalibrationWidget>(QStringLiteral("snr_calibration_widget"))->findChild<QPushButton *>(button);
    QVERIFY(pressed && pressed->isVisible() && pressed->isEnabled());
    const QPoint at = centreOf(pressed);
    QCOMPARE(window()->childAt(at), pressed);
    const QString ordered = QStringLiteral("Type_Setup,SingleProperty,ESSetup,SnrCalibSetup,") + order + QStringLiteral("=1");
    const int heard = m_peer->settingsTextsFromUnit().count(ordered);
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);

    QTest::mousePress(window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    if (turnedTo != shown)
        boxCalibrates(turnedTo);
    QTest::mouseRelease(window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at, 300);

    if (turnedTo != shown) {
        QCOMPARE(sentTexts(sent).filter(QStringLiteral("SnrCalibSetup,")), QStringList());
    } else {
        QCOMPARE(sentTexts(sent).filter(QStringLiteral("SnrCalibSetup,")), QStringList{ordered});
        QTRY_COMPARE_WITH_TIMEOUT(m_peer->settingsTextsFromUnit().count(ordered), heard + 1, 15000);
    }
    boxCalibrates(0);
}

// The noise and calibration results close on their Close, which lies over
// the page's Advanced Setup: Close held 1 s, and a touch 150 ms after its
// lift, as the touch panel times them, opens nothing beneath.
void tst_kvdsystemtouches::resultsCloseHeldHandsItsBounceToNothing()
{
    auto *show = child<QPushButton>(QStringLiteral("btn_ShowResults"));
    QVERIFY(showPageOf(show));
    PanelTouches::tap(show);
    auto *results = child<QWidget>(QStringLiteral("test_result_widget"));
    QVERIFY(results->isVisible());
    auto *close = results->findChild<QPushButton *>(QStringLiteral("close_btn"));
    auto *advanced = child<QPushButton>(QStringLiteral("page_advanced_btn"));
    const QPoint at = centreOf(close);
    QCOMPARE(window()->childAt(at), close);
    QVERIFY(QRect(advanced->mapTo(window(), QPoint(0, 0)), advanced->size()).contains(at));
    QVERIFY(!advanced->isChecked());
    QSignalSpy opened(advanced, &QPushButton::clicked);

    QWindow *handle = window()->windowHandle();
    const ulong pressed = 2000000000;
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, pressed);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, pressed + 1000);
    QVERIFY(!results->isVisible());
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, pressed + 1150);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, pressed + 1210);
    QCOMPARE(opened.count(), 0);
    QVERIFY(!advanced->isChecked());

    // Later, Advanced Setup takes its tap.
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, pressed + 3000);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, pressed + 3060);
    QCOMPARE(opened.count(), 1);
}

// Max Gain At Less Than 50m chosen in its value chooser: a row tapped, then
// another pressed 0.6 s, and Ok: the box takes the row pressed last; a drag
// over the rows leaves Ok nothing to take.
void tst_kvdsystemtouches::rowPressedInTheChooserIsTheValueTheBoxTakes()
{
    const QString path = QStringLiteral("ESSetup,AutoFunctionsSetup,GainSetup,MaxGainAtLessThan50m");
    GainAutoFunctionSetup *gain = setupRoot()->getAutoFunctionsSetup()->getGainSetup();
    auto *setting = child<QPushButton>(QStringLiteral("es_st_MaxGainAtLessThan50m_GainSetup_btn"));
    QVERIFY(showPageOf(setting));
    SetupLongPressScreen *chooser = window()->getSetupLongPressMenu();
    auto *list = chooser->findChild<QListWidget *>(QStringLiteral("listWidget"));
    auto *ok = chooser->findChild<QPushButton *>(QStringLiteral("ok_btn"));
    const auto openChooser = [&] {
        QWindow *handle = window()->windowHandle();
        // The settings list hands the press on once the finger rests.
        QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, centreOf(setting));
        QTimer *hold = SetupEnumInterface::getInstance()->longPressTimer();
        QTRY_VERIFY(hold->isActive());
        QVERIFY(TimerDriver::fire(hold));
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, centreOf(setting), 10);
        QTRY_VERIFY(chooser->isVisible());
    };
    const auto rowOf = [list](const QString &text) {
        const QList<QListWidgetItem *> items = list->findItems(text, Qt::MatchExactly);
        return items.isEmpty() ? -1 : list->row(items.first());
    };

    openChooser();
    QVERIFY(rowOf(QStringLiteral("2")) >= 0 && rowOf(QStringLiteral("4")) >= 0);
    PanelTouches::pressRow(list, rowOf(QStringLiteral("2")), 0);
    QCOMPARE(list->currentItem()->text(), QStringLiteral("2"));
    PanelTouches::pressRow(list, rowOf(QStringLiteral("4")), 600);
    QCOMPARE(list->currentItem()->text(), QStringLiteral("4"));
    QCOMPARE(list->selectedItems().size(), 1);
    PanelTouches::tap(ok);
    QTRY_VERIFY(!chooser->isVisible());
    QCOMPARE(setting->text().trimmed(), QStringLiteral("4"));
    const QString four = QString::number(gain->getMaxGainAtLessThan50m());
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->appliedValue(path), four, 15000);

    openChooser();
    PanelTouches::dragFromRow(list, rowOf(QStringLiteral("2")), 300);
    QVERIFY(list->selectedItems().isEmpty());
    QVERIFY(!ok->isEnabled());
    PanelTouches::tap(chooser->findChild<QPushButton *>(QStringLiteral("cancel_btn_2")));
    QTRY_VERIFY(!chooser->isVisible());
    QCOMPARE(m_peer->appliedValue(path), four);
    QCOMPARE(setting->text().trimmed(), QStringLiteral("4"));
}

void tst_kvdsystemtouches::dragFromAValueButtonOpensNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("restMs");
    QTest::newRow("number setting, dragged at once") << "es_st_NoiseDetectionMinOfMaxWindow_DiagnosticsSetup_btn" << 0;
    QTest::newRow("choice setting, dragged at once") << "es_st_NoiseDetectionMethod_DiagnosticsSetup_btn" << 0;
    QTest::newRow("choice setting, dragged after resting 0.3 s") << "es_st_NoiseDetectionMethod_DiagnosticsSetup_btn" << 300;
    QTest::newRow("number setting, dragged after resting 0.3 s") << "es_st_NoiseDetectionMinOfMaxWindow_DiagnosticsSetup_btn" << 300;
    QTest::newRow("protected choice, dragged after resting 0.3 s") << "es_st_DBS_NmeaPort1Setup_btn" << 300;
}

// A drag that scrolls a list of settings (Advanced Setup's Noise Detection,
// a port of Communications Setup), begun on one of its setting buttons at
// once or after the finger rested there, opens neither the number keyboard,
// the value chooser nor the password panel, and sends nothing.
void tst_kvdsystemtouches::dragFromAValueButtonOpensNothing()
{
    QFETCH(QString, button);
    QFETCH(int, restMs);

    auto *setting = child<QPushButton>(button);
    QVERIFY(showPageOf(setting));
    QScrollArea *area = nullptr;
    for (QWidget *up = setting->parentWidget(); up && !area; up = up->parentWidget())
        area = qobject_cast<QScrollArea *>(up);
    QVERIFY(area);
    area->verticalScrollBar()->setValue(0);
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);

    QWindow *handle = window()->windowHandle();
    const QPoint from = centreOf(setting);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, from);
    if (restMs > 0)
        QTest::qWait(restMs);
    // Past the scroller's drag distance at once, then on at a finger's pace.
    QTest::mouseMove(handle, from - QPoint(0, 40), 0);
    for (int step = 1; step <= 11; ++step)
        QTest::mouseMove(handle, from - QPoint(0, 40 + 10 * step), 15);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, from - QPoint(0, 150), 15);
    QTRY_VERIFY(area->verticalScrollBar()->value() > 0);
    QTimer *hold = SetupEnumInterface::getInstance()->longPressTimer();
    if (hold->isActive())
        QVERIFY(TimerDriver::fire(hold));

    QVERIFY(!window()->getKeyBoardScreen()->isVisible());
    QVERIFY(!window()->getSetupLongPressMenu()->isVisible());
    QVERIFY(!window()->getPasswordWidget()->isVisible());
    QCOMPARE(sentTexts(sent), QStringList());
    // The rows' glide ends here, before the next finger comes.
    QScroller::scroller(area->viewport())->stop();
    area->verticalScrollBar()->setValue(0);
}

void tst_kvdsystemtouches::tapOnAValueButtonOfAListOpensItsPanel_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("restMs");
    QTest::addColumn<QString>("panel");
    QTest::newRow("number setting, tapped") << "es_st_NoiseDetectionMinOfMaxWindow_DiagnosticsSetup_btn" << 0
                                            << "keyboard_screen";
    QTest::newRow("number setting, rested on 0.3 s and lifted")
        << "es_st_NoiseDetectionMinOfMaxWindow_DiagnosticsSetup_btn" << 300 << "keyboard_screen";
    QTest::newRow("protected choice, tapped") << "es_st_DBS_NmeaPort1Setup_btn" << 0 << "password_widget";
}

// On the same lists a tap on a setting button, quick or after the finger
// rested, opens its panel as ever: at the lift.
void tst_kvdsystemtouches::tapOnAValueButtonOfAListOpensItsPanel()
{
    QFETCH(QString, button);
    QFETCH(int, restMs);
    QFETCH(QString, panel);

    auto *setting = child<QPushButton>(button);
    QVERIFY(showPageOf(setting));
    auto *opened = child<QWidget>(panel);
    QVERIFY(!opened->isVisible());
    QWindow *handle = window()->windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, centreOf(setting));
    // The hold is the touch itself, not a wait for something.
    if (restMs > 0)
        QTest::qWait(restMs);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, centreOf(setting), 10);
    QTRY_VERIFY(opened->isVisible());

    auto *keyboard = qobject_cast<KeyBoardScreen *>(opened);
    QVirtualKeyboard *keys = keyboard ? keyboard->keyboard() : window()->getPasswordWidget()->keyboard();
    QVERIFY(TimerDriver::fire(keys->idleTimer()));
    QTRY_VERIFY(!opened->isVisible());
    // The taps its close by itself guards against are no part of the next case.
    QVERIFY(TimerDriver::fire(keys->tapGuardTimer()));
}

void tst_kvdsystemtouches::questionOpenedUnderARestingFingerTakesNoBounce_data()
{
    QTest::addColumn<bool>("intoTheWait");
    QTest::addColumn<bool>("afterTheLift");
    QTest::newRow("opening under the resting finger") << false << false;
    QTest::newRow("opening just after the lift") << false << true;
    QTest::newRow("put into Restore Setup's wait under the resting finger") << true << false;
}

// A finger rests where the TVG question's Yes will stand: on the Diagnostics
// page, or on Restore Setup's wait for a list the box never sends. The box
// asks, or turns the auto functions on, and the question opens over the
// finger, just after its lift, or takes the wait's place under it. The
// lift, and a second touch 200 ms after it on the same spot, answer
// nothing; a tap 900 ms after the lift answers Yes, and TVG 65 % goes for
// both transducers.
void tst_kvdsystemtouches::questionOpenedUnderARestingFingerTakesNoBounce()
{
    QFETCH(bool, intoTheWait);
    QFETCH(bool, afterTheLift);

    MessageCapture quiet;
    QTimer *guard = window()->getPanelCloseGuard()->guardTimer();
    const int guardMs = guard->interval();
    // Only the touch panel's times say what is a bounce, however long the box takes.
    guard->setInterval(3600000);
    auto *restore = child<QPushButton>(QStringLiteral("SetupRestore_btn"));
    QVERIFY(showPageOf(intoTheWait ? static_cast<QWidget *>(restore)
                                   : child<QWidget>(QStringLiteral("es_diagnostics_setup"))));
    ESTransducerSelectSetup *transducers = setupRoot()->getSetupSetup()->getTransducerSelectSetup();
    transducers->getTransducerSetup1()->setTvgPercentage(50);
    transducers->getTransducerSetup2()->setTvgPercentage(50);
    // Where its Yes stands.
    QObject asker;
    QVERIFY(box()->ask(&asker, TvgQuestion, QStringLiteral("q"), 0, {}));
    auto *yes = box()->findChild<QPushButton *>(QStringLiteral("ok_btn"));
    const QPoint at = centreOf(yes);
    box()->withdraw(&asker);
    QVERIFY(!box()->isVisible());
    auto *setups = window()->findChild<ESSetupSetupScreen *>();
    if (intoTheWait) {
        for (QWidget *up = restore->parentWidget(); up; up = up->parentWidget()) {
            if (auto *scroll = qobject_cast<QScrollArea *>(up)) {
                scroll->ensureWidgetVisible(restore);
                break;
            }
        }
        // The box never sends its list.
        m_peer->setAppliesTexts(false);
        PanelTouches::tap(restore);
        QVERIFY(box()->isVisible());
        QCOMPARE(boxText(), ESSetupSetupScreen::SetupListWaitingText);
        QVERIFY(!yes->isVisible());
        QVERIFY(box()->isAncestorOf(window()->childAt(at)));
        QVERIFY(m_peer->waitUntilAllAcknowledged());
        m_peer->setAppliesTexts(true);
    }
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);

    QWindow *handle = window()->windowHandle();
    const ulong pressed = 2100000000;
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, pressed);
    if (afterTheLift)
        PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, pressed + 2000);
    if (intoTheWait)
        m_peer->changeSetting(AutoFunctionsPath, QStringLiteral("0"));
    else
        m_peer->sendSettingsText(QStringLiteral("Type_Setup,SingleProperty,ESSetup,OtherSettings,AutoTvgDialog=1"));
    QTRY_VERIFY_WITH_TIMEOUT(box()->isVisible() && boxText() == TvgQuestion, 15000);
    QCOMPARE(window()->childAt(at), yes);
    if (!afterTheLift)
        PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, pressed + 2000);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, pressed + 2200);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, pressed + 2260);
    QVERIFY(box()->isVisible());
    QCOMPARE(sentTexts(sent).filter(QStringLiteral("TvgPercentage=")), QStringList());
    QCOMPARE(sentTexts(sent).filter(QStringLiteral("AutoTvgDialog=0")), QStringList());

    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, pressed + 2900);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, pressed + 2960);
    QVERIFY2(!box()->isVisible(), qPrintable(boxText()));
    QCOMPARE(sentTexts(sent).filter(QStringLiteral("TvgPercentage=65")).size(), 2);
    for (const QString &transducer : {QStringLiteral("TransducerSetup1"), QStringLiteral("TransducerSetup2")}) {
        const QString path = QStringLiteral("ESSetup,SetupSetup,TransducerSelectSetup,%1,TvgPercentage").arg(transducer);
        QTRY_COMPARE_WITH_TIMEOUT(m_peer->appliedValue(path), QStringLiteral("65"), 15000);
    }
    // Every answer of the box's in: none comes to change a later case.
    QTRY_COMPARE_WITH_TIMEOUT(UnconfirmedChanges::instance()->waitingCount(), 0, 15000);
    if (setups->setupListTimer()->isActive()) {
        // The wait given up says so, and is read.
        QVERIFY(TimerDriver::fire(setups->setupListTimer()));
        QTRY_VERIFY(box()->isVisible());
        PanelTouches::tap(box()->findChild<QPushButton *>(QStringLiteral("cancel_btn")));
        QVERIFY(!box()->isVisible());
    }
    if (setupRoot()->getSetupSetup()->getOptionsSetup()->getAutoFunctions() == 0) {
        m_peer->changeSetting(AutoFunctionsPath, QStringLiteral("1"));
        QTRY_COMPARE_WITH_TIMEOUT(setupRoot()->getSetupSetup()->getOptionsSetup()->getAutoFunctions(), 1, 15000);
    }
    QVERIFY(m_peer->waitUntilAllAcknowledged());
    guard->setInterval(guardMs);
}

// The box in standby asks again about TVG for Auto mode: the question stands
// over the cover, and a 2.5 s hold on the cover beside it wakes the panel;
// the box hears the wake, and the question stays over the woken page until
// it is answered.
void tst_kvdsystemtouches::holdBesideTheQuestionOverTheCoverWakes()
{
    MessageCapture quiet;
    ESTransducerSelectSetup *transducers = setupRoot()->getSetupSetup()->getTransducerSelectSetup();
    transducers->getTransducerSetup1()->setTvgPercentage(50);
    transducers->getTransducerSetup2()->setTvgPercentage(50);
    boxSetsStandby(1);
    m_peer->sendSettingsText(QStringLiteral("Type_Setup,SingleProperty,ESSetup,OtherSettings,AutoTvgDialog=1"));
    QTRY_VERIFY_WITH_TIMEOUT(box()->isVisible(), 15000);
    QCOMPARE(boxText(), TvgQuestion);
    QVERIFY(window()->isInStandby());
    // The setup it answers a PAIR with asks as well.
    setBoxSetup(1);

    auto *panel = box()->findChild<QWidget *>(QStringLiteral("dialog_widget"));
    const QPoint beside(panel->mapTo(window(), QPoint(0, 0)).x() / 2, window()->height() / 2);
    const int heard = m_peer->settingsTextsFromUnit().filter(StandbyMode + QLatin1Char('0')).size();
    const int answers = m_peer->settingsTextsFromUnit().filter(QStringLiteral("AutoTvgDialog=0")).size();
    QWindow *handle = window()->windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, beside);
    QVERIFY(window()->standbyHoldTimer() && window()->standbyHoldTimer()->isActive());
    // The box takes the wake as it comes.
    setBoxSetup(0);
    QVERIFY(TimerDriver::fire(window()->standbyHoldTimer()));
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->settingsTextsFromUnit().filter(StandbyMode + QLatin1Char('0')).size(), heard + 1,
                              15000);
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, beside, 500);
    QTRY_VERIFY_WITH_TIMEOUT(!window()->isInStandby(), 15000);
    QVERIFY(box()->isVisible());
    QCOMPARE(boxText(), TvgQuestion);
    // Nobody answered it yet.
    QCOMPARE(m_peer->settingsTextsFromUnit().filter(QStringLiteral("AutoTvgDialog=0")).size(), answers);

    PanelTouches::tap(box()->findChild<QPushButton *>(QStringLiteral("cancel_btn")));
    QVERIFY(!box()->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->settingsTextsFromUnit().filter(QStringLiteral("AutoTvgDialog=0")).size(),
                              answers + 1, 15000);
}

// STANDBY of the setup menu held 4 s: at 1 s the box goes to standby from
// another panel, its cover coming over the finger, and at 2.5 s another panel
// wakes it. The cover took the finger's touch: the lift sends nothing, and
// the box stays awake.
void tst_kvdsystemtouches::standbyHeldThroughACoverThatCameAndWentSendsNothing()
{
    MessageCapture quiet;
    auto *standby = child<QPushButton>(QStringLiteral("system_standby_btn"));
    QVERIFY(showPageOf(standby));
    const QPoint at = centreOf(standby);
    QCOMPARE(window()->childAt(at), standby);
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    const int heard = m_peer->settingsTextsFromUnit().filter(QStringLiteral("SystemInNormalOrStandbyMode")).size();

    QWindow *handle = window()->windowHandle();
    const ulong pressed = 2000000000;
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, pressed);
    boxSetsStandby(1);
    QVERIFY(window()->childAt(at) != standby);
    boxSetsStandby(0);
    QTRY_COMPARE(window()->childAt(at), standby);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, pressed + 4000);

    QCOMPARE(sentTexts(sent).filter(QStringLiteral("SystemInNormalOrStandbyMode")), QStringList());
    QVERIFY(m_peer->waitUntilAllAcknowledged());
    QCOMPARE(m_peer->settingsTextsFromUnit().filter(QStringLiteral("SystemInNormalOrStandbyMode")).size(), heard);
    QVERIFY(!window()->isInStandby());
}

void tst_kvdsystemtouches::entryLeftOpenOnTheLivePageGoesAtTheReturn_data()
{
    QTest::addColumn<QString>("opened");
    QTest::newRow("the title's frequency chooser, held open") << "transducer_button";
    QTest::newRow("TVG's number entry, tapped open") << "TVG";
}

// On the live page the title's transducer button held opens the frequency
// chooser, or TVG tapped its number entry, and the operator turns to Gain:
// its taps land on the ground around what was left open, do nothing, and
// keep it no longer. It goes at the return to the live page, as its Cancel
// would: nothing is sent, and the page takes taps again.
void tst_kvdsystemtouches::entryLeftOpenOnTheLivePageGoesAtTheReturn()
{
    QFETCH(QString, opened);

    MessageCapture quiet;
    RuntimeScreenButton *gain = pageAButton(QStringLiteral("Gain"));
    QVERIFY(showPageOf(gain));
    window()->getRuntimeScreens()->showBottomAndSideInfo();
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    QWidget *entry = nullptr;
    if (opened == QLatin1String("transducer_button")) {
        const QPoint at = centreOf(child<QPushButton>(opened));
        const RowsHold hold(SetupEnumInterface::getInstance()->longPressTimer());
        QTest::mousePress(window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        QVERIFY(TimerDriver::fire(hold.timer()));
        QTest::mouseRelease(window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at, 300);
        entry = window()->getSetupLongPressMenu();
        QCOMPARE(window()->getSetupLongPressMenu()->title(), QStringLiteral("Select value for Frequency Fwd:"));
    } else {
        PanelTouches::tap(pageAButton(opened));
        entry = window()->getKeyBoardScreen();
    }
    QVERIFY(entry->isVisible());
    QCOMPARE(window()->childAt(centreOf(gain->upButton())), entry);

    // The 120 s, made short.
    QTimer *inactivity = window()->inactivityTimer();
    QVERIFY(inactivity->isActive());
    const int period = inactivity->interval();
    const auto periodBack = qScopeGuard([inactivity, period] { inactivity->setInterval(period); });
    inactivity->setInterval(400);
    QElapsedTimer tapping;
    tapping.start();
    while (entry->isVisible() && tapping.elapsed() < 5000) {
        PanelTouches::tap(gain->upButton());
        QTest::qWait(50);
    }
    QVERIFY(!entry->isVisible());
    QVERIFY(window()->getRuntimeScreens()->isVisible());
    QCOMPARE(sentTexts(sent).filter(QStringLiteral("TransducerSetup1,")), QStringList());
    QVERIFY(!inactivity->isActive());
    QCOMPARE(window()->childAt(centreOf(gain->upButton())), gain->upButton());
}

RuntimeScreenButton *tst_kvdsystemtouches::pageAButton(const QString &caption) const
{
    const QList<RuntimeScreenButton *> buttons = window()->getRuntimeScreens()->findChildren<RuntimeScreenButton *>();
    for (RuntimeScreenButton *button : buttons) {
        if (button->objectName().contains(QLatin1String("_RuntimeScreenSetupA_")) && button->name().startsWith(caption))
            return button;
    }
    return nullptr;
}

void tst_kvdsystemtouches::runtimeArrowActsAtItsLiftAsATapWouldThen_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("setting");
    // Its value as pressed, as the box sets it.
    QTest::addColumn<QString>("from");
    // What the box changes under the finger: a path, "=", its value; empty: nothing.
    QTest::addColumn<QString>("boxSets");
    QTest::addColumn<bool>("held");
    // The value the lift sends; empty: none.
    QTest::addColumn<QString>("sent");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("asks");

    const QString autoOn = AutoFunctionsPath + QStringLiteral("=0");
    const QString feet = OptionsPath + QStringLiteral("ScalesDepth=1");
    QTest::newRow("Gain tapped: sent once, shown, nothing said")
        << "Gain" << "CombinedGain" << "2" << "" << false << "3" << "4" << false;
    QTest::newRow("Gain held as the box turns the auto functions on: asks, sends nothing")
        << "Gain" << "CombinedGain" << "2" << autoOn << false << "" << "3" << true;
    QTest::newRow("Gain held past its chooser's time as the box turns the auto functions on: asks, no chooser")
        << "Gain" << "CombinedGain" << "2" << autoOn << true << "" << "3" << true;
    QTest::newRow("Range tapped at 100 m: 50 m sent once, shown, nothing said")
        << "Range" << "Range" << "4" << "" << false << "3" << "50 m" << false;
    QTest::newRow("Range held at 100 m as the box sets 10 m: sends nothing")
        << "Range" << "Range" << "4" << TransducerPath + QStringLiteral("Range=1") << false << "" << "10 m" << false;
    QTest::newRow("Range held at 100 m as another panel turns the depth unit to feet: 50 m sent, shown in feet")
        << "Range" << "Range" << "4" << feet << false << "3" << "150 ft" << false;
}

// An up arrow of page A held while the box changes the auto functions or
// the value itself: at the lift, or as its hold runs out, the unit asks
// about the auto functions as a tap asks, and sends no step from a value
// the box set under the finger; with nothing changed, the tap is sent
// once, shown and confirmed without a word.
void tst_kvdsystemtouches::runtimeArrowActsAtItsLiftAsATapWouldThen()
{
    QFETCH(QString, caption);
    QFETCH(QString, setting);
    QFETCH(QString, from);
    QFETCH(QString, boxSets);
    QFETCH(bool, held);
    QFETCH(QString, sent);
    QFETCH(QString, shown);
    QFETCH(bool, asks);

    MessageCapture quiet;
    ESOptionsSetup *options = setupRoot()->getSetupSetup()->getOptionsSetup();
    EsTransducerSetup *transducer = setupRoot()->getSetupSetup()->getTransducerSelectSetup()->getTransducerSetup1();
    // TVG at its Auto value: the auto functions coming on ask nothing of their own.
    setupRoot()->getSetupSetup()->getTransducerSelectSetup()->getTransducerSetup2()->setTvgPercentage(65);
    transducer->setTvgPercentage(65);
    m_peer->setCompleteSetup(setupRoot()->serialize());
    const QString path = TransducerPath + setting;
    const QByteArray name = setting.toLatin1();
    m_peer->changeSetting(path, from);
    QTRY_COMPARE_WITH_TIMEOUT(transducer->property(name.constData()).toString(), from, 15000);
    QVERIFY(m_peer->waitUntilAllAcknowledged());

    RuntimeScreenButton *button = pageAButton(caption);
    QVERIFY(button);
    QVERIFY(showPageOf(button));
    window()->getRuntimeScreens()->showBottomAndSideInfo();
    QVERIFY(button->upButton()->isVisible());
    const QPoint at = centreOf(button->upButton());
    QCOMPARE(window()->childAt(at), button->upButton());
    const QString order = QStringLiteral("Type_Setup,SingleProperty,") + path + QLatin1Char('=');
    const int heard = m_peer->settingsTextsFromUnit().filter(order).size();
    QSignalSpy handedOut(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);

    const RowsHold hold(longPressTimerOf(button));
    QWindow *handle = window()->windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at);
    if (!boxSets.isEmpty()) {
        const QString changed = boxSets.section(QLatin1Char('='), 0, 0);
        const QString value = boxSets.section(QLatin1Char('='), 1);
        m_peer->changeSetting(changed, value);
        QObject *holder = changed.startsWith(OptionsPath) ? static_cast<QObject *>(options) : transducer;
        QTRY_COMPARE_WITH_TIMEOUT(holder->property(changed.section(QLatin1Char(','), -1).toLatin1().constData()).toString(),
                                  value, 15000);
    }
    if (held)
        QVERIFY(TimerDriver::fire(hold.timer()));
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at, 300);

    const QStringList ordered = sentTexts(handedOut).filter(order);
    QCOMPARE(box()->isVisible(), asks);
    QVERIFY(!window()->getSetupLongPressMenu()->isVisible());
    if (sent.isEmpty()) {
        QCOMPARE(ordered, QStringList());
    } else {
        QCOMPARE(ordered.size(), 1);
        QVERIFY2(ordered.first().endsWith(QLatin1Char('=') + sent), qPrintable(ordered.first()));
        QTRY_COMPARE_WITH_TIMEOUT(m_peer->appliedValue(path), sent, 15000);
        QTRY_COMPARE_WITH_TIMEOUT(UnconfirmedChanges::instance()->waitingCount(), 0, 15000);
        QVERIFY2(!box()->isVisible(), qPrintable(boxText()));
    }
    QCOMPARE(button->value().trimmed(), shown);
    if (asks) {
        QCOMPARE(boxText(), QStringLiteral("Do you want to turn off the auto functions?"));
        PanelTouches::tap(box()->findChild<QPushButton *>(QStringLiteral("cancel_btn")));
        QVERIFY(!box()->isVisible());
        QCOMPARE(options->getAutoFunctions(), 0);
    }
    QVERIFY(m_peer->waitUntilAllAcknowledged());
    QCOMPARE(m_peer->settingsTextsFromUnit().filter(order).size(), heard + (sent.isEmpty() ? 0 : 1));
    QCOMPARE(m_peer->heldValue(path), transducer->property(name.constData()).toString());

    if (options->getAutoFunctions() == 0) {
        m_peer->changeSetting(AutoFunctionsPath, QStringLiteral("1"));
        QTRY_COMPARE_WITH_TIMEOUT(options->getAutoFunctions(), 1, 15000);
    }
    if (options->getScalesDepth() != 0) {
        m_peer->changeSetting(OptionsPath + QStringLiteral("ScalesDepth"), QStringLiteral("0"));
        QTRY_COMPARE_WITH_TIMEOUT(options->getScalesDepth(), 0, 15000);
    }
}

void tst_kvdsystemtouches::pressUnderTheStandbyCoverActsOnNothing_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("held");
    QTest::newRow("Gain's up arrow lifted") << "Gain" << false;
    QTest::newRow("Gain's up arrow held past its chooser's time") << "Gain" << true;
    QTest::newRow("page arrow lifted") << "navigate_right_button" << false;
    QTest::newRow("page arrow held past its question's time") << "navigate_right_button" << true;
}

// A finger held on Gain's up arrow or a page arrow of the runtime page as
// the box puts the system in standby: the cover comes over it, and neither
// the lift nor the hold acts on what lies under the cover, as no tap there
// would; the page woken shows what it showed.
void tst_kvdsystemtouches::pressUnderTheStandbyCoverActsOnNothing()
{
    QFETCH(QString, control);
    QFETCH(bool, held);

    MessageCapture quiet;
    const QString gainPath = TransducerPath + QStringLiteral("CombinedGain");
    m_peer->changeSetting(gainPath, QStringLiteral("2"));
    EsTransducerSetup *transducer = setupRoot()->getSetupSetup()->getTransducerSelectSetup()->getTransducerSetup1();
    QTRY_COMPARE_WITH_TIMEOUT(transducer->getCombinedGain(), 2, 15000);
    QVERIFY(m_peer->waitUntilAllAcknowledged());
    RuntimeScreens *screens = window()->getRuntimeScreens();
    QAbstractButton *pressed = nullptr;
    QTimer *holdTimer = nullptr;
    if (control == QLatin1String("Gain")) {
        RuntimeScreenButton *gain = pageAButton(control);
        QVERIFY(gain);
        QVERIFY(showPageOf(gain));
        screens->showBottomAndSideInfo();
        pressed = gain->upButton();
        holdTimer = longPressTimerOf(gain);
    } else {
        pressed = child<QPushButton>(control);
        QVERIFY(showPageOf(pageAButton(QStringLiteral("Gain"))));
        holdTimer = screens->getHoldTimer();
    }
    QVERIFY(pressed && pressed->isVisible());
    QCOMPARE(setupRoot()->getSetupSetup()->getOptionsSetup()->getSwitchChannelBasedOnDepth(), 1);
    auto *pages = screens->findChild<QStackedWidget *>(QStringLiteral("stacked_ES_runtime"));
    const int page = pages->currentIndex();
    const QPoint at = centreOf(pressed);
    QCOMPARE(window()->childAt(at), pressed);
    const RowsHold hold(holdTimer);
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);

    QWindow *handle = window()->windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(holdTimer->isActive());
    boxSetsStandby(1);
    if (held)
        QVERIFY(TimerDriver::fire(holdTimer));
    QVERIFY(!window()->getSetupLongPressMenu()->isVisible());
    QVERIFY2(!box()->isVisible(), qPrintable(boxText()));
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at, 300);

    QVERIFY(!window()->getSetupLongPressMenu()->isVisible());
    QVERIFY2(!box()->isVisible(), qPrintable(boxText()));
    QCOMPARE(sentTexts(sent).filter(QStringLiteral("CombinedGain")), QStringList());
    QCOMPARE(sentTexts(sent).filter(QStringLiteral("SwitchChannelBasedOnDepth")), QStringList());
    boxSetsStandby(0);
    QCOMPARE(transducer->getCombinedGain(), 2);
    QCOMPARE(pages->currentIndex(), page);
    QCOMPARE(setupRoot()->getSetupSetup()->getOptionsSetup()->getSwitchChannelBasedOnDepth(), 1);
}

void tst_kvdsystemtouches::transducerButtonActsOnTheChannelItShows_data()
{
    QTest::addColumn<bool>("turned");
    QTest::addColumn<bool>("held");
    QTest::newRow("tapped: the frequency of channel 1 steps") << false << false;
    QTest::newRow("held: the frequency chooser of channel 1 opens") << false << true;
    QTest::newRow("the box's channel turns the page under the finger: the lift steps neither") << true << false;
    QTest::newRow("the box's channel turns the page under the finger: the hold opens no chooser") << true << true;
}

// The title's transducer button acts as the shown channel's frequency
// button: a tap steps it and a hold opens its chooser; where the box's
// channel turns the page under the finger, the button names the other
// channel, and neither the lift nor the hold acts on either.
void tst_kvdsystemtouches::transducerButtonActsOnTheChannelItShows()
{
    QFETCH(bool, turned);
    QFETCH(bool, held);

    MessageCapture quiet;
    const QString channelPath = QStringLiteral("ESSetup,TestScreenSetup,SensorChannelNumber");
    const QString frequency1 = TransducerPath + QStringLiteral("SensorFrequency");
    auto *pages = window()->getRuntimeScreens()->findChild<QStackedWidget *>(QStringLiteral("stacked_ES_runtime"));
    m_peer->changeSetting(channelPath, QStringLiteral("0"));
    QTRY_COMPARE_WITH_TIMEOUT(pages->currentIndex(), 0, 15000);
    QVERIFY(m_peer->waitUntilAllAcknowledged());
    QVERIFY(showPageOf(pageAButton(QStringLiteral("Gain"))));
    auto *transducer = child<QPushButton>(QStringLiteral("transducer_button"));
    QVERIFY(transducer->isVisible());
    const QPoint at = centreOf(transducer);
    QCOMPARE(window()->childAt(at), transducer);
    const RowsHold hold(SetupEnumInterface::getInstance()->longPressTimer());
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);

    QWindow *handle = window()->windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(hold.timer()->isActive());
    if (turned) {
        m_peer->changeSetting(channelPath, QStringLiteral("1"));
        QTRY_COMPARE_WITH_TIMEOUT(pages->currentIndex(), 1, 15000);
    }
    if (held)
        QVERIFY(TimerDriver::fire(hold.timer()));
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, at, 300);

    SetupLongPressScreen *chooser = window()->getSetupLongPressMenu();
    QCOMPARE(chooser->isVisible(), held && !turned);
    if (chooser->isVisible()) {
        QVERIFY(chooser->findChild<QLabel *>(QStringLiteral("title_label_2"))->text().contains(QLatin1String("Frequency")));
        PanelTouches::tap(chooser->findChild<QPushButton *>(QStringLiteral("cancel_btn_2")));
        QTRY_VERIFY(!chooser->isVisible());
    }
    const QStringList ordered = sentTexts(sent).filter(QStringLiteral("SensorFrequency="));
    if (!turned && !held) {
        QCOMPARE(ordered.size(), 1);
        QVERIFY2(ordered.first().startsWith(QStringLiteral("Type_Setup,SingleProperty,") + frequency1 + QLatin1Char('=')),
                 qPrintable(ordered.first()));
    } else {
        QCOMPARE(ordered, QStringList());
    }
    QVERIFY(m_peer->waitUntilAllAcknowledged());
    m_peer->changeSetting(channelPath, QStringLiteral("0"));
    QTRY_COMPARE_WITH_TIMEOUT(pages->currentIndex(), 0, 15000);
}

void tst_kvdsystemtouches::wrongPasswordsOkHandsNoBounceToTheKeys_data()
{
    // Touches after the tap on Ok, each pressed so many ms after Ok was, as
    // the touch panel times them.
    QTest::addColumn<QList<int>>("after");
    // Where they land: so many pixels right of Ok's edge; 0 for Ok's middle.
    QTest::addColumn<int>("beside");
    // How long the program is too busy to take a touch, just after Ok.
    QTest::addColumn<int>("busyMs");
    // The last of them is the operator's own: it types the key beneath.
    QTest::addColumn<bool>("typed");
    QTest::newRow("double tap, 150 ms apart") << QList<int>{150} << 0 << 0 << false;
    QTest::newRow("triple tap, 150 ms apart") << QList<int>{150, 300} << 0 << 0 << false;
    QTest::newRow("second tap half a finger beside Ok") << QList<int>{150} << PanelCloseGuard::HalfFinger - 4 << 0
                                                        << false;
    QTest::newRow("double tap, the program busy for 0.6 s after Ok") << QList<int>{150} << 0 << 600 << false;
    QTest::newRow("double tap, the program busy until the guard's time is just up") << QList<int>{150} << 0 << 400
                                                                                  << false;
    QTest::newRow("the key beneath Ok tapped 0.8 s after it") << QList<int>{800} << 0 << 0 << true;
    QTest::newRow("the key beneath Ok tapped 0.8 s after it, taken late") << QList<int>{800} << 0 << 600 << true;
}

// The runtime Draft tile asks for the password; a wrong one, and "Wrong
// password!" stands over the keys. Its Ok tapped, and the touches after it:
// a bounce or the second tap of a double tap types nothing into the emptied
// field, however late the program comes to it, so the right password typed
// next logs in and Draft opens its number entry; a tap 0.8 s after Ok is the
// operator's own and types its key.
void tst_kvdsystemtouches::wrongPasswordsOkHandsNoBounceToTheKeys()
{
    QFETCH(QList<int>, after);
    QFETCH(int, beside);
    QFETCH(int, busyMs);
    QFETCH(bool, typed);

    PasswordWidget *password = window()->getPasswordWidget();
    QVirtualKeyboard *keyboard = password->keyboard();
    PanelCloseGuard *guard = window()->getPanelCloseGuard();
    QCOMPARE(guard->guardPeriod(), 400);
    // Only the touch panel's times end the guard, never a busy machine's
    // pause between two touches; unless the pause is the case.
    if (busyMs == 0)
        guard->guardTimer()->setInterval(3600000);
    const auto periodBack = qScopeGuard([guard] { guard->setGuardPeriod(guard->guardPeriod()); });
    RuntimeScreenButton *draft = pageAButton(QStringLiteral("Draft"));
    QVERIFY(draft);
    QVERIFY(showPageOf(draft));
    QVERIFY(!PasswordWidget::isLoggedIn());
    QWindow *handle = window()->windowHandle();
    ulong time = 2200000000;
    const auto tapAt = [handle](const QPoint &at, ulong when) {
        PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, when);
        PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, when + 60);
    };
    const auto key = [keyboard](const QString &text) {
        const QList<QPushButton *> keys = keyboard->alphabeticalKeyboard()->keys();
        // 26 letters, then Shift and Backspace, which show an arrow.
        if (text == QLatin1String("Backspace"))
            return keys.at(27);
        const auto found = std::find_if(keys.cbegin(), keys.cend(), [&text](QPushButton *k) { return k->text() == text; });
        return found == keys.cend() ? nullptr : *found;
    };
    // Each a second after the one before: none is a bounce of another.
    const auto type = [&](const QStringList &texts) {
        for (const QString &text : texts) {
            QPushButton *pressed = key(text);
            QVERIFY2(pressed, qPrintable(text));
            tapAt(centreOf(pressed), time += 1000);
        }
    };
    const QPoint onDraft = centreOf(draft);

    tapAt(onDraft, time);
    QTRY_VERIFY(password->isVisible());
    type({QStringLiteral("w"), QStringLiteral("Enter")});
    QVERIFY(box()->isVisible());
    QCOMPARE(boxText(), QStringLiteral("Wrong password!"));
    auto *ok = box()->findChild<QPushButton *>(QStringLiteral("cancel_btn"));
    const QRect onOk(ok->mapTo(window(), QPoint(0, 0)), ok->size());
    const QPoint at = beside == 0 ? onOk.center() : QPoint(onOk.right() + beside, onOk.center().y());
    QSignalSpy keys(keyboard, &QVirtualKeyboard::keyPressed);

    tapAt(onOk.center(), time += 1000);
    QVERIFY(!box()->isVisible());
    QVERIFY(password->isVisible());
    auto *beneath = qobject_cast<QPushButton *>(window()->childAt(at));
    QVERIFY(beneath && keyboard->isAncestorOf(beneath) && !beneath->text().isEmpty());
    if (busyMs > 0) {
        // The program busy elsewhere; the timers due meanwhile come first.
        QThread::msleep(ulong(busyMs));
        QCoreApplication::processEvents();
    }
    for (int ms : qAsConst(after))
        tapAt(at, time + ulong(ms));
    time += ulong(after.last());
    QCOMPARE(keys.count(), typed ? 1 : 0);
    if (typed) {
        QCOMPARE(keys.first().first().value<KeyEventInfo>().text, beneath->text());
        type({QStringLiteral("Backspace")});
    }
    QCOMPARE(keyboard->text(), QString());

    QStringList right;
    for (const QChar c : Password)
        right << QString(c);
    type(right << QStringLiteral("Enter"));
    QVERIFY(!box()->isVisible());
    QVERIFY(PasswordWidget::isLoggedIn());
    QVERIFY(!password->isVisible());
    KeyBoardScreen *entry = window()->getKeyBoardScreen();
    QVERIFY(!entry->isVisible());
    tapAt(onDraft, time += 1000);
    QTRY_VERIFY(entry->isVisible());
    QCOMPARE(entry->keyboard()->currentLayout(), QStringLiteral("Numerical"));
    entry->keyboard()->cancel();
    QVERIFY(!entry->isVisible());
    QVERIFY(TimerDriver::fire(password->loginTimer()));
    QVERIFY(!PasswordWidget::isLoggedIn());
}

// Alarm Shallow typed and left: the keyboard closes by its time-out and
// says so in a notice over where the keys were, while its own guard against
// a finger on its way to a key still runs. The notice's Ok is taken at once;
// the bounce of that tap reaches nothing the notice uncovers, and a tap
// 0.7 s after it is the operator's own and acts.
void tst_kvdsystemtouches::noticeOfTheKeyboardsCloseHandsNoBounceOn()
{
    PanelCloseGuard *guard = window()->getPanelCloseGuard();
    guard->guardTimer()->setInterval(3600000);
    const auto periodBack = qScopeGuard([guard] { guard->setGuardPeriod(guard->guardPeriod()); });
    KeyBoardScreen *entry = window()->getKeyBoardScreen();
    QVirtualKeyboard *keys = entry->keyboard();
    const int keysGuardMs = keys->tapGuardPeriod();
    // Still guarding at the last tap, however slow the machine.
    keys->setTapGuardPeriod(3600000);
    const auto keysGuardBack = qScopeGuard([keys, keysGuardMs] { keys->setTapGuardPeriod(keysGuardMs); });
    auto *setting = child<QPushButton>(QStringLiteral("es_st_AlarmShallow_AlertSetup_btn_3"));
    QVERIFY(showPageOf(setting));
    PanelTouches::tap(setting);
    QVERIFY(entry->isVisible());
    const auto key = [keys](const QString &text) {
        const QList<QPushButton *> all = keys->numericalKeyboard()->keys();
        const auto found = std::find_if(all.cbegin(), all.cend(), [&text](QPushButton *k) { return k->text() == text; });
        return found == all.cend() ? nullptr : *found;
    };
    QVERIFY(key(QStringLiteral("1")));
    PanelTouches::tap(key(QStringLiteral("1")));
    QVERIFY(TimerDriver::fire(keys->idleTimer()));
    QVERIFY(!entry->isVisible());
    QVERIFY(box()->isVisible());
    QVERIFY2(boxText().startsWith(QStringLiteral("The keyboard closed before Enter.")), qPrintable(boxText()));
    QVERIFY(keys->tapGuardTimer()->isActive());
    auto *ok = box()->findChild<QPushButton *>(QStringLiteral("cancel_btn"));
    const QPoint at = centreOf(ok);

    QWindow *handle = window()->windowHandle();
    const ulong time = 2300000000;
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, time);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, time + 60);
    QVERIFY(!box()->isVisible());
    QWidget *beneath = window()->childAt(at);
    QVERIFY(beneath && window()->getSetupScreens()->isAncestorOf(beneath));
    const PressCounter reached(beneath);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, time + 150);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, time + 210);
    QCOMPARE(reached.presses(), 0);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonPress, time + 700);
    PanelTouches::timedTouch(handle, at, QEvent::MouseButtonRelease, time + 760);
    QCOMPARE(reached.presses(), 1);
    QVERIFY(!box()->isVisible());
    QVERIFY(!entry->isVisible());
}

QTEST_MAIN(tst_kvdsystemtouches)
#include "tst_kvdsystemtouches.moc"
