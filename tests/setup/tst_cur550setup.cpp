/*
 * Runs the setup inside a complete BaseScreen and drives it by clicking buttons found by object
 * name, by setting instrument data and by emitting signals. init() builds a new window for each
 * test and brings the setup page to the front, and cleanup() destroys it. The instrument data
 * behind ESDataClass and ESDataInfoClass is shared by the whole process, so a value that a test
 * changes stays for the next one unless init() or the test resets it.
 */
#include "setup/cur550setup.h"

#include "devices/dimmingcontroller.h"
#include "instrument/cu_r550_setup.h"
#include "instrument/es_alerts.h"
#include "instrument/esalertsetup.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/essetup.h"
#include "instrument/localdimmingsetup.h"
#include "instrument/localdimmingsetupcontainer.h"
#include "instrument/remotedimmingsetup.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/setuppropertyinfo.h"
#include "screens/basescreen.h"
#include "setup/dimmingsetupscreen.h"
#include "setup/setupscreens.h"
#include "support/recordingcommandrunner.h"
#include "support/testworkdir.h"
#include "widgets/customdialog.h"
#include "widgets/informationwidget.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

// The control-unit setup of the KVD410 on Windows inside the real main
// window: its tables, its navigation under the config button, the coupling
// to the dimming editor, the alarm SFI mirror, and no calibration.
class tst_cur550setup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tablesAndButtonsOfTheProduct();
    void navigationUnderTheConfigButton_data();
    void navigationUnderTheConfigButton();
    void dimmingEditorChoosesTheColourButtons();
    void dimmingValueLabel();
    void alarmSfiMirror();
    void noCalibrationOnWindows();

private:
    QStackedWidget *stack() const { return m_cu->getStackedWidget(); }

    TestWorkDir m_workDir;
    // Declared before the screen, which is given its address, so it's destroyed after the screen.
    DimmingController m_dimming;
    std::unique_ptr<BaseScreen> m_screen;
    // Owned by the screen's object tree; init() looks it up anew and cleanup() clears it once the
    // screen is gone.
    CuR550Setup *m_cu = nullptr;
};

void tst_cur550setup::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    m_dimming.init();
}

void tst_cur550setup::init()
{
    // These settings outlive the window. Preset "D" is what makes the dimming editor reopen on
    // page_Day, and the 50 is what the value label compares with Day's 80.
    RemoteDimmingSetup *remote = ESDataClass::getInstance()->getESLocalSetup()->getDimmingSetup();
    remote->setDimmingPreset(QStringLiteral("D"));
    remote->setCurrentBrightnessPercentage(50);
    m_screen = std::make_unique<BaseScreen>(ESDataClass::getInstance()->esAlerts, &m_dimming);
    m_screen->initializeScreens();
    m_screen->show();
    m_cu = m_screen->findChild<CuR550Setup *>(QStringLiteral("cur550_setup_screens"));
    QVERIFY(m_cu);
    auto *base = m_screen->findChild<QStackedWidget *>(QStringLiteral("stacked_basescreen"));
    // A widget is visible only if every ancestor is, so both the outer stack and the systems stack
    // have to show the branch that holds m_cu.
    base->setCurrentIndex(0);
    m_screen->getSetupScreens()->getSystemsStack()->setCurrentWidget(m_cu->parentWidget());
    QVERIFY(m_cu->isVisible());
}

void tst_cur550setup::cleanup()
{
    m_screen.reset();
    m_cu = nullptr;
}

void tst_cur550setup::tablesAndButtonsOfTheProduct()
{
    auto *network = m_cu->findChild<InformationWidget *>(QStringLiteral("info_widget_network"));
    auto *display = m_cu->findChild<InformationWidget *>(QStringLiteral("info_widget_display"));
    QCOMPARE(network->table()->rowCount(), 4);
    QCOMPARE(display->table()->rowCount(), 9);
    QVERIFY(display->hasPropertyInfo(QStringLiteral("SoftwareVersion")));

    for (const char *name : {"es_st_IP_TH35Setup_btn_s2", "es_st_LocalSFI_TH35Setup_btn_s2",
                             "es_st_SystemName_TH35Setup_btn_s2", "es_st_Group_TH35Setup_btn_2",
                             "es_st_NMEALoopTest_OtherSettings_btn"})
        QVERIFY2(m_cu->findChild<QPushButton *>(QLatin1String(name)), name);
    QCOMPARE(m_cu->findChild<QLabel *>(QStringLiteral("label_SystemName"))->text(), QStringLiteral("System Name"));
    QVERIFY(!m_cu->findChild<QPushButton *>(QStringLiteral("ls_st_CalibrateTouchScreen_DisplaySetup_btn"))->isEnabled());
    QVERIFY(!m_cu->findChild<QPushButton *>(QStringLiteral("es_st_NMEALoopTest_OtherSettings_btn"))->isEnabled());

    // The binding of the setup root reached the network page's buttons.
    SetupPropertyInfo *ip = ESDataInfoClass::getInstance()->getSetupPropertyInfo(
        QStringLiteral("es"), QStringLiteral("IP"), QStringLiteral("TH35Setup"));
    // Comparing with the property's own text, not a fixed string, shows the binding whatever value
    // is stored.
    QCOMPARE(m_cu->findChild<QPushButton *>(QStringLiteral("es_st_IP_TH35Setup_btn_s2"))->text(), ip->text());

    // The scroll contents show five settings rows and the page A row.
    QWidget *contents = m_cu->findChild<QWidget *>(QStringLiteral("scrollareacontents_dimming_screen"));
    QCOMPARE(contents->height(), 384);
    QCOMPARE(m_cu->findChild<QLabel *>(QStringLiteral("Label_Page_A_EchogramColor_Day"))->text(),
             QStringLiteral("Echogram Color"));
    for (const char *preset : {"Day", "Twilight", "Night", "Off"}) {
        const QString p = QLatin1String(preset);
        // isHidden() is used because the dimming page isn't open: isVisible() would be false for
        // all of these widgets, while isHidden() tells which were hidden on purpose.
        QVERIFY(m_cu->findChild<QWidget *>(QStringLiteral("Label_Page_B_EchogramColor_") + p)->isHidden());
        QVERIFY(m_cu->findChild<QWidget *>(QStringLiteral("ls_st_EchogramColorPageC_") + p
                                           + QStringLiteral("DimmingSetup_btn"))->isHidden());
        QVERIFY(!m_cu->findChild<QWidget *>(QStringLiteral("ls_st_EchogramColorPageA_") + p
                                            + QStringLiteral("DimmingSetup_btn"))->isHidden());
    }
}

void tst_cur550setup::navigationUnderTheConfigButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("page");
    QTest::newRow("screen") << "cu_setup_setup_btn" << "page_cu_setup_setup";
    QTest::newRow("dimming") << "cu_remotedimming_setup_btn" << "page_cu_remotedimming_setup";
    QTest::newRow("network") << "cu_network_setup_btn" << "page_cu_network_setup";
}

void tst_cur550setup::navigationUnderTheConfigButton()
{
    QFETCH(QString, button);
    QFETCH(QString, page);
    QSignalSpy pageChanges(stack(), &QStackedWidget::currentChanged);
    for (int round = 0; round < 2; ++round) {
        QTest::mouseClick(m_cu->findChild<QPushButton *>(button), Qt::LeftButton);
        QCOMPARE(stack()->currentWidget()->objectName(), page);
        // Raises the signal of the main window directly; the setup listens to it while one of its
        // pages is open.
        emit m_screen->configButtonClicked();
        QCOMPARE(stack()->currentIndex(), 0);
    }
    // Twice in, twice out: one connection at a time, and none left on the navigation page.
    QCOMPARE(pageChanges.count(), 4);
    emit m_screen->configButtonClicked();
    QCOMPARE(pageChanges.count(), 4);
    // Page 3 is entered without its button, and the config signal leaves it alone: the way back is
    // set up by the button click, not by the page being shown.
    stack()->setCurrentIndex(3);
    emit m_screen->configButtonClicked();
    QCOMPARE(stack()->currentIndex(), 3);
}

void tst_cur550setup::dimmingEditorChoosesTheColourButtons()
{
    auto *colours = m_cu->findChild<QStackedWidget *>(QStringLiteral("EchoColor_buttons_stacked_widget"));
    auto *editor = m_cu->findChild<DimmingSetupScreen *>(QStringLiteral("dimming_setup_screen"));
    QTest::mouseClick(m_cu->findChild<QPushButton *>(QStringLiteral("cu_remotedimming_setup_btn")), Qt::LeftButton);
    QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("NightDimmingSetup_btn")), Qt::LeftButton);
    QCOMPARE(colours->currentWidget()->objectName(), QStringLiteral("page_Night"));
    // The name in the signal says Day while the editor still has Night selected, and the colour
    // page has to stay, so the name alone doesn't decide.
    emit editor->currentTabChanged(QStringLiteral("DayDimmingSetup"));
    QCOMPARE(colours->currentWidget()->objectName(), QStringLiteral("page_Night"));
    QTest::mouseClick(editor->findChild<QPushButton *>(QStringLiteral("OffDimmingSetup_btn")), Qt::LeftButton);
    QCOMPARE(colours->currentWidget()->objectName(), QStringLiteral("page_Off"));
    emit m_screen->configButtonClicked();
    // Reopened on the preset in force.
    QTest::mouseClick(m_cu->findChild<QPushButton *>(QStringLiteral("cu_remotedimming_setup_btn")), Qt::LeftButton);
    // init() left the preset at "D", so the earlier visits to Night and Off haven't changed what's
    // in force.
    QCOMPARE(colours->currentWidget()->objectName(), QStringLiteral("page_Day"));
}

void tst_cur550setup::dimmingValueLabel()
{
    auto *label = m_cu->findChild<QLabel *>(QStringLiteral("lbl_current_dimming_value"));
    auto *dimmingPage = m_cu->findChild<QPushButton *>(QStringLiteral("cu_remotedimming_setup_btn"));
    // Fresh settings: Day's 205 is 80 %, the recorded percentage 50.
    QTest::mouseClick(dimmingPage, Qt::LeftButton);
    QCOMPARE(label->text(), QStringLiteral("Current Dimming \nValue (Adjusted)"));
    emit m_screen->configButtonClicked();
    // The test sets no value between the two visits, so the change to Default comes from opening
    // and leaving the page.
    QTest::mouseClick(dimmingPage, Qt::LeftButton);
    QCOMPARE(label->text(), QStringLiteral("Current Dimming \nValue (Default)"));
}

void tst_cur550setup::alarmSfiMirror()
{
    auto *mirror = m_cu->findChild<QPushButton *>(QStringLiteral("AlarmSFI_alternative_btn"));
    SetupPropertyInfo *info = ESDataInfoClass::getInstance()->getSetupPropertyInfo(
        QStringLiteral("es"), QStringLiteral("AlarmSFI"), QStringLiteral("AlertSetup"));
    // Both are needed below: the property is the source of the text and its button receives the
    // passed-on click.
    QVERIFY(info && info->button());
    // Raising the signal by hand is enough, so the mirror follows the argument and needs no change
    // in the stored data.
    emit info->valueChanged(QStringLiteral("SD0042"));
    QCOMPARE(mirror->text(), QStringLiteral("SD0042"));

    QTest::mouseClick(m_cu->findChild<QPushButton *>(QStringLiteral("cu_setup_setup_btn")), Qt::LeftButton);
    QSignalSpy pressed(info->button(), &QAbstractButton::pressed);
    QSignalSpy released(info->button(), &QAbstractButton::released);
    QTest::mouseClick(mirror, Qt::LeftButton);
    // Exactly one each: a second press or release would run the action of the real button twice.
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(released.count(), 1);
}

void tst_cur550setup::noCalibrationOnWindows()
{
    // Takes effect by being constructed and is never handed to the screen, so it has to exist
    // before the calibration request.
    RecordingCommandRunner runner;
    CU_R550_Setup *display = ESDataClass::getInstance()->getESLocalSetup()->getDisplaySetup();
    QTest::mouseClick(m_cu->findChild<QPushButton *>(QStringLiteral("cu_setup_setup_btn")), Qt::LeftButton);
    // The same request opens a question on Linux; here nothing may follow, neither a dialog, a
    // started timer nor a command.
    display->setCalibrateTouchScreen(1);
    QVERIFY(!m_screen->getCustomDialog()->hasOpenRequest());
    QVERIFY(m_cu->calibrationStartTimer() && !m_cu->calibrationStartTimer()->isActive());
    QVERIFY(runner.calls.isEmpty());
    // The setting outlives this window, so it goes back to 0.
    display->setCalibrateTouchScreen(0);
}

QTEST_MAIN(tst_cur550setup)
#include "tst_cur550setup.moc"
