/*
 * Opens the runtime-screen setup page of a single-channel product inside a real main window and
 * checks its layout, its preview and its colour bar. The preview borrows the window's own runtime
 * screens, so the tests follow one widget as it moves from the main stack into the page and back.
 * Every test gets a newly opened fixture from init(), which cleanup() closes again, while the work
 * directory and the dimming controller serve the whole run. Settings are reached through the
 * ESDataClass singleton and not through the fixture, so the tests set the values they depend on
 * themselves.
 */
#include "setup/esruntimesetupscreen.h"

#include "app/systeminformation.h"
#include "devices/dimmingcontroller.h"
#include "echogram/echocolourpalettes.h"
#include "instrument/es_alerts.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esruntimescreensetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/estransducersetup.h"
#include "screens/basescreen.h"
#include "screens/runtimescreens.h"
#include "setup/colorbar.h"
#include "setup/setupscreens.h"
#include "support/runtimesetupinmainwindow.h"
#include "support/testworkdir.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

namespace {

ESRuntimeScreenSetup *page(const char *letter)
{
    return ESDataClass::getInstance()->getESLocalSetup()->getRuntimeScreenSetup(QLatin1String(letter));
}

// Expected colours come from the palette object, so a test names just an echo colour index and
// holds no RGB values of its own.
QVector<QRgb> palette(int colour)
{
    return ESDataClass::getInstance()->getEchoPalettes()->getColorTable(colour);
}

} // namespace

// The runtime-screen setup page of the single-channel display, inside the
// real main window with its real runtime screens.
class tst_esruntimesetupscreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formAdaptedToOneChannel();
    void previewTakesAndGivesBackTheRuntimeScreens();
    void colourBarFollowsTheShownPage();
    void transducerApprovalIsNotFollowed();
    void menuOpensThePreviewAndConfigEndsIt();

private:
    // Leaves the page by turning the setup stack to index 0 instead of hiding the page directly. A
    // failing QVERIFY here returns from this helper alone: the failure is recorded, but the
    // calling test runs on.
    void closePreview()
    {
        m_setup.window->getSetupScreens()->getSystemsStack()->setCurrentIndex(0);
        QVERIFY(!m_setup.screen->isVisible());
    }

    // Members are destroyed in reverse order, so the window fixture goes before the dimming
    // controller it was given a pointer to, and the work directory goes last.
    TestWorkDir m_workDir;
    DimmingController m_dimming;
    RuntimeSetupInMainWindow m_setup;
};

void tst_esruntimesetupscreen::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    // The positions and hidden buttons expected below hold for this product alone. QtTest runs no
    // test function once initTestCase() has failed, so a wrong identity stops the run here.
    QVERIFY(SystemInformation::getInstance()->productIsKvd410);
    m_dimming.init();
}

void tst_esruntimesetupscreen::init()
{
    m_setup.open(&m_dimming);
}

void tst_esruntimesetupscreen::cleanup()
{
    // QtTest calls this after a failed test as well, so a preview left open by an early return
    // does not reach the next test.
    m_setup.close();
}

void tst_esruntimesetupscreen::formAdaptedToOneChannel()
{
    // isHidden() reports the button's own state. isVisible() would also be false when merely a
    // parent is not shown, and so would prove nothing.
    for (const char *name : {"page_a_btn", "page_b_btn", "page_c_btn"})
        QVERIFY2(m_setup.child(name)->isHidden(), name);
    // Starting at x 70 with a width of 361, the bar covers x 70 to 430 and so ends short of the
    // "strong" label at x 440.
    QCOMPARE(m_setup.child("echogram_color_bar")->geometry(), QRect(70, 395, 361, 20));
    QCOMPARE(m_setup.child("label_weak")->pos(), QPoint(9, 392));
    QCOMPARE(m_setup.child("label_strength")->pos(), QPoint(190, 370));
    QCOMPARE(m_setup.child("label_strong")->pos(), QPoint(440, 392));
    // The box begins 64 pixels above its parent's top edge, so its first 64 rows are clipped away.
    QCOMPARE(m_setup.child("grpBox_RuntimeScreenSetupA")->pos(), QPoint(0, -64));
    QCOMPARE(m_setup.child("scrollAreaWidgetContents_A")->size(), QSize(271, 1022));
    // Resizing a widget leaves its base size alone, so the two need separate checks.
    QCOMPARE(m_setup.child("scrollAreaWidgetContents_A")->baseSize(), QSize(271, 1022));
    QVERIFY(!m_setup.child("ls_st_BottomBar1_RuntimeScreenSetupA_btn")->isEnabled());
    QVERIFY(m_setup.child("ls_st_BottomBar1_RuntimeScreenSetupB_btn")->isEnabled());
    QCOMPARE(m_setup.child("es_rt_holder")->accessibleDescription(), QStringLiteral("Runtime Setup Screen"));
}

void tst_esruntimesetupscreen::previewTakesAndGivesBackTheRuntimeScreens()
{
    RuntimeScreens *runtime = m_setup.window->getRuntimeScreens();
    // Taken as the starting point, so that the parent checks below prove a move and a return.
    QCOMPARE(runtime->parentWidget(), m_setup.mainStack());

    m_setup.openPreview();
    QCOMPARE(runtime->parentWidget(), m_setup.child("es_rt_holder"));
    QVERIFY(runtime->isInRuntimeSetupPreview());
    QVERIFY(runtime->isVisible());
    // With this attribute, mouse events pass by the runtime screens, so the preview can be seen
    // but not operated.
    QVERIFY(runtime->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(runtime->size(), m_setup.child("es_rt_holder")->size());
    QCOMPARE(runtime->getSystemsStack()->currentIndex(), 0);
    QCOMPARE(m_setup.child<QStackedWidget>("stacked_es_rt_setup")->currentIndex(), 0);
    QVERIFY(m_setup.mainStack()->indexOf(runtime) < 0);

    closePreview();
    QCOMPARE(runtime->parentWidget(), m_setup.mainStack());
    // Having the stack as parent does not make a widget one of its pages; the index shows that it
    // was inserted again.
    QVERIFY(m_setup.mainStack()->indexOf(runtime) >= 0);
    QVERIFY(!runtime->isInRuntimeSetupPreview());
    QVERIFY(!runtime->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(runtime->getRuntimePagesStack()->currentIndex(), 0);
    QCOMPARE(runtime->getSystemsStack()->currentIndex(), 0);

    // The way back to the runtime side works as before.
    m_setup.mainStack()->setCurrentWidget(runtime);
    QVERIFY(runtime->isVisible());
}

void tst_esruntimesetupscreen::colourBarFollowsTheShownPage()
{
    page("A")->setEchoColour(1);
    page("C")->setEchoColour(0);
    auto *bar = m_setup.child<ColorBar>("echogram_color_bar");
    // The bar stays empty until the preview opens, although page A already has a colour.
    QVERIFY(bar->colorsVector().isEmpty());

    m_setup.openPreview();
    QCOMPARE(bar->colorsVector(), palette(1));
    page("A")->setEchoColour(2);
    QCOMPARE(bar->colorsVector(), palette(2));
    // Page A is the one shown, so C's new colour must leave the bar at palette 2.
    page("C")->setEchoColour(3);
    QCOMPARE(bar->colorsVector(), palette(2));

    closePreview();
    // Once the preview is closed the bar no longer follows page A: it keeps palette 2 although A
    // now has 0.
    page("A")->setEchoColour(0);
    QCOMPARE(bar->colorsVector(), palette(2));
}

void tst_esruntimesetupscreen::transducerApprovalIsNotFollowed()
{
    EsTransducerSetup *transducer1 =
        ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getTransducerSelectSetup()->getTransducerSetup1();
    // Starts at 1, the value a page following the approval would have to change to 0.
    page("B")->setShowPage(1);
    transducer1->setApprovedPrimary(1);
    QCOMPARE(page("B")->getShowPage(), 1);
    transducer1->setApprovedPrimary(0);
    page("B")->setShowPage(0);
}

void tst_esruntimesetupscreen::menuOpensThePreviewAndConfigEndsIt()
{
    // The page the main window's own setup menu holds, reached as the operator does.
    RuntimeScreens *runtime = m_setup.window->getRuntimeScreens();
    auto *config = m_setup.window->findChild<QPushButton *>(QStringLiteral("config_button"));
    QTest::mouseClick(config, Qt::LeftButton);
    QTest::mouseClick(m_setup.window->findChild<QPushButton *>(QStringLiteral("es_runtime_setup_btn")), Qt::LeftButton);
    QWidget *menuPage = nullptr;
    // The window holds the fixture's own page as well as the menu's, both of one class, so the
    // search goes by type and passes over the fixture's.
    for (ESRuntimeSetupScreen *candidate : m_setup.window->findChildren<ESRuntimeSetupScreen *>()) {
        if (candidate != m_setup.screen)
            menuPage = candidate;
    }
    QVERIFY(menuPage);
    QVERIFY(menuPage->isVisible());
    // Looked up below the menu's page, because the fixture's page has a holder of the same name.
    QCOMPARE(runtime->parentWidget(), menuPage->findChild<QWidget *>(QStringLiteral("es_rt_holder")));
    QVERIFY(runtime->isVisible());

    // Back to the setup menu gives the runtime screens back; once more shows them.
    QTest::mouseClick(config, Qt::LeftButton);
    QVERIFY(!menuPage->isVisible());
    QCOMPARE(runtime->parentWidget(), m_setup.mainStack());
    QVERIFY(!runtime->isVisible());
    QTest::mouseClick(config, Qt::LeftButton);
    QVERIFY(runtime->isVisible());
    QCOMPARE(m_setup.mainStack()->currentWidget(), runtime);
    QVERIFY(!runtime->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// The .moc include after this has to stay, since the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(tst_esruntimesetupscreen)
#include "tst_esruntimesetupscreen.moc"
