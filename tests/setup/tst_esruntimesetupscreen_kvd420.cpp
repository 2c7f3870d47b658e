/*
 * Checks the runtime-screen setup page of a two-channel product, where the page buttons A, B and C
 * move the setup stack and the previewed runtime pages together. A test identity is put in place
 * once, before the first window is built, and each test then opens and closes its own fixture. The
 * tests cover the page chosen when the preview opens, the colour bar that follows it, the page
 * that must stay shown for the approved transducer, and the look of a checked button. Echo
 * colours, show-page flags and the theme live in singletons outside the fixture, so tests set what
 * they need first.
 */
#include "setup/esruntimesetupscreen.h"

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
#include "widgets/customcolordefinitions.h"
#include "widgets/themecolorsingleton.h"
#include "support/buttonface.h"
#include "support/paneltouches.h"
#include "support/runtimesetupinmainwindow.h"
#include "support/shownpage.h"
#include "support/systeminformationtestseam.h"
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

QVector<QRgb> palette(int colour)
{
    return ESDataClass::getInstance()->getEchoPalettes()->getColorTable(colour);
}

// The same primary approval that decides which of the pages A and B may not be switched off.
EsTransducerSetup *transducer1()
{
    return ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getTransducerSelectSetup()->getTransducerSetup1();
}

} // namespace

// The runtime-screen setup page of a two-channel control unit: three pages
// with their buttons, readable when checked in every palette, the preview
// following the page chosen.
class tst_esruntimesetupscreen_kvd420 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void previewOpensThePageOfTheRuntimeChannel_data();
    void previewOpensThePageOfTheRuntimeChannel();
    void pageButtonsMoveSetupAndPreview();
    void approvedPrimaryPageStaysShown_data();
    void approvedPrimaryPageStaysShown();
    void checkedPageButtonLabelStandsOut_data();
    void checkedPageButtonLabelStandsOut();

private:

    TestWorkDir m_workDir;
    DimmingController m_dimming;
    RuntimeSetupInMainWindow m_setup;
};

void tst_esruntimesetupscreen_kvd420::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    // Comes before the dimming controller starts and before init() first opens a window, so both
    // begin under the two-channel identity. The check after it confirms that the singleton really
    // reports that product.
    QVERIFY(SystemInformationTestSeam::useIdentity(
        SystemInformationTestSeam::identity(QStringLiteral("CU"), QStringLiteral("WINDOWS"), QStringLiteral("KVD420"))));
    QVERIFY(SystemInformation::getInstance()->productIsKvd420);
    m_dimming.init();
}

void tst_esruntimesetupscreen_kvd420::init()
{
    m_setup.open(&m_dimming);
}

void tst_esruntimesetupscreen_kvd420::cleanup()
{
    m_setup.close();
    // The palette loop leaves the theme singleton on the last palette it tried; this puts it back
    // for the next test.
    ThemeColorSingleton::getInstance()->setCurrentColor(Green);
}

void tst_esruntimesetupscreen_kvd420::previewOpensThePageOfTheRuntimeChannel_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("colour");
    // The channel number is also the index of the setup page. A and B both expect colour 1, as B
    // takes A's, while C expects its own 3.
    QTest::newRow("page A") << 0 << "page_a_btn" << 1;
    QTest::newRow("page B") << 1 << "page_b_btn" << 1;
    QTest::newRow("page C") << 2 << "page_c_btn" << 3;
}

void tst_esruntimesetupscreen_kvd420::previewOpensThePageOfTheRuntimeChannel()
{
    QFETCH(int, channel);
    QFETCH(QString, button);
    QFETCH(int, colour);
    // B follows A's echo colour; C has its own.
    page("A")->setEchoColour(1);
    page("C")->setEchoColour(3);
    QCOMPARE(page("B")->getEchoColour(), 1);

    RuntimeScreens *runtime = m_setup.window->getRuntimeScreens();
    QVERIFY(runtime->isVisible());
    // The channel is chosen on the runtime side before the preview opens, because the opening page
    // has to take it over from there.
    runtime->getRuntimePagesStack()->setCurrentIndex(channel);
    m_setup.openPreview();

    QCOMPARE(runtime->getCurrentChannel(), channel);
    QCOMPARE(m_setup.child<QStackedWidget>("stacked_es_rt_setup")->currentIndex(), channel);
    QVERIFY(m_setup.child<QPushButton>(button.toLatin1().constData())->isChecked());
    QCOMPARE(m_setup.child<ColorBar>("echogram_color_bar")->colorsVector(), palette(colour));
    QCOMPARE(runtime->parentWidget(), m_setup.child("es_rt_holder"));
    QVERIFY(runtime->testAttribute(Qt::WA_TransparentForMouseEvents));
}

void tst_esruntimesetupscreen_kvd420::pageButtonsMoveSetupAndPreview()
{
    page("A")->setEchoColour(1);
    page("C")->setEchoColour(3);
    m_setup.openPreview();
    RuntimeScreens *runtime = m_setup.window->getRuntimeScreens();
    auto *setupPages = m_setup.child<QStackedWidget>("stacked_es_rt_setup");
    auto *bar = m_setup.child<ColorBar>("echogram_color_bar");

    // One click on C has to move both stacks to index 2 and load palette 3 into the bar.
    QTest::mouseClick(m_setup.child<QPushButton>("page_c_btn"), Qt::LeftButton);
    QCOMPARE(setupPages->currentIndex(), 2);
    QCOMPARE(runtime->getRuntimePagesStack()->currentIndex(), 2);
    QCOMPARE(bar->colorsVector(), palette(3));
    // Only the shown page's colour reaches the bar.
    page("A")->setEchoColour(2);
    QCOMPARE(bar->colorsVector(), palette(3));
    page("C")->setEchoColour(0);
    QCOMPARE(bar->colorsVector(), palette(0));

    // B shows palette 2, the colour A was given while C was on show. A change made to a page out
    // of sight is therefore not lost; it appears when a page using it is chosen.
    QTest::mouseClick(m_setup.child<QPushButton>("page_b_btn"), Qt::LeftButton);
    QCOMPARE(setupPages->currentIndex(), 1);
    QCOMPARE(runtime->getRuntimePagesStack()->currentIndex(), 1);
    QCOMPARE(bar->colorsVector(), palette(2));
    page("C")->setEchoColour(1);
    QCOMPARE(bar->colorsVector(), palette(2));

    m_setup.window->getSetupScreens()->getSystemsStack()->setCurrentIndex(0);
    QCOMPARE(runtime->parentWidget(), m_setup.mainStack());
    // The preview ended on B, index 1, yet the runtime screens come back on their first page.
    QCOMPARE(runtime->getRuntimePagesStack()->currentIndex(), 0);
}

void tst_esruntimesetupscreen_kvd420::approvedPrimaryPageStaysShown_data()
{
    QTest::addColumn<int>("approved");
    QTest::addColumn<QString>("kept");
    // The number picks the page that is held: 1 holds page B and 0 holds page A.
    QTest::newRow("transducer 1 not approved: page B") << 1 << "B";
    QTest::newRow("transducer 1 approved: page A") << 0 << "A";
}

void tst_esruntimesetupscreen_kvd420::approvedPrimaryPageStaysShown()
{
    QFETCH(int, approved);
    QFETCH(QString, kept);
    const QString other = kept == QLatin1String("A") ? QStringLiteral("B") : QStringLiteral("A");
    ESRuntimeScreenSetup *keptPage = page(kept.toLatin1().constData());
    // Set to 1 first so that the return to 0 can be observed. With approval 1, for example, B goes
    // from 1 to 0, its button is disabled and A's stays enabled.
    keptPage->setShowPage(1);
    // Attached after the 1 was written; otherwise the spy would record that change too and the
    // loop below would fail on it.
    QSignalSpy shown(keptPage, &ESRuntimeScreenSetup::ShowPageChanged);

    transducer1()->setApprovedPrimary(approved);
    QCOMPARE(keptPage->getShowPage(), 0);
    // The main window's own setup menu holds a second such page, which acts alike.
    QVERIFY(!shown.isEmpty());
    // The number of signals is left open, since more than one page reacts; what matters is that
    // each one carries 0.
    for (const QList<QVariant> &args : shown)
        QCOMPARE(args.at(0).toInt(), 0);
    const QString keptButton = QStringLiteral("ls_st_ShowPage_RuntimeScreenSetup%1_btn").arg(kept);
    const QString otherButton = QStringLiteral("ls_st_ShowPage_RuntimeScreenSetup%1_btn").arg(other);
    // Searched below the fixture's page, because the menu's second page has buttons of the same
    // names.
    QVERIFY(!m_setup.screen->findChild<QPushButton *>(keptButton)->isEnabled());
    QVERIFY(m_setup.screen->findChild<QPushButton *>(otherButton)->isEnabled());
}

void tst_esruntimesetupscreen_kvd420::checkedPageButtonLabelStandsOut_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("tapped");
    // Page A is checked as soon as the page opens, so this row covers the look without a tap.
    QTest::newRow("A as the page opens") << "page_a_btn" << false;
    QTest::newRow("B tapped") << "page_b_btn" << true;
    QTest::newRow("C tapped") << "page_c_btn" << true;
}

// The main window's own page, whose style sheets took the theme rules when
// the window was built.
void tst_esruntimesetupscreen_kvd420::checkedPageButtonLabelStandsOut()
{
    // This local name hides the page() helper, and the loop variable further down hides palette(),
    // so neither helper can be called by its plain name there.
    QFETCH(QString, page);
    QFETCH(bool, tapped);

    // The fixture's own page is put away, since the page measured here is the one in the window's
    // menu.
    m_setup.screen->hide();
    QWidget *themed = m_setup.window->findChild<QWidget *>(QStringLiteral("es_runtime_setup"));
    QVERIFY(showPageOf(themed));
    auto *checked = themed->findChild<QPushButton *>(page);
    QVERIFY(checked && checked->isVisible());
    if (tapped)
        PanelTouches::tap(checked);
    QVERIFY(checked->isChecked());

    // Walks the palettes by number and casts each one to the enum, so the enum values have to run
    // from 0 to paletteCount - 1 without gaps.
    for (int palette = 0; palette < CustomColorDefinitions::paletteCount; ++palette) {
        ThemeColorSingleton::getInstance()->setCurrentColor(enum_ColorPalette(palette));
        const QString where = page + QLatin1Char(' ') + CustomColorDefinitions::getColorName(palette);
        // Grabbed anew in each round, after the theme change, so the image shows the palette under
        // test.
        const ButtonFace face(checked->grab().toImage());
        QCOMPARE(face.fill, CustomColorDefinitions::getColor(palette));
        // The fill is compared exactly, but the label needs just a contrast of 3 to 1 against it,
        // so its colour may differ from palette to palette.
        QVERIFY2(contrastRatio(face.label, face.fill) >= 3.0,
                 qPrintable(where + QStringLiteral(": label ") + face.label.name()));
        QVERIFY2(face.legible() >= 30, qPrintable(where));
    }
}

QTEST_MAIN(tst_esruntimesetupscreen_kvd420)
#include "tst_esruntimesetupscreen_kvd420.moc"
