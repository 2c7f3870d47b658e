/*
 * Drives the presets editor through a real BaseScreen, built and destroyed again for each case,
 * and checks the display brightness, theme colours, preset objects and saved files. The settings
 * objects hang from the ESDataClass singleton and outlive the window, so init() puts them back to
 * known values before it builds the next one. Input arrives as DDC sentences, setter calls, clicks
 * or touches. showDimmingPage() turns the page stacks, and that entering and leaving makes the
 * editor take up a preset, save its edits and put the display back.
 */
#include "setup/dimmingsetupscreen.h"

#include "devices/dimmingcontroller.h"
#include "instrument/es_alerts.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esruntimescreensetup.h"
#include "instrument/localdimmingsetup.h"
#include "instrument/localdimmingsetupcontainer.h"
#include "instrument/remotedimmingsetup.h"
#include "nmea/nmeamessage.h"
#include "nmea/sentences/handlerddc.h"
#include "screens/basescreen.h"
#include "setup/colorbar.h"
#include "setup/cur550setup.h"
#include "setup/setupscreens.h"
#include "settings/settingsfilewriter.h"
#include "support/paneltouches.h"
#include "support/receivedsentence.h"
#include "support/testworkdir.h"
#include "widgets/customcolordefinitions.h"
#include "widgets/dimmingshade.h"
#include "widgets/themecolorsingleton.h"

#include <QButtonGroup>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

// The dimming presets editor inside the real main window: remote dimming
// commands through the real DDC handler, the theme, the echo colours of the
// runtime pages, and the saving of the edited preset.
class tst_dimmingsetupscreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formAsAdjusted();
    void ddcWithoutPercentageAppliesThePresetsBrightness_data();
    void ddcWithoutPercentageAppliesThePresetsBrightness();
    void remotePercentageSetsTheSlider_data();
    void remotePercentageSetsTheSlider();
    void firstRemoteColourPresetIsSkipped();
    void labelTellsWhetherTheBrightnessIsThePresets_data();
    void labelTellsWhetherTheBrightnessIsThePresets();
    void editsGoToTheShownPresetAndLeavingRestores();
    void paletteRowPressedIsRowPicked();
    void sliderEditsThePresetOnlyWhileShown();
    void echoColoursFollowBetweenPresetAndRuntimePages();
    void unknownPresetTextChangesNothing();
    void startsShadedAsTheWindowThen_data();
    void startsShadedAsTheWindowThen();
    void leavingWithAPresetUnknownReturnsWhatWasInForce_data();
    void leavingWithAPresetUnknownReturnsWhatWasInForce();

private:
    // Reached through the singleton at each call, so a case sees the same object as the window
    // does, and whatever it changes there stays changed until init() sets it again.
    RemoteDimmingSetup *remote() const { return local()->getDimmingSetup(); }
    ESLocalSetup *local() const { return ESDataClass::getInstance()->getESLocalSetup(); }
    // Looks the preset up by its object name, such as "NightDimmingSetup". A name that matches no
    // child gives null, and the callers use the result unchecked, so the spelling has to be exact.
    LocalDimmingSetup *preset(const QString &name) const
    {
        return local()->getDimmingSetupContainer()->findChild<LocalDimmingSetup *>(name);
    }
    void receiveDdc(const QString &sentence);
    void showDimmingPage(bool shown);
    static QString fileText(const SerializableClass *settings);

    // Members are destroyed in reverse order, so the window goes before the dimming controller
    // whose address it was given, and the work directory goes last.
    TestWorkDir m_workDir;
    DimmingController m_dimming;
    std::unique_ptr<BaseScreen> m_screen;
    std::unique_ptr<HandlerDdc> m_ddc;
    // Found inside m_screen and owned by it, so it is valid just as long as that window lives.
    DimmingSetupScreen *m_editor = nullptr;
};

// Runs once before the first case. What it sets up is shared by all of them, unlike the window,
// which init() makes anew.
void tst_dimmingsetupscreen::initTestCase()
{
    // Each case reads the files it has just saved.
    SettingsFileWriter::instance()->setIntervalMs(0);
    QVERIFY(m_workDir.isValid());
    m_dimming.init();
}

// Runs before every case and every data row. The order counts: settings first, then the window,
// then the lookup of the editor within it.
void tst_dimmingsetupscreen::init()
{
    // Settled before the window exists, so that its first remote change is the test's.
    const struct { const char *name; int brightness, palette, echo; } defaults[] = {
        {"DayDimmingSetup", 205, 4, 0}, {"TwilightDimmingSetup", 129, 2, 1},
        {"NightDimmingSetup", 6, 5, 3}, {"OffDimmingSetup", 1, 5, 3}};
    for (const auto &d : defaults) {
        // The palette number is also the row in the editor's theme list, so Day's 4 is Yellow and
        // Night's 5 is Pale Yellow. The one echo number goes to all three page colours.
        LocalDimmingSetup *p = preset(QLatin1String(d.name));
        p->setBrightness(d.brightness);
        p->setColorPalette(d.palette);
        p->setEchogramColorPageA(d.echo);
        p->setEchogramColorPageB(d.echo);
        p->setEchogramColorPageC(d.echo);
    }
    remote()->setOperationMode(0);
    remote()->setIgnorePercentageInDdc(1);
    // Presets are named by letter here: D for Day, K for Twilight, N for Night and O for Off. Any
    // other text counts as unknown.
    remote()->setDimmingPreset(QStringLiteral("D"));
    remote()->setColorPalette(QStringLiteral("D"));
    // Deliberately not the 80 that Day's brightness of 205 works out to, so a case can tell when
    // the percentage has been derived from the preset.
    remote()->setCurrentBrightnessPercentage(50);
    // Some cases mark the percentage invalid, and that mark would otherwise carry over into the
    // next case.
    remote()->setPropertyValid(QStringLiteral("BrightnessPercentage"), true);
    // Differs from Day's own palette, Yellow, so a theme change that should not have happened
    // shows up as something other than Green.
    ThemeColorSingleton::getInstance()->setCurrentColor(Green);

    m_screen = std::make_unique<BaseScreen>(ESDataClass::getInstance()->esAlerts, &m_dimming);
    m_screen->initializeScreens();
    m_screen->show();
    m_editor = m_screen->findChild<DimmingSetupScreen *>(QStringLiteral("dimming_setup_screen"));
    QVERIFY(m_editor);
    // The cases depend on starting with the editor hidden, because their first
    // showDimmingPage(true) has to be a real entry to the page.
    QVERIFY(!m_editor->isVisible());
    m_ddc = std::make_unique<HandlerDdc>();
}

void tst_dimmingsetupscreen::cleanup()
{
    // The handler goes first, while the window that follows its commands still exists.
    m_ddc.reset();
    m_screen.reset();
    m_editor = nullptr;
}

// Parses the text into a message and gives it to the real handler, so a case covers the way from
// sentence fields to remote settings and on to the window.
void tst_dimmingsetupscreen::receiveDdc(const QString &sentence)
{
    std::unique_ptr<NmeaMessage> message = receivedSentenceText(sentence);
    QVERIFY(message);
    m_ddc->handleReceivedMessage(message.get());
    // Each command opens a hold-off; the next one in a test is a new command.
    const auto timers = m_ddc->findChildren<QTimer *>();
    // Stopping the timers ends the hold-off without waiting for it, as stop() emits no timeout.
    for (QTimer *timer : timers)
        timer->stop();
}

// Turns three nested stacks, since a widget is visible only if all its ancestors are. The outer
// two are set the same way for showing and hiding; the innermost decides.
void tst_dimmingsetupscreen::showDimmingPage(bool shown)
{
    auto *base = m_screen->findChild<QStackedWidget *>(QStringLiteral("stacked_basescreen"));
    auto *cu = m_screen->findChild<CuR550Setup *>(QStringLiteral("cur550_setup_screens"));
    QVERIFY(base && cu);
    base->setCurrentIndex(0);
    m_screen->getSetupScreens()->getSystemsStack()->setCurrentWidget(cu->parentWidget());
    // Index 2 holds the dimming editor. Going to 0 hides it by the same page change that a user
    // leaving would cause.
    cu->getStackedWidget()->setCurrentIndex(shown ? 2 : 0);
    // Proves that the editor really came or went. Without this check a changed page order would
    // make the callers test the wrong state.
    QCOMPARE(m_editor->isVisible(), shown);
}

// Reads the settings file back from disk, so a match proves that the value was written and not
// merely held in memory. This needs the writer interval of 0 set in initTestCase().
QString tst_dimmingsetupscreen::fileText(const SerializableClass *settings)
{
    QFile file(settings->getDirectory() + settings->getFileName());
    // A file that is absent gives an empty text, so the caller's contains() check fails instead of
    // the helper.
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void tst_dimmingsetupscreen::formAsAdjusted()
{
    auto *list = m_editor->findChild<QListWidget *>(QStringLiteral("theme_list"));
    QStringList rows;
    for (int i = 0; i < list->count(); ++i)
        rows << list->item(i)->text();
    // The order is part of the contract, because the row number is stored as the preset's palette.
    // Moving a row would change the meaning of saved settings.
    QCOMPARE(rows, QStringList({"Bright Green", "Green", "Pale Green", "Bright Yellow", "Yellow", "Pale Yellow"}));

    auto *group = m_editor->findChild<QButtonGroup *>(QStringLiteral("preset_btn_group"));
    QStringList order;
    for (QAbstractButton *button : group->buttons())
        order << button->objectName();
    QCOMPARE(order, QStringList({"TwilightDimmingSetup_btn", "NightDimmingSetup_btn", "DayDimmingSetup_btn",
                                 "OffDimmingSetup_btn"}));
    // Day is checked because init() put preset D in force before the window was built.
    QCOMPARE(group->checkedButton()->objectName(), QStringLiteral("DayDimmingSetup_btn"));

    // One colour bar, moved left with its legend; the arrows let touches through.
    QCOMPARE(m_editor->findChild<ColorBar *>(QStringLiteral("Page_A_Color_Bar"))->x(), 40);
    QCOMPARE(m_editor->findChild<QLabel *>(QStringLiteral("label_strength"))->x(), 111);
    QVERIFY(m_editor->findChild<ColorBar *>(QStringLiteral("Page_B_Color_Bar"))->isHidden());
    QVERIFY(m_editor->findChild<QLabel *>(QStringLiteral("label_page_A_echocolor"))->isHidden());
    auto *arrow = m_editor->findChild<QLabel *>(QStringLiteral("arrow_up"));
    QVERIFY(arrow->testAttribute(Qt::WA_TransparentForMouseEvents));

    // The arrow takes the palette colour and keeps its shape.
    ThemeColorSingleton::getInstance()->setPreviewColor(Pale_Yellow);
    // Both images are brought to the same unpremultiplied format, so that alpha and colour can be
    // compared pixel by pixel.
    const QImage tinted = arrow->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage shape = QImage(QStringLiteral(":/Resources/arrow_up")).convertToFormat(QImage::Format_ARGB32);
    // Has to hold before the loops, which use the coordinates of the one image to read the other.
    QCOMPARE(tinted.size(), shape.size());
    const QColor palette = CustomColorDefinitions::getColor(Pale_Yellow);
    int opaque = 0;
    for (int y = 0; y < shape.height(); ++y) {
        for (int x = 0; x < shape.width(); ++x) {
            QCOMPARE(qAlpha(tinted.pixel(x, y)), qAlpha(shape.pixel(x, y)));
            // Colour is compared at fully opaque pixels alone; at the soft edges, blending and
            // rounding may shift it slightly, so there the alpha check has to do.
            if (qAlpha(shape.pixel(x, y)) == 255) {
                ++opaque;
                QCOMPARE(QColor(tinted.pixel(x, y)).rgb(), palette.rgb());
            }
        }
    }
    // Guards against an empty pass: with no opaque pixel, the colour comparison above would never
    // have run.
    QVERIFY(opaque > 0);
}

void tst_dimmingsetupscreen::ddcWithoutPercentageAppliesThePresetsBrightness_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("brightness");
    QTest::addColumn<int>("percentage");
    // The percentages fit brightness * 100 / 255 rounded down: 205 gives 80.39 and so 80, 129
    // gives 50.58 and so 50, 6 gives 2, and 1 gives 0.
    QTest::newRow("Day") << "K" << "D" << 205 << 80;
    QTest::newRow("Twilight") << "D" << "K" << 129 << 50;
    QTest::newRow("Night") << "D" << "N" << 6 << 2;
    QTest::newRow("Off") << "D" << "O" << 1 << 0;
}

void tst_dimmingsetupscreen::ddcWithoutPercentageAppliesThePresetsBrightness()
{
    QFETCH(QString, before);
    QFETCH(QString, letter);
    QFETCH(int, brightness);
    QFETCH(int, percentage);
    // Starts from another preset, so that the sentence brings a change. The Day row needs K here,
    // as init() has already left D in force.
    remote()->setDimmingPreset(before);

    // arg() fills both %1 places with the letter, while the percentage field between them stays
    // empty: Night becomes "$IIDDC,N,,N,C".
    receiveDdc(QStringLiteral("$IIDDC,%1,,%1,C").arg(letter));

    QCOMPARE(remote()->getDimmingPreset(), letter);
    QCOMPARE(int(m_screen->getBrightness()), brightness);
    QCOMPARE(remote()->getCurrentBrightnessPercentage(), percentage);
    // A remote value is the display's, never the edited preset's.
    QCOMPARE(preset(QStringLiteral("DayDimmingSetup"))->getBrightness(), 205);
}

void tst_dimmingsetupscreen::remotePercentageSetsTheSlider_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("raw");
    // The raw values fit percent * 256 / 100 rounded down: 99 gives 253.44 and so 253, and 50
    // gives 128.
    QTest::newRow("99 %") << 99 << 253;
    QTest::newRow("50 %") << 50 << 128;
}

void tst_dimmingsetupscreen::remotePercentageSetsTheSlider()
{
    QFETCH(int, percent);
    QFETCH(int, raw);
    // Moves the percentage away from the one about to arrive, so that the sentence is a change in
    // both rows: 50 before 99, but 10 before 50.
    remote()->setBrightnessPercentage(percent == 50 ? 10 : 50);

    receiveDdc(QStringLiteral("$IIDDC,D,%1,D,C").arg(percent));

    QCOMPARE(m_editor->findChild<QSlider *>(QStringLiteral("brightness_slider"))->value(), raw);
    QCOMPARE(int(m_screen->getBrightness()), raw);
    QCOMPARE(remote()->getCurrentBrightnessPercentage(), percent);
    QCOMPARE(preset(QStringLiteral("DayDimmingSetup"))->getBrightness(), 205);
}

void tst_dimmingsetupscreen::firstRemoteColourPresetIsSkipped()
{
    ThemeColorSingleton *theme = ThemeColorSingleton::getInstance();
    // The first change after the window is built leaves the theme at the Green from init(),
    // although Twilight's palette is 2.
    remote()->setColorPalette(QStringLiteral("K"));
    QCOMPARE(theme->currentColor(), int(Green));

    // The second change is followed: Night's palette 5 becomes both the current and the preview
    // colour.
    remote()->setColorPalette(QStringLiteral("N"));
    QCOMPARE(theme->currentColor(), int(Pale_Yellow));
    QCOMPARE(theme->previewColor(), int(Pale_Yellow));

    // While the page is shown the editor's preview is left alone.
    showDimmingPage(true);
    remote()->setColorPalette(QStringLiteral("K"));
    QCOMPARE(theme->currentColor(), int(Pale_Yellow));
}

void tst_dimmingsetupscreen::labelTellsWhetherTheBrightnessIsThePresets_data()
{
    QTest::addColumn<int>("dayBrightness");
    QTest::newRow("Day at 205") << 205;
    // 255 would be 100 %, which is capped at 99, and 99 % taken back to raw is 253. The label must
    // still say "(Default)" for a preset at 255.
    QTest::newRow("Day at 255, percent capped at 99") << 255;
}

void tst_dimmingsetupscreen::labelTellsWhetherTheBrightnessIsThePresets()
{
    QFETCH(int, dayBrightness);
    preset(QStringLiteral("DayDimmingSetup"))->setBrightness(dayBrightness);
    QSignalSpy label(m_editor, &DimmingSetupScreen::dimmingAdjustedOrDefaultChanged);
    QSignalSpy tab(m_editor, &DimmingSetupScreen::currentTabChanged);
    // Goes by way of 40, so that the 50 after it counts as a change from what init() left.
    remote()->setBrightnessPercentage(40);
    remote()->setBrightnessPercentage(50);
    QCOMPARE(int(m_screen->getBrightness()), 128);

    showDimmingPage(true);
    // The display stood at 128 on entry, which is not the preset's brightness, hence "(Adjusted)".
    QCOMPARE(label.takeLast().at(0).toString(), QStringLiteral("(Adjusted)"));
    QCOMPARE(tab.takeLast().at(0).toString(), QStringLiteral("D"));
    // Entering the page shows the preset as it would look, so the display moves from 128 to the
    // preset's own value.
    QCOMPARE(int(m_screen->getBrightness()), dayBrightness);

    showDimmingPage(false);
    // Leaving put Day's brightness in force, so the second entry finds display and preset in
    // agreement.
    showDimmingPage(true);
    QCOMPARE(label.takeLast().at(0).toString(), QStringLiteral("(Default)"));
}

void tst_dimmingsetupscreen::editsGoToTheShownPresetAndLeavingRestores()
{
    ThemeColorSingleton *theme = ThemeColorSingleton::getInstance();
    // Brings the theme in line with Day's palette, so that the value expected after leaving is the
    // one in force on entry.
    theme->setCurrentColor(Yellow);
    showDimmingPage(true);
    auto *night = m_editor->findChild<QPushButton *>(QStringLiteral("NightDimmingSetup_btn"));
    QSignalSpy tab(m_editor, &DimmingSetupScreen::currentTabChanged);
    QTest::mouseClick(night, Qt::LeftButton);
    QCOMPARE(tab.takeLast().at(0).toString(), QStringLiteral("N"));
    QCOMPARE(m_editor->editedPreset(), preset(QStringLiteral("NightDimmingSetup")));
    QCOMPARE(int(m_screen->getBrightness()), 6);

    auto *list = m_editor->findChild<QListWidget *>(QStringLiteral("theme_list"));
    // Choosing Night also moves the list to that preset's palette, row 5.
    QCOMPARE(list->currentRow(), 5);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCOMPARE(preset(QStringLiteral("NightDimmingSetup"))->getColorPalette(), 1);
    QCOMPARE(theme->previewColor(), 1);
    // Picking a row changes the preview and the edited preset, but the theme colour in force
    // waits.
    QCOMPARE(theme->currentColor(), int(Yellow));

    showDimmingPage(false);
    // Back to the presets in force: Day's palette and brightness.
    QCOMPARE(theme->currentColor(), int(Yellow));
    QCOMPARE(theme->previewColor(), int(Yellow));
    QCOMPARE(int(m_screen->getBrightness()), 205);
    // Worked out from Day's 205 on leaving, in place of the 50 set by init().
    QCOMPARE(remote()->getCurrentBrightnessPercentage(), 80);
    QVERIFY(fileText(preset(QStringLiteral("NightDimmingSetup"))).contains(QStringLiteral("ColorPalette=1")));
    // Outside the page no preset is being edited, which is why later slider moves cannot reach
    // one.
    QCOMPARE(m_editor->editedPreset(), nullptr);
}

// The palette list of the panel: the row pressed and lifted on is the
// preset's palette however long it was held; a drag picks nothing.
void tst_dimmingsetupscreen::paletteRowPressedIsRowPicked()
{
    showDimmingPage(true);
    QTest::mouseClick(m_editor->findChild<QPushButton *>(QStringLiteral("NightDimmingSetup_btn")), Qt::LeftButton);
    LocalDimmingSetup *night = preset(QStringLiteral("NightDimmingSetup"));
    auto *list = m_editor->findChild<QListWidget *>(QStringLiteral("theme_list"));
    QCOMPARE(list->currentRow(), 5);
    // Row 1 is held for a long time and row 2 below is let go at once; both must pick the row.
    PanelTouches::pressRow(list, 1, 600);
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(night->getColorPalette(), 1);
    PanelTouches::pressRow(list, 2, 0);
    QCOMPARE(night->getColorPalette(), 2);
    // Not even for a moment while the finger rests before it drags.
    QSignalSpy picks(list->selectionModel(), &QItemSelectionModel::currentChanged);
    PanelTouches::dragFromRow(list, 4, 300);
    // The spy catches a pick that is made and then undone, which the row comparison below would
    // miss.
    QCOMPARE(picks.count(), 0);
    QCOMPARE(list->currentRow(), 2);
    QCOMPARE(night->getColorPalette(), 2);
    QCOMPARE(ThemeColorSingleton::getInstance()->previewColor(), 2);
}

void tst_dimmingsetupscreen::sliderEditsThePresetOnlyWhileShown()
{
    auto *slider = m_editor->findChild<QSlider *>(QStringLiteral("brightness_slider"));
    showDimmingPage(true);
    slider->setValue(150);
    QCOMPARE(preset(QStringLiteral("DayDimmingSetup"))->getBrightness(), 150);
    QCOMPARE(int(m_screen->getBrightness()), 150);
    // A remote percentage while shown moves the display, not the preset.
    receiveDdc(QStringLiteral("$IIDDC,D,30,D,C"));
    // 30 * 256 / 100 is 76.8, cut to 76.
    QCOMPARE(int(m_screen->getBrightness()), 76);
    QCOMPARE(preset(QStringLiteral("DayDimmingSetup"))->getBrightness(), 150);

    showDimmingPage(false);
    QVERIFY(fileText(preset(QStringLiteral("DayDimmingSetup"))).contains(QStringLiteral("Brightness=150")));
    // The slider still exists while hidden and follows remote values, so its changes must no
    // longer reach the preset, which keeps 150.
    slider->setValue(90);
    QCOMPARE(preset(QStringLiteral("DayDimmingSetup"))->getBrightness(), 150);
}

void tst_dimmingsetupscreen::echoColoursFollowBetweenPresetAndRuntimePages()
{
    LocalDimmingSetup *day = preset(QStringLiteral("DayDimmingSetup"));
    ESRuntimeScreenSetup *pageA = local()->getRuntimeScreenSetupA();
    ESRuntimeScreenSetup *pageB = local()->getRuntimeScreenSetupB();
    day->setEchogramColorPageC(0);

    // Page B follows page A within the preset, while page C keeps the 0 it was given before.
    day->setEchogramColorPageA(2);
    QCOMPARE(day->getEchogramColorPageB(), 2);
    QCOMPARE(day->getEchogramColorPageC(), 0);

    // The operator's colour on runtime page A is remembered by the preset in force.
    pageA->setEchoColour(1);
    QCOMPARE(day->getEchogramColorPageA(), 1);
    QVERIFY(fileText(day).contains(QStringLiteral("EchogramColorPageA=1")));

    // A page A colour written under the guard writes no preset.
    pageA->echoColourFromDimmingPreset = true;
    // With the guard up, the 3 stays on the runtime page and Day keeps the 1 remembered earlier.
    pageA->setEchoColour(3);
    pageA->echoColourFromDimmingPreset = false;
    QCOMPARE(day->getEchogramColorPageA(), 1);

    // A dimming preset in force hands its page A colour to the runtime pages.
    preset(QStringLiteral("NightDimmingSetup"))->setEchogramColorPageA(2);
    remote()->setDimmingPreset(QStringLiteral("N"));
    QCOMPARE(pageA->getEchoColour(), 2);
    QCOMPARE(pageB->getEchoColour(), 2);
    // Handing over Night's colour must not be taken for an operator's choice and written back into
    // Day.
    QCOMPARE(day->getEchogramColorPageA(), 1);
    QCOMPARE(preset(QStringLiteral("NightDimmingSetup"))->getEchogramColorPageA(), 2);
    QVERIFY(fileText(pageA).contains(QStringLiteral("EchoColour=2")));
}

void tst_dimmingsetupscreen::unknownPresetTextChangesNothing()
{
    ESRuntimeScreenSetup *pageA = local()->getRuntimeScreenSetupA();
    pageA->setEchoColour(2);
    // 100 belongs to none of the four presets, so any preset applied by mistake would be noticed.
    m_screen->setBrightness(100, false);
    // Without a valid percentage there is nothing else to derive a brightness from, so the unknown
    // text is tested by itself.
    remote()->setPropertyValid(QStringLiteral("BrightnessPercentage"), false);
    remote()->setDimmingPreset(QStringLiteral("X"));
    QCOMPARE(int(m_screen->getBrightness()), 100);
    QCOMPARE(pageA->getEchoColour(), 2);
    showDimmingPage(true);
    // With no known preset in force, entering the page has none to show, and the display stays as
    // it was.
    QCOMPARE(int(m_screen->getBrightness()), 100);
}

void tst_dimmingsetupscreen::startsShadedAsTheWindowThen_data()
{
    // All columns are text because applyValue() takes values in the form a settings file holds
    // them, out of range ones included.
    QTest::addColumn<QString>("percentage");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<QString>("nightBrightness");
    QTest::newRow("night, 1 %") << "1" << "N" << "6";
    QTest::newRow("night, percentage below its limits") << "-5" << "N" << "6";
    QTest::newRow("night, percentage above its limits") << "250" << "N" << "6";
    QTest::newRow("night, no percentage") << "" << "N" << "6";
    QTest::newRow("night, no percentage, the preset's below its limits") << "" << "N" << "-40";
    QTest::newRow("night, no percentage, the preset's above its limits") << "" << "N" << "900";
    QTest::newRow("no percentage, a preset unknown") << "" << "X" << "6";
}

// The dimming a settings file holds, odd values among them, as a start takes
// it: a window shown before the main window (the interface chooser, its
// list, 'Loading...') is shaded as the main window then is, neither darker,
// where its words would not read, nor lighter.
void tst_dimmingsetupscreen::startsShadedAsTheWindowThen()
{
    QFETCH(QString, percentage);
    QFETCH(QString, letter);
    QFETCH(QString, nightBrightness);
    {
        const SerializableClass::ValueOrigin file(SerializableClass::ValueOrigin::File, QStringLiteral("test"));
        QVERIFY(preset(QStringLiteral("NightDimmingSetup"))->applyValue(QStringLiteral("Brightness"), nightBrightness));
        remote()->applyValue(QStringLiteral("DimmingPreset"), letter);
        remote()->applyValue(QStringLiteral("BrightnessPercentage"), percentage);
    }
    // Taken before the signals below are sent, so it reflects the settings alone and not what the
    // window has made of them.
    const int before = DimmingShade::alphaFor(DimmingSetupScreen::brightnessInForce());

    // As the start puts the settings in force, before the window first shows.
    local()->emitAllPropertyNotifySignals();
    // Sent by hand because the window follows this signal, and values applied as from a file are
    // not relied on to have raised it.
    emit remote()->DimmingPresetChanged(remote()->getDimmingPreset());
    // Compares the resulting shade and not the raw brightness, since the shade is what the user
    // sees.
    QCOMPARE(before, DimmingShade::alphaFor(int(m_screen->getBrightness())));
}

void tst_dimmingsetupscreen::leavingWithAPresetUnknownReturnsWhatWasInForce_data()
{
    QTest::addColumn<QString>("dimming");
    QTest::addColumn<QString>("colours");
    QTest::newRow("dimming preset unknown") << "X" << "N";
    QTest::newRow("colour preset unknown") << "N" << "X";
    QTest::newRow("both unknown") << "X" << "X";
}

// At night, as a settings file naming no known preset left it, the operator
// looks at the Day preset on the page and leaves: the night's brightness and
// palette are in force again, nothing of the day's left over the page.
void tst_dimmingsetupscreen::leavingWithAPresetUnknownReturnsWhatWasInForce()
{
    QFETCH(QString, dimming);
    QFETCH(QString, colours);
    ThemeColorSingleton *theme = ThemeColorSingleton::getInstance();
    remote()->setPropertyValid(QStringLiteral("BrightnessPercentage"), false);
    remote()->setDimmingPreset(dimming);
    // This is the first colour change since the window was built, so the theme does not follow it;
    // the colours are set directly below.
    remote()->setColorPalette(colours);
    m_screen->setBrightness(6, false);
    theme->setPreviewColor(Pale_Yellow);
    theme->setCurrentColor(Pale_Yellow);

    showDimmingPage(true);
    QTest::mouseClick(m_editor->findChild<QPushButton *>(QStringLiteral("DayDimmingSetup_btn")), Qt::LeftButton);
    QCOMPARE(int(m_screen->getBrightness()), 205);
    // Day's palette 4 is previewed. Both values now differ from the night's, so the checks after
    // leaving cannot pass by chance.
    QCOMPARE(theme->previewColor(), int(Yellow));
    showDimmingPage(false);

    // Neither row set offers a complete pair of known presets, so what was in force on entry has
    // to be brought back: 6 and Pale Yellow, not Day's 205 and Yellow.
    QCOMPARE(int(m_screen->getBrightness()), 6);
    QCOMPARE(theme->currentColor(), int(Pale_Yellow));
    QCOMPARE(theme->previewColor(), int(Pale_Yellow));
}

QTEST_MAIN(tst_dimmingsetupscreen)
#include "tst_dimmingsetupscreen.moc"
