/*
 * Sets the identity to KVD420 on Linux and then checks how the control-unit setup differs for that
 * product: other names for its network buttons, a shorter display table, and a colour that's
 * copied from page A to page C. One BaseScreen, built in initTestCase(), serves the whole run; the
 * tests share it and have no cleanup between them.
 */
#include "setup/cur550setup.h"

#include "app/systeminformation.h"
#include "devices/dimmingcontroller.h"
#include "instrument/cu_r550_setup.h"
#include "instrument/es_alerts.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esotherlocalsettings.h"
#include "instrument/localdimmingsetup.h"
#include "instrument/localdimmingsetupcontainer.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/setuppropertyinfo.h"
#include "screens/basescreen.h"
#include "support/systeminformationtestseam.h"
#include "support/testworkdir.h"
#include "widgets/informationwidget.h"

#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

// The control-unit setup of the KVD420 on Linux: the network page edits the
// display's own settings, the loop test is the display's, and a preset's
// page C colour follows its page A.
class tst_cur550setup_kvd420 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void displaySettingsInPlaceOfTheJunctionBoxs();
    void loopTestOfTheDisplay();
    void presetPageCFollowsPageA();

private:
    TestWorkDir m_workDir;
    DimmingController m_dimming;
    std::unique_ptr<BaseScreen> m_screen;
    CuR550Setup *m_cu = nullptr;
};

void tst_cur550setup_kvd420::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    // Has to come before the screen is built, because the widgets and their names depend on the
    // product.
    QVERIFY(SystemInformationTestSeam::useIdentity(
        SystemInformationTestSeam::identity(QStringLiteral("CU"), QStringLiteral("LINUX"), QStringLiteral("KVD420"))));
    QVERIFY(SystemInformation::getInstance()->productIsKvd420);
    m_dimming.init();
    m_screen = std::make_unique<BaseScreen>(ESDataClass::getInstance()->esAlerts, &m_dimming);
    m_screen->initializeScreens();
    m_screen->show();
    m_cu = m_screen->findChild<CuR550Setup *>(QStringLiteral("cur550_setup_screens"));
    QVERIFY(m_cu);
}

void tst_cur550setup_kvd420::displaySettingsInPlaceOfTheJunctionBoxs()
{
    QCOMPARE(m_cu->findChild<InformationWidget *>(QStringLiteral("info_widget_network"))->table()->rowCount(), 4);
    auto *display = m_cu->findChild<InformationWidget *>(QStringLiteral("info_widget_display"));
    // Six rows against the nine of the KVD410 on Windows.
    QCOMPARE(display->table()->rowCount(), 6);
    QVERIFY(display->hasPropertyInfo(QStringLiteral("NmeaPort3Status")));

    QCOMPARE(m_cu->findChild<QLabel *>(QStringLiteral("label_SystemName"))->text(), QStringLiteral("Paired SFI"));
    // Null is the wanted result: the button no longer goes by the junction box's name.
    QVERIFY(!m_cu->findChild<QPushButton *>(QStringLiteral("es_st_IP_TH35Setup_btn_s2")));
    for (const char *property : {"IP", "LocalSFI", "PairedSFI", "Group"}) {
        // For "IP" this gives ls_st_IP_DisplaySetup_btn, and the same three parts, ls, IP and
        // DisplaySetup, find the property below.
        const QString name = QStringLiteral("ls_st_%1_DisplaySetup_btn").arg(QLatin1String(property));
        auto *button = m_cu->findChild<QPushButton *>(name);
        QVERIFY2(button, qPrintable(name));
        // Bound by the setup root under the new name.
        SetupPropertyInfo *info = ESDataInfoClass::getInstance()->getSetupPropertyInfo(
            QStringLiteral("ls"), QLatin1String(property), QStringLiteral("DisplaySetup"));
        QVERIFY(info);
        QCOMPARE(button->text(), info->text());
    }
}

void tst_cur550setup_kvd420::loopTestOfTheDisplay()
{
    auto *button = m_cu->findChild<QPushButton *>(QStringLiteral("ls_st_NMEALoopTest_OtherLocalSettings_btn"));
    QVERIFY(button);
    // isEnabled() can be checked without opening the page, since it doesn't depend on visibility.
    QVERIFY(button->isEnabled());
    ESOtherLocalSettings *other = ESDataClass::getInstance()->getESLocalSetup()->getOtherLocalSettings();
    other->setNMEALoopTest(1);
    QVERIFY(!button->isEnabled());
    // Going back to 0 both proves that the button recovers and leaves the shared data at rest.
    other->setNMEALoopTest(0);
    QVERIFY(button->isEnabled());
}

void tst_cur550setup_kvd420::presetPageCFollowsPageA()
{
    LocalDimmingSetup *day = ESDataClass::getInstance()->getESLocalSetup()->getDimmingSetupContainer()->getDayDimmingSetup();
    // Page C starts at another value than the 2 set next, so a leftover 2 can't make the check
    // pass.
    day->setEchogramColorPageC(0);
    day->setEchogramColorPageA(2);
    // Page B takes the value too.
    QCOMPARE(day->getEchogramColorPageB(), 2);
    QCOMPARE(day->getEchogramColorPageC(), 2);
}

QTEST_MAIN(tst_cur550setup_kvd420)
#include "tst_cur550setup_kvd420.moc"
