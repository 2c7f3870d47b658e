/*
 * Builds the setup screens under the KVD420 identity and checks that a junction-box button shows
 * the text of its setting. initTestCase puts the identity in place before a screen exists; the
 * test then finds the button by object name, looks up the same setting through ESDataInfoClass and
 * compares the two.
 */
#include "app/systeminformation.h"
#include "devices/dimmingcontroller.h"
#include "instrument/es_alerts.h"
#include "instrument/esdataclass.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/setuppropertyinfo.h"
#include "screens/basescreen.h"
#include "setup/setupscreens.h"
#include "support/systeminformationtestseam.h"
#include "support/testworkdir.h"

#include <QPushButton>
#include <QtTest>

// The setup root built as another product: the junction-box buttons keep
// their setting names and are bound.
class tst_setupscreens_kvd420 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void junctionBoxButtonsAreBound();

private:
    TestWorkDir m_workDir;
};

void tst_setupscreens_kvd420::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    QVERIFY(SystemInformationTestSeam::useIdentity(
        SystemInformationTestSeam::identity(QStringLiteral("CU"), QStringLiteral("WINDOWS"), QStringLiteral("KVD420"))));
    QVERIFY(SystemInformation::getInstance()->productIsKvd420);
}

void tst_setupscreens_kvd420::junctionBoxButtonsAreBound()
{
    // Declared before the screen, which takes its address, so it is destroyed after the screen.
    DimmingController dimming;
    dimming.init();
    BaseScreen screen(ESDataClass::getInstance()->esAlerts, &dimming);
    screen.initializeScreens();

    auto *ip = screen.getSetupScreens()->findChild<QPushButton *>(QStringLiteral("es_st_IP_TH35Setup_btn_s"));
    // QVERIFY returns from the test function on failure, so a missing button is never dereferenced
    // below.
    QVERIFY(ip);
    SetupPropertyInfo *info = ESDataInfoClass::getInstance()->getSetupPropertyInfo(
        QStringLiteral("es"), QStringLiteral("IP"), QStringLiteral("TH35Setup"));
    QVERIFY(info);
    QCOMPARE(ip->text(), info->text());
    // The comparison above would also pass if both texts were "-/-", so that case is excluded
    // here.
    QVERIFY(ip->text() != QStringLiteral("-/-"));
    QVERIFY(!screen.getSetupScreens()->findChild<QPushButton *>(QStringLiteral("Unused_btn_jb_setup_0")));
}

QTEST_MAIN(tst_setupscreens_kvd420)
#include "tst_setupscreens_kvd420.moc"
