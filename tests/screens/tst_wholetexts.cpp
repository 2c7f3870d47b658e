/*
 * Drives the real main window through its runtime pages, setup menu, dialogs and echo scope, and
 * collects a line for each text that TextSweep finds cut or covered. One window serves the whole
 * run: initTestCase() builds it, the tests change settings through the ESDataInfoClass and
 * ESDataClass singletons, and cleanup() brings panels, unit and palette back after each data row.
 * Tests gather their findings in a QStringList and judge it once at the end, so one cut text does
 * not hide the next. reachedPages() and reachedSettings() limit the setup checks to what the menu
 * can open. The openers in panelsReadWhole_data() are function pointers that run only when their
 * row does.
 */
#include "alerts/alarmwidget.h"
#include "alerts/alertstate.h"
#include "devices/dimmingcontroller.h"
#include "diagnostics/echoscopewidget.h"
#include "diagnostics/snrcalibrationsetup.h"
#include "diagnostics/snrcalibrationwidget.h"
#include "echogram/depthmarks.h"
#include "echogram/markclass.h"
#include "echogram/scalelabel.h"
#include "echogram/singlees_transducerruntimewidget.h"
#include "echogram/timemarks.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/es_alerts.h"
#include "instrument/esdataclass.h"
#include "instrument/esruntime.h"
#include "instrument/rangevaluefromenumcalculator.h"
#include "instrument/serializablealertinfo.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/runtimemodelinterface.h"
#include "presentation/setupenuminterface.h"
#include "presentation/setupvalueinterface.h"
#include "presentation/valuepropertyinfo.h"
#include "screens/basescreen.h"
#include "screens/runtimescreens.h"
#include "settings/floatvalidator.h"
#include "settings/intvalidator.h"
#include "settings/unconfirmedchanges.h"
#include "setup/essetupscreens.h"
#include "setup/optionselector.h"
#include "setup/setupscreens.h"
#include "support/alerttable.h"
#include "support/barecentralsystem.h"
#include "support/shownmainwindow.h"
#include "support/shownpage.h"
#include "support/testworkdir.h"
#include "support/textsweep.h"
#include "support/timerdriver.h"
#include "widgets/customcolordefinitions.h"
#include "widgets/customdialog.h"
#include "widgets/informationwidget.h"
#include "widgets/keyboardscreen.h"
#include "widgets/passwordwidget.h"
#include "widgets/qvirtualkeyboard.h"
#include "widgets/runtimescreenbutton.h"
#include "widgets/setuplongpressscreen.h"
#include "widgets/systemresetdialog.h"
#include "widgets/themecolorsingleton.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using Opening = QWidget *(*)(BaseScreen *);

// Widgets the forms hold that no crew ever sees: the three menu buttons the
// arranged menu lays its own over exactly, the diagnostics form's unused
// status label under its pages, and the transceiver hardware row that the
// Acoustics row covers.
bool laidAway(QWidget *widget)
{
    // Names are compared whole, so a renamed widget in the forms drops out of this list without
    // notice and is swept again. cutsShown() hands this function to TextSweep::cuts() as the test
    // for widgets to leave out.
    static const QStringList covered = {
        QStringLiteral("es_aux_setup_btn"), QStringLiteral("es_th35_setup_btn"),
        QStringLiteral("es_logging_setup_btn"), QStringLiteral("status_label"), QStringLiteral("label_main_16"),
        QStringLiteral("es_st_TranscieverHardwareVersion_OptionsSetup_btn_s")};
    return covered.contains(widget->objectName());
}

// A menu entry scrolled into view; whether a finger reaches it there, or a
// button laid over it.
bool reachable(BaseScreen *window, QAbstractButton *entry)
{
    // Without the scroll area the entry is judged where it stands. With it, the entry is first
    // scrolled into view, since childAt() finds nothing for a point outside the window.
    if (auto *menu = window->findChild<QScrollArea *>(QStringLiteral("scAera_es_setup_menu")))
        menu->ensureWidgetVisible(entry, 0, 0);
    // childAt() gives the topmost visible child at the entry's centre. A button laid over that
    // point is returned in its place, the comparison fails, and the callers skip the entry. A
    // child widget of the entry at its centre would have the same effect.
    return entry->isVisible() && window->childAt(entry->mapTo(window, entry->rect().center())) == entry;
}

// Gives null when the names lead to no setting or to one that is not a value setting, as
// qobject_cast turns both into null. The openers pass the result straight to openEditor(), so the
// names given here have to match a value setting.
ValuePropertyInfo *valueInfo(const char *tree, const char *property, const char *object)
{
    return qobject_cast<ValuePropertyInfo *>(ESDataInfoClass::getInstance()->getSetupPropertyInfo(
        QLatin1String(tree), QLatin1String(property), QLatin1String(object)));
}

// From the runtime side through the setup menu, as a crew goes.
void openMenuEntry(BaseScreen *window, const char *entry)
{
    // Starting from the runtime screen makes the short press mean the same each time, whatever
    // page the row before left open. goToRuntimeScreen is called by name through the meta-object,
    // so a change of its name shows at run time and not when building.
    QMetaObject::invokeMethod(window, "goToRuntimeScreen");
    window->configButtonShortPress();
    // The pointer is used unchecked: entry must be the object name of a button in the window, or
    // the test crashes here. click() works without the button being scrolled into view, but does
    // nothing on a disabled one.
    window->findChild<QPushButton *>(QLatin1String(entry))->click();
}

// The echo scope opened from the diagnostics page, its buttons stepped on
// from the display group as many times.
QWidget *openScope(BaseScreen *window, int steps)
{
    openMenuEntry(window, "es_diagnostics_setup_btn");
    window->findChild<QPushButton *>(QStringLiteral("page_scope_btn"))->click();
    // The scope is looked up in the window by type, so the first EchoScopeWidget found is the one
    // stepped and returned. The number of steps picks the button group: the rows below use 0, 2
    // and 3.
    auto *scope = window->findChild<EchoScopeWidget *>();
    for (int i = 0; i < steps; ++i)
        QMetaObject::invokeMethod(scope, "changeShownOptions");
    return scope;
}

// The SNR calibration wizard at the step the junction box reports, the
// results of all four channels and frequencies in, as the junction box
// reports a run that lost the bottom.
template<int Step>
QWidget *openWizardStep(BaseScreen *window)
{
    // Step is a template argument so that each instance, such as openWizardStep<3>, is a plain
    // function that fits the Opening pointer. A lambda that captured the step would not convert to
    // one.
    auto *wizard = window->findChild<SnrCalibrationWidget *>(QStringLiteral("snr_calibration_widget"));
    for (int channel = 1; channel <= 2; ++channel) {
        // Two channels times low and high give four calls: (1, low), (1, high), (2, low), (2,
        // high). They come before the status and before show(), so the results are in place when
        // the wizard appears.
        for (bool low : {true, false})
            wizard->updateResult(channel, low, QStringLiteral("37.0_00.0_U_Bottom.lost"));
    }
    wizard->setCalibrationStatus(Step);
    wizard->show();
    // raise() puts the wizard above its sibling widgets. Shown beneath one of them, its texts
    // would count as covered.
    wizard->raise();
    return wizard;
}

// A value setting at its smallest and at its largest, its source holding
// each in turn, and shown after each; the source ends as it was.
void atEachEnd(PropertyInfo *info, const std::function<void()> &shown)
{
    // info is used before it is checked, so callers must not pass null. An enum setting, or a
    // value setting with no source object, returns without a call to shown(), which lets callers
    // hand over settings of either kind.
    QObject *source = info->sourceObject();
    if (!qobject_cast<ValuePropertyInfo *>(info) || !source)
        return;
    // The validator decides the two values: a whole-number setting that takes 1 to 99 gives the
    // list 1, 99 and so two calls of shown(). With a validator of neither type the list stays
    // empty and shown() is not called.
    QList<QVariant> bounds;
    if (auto *real = dynamic_cast<FloatValidator *>(info->validator()))
        bounds << double(real->minimum()) << double(real->maximum());
    else if (auto *whole = dynamic_cast<IntValidator *>(info->validator()))
        bounds << whole->minimum() << whole->maximum();
    const QByteArray name = info->name().toLatin1();
    // Taken before the first bound is written, and put back after the loop. The writes go to the
    // live source object that the other tests read too, so a bound left behind would carry over
    // into them.
    const QVariant before = source->property(name);
    for (const QVariant &bound : qAsConst(bounds)) {
        source->setProperty(name, bound);
        shown();
    }
    source->setProperty(name, before);
}

} // namespace

// Lets the function pointer travel in a QVariant, which addColumn<Opening>() and QFETCH(Opening,
// open) need. It has to stand outside the unnamed namespace and before the first use of the type
// as a column.
Q_DECLARE_METATYPE(Opening)

// Every text a crew meets on the panel, in the real main window at 800 x 480:
// each label, button and table text whole, within the room its widget gives
// it, and not hidden by any widget laid over it or by the edge of what holds
// it. Screens are reached as a crew reaches them, by the menus, at every
// digital font size and depth unit where values are shown.
class tst_wholetexts : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order declared here: initTestCase() once at the start,
    // cleanup() after each data row, and a slot ending in _data as the source of rows for the test
    // of the same name.
    void initTestCase();
    void cleanup();
    void runtimePagesReadWhole_data();
    void runtimePagesReadWhole();
    void setupPagesReadWhole_data();
    void setupPagesReadWhole();
    void markLabelsStandClearOfTheDepthFigures_data();
    void markLabelsStandClearOfTheDepthFigures();
    void runtimeSetupPreviewReadsWhole_data();
    void runtimeSetupPreviewReadsWhole();
    void everyChoiceAndValueFitsItsButton_data();
    void everyChoiceAndValueFitsItsButton();
    void everyChoiceReadsWholeInItsInformationTable_data();
    void everyChoiceReadsWholeInItsInformationTable();
    void everyValueChooserReadsWhole();
    void everyRuntimeLongPressMenuReadsWhole();
    void panelsReadWhole_data();
    void panelsReadWhole();
    void echoScopeFiguresReadWhole_data();
    void echoScopeFiguresReadWhole();

private:
    // Every text shown in the window now, or only those of one panel.
    QStringList cutsShown(const QString &state, QWidget *within = nullptr);
    // Opens the setup menu, each reachable entry, its tabs and then the pages not yet seen, and
    // returns the cuts found on the way.
    QStringList walkSetupMenu();
    // The setup pages a finger reaches from the menu: those of the menu
    // buttons not laid under others.
    QList<QWidget *> reachedPages();
    // The setting buttons on the pages a crew reaches, with their settings.
    QList<QPair<QPushButton *, SetupPropertyInfo *>> reachedSettings();
    // Takes the index of the depth unit: 0 for metres, 1 for feet, 2 for fathoms, as in the data
    // rows.
    void setUnit(int unit);
    // Both transducers on a range of the unit shown, the deepest for 0,
    // shown at once with the auto functions off.
    void setRange(int unit, double range);
    // Null when the names lead to no setting or to one that is not an enum, so callers check the
    // result before using it.
    EnumPropertyInfo *enumInfo(const char *tree, const char *property, const QString &object) const;

    // Members are destroyed in reverse order: the system, the window, the dimming controller and
    // last the work directory. The window is built with a pointer to m_dimming, which therefore
    // has to be declared before it and outlive it.
    TestWorkDir m_workDir;
    DimmingController m_dimming;
    std::unique_ptr<BaseScreen> m_window;
    std::unique_ptr<BareCentralSystem> m_system;
};

// A QVERIFY that fails here stops Qt Test from running the test functions at all, so the tests can
// use m_window without checking it.
void tst_wholetexts::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    m_dimming.init();
    m_window = showMainWindow(&m_dimming);
    QVERIFY(m_window);
    m_system = std::make_unique<BareCentralSystem>();
    ThemeColorSingleton::getInstance()->setCurrentColor(Green);
}

// Qt Test calls this after a failed row too, where the test function returned early at its
// QVERIFY. State that has to be put back whatever the outcome therefore belongs here and not at
// the end of a test.
void tst_wholetexts::cleanup()
{
    BaseScreen *window = m_window.get();
    // The casts give the entries of the braced list one common type, without which the loop does
    // not compile. Each pointer is used unchecked, so the window has to hold all of these widgets
    // from the start, whether or not the row opened them.
    for (QWidget *panel : {static_cast<QWidget *>(window->getSetupLongPressMenu()),
                           static_cast<QWidget *>(window->getCustomDialog()),
                           static_cast<QWidget *>(window->getKeyBoardScreen()),
                           static_cast<QWidget *>(window->getPasswordWidget()),
                           static_cast<QWidget *>(window->findChild<EchoScopeWidget *>()),
                           window->findChild<QWidget *>(QStringLiteral("test_result_widget")),
                           window->findChild<QWidget *>(QStringLiteral("snr_calibration_widget")),
                           window->findChild<QWidget *>(QStringLiteral("color_theme_screen"))})
        panel->hide();
    // Collected as a list, which may be empty: rows that did not open the system reset dialog need
    // no dialog to exist.
    for (SystemResetDialog *reset : window->findChildren<SystemResetDialog *>())
        reset->hide();
    window->setNoCommunication(false);
    window->hideWarningMessage();
    // Undoes the alert list row, which sets the alerts active. The data signal is emitted after
    // the states are changed, in the same order as that row does it, so that what listens to it
    // reads the new states.
    ESDataClass::getInstance()->esAlerts->setAllAlertsNormal();
    emit ESDataClass::getInstance()->esAlerts->dataReceivedFromCommunication();
    QMetaObject::invokeMethod(window->getAlarmWidget(), "closeClicked");
    setUnit(0);
    ThemeColorSingleton::getInstance()->setCurrentColor(Green);
}

EnumPropertyInfo *tst_wholetexts::enumInfo(const char *tree, const char *property, const QString &object) const
{
    return qobject_cast<EnumPropertyInfo *>(ESDataInfoClass::getInstance()->getSetupPropertyInfo(
        QLatin1String(tree), QLatin1String(property), object));
}

// The QVERIFY leaves only this function. The test is then marked as failed, but its caller carries
// on with the unit as it was.
void tst_wholetexts::setUnit(int unit)
{
    EnumPropertyInfo *scales = enumInfo("es", "ScalesDepth", QStringLiteral("OptionsSetup"));
    QVERIFY(scales);
    scales->setCurrentIndex(unit);
}

// Range 0 takes the last of the selectable texts, so 12 texts give index 11. Another value is
// looked up in the range table of the unit: setRange(2, 510.0) counts index up until the fathom
// table holds 510.
void tst_wholetexts::setRange(int unit, double range)
{
    EnumPropertyInfo *autoFunctions = enumInfo("es", "AutoFunctions", QStringLiteral("OptionsSetup"));
    QVERIFY(autoFunctions);
    // Has to come before the ranges are chosen, so that no automatic function is on while the test
    // relies on them.
    autoFunctions->setCurrentDisplayedValue(QStringLiteral("off"));
    const RangeValueFromEnumCalculator *ranges = RangeValueFromEnumCalculator::getInstance();
    for (const QString &transducer : {QStringLiteral("TransducerSetup1"), QStringLiteral("TransducerSetup2")}) {
        EnumPropertyInfo *choice = enumInfo("es", "Range", transducer);
        QVERIFY(choice);
        int index = choice->selectableTexts().size() - 1;
        if (range > 0) {
            index = 0;
            // The values are compared exactly, so range has to be written as the table holds it. A
            // value not found ends the loop with index equal to rangeCount(), and the check that
            // follows fails instead of choosing a wrong range.
            while (index < ranges->rangeCount(unit) && ranges->getRangeValue(index, unit) != range)
                ++index;
            QVERIFY(index < ranges->rangeCount(unit));
        }
        choice->setCurrentIndex(index);
    }
}

// The state is the description that goes with the cuts found, so it should say how the screen was
// reached. With no panel given, the whole main window is swept.
QStringList tst_wholetexts::cutsShown(const QString &state, QWidget *within)
{
    return TextSweep::cuts(within ? within : m_window.get(), state, laidAway);
}

void tst_wholetexts::runtimePagesReadWhole_data()
{
    // The column types must agree exactly with those in the QFETCH lines, and with the values
    // streamed in. That is why the palette is cast to int and the deepest range is written 0.0 and
    // not 0.
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("unit");
    // The range in the unit shown; 0 for the deepest a crew can choose.
    QTest::addColumn<double>("range");
    QTest::addColumn<int>("palette");
    // The position in each array is the value the row carries: "Very Large" is index 2 of
    // DigitalFontSize and "fm" is index 2 for setUnit(). Names and settings have to keep the same
    // order, or rows run under a wrong name.
    const char *sizes[] = {"Small", "Large", "Very Large", "Extra Large"};
    const char *units[] = {"m", "ft", "fm"};
    for (int size = 0; size < 4; ++size) {
        for (int unit = 0; unit < 3; ++unit)
            QTest::addRow("%s, %s, deepest range", sizes[size], units[unit]) << size << unit << 0.0 << int(Green);
    }
    // Their deepest figure stands on the lower edge.
    QTest::newRow("Extra Large, 510 fm") << 3 << 2 << 510.0 << int(Green);
    QTest::newRow("Extra Large, 410 fm") << 3 << 2 << 410.0 << int(Green);
    // Green is left out because the loop above already has the same case, Extra Large in feet at
    // the deepest range, in Green. The other palettes are tried with that one size and unit only,
    // which keeps the number of rows down.
    for (int palette = 0; palette < CustomColorDefinitions::paletteCount; ++palette) {
        if (palette != Green)
            QTest::addRow("Extra Large, ft, %s", qPrintable(CustomColorDefinitions::getColorName(palette)))
                << 3 << 1 << 0.0 << palette;
    }
}

// Each runtime page with every information item on its side and bottom
// buttons in turn, the longest depths shown.
void tst_wholetexts::runtimePagesReadWhole()
{
    QFETCH(int, fontSize);
    QFETCH(int, unit);
    QFETCH(double, range);
    QFETCH(int, palette);

    BaseScreen *window = m_window.get();
    ThemeColorSingleton::getInstance()->setCurrentColor(enum_ColorPalette(palette));
    setUnit(unit);
    ESRuntime *runtime = ESDataClass::getInstance()->getESRuntime();
    // The six depths are marked valid once, ahead of the rounds. The loop further down writes
    // values to the same six properties, so both lists need the same names.
    for (const char *depth : {"DepthTransducerCh1", "DepthTransducerCh2", "DepthTransducer", "DepthSurface",
                              "DepthKeel", "LOGDepth"})
        runtime->setPropertyValid(QLatin1String(depth), true);
    QMetaObject::invokeMethod(window, "goToRuntimeScreen");
    RuntimeScreens *screens = window->getRuntimeScreens();
    QStackedWidget *pages = screens->getRuntimePagesStack();
    const QStringList letters = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    for (const QString &page : letters) {
        // Each runtime page has a font size of its own, in RuntimeScreenSetupA, B and C. All three
        // are set, since the sweep goes through the whole stack of pages.
        EnumPropertyInfo *size = enumInfo("ls", "DigitalFontSize", QStringLiteral("RuntimeScreenSetup") + page);
        QVERIFY(size);
        size->setCurrentIndex(fontSize);
    }
    setRange(unit, range);
    EnumPropertyInfo *items = enumInfo("ls", "Information1", QStringLiteral("RuntimeScreenSetupA"));
    QVERIFY(items);
    QStringList cuts;
    // Three pages with five information places show 15 items in a round, and the division rounds
    // up. With 32 items, (32 + 14) / 15 gives 3 rounds, enough places for 45 items.
    const int rounds = (items->count() + 14) / 15;
    for (int round = 0; round < rounds; ++round) {
        for (int p = 0; p < letters.size(); ++p) {
            const QString object = QStringLiteral("RuntimeScreenSetup") + letters.at(p);
            for (int n = 1; n <= 5; ++n) {
                EnumPropertyInfo *item = enumInfo("ls", qPrintable(QStringLiteral("Information%1").arg(n)), object);
                QVERIFY(item);
                // Counts on through places, pages and rounds, and wraps at the end of the list.
                // Round 1, page B (p = 1), place 3 gives 15 + 5 + 2 = item 22. With 32 items, the
                // places counted 32 to 44 in the last round show items 0 to 12 again.
                item->setCurrentIndex((round * 15 + p * 5 + n - 1) % item->count());
            }
            for (int n = 2; n <= 3; ++n) {
                EnumPropertyInfo *bar = enumInfo("ls", qPrintable(QStringLiteral("BottomBar%1").arg(n)), object);
                QVERIFY(bar);
                // The same count for the two bottom bars, six places in a round: round 1, page C
                // (p = 2), bar 3 gives 6 + 4 + 1 = item 11. The modulo keeps the index in range
                // where this list is the shorter one.
                bar->setCurrentIndex((round * 6 + p * 2 + n - 2) % bar->count());
            }
        }
        // Four digits with a decimal, three digits, and a negative depth, as the minus sign takes
        // room too. The six depths get the same value, so whichever of them an item shows is tried
        // with each figure.
        for (double depth : {1599.9, 481.5, -99.9}) {
            for (const char *name : {"DepthTransducerCh1", "DepthTransducerCh2", "DepthTransducer", "DepthSurface",
                                     "DepthKeel", "LOGDepth"})
                runtime->setProperty(name, depth);
            for (int page = 0; page < pages->count(); ++page) {
                // The page is changed first and its bottom and side information shown after it,
                // for each depth again, so that the sweep sees the items of the page now in front.
                pages->setCurrentIndex(page);
                screens->showBottomAndSideInfo();
                cuts << cutsShown(QStringLiteral("runtime page %1, depth %2, items %3").arg(page).arg(depth).arg(round));
            }
        }
    }
    // Checked once, after the last page. A check inside the loops would return at the first cut
    // and leave the remaining pages, depths and items of this row untried.
    QVERIFY2(TextSweep::noneCut(cuts), "texts cut, listed above");
}

void tst_wholetexts::setupPagesReadWhole_data()
{
    // These three rows also serve three other tests, whose _data functions call this one. A column
    // or row added here reaches them too.
    QTest::addColumn<int>("unit");
    QTest::newRow("metres") << 0;
    QTest::newRow("feet") << 1;
    QTest::newRow("fathoms") << 2;
}

QStringList tst_wholetexts::walkSetupMenu()
{
    BaseScreen *window = m_window.get();
    // Index 0 of this stack is taken as the menu level. The loops that go back press the config
    // button until it is reached, four times at most, so a screen that does not lead back cannot
    // hang the test.
    QStackedWidget *systems = window->getSetupScreens()->getSystemsStack();
    QStringList cuts;
    QMetaObject::invokeMethod(window, "goToRuntimeScreen");
    window->configButtonShortPress();
    cuts << cutsShown(QStringLiteral("setup menu"));
    // Holds the widgets that were visible at some moment of the walk. Its pointers are only
    // compared, not followed, so a widget deleted later does no harm here.
    QSet<QWidget *> seen;
    const auto noteShown = [&] {
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (w->isVisible())
                seen.insert(w);
        }
    };
    noteShown();
    auto *menu = window->findChild<QButtonGroup *>(QStringLiteral("setup_btngroup"));
    // A QVERIFY cannot stand here, as its bare return does not compile in a function that returns
    // a value. The missing menu is reported as an entry in the list of cuts instead.
    if (!menu)
        return {QStringLiteral("no setup menu")};
    // Matches anywhere in the name, so a group whose object name merely contains "page" counts as
    // tabs. Other button groups are left alone, because clicking their buttons could change
    // settings instead of pages.
    const QRegularExpression tabGroup(QStringLiteral("navigation|page|tab"));
    for (QAbstractButton *entry : menu->buttons()) {
        for (int back = 0; back < 4 && systems->currentIndex() != 0; ++back)
            window->configButtonShortPress();
        // Asked only after going back to the menu, since an entry is not visible while another
        // page covers it.
        if (!reachable(window, entry))
            continue;
        const QString state = entry->text();
        entry->click();
        cuts << cutsShown(state);
        noteShown();
        for (QButtonGroup *tabs : window->findChildren<QButtonGroup *>()) {
            if (!tabGroup.match(tabs->objectName()).hasMatch())
                continue;
            for (QAbstractButton *tab : tabs->buttons()) {
                // The checked tab belongs to the page just swept, so clicking it would repeat that
                // sweep. Groups are searched in the whole window, and the test for visibility
                // drops tabs that belong to pages not open now.
                if (!tab->isVisible() || !tab->isCheckable() || tab->isChecked())
                    continue;
                tab->click();
                cuts << cutsShown(state + QStringLiteral(" > ") + tab->text().simplified());
                noteShown();
            }
        }
    }
    // Pages behind menus of their own, reached through their stacks.
    for (int back = 0; back < 4 && systems->currentIndex() != 0; ++back)
        window->configButtonShortPress();
    // Showing pages can delete and rebuild widgets while this list is being worked through. A
    // QPointer turns null when its widget goes, which the !w test in the loop catches.
    QList<QPointer<QWidget>> rest;
    // Walks the menu a second time and ends at the menu again. Limiting the rest to these pages
    // keeps out texts on pages that no menu entry opens.
    const QList<QWidget *> pages = reachedPages();
    for (QWidget *w : window->getSetupScreens()->findChildren<QWidget *>()) {
        if (std::any_of(pages.cbegin(), pages.cend(), [w](QWidget *page) { return page->isAncestorOf(w); }))
            rest << w;
    }
    for (const QPointer<QWidget> &w : qAsConst(rest)) {
        auto *label = qobject_cast<QLabel *>(w);
        auto *button = qobject_cast<QPushButton *>(w);
        const bool text = (label && !label->text().isEmpty()) || (button && !button->text().isEmpty());
        // The order counts: showPageOf() changes what is on the screen, so it comes last and runs
        // just for a widget with text that was not seen before. After the sweep noteShown() adds
        // the whole page, so ten unseen labels that appear together cost one sweep, not ten.
        if (!w || !text || seen.contains(w) || !showPageOf(w))
            continue;
        cuts << cutsShown(QStringLiteral("page of ") + w->objectName());
        noteShown();
    }
    return cuts;
}

// Clicks through the menu and leaves the window at the menu, so callers must open their own page
// afterwards. The list is not made unique: two entries that open the same page put it in twice.
QList<QWidget *> tst_wholetexts::reachedPages()
{
    BaseScreen *window = m_window.get();
    SetupScreens *setup = window->getSetupScreens();
    QStackedWidget *systems = setup->getSystemsStack();
    QList<QWidget *> pages;
    QMetaObject::invokeMethod(window, "goToRuntimeScreen");
    window->configButtonShortPress();
    auto *menu = window->findChild<QButtonGroup *>(QStringLiteral("setup_btngroup"));
    for (QAbstractButton *entry : menu->buttons()) {
        for (int back = 0; back < 4 && systems->currentIndex() != 0; ++back)
            window->configButtonShortPress();
        if (!reachable(window, entry))
            continue;
        entry->click();
        QWidget *page = systems->currentWidget();
        auto *echoSounder = page->findChild<EsSetupScreens *>();
        // The echo sounder entries share one page of the outer stack, with a stack of its own
        // inside. Taking that outer page would count each inner page as reached, so the current
        // inner page is noted instead.
        pages << (echoSounder ? echoSounder->getSetupStack()->currentWidget() : page);
    }
    for (int back = 0; back < 4 && systems->currentIndex() != 0; ++back)
        window->configButtonShortPress();
    return pages;
}

void tst_wholetexts::setupPagesReadWhole()
{
    QFETCH(int, unit);

    setUnit(unit);
    QStringList cuts = walkSetupMenu();
    // Every page's title in the title bar.
    auto *title = m_window->findChild<QLabel *>(QStringLiteral("title_label_right"));
    QVERIFY(title);
    // The titles are tried directly on the label, without opening the pages, so pages in nested
    // stacks are covered as well. findChildren() descends through the whole tree below the setup
    // screens.
    for (QStackedWidget *stack : m_window->getSetupScreens()->findChildren<QStackedWidget *>()) {
        for (int i = 0; i < stack->count(); ++i) {
            // A page carries its title texts in its accessible name and description. An empty one
            // is skipped, as there is nothing to measure.
            for (const QString &text : {stack->widget(i)->accessibleName(), stack->widget(i)->accessibleDescription()}) {
                if (text.isEmpty())
                    continue;
                title->setText(text);
                cuts << TextSweep::labelCut(title);
            }
        }
    }
    QVERIFY2(TextSweep::noneCut(cuts), "texts cut, listed above");
}

void tst_wholetexts::markLabelsStandClearOfTheDepthFigures_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("range");
    const char *units[] = {"m", "ft", "fm"};
    // These have to be exact values of the range table for each unit, in the order m, ft, fm,
    // because setRange() compares for equality and fails the row otherwise.
    const double shallowest[] = {5.0, 15.0, 2.0};
    for (int unit = 0; unit < 3; ++unit) {
        QTest::addRow("%s, shallowest range", units[unit]) << unit << shallowest[unit];
        QTest::addRow("%s, deepest range", units[unit]) << unit << 0.0;
    }
    QTest::newRow("m, 50 m") << 0 << 50.0;
}

// The newest marks stand at the right edge of the live echogram, where the
// depth scale's figures stand: a mark's plate is never drawn under one, in
// any row from the top to the lowest, whatever the range and its figures;
// and the lowest row stands above the hours and the bars over the lower edge.
void tst_wholetexts::markLabelsStandClearOfTheDepthFigures()
{
    QFETCH(int, unit);
    QFETCH(double, range);

    BaseScreen *window = m_window.get();
    setUnit(unit);
    setRange(unit, range);
    QMetaObject::invokeMethod(window, "goToRuntimeScreen");
    RuntimeScreens *screens = window->getRuntimeScreens();
    screens->getRuntimePagesStack()->setCurrentIndex(0);
    screens->showBottomAndSideInfo();
    SingleES_TransducerRuntimeWidget *echogram = nullptr;
    // The window holds several echograms, and only a visible one is of use. If more than one is
    // visible, the last found is kept.
    for (auto *shown : window->findChildren<SingleES_TransducerRuntimeWidget *>()) {
        if (shown->isVisible())
            echogram = shown;
    }
    QVERIFY(echogram);
    const QString page = QStringLiteral("RuntimeScreenSetupA");
    EnumPropertyInfo *showMarks = enumInfo("ls", "ShowMarks", page);
    EnumPropertyInfo *markType = enumInfo("ls", "MarkTypeToShow", page);
    QVERIFY(showMarks && markType);
    markType->setCurrentDisplayedValue(QStringLiteral("All"));
    // Nothing drawn on the echo-less picture but the marks: without them it
    // is one colour.
    showMarks->setCurrentDisplayedValue(QStringLiteral("None"));
    // Counts the pixels in an area that differ from the one in the lower right corner, taken as
    // the ground colour. That holds as long as no plate covers the corner. The area is first cut
    // to the picture, so one that lies outside it, or has no height, counts 0 and no pixel beyond
    // the edge is read.
    const auto marked = [echogram](const QRect &area) {
        const QImage picture = echogram->picture();
        const QRgb ground = picture.pixel(picture.width() - 1, picture.height() - 1);
        int count = 0;
        const QRect inside = area & picture.rect();
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            for (int x = inside.left(); x <= inside.right(); ++x)
                count += picture.pixel(x, y) != ground ? 1 : 0;
        }
        return count;
    };
    // Repainting happens in the event loop, so the count is polled until it drops to 0. This also
    // proves the starting point: from here on, a pixel that differs comes from a mark.
    QTRY_COMPARE(marked(echogram->rect()), 0);

    // A mark every few seconds, the longest texts among them: one in every
    // row the plates take, each at the right edge.
    MarkClass *marks = ESDataClass::getInstance()->getMarkObject();
    const QStringList texts = {QStringLiteral("Range=3"), QStringLiteral("Deep Water Warning"),
                               QStringLiteral("Manual Mark"), QStringLiteral("Transducer=HXB60220 auto")};
    const QDateTime now = QDateTime::currentDateTime();
    // Fourteen marks, three seconds apart, with the four texts in turn: the last one, n = 13, has
    // text 13 % 4 = 1, "Deep Water Warning", at 39 seconds after now.
    for (int n = 0; n < 14; ++n)
        emit marks->markReceived(-1, texts.at(n % texts.size()), now.addSecs(3 * n), QString());
    // The plates alone, as the marks are queued before it.
    showMarks->setCurrentDisplayedValue(QStringLiteral("Info"));
    // Waits for the plates to be painted. Without it the checks below could run on a picture still
    // empty, and find nothing under the figures for that reason.
    QTRY_VERIFY(marked(echogram->rect()) > 0);

    // None under the hours of the time scale or the bars over the lower edge.
    int floor = echogram->timeMarks()->labelsVisible() ? echogram->timeMarks()->labelTop() : echogram->height();
    // Lowers floor to the top of the highest visible bar that overlaps the echogram. With the
    // hours starting at y 370 and a bar at y 340, floor becomes 340, and plates have to end above
    // that row.
    for (RuntimeScreenButton *bar : window->findChildren<RuntimeScreenButton *>()) {
        // The bar is not a child of the echogram, so its corner is mapped up to the window, their
        // common ancestor, and from there down into echogram coordinates.
        const QRect over(echogram->mapFrom(window, bar->mapTo(window, QPoint(0, 0))), bar->size());
        if (bar->isVisible() && over.intersects(echogram->rect()))
            floor = qMin(floor, over.top());
    }
    QStringList under;
    if (const int drawn = marked(QRect(0, floor, echogram->width(), echogram->height() - floor)))
        under << QStringLiteral("%1 px of plates below y %2").arg(drawn).arg(floor);
    const QList<QLabel *> figures = echogram->depthMarks()->rightLabels();
    // With no figures the loop below would check nothing and the test would pass for want of work.
    QVERIFY(!figures.isEmpty());
    for (QLabel *figure : figures) {
        if (figure->isHidden())
            continue;
        // The cast is unchecked and relies on rightLabels() holding ScaleLabel objects only.
        // inkedRect() is in the label's own coordinates; moving it by pos() gives the place in the
        // label's parent, which is read here as a place in the echogram's picture.
        const QRect inked = static_cast<ScaleLabel *>(figure)->inkedRect().translated(figure->pos());
        if (const int drawn = marked(inked))
            under << QStringLiteral("%1 px of plates under \"%2\"").arg(drawn).arg(figure->text());
        // Where the plates reach, there were plates beside it, now left of it.
        const QRect beside(0, inked.top(), inked.left(), inked.height());
        // Keeps the check above from passing just because no plate was drawn at that height.
        // Figures reaching down to floor or below are left out, as no plates belong there.
        if (inked.bottom() < floor && marked(beside) == 0)
            under << QStringLiteral("no plate beside \"%1\"").arg(figure->text());
    }
    // Put back before the verdict, because QVERIFY2 returns on failure and cleanup() does not
    // touch this setting. Marks left on would be drawn in the tests that follow.
    showMarks->setCurrentDisplayedValue(QStringLiteral("None"));
    QVERIFY2(TextSweep::noneCut(under), "plates under figures, listed above");
}

void tst_wholetexts::runtimeSetupPreviewReadsWhole_data()
{
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("unit");
    const char *sizes[] = {"Small", "Large", "Very Large", "Extra Large"};
    const char *units[] = {"m", "ft", "fm"};
    for (int size = 0; size < 4; ++size) {
        for (int unit = 0; unit < 3; ++unit)
            QTest::addRow("%s, %s", sizes[size], units[unit]) << size << unit;
    }
}

// The page of RUNTIME SCREEN SETUP shows the runtime page as it will look:
// at each digital font size, with the longest depths, in the deepest range.
void tst_wholetexts::runtimeSetupPreviewReadsWhole()
{
    QFETCH(int, fontSize);
    QFETCH(int, unit);

    BaseScreen *window = m_window.get();
    setUnit(unit);
    ESRuntime *runtime = ESDataClass::getInstance()->getESRuntime();
    for (const char *depth : {"DepthTransducerCh1", "DepthTransducerCh2", "DepthTransducer", "DepthSurface",
                              "DepthKeel", "LOGDepth"}) {
        // The largest depth goes into each of the six properties before the preview is opened, so
        // whichever of them the preview shows has the longest text.
        runtime->setPropertyValid(QLatin1String(depth), true);
        runtime->setProperty(depth, 1599.9);
    }
    for (const QString &page : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
        EnumPropertyInfo *size = enumInfo("ls", "DigitalFontSize", QStringLiteral("RuntimeScreenSetup") + page);
        QVERIFY(size);
        size->setCurrentIndex(fontSize);
    }
    // Sets the range of the first transducer directly to its last choice. Unlike setRange(), this
    // leaves the auto functions and the second transducer as they are.
    EnumPropertyInfo *range = enumInfo("es", "Range", QStringLiteral("TransducerSetup1"));
    QVERIFY(range);
    range->setCurrentIndex(range->selectableTexts().size() - 1);
    openMenuEntry(window, "es_runtime_setup_btn");
    // Proves that the sweep looks at the preview. An ordinary page in its place could read whole
    // and let the test pass for the wrong reason.
    QVERIFY(window->getRuntimeScreens()->isInRuntimeSetupPreview());
    const QStringList cuts = cutsShown(QStringLiteral("RUNTIME SCREEN SETUP"));
    // Leaves the preview before the verdict, since a failed QVERIFY2 returns at once and cleanup()
    // does not go back to the runtime screen.
    QMetaObject::invokeMethod(window, "goToRuntimeScreen");
    QVERIFY2(TextSweep::noneCut(cuts), "texts cut, listed above");
}

void tst_wholetexts::everyChoiceAndValueFitsItsButton_data()
{
    setupPagesReadWhole_data();
}

// Every setting button with each of its choices, and with the smallest and
// the largest value its setting takes, in the unit shown.
void tst_wholetexts::everyChoiceAndValueFitsItsButton()
{
    QFETCH(int, unit);

    setUnit(unit);
    QStringList cuts;
    for (const auto &setting : reachedSettings()) {
        QPushButton *button = setting.first;
        SetupPropertyInfo *info = setting.second;
        if (auto *choices = qobject_cast<EnumPropertyInfo *>(info)) {
            // The unit is what remains of the setting's text after its current choice: "50 m" with
            // the choice "50" leaves " m", so the choice "100" is measured as "100 m". This rests
            // on the text beginning with the current choice.
            const QString unitText = info->text().mid(choices->currentText().size());
            for (const QString &choice : choices->selectableTexts())
                cuts << TextSweep::buttonCut(button, choice + unitText);
            continue;
        }
        // Value settings are really changed, and the button's own text is read after each change.
        // The button therefore has to take up the new value at once, as no event loop runs in
        // between.
        atEachEnd(info, [&] { cuts << TextSweep::buttonCut(button, button->text()); });
    }
    QVERIFY2(TextSweep::noneCut(cuts), "texts cut, listed above");
}

QList<QPair<QPushButton *, SetupPropertyInfo *>> tst_wholetexts::reachedSettings()
{
    const QList<QWidget *> pages = reachedPages();
    QList<QPair<QPushButton *, SetupPropertyInfo *>> settings;
    // The buttons a setting is bound to, named as the binding reads them.
    const QRegularExpression settingButton(QStringLiteral("^(es|ls)_st_"));
    for (QPushButton *button : m_window->findChildren<QPushButton *>()) {
        // The object name holds the key of the setting:
        // "es_st_TranscieverHardwareVersion_OptionsSetup_btn_s" splits into tree "es" (part 0),
        // property (part 2) and object "OptionsSetup" (part 3). Fewer than four parts could not be
        // looked up, so such names are dropped before the parts are read.
        const QStringList parts = button->objectName().split(QLatin1Char('_'));
        if (!settingButton.match(button->objectName()).hasMatch() || parts.size() < 4)
            continue;
        if (std::none_of(pages.cbegin(), pages.cend(), [button](QWidget *page) { return page->isAncestorOf(button); }))
            continue;
        SetupPropertyInfo *info =
            ESDataInfoClass::getInstance()->getSetupPropertyInfo(parts.at(0), parts.at(2), parts.at(3));
        // A name that fits is not enough: the setting must point back to this same button. That
        // drops a button whose name leads to a setting bound to another one, or to none.
        if (info && info->button() == button)
            settings << qMakePair(button, info);
    }
    return settings;
}

void tst_wholetexts::everyChoiceReadsWholeInItsInformationTable_data()
{
    setupPagesReadWhole_data();
}

// The information tables beside the setup pages list settings whose texts
// change with the choice made: each choice of each of them, under each
// choice of the alert type (which narrows the identifiers to one form or
// the other), reads whole in its table.
void tst_wholetexts::everyChoiceReadsWholeInItsInformationTable()
{
    QFETCH(int, unit);

    setUnit(unit);
    QList<InformationWidget *> tables;
    for (QWidget *page : reachedPages())
        tables << page->findChildren<InformationWidget *>();
    // Without tables the loops below would run empty and the test would pass having read nothing.
    QVERIFY(!tables.isEmpty());
    EnumPropertyInfo *alertType = enumInfo("es", "AlertType", QStringLiteral("AlertSetup"));
    QVERIFY(alertType);
    // Asks anew at each call which choices are allowed, because the answer depends on the alert
    // type set at that moment. The indexes are collected first, so choosing one of them does not
    // disturb the loop that goes through them.
    const auto allowed = [](EnumPropertyInfo *choices) {
        QList<int> indexes;
        for (int index = 0; index < choices->count(); ++index) {
            if (choices->isAllowed(index))
                indexes << index;
        }
        return indexes;
    };
    // The choices as they were: the alert type moves the identifiers too.
    QList<QPair<EnumPropertyInfo *, int>> before;
    for (InformationWidget *table : qAsConst(tables)) {
        for (PropertyInfo *info : table->propertyInfos()) {
            if (auto *choices = qobject_cast<EnumPropertyInfo *>(info))
                before << qMakePair(choices, choices->currentIndex());
        }
    }
    // The alert type goes to the front because setting it can move the identifiers. Restored
    // first, it can no longer upset the choices put back after it.
    before.prepend(qMakePair(alertType, alertType->currentIndex()));
    QStringList cuts;
    for (int type : allowed(alertType)) {
        alertType->setCurrentIndex(type);
        for (InformationWidget *table : qAsConst(tables)) {
            // The table has to be on the screen for its texts to be swept, so its page is brought
            // up first. This is repeated for each alert type, as the table before it may have put
            // another page in front.
            if (!showPageOf(table))
                continue;
            for (PropertyInfo *info : table->propertyInfos()) {
                const QString state = info->name() + QStringLiteral(", alert type ") + alertType->currentText();
                // Does nothing for an enum setting, and the cast below does nothing for a value
                // setting, so each setting goes through one of the two ways. The text is read
                // inside the lambda, when the bound is already set.
                atEachEnd(info, [&] { cuts << cutsShown(state + QStringLiteral(": ") + info->text(), table); });
                auto *choices = qobject_cast<EnumPropertyInfo *>(info);
                // The alert type is already being stepped by the outer loop. Changing it here
                // would alter the allowed choices under the settings still to come.
                if (!choices || choices == alertType)
                    continue;
                const int was = choices->currentIndex();
                for (int index : allowed(choices)) {
                    choices->setCurrentIndex(index);
                    cuts << cutsShown(state + QStringLiteral(": ") + info->text(), table);
                }
                // Puts the choice back before the next setting is tried, so that each is varied
                // alone against the others as they stood under this alert type.
                choices->setCurrentIndex(was);
            }
        }
    }
    for (const auto &choice : qAsConst(before))
        choice.first->setCurrentIndex(choice.second);
    QVERIFY2(TextSweep::noneCut(cuts), "texts cut, listed above");
}

// The value chooser of every setting a crew can hold a finger on: its title,
// its choices and its buttons.
void tst_wholetexts::everyValueChooserReadsWhole()
{
    SetupLongPressScreen *chooser = m_window->getSetupLongPressMenu();
    QStringList cuts;
    for (const auto &setting : reachedSettings()) {
        auto *choices = qobject_cast<EnumPropertyInfo *>(setting.second);
        if (!choices)
            continue;
        SetupEnumInterface::getInstance()->openLongPressDialogFor(choices);
        // A setting for which no chooser opens is passed over and does not fail the test.
        if (chooser->isVisible())
            cuts << cutsShown(QStringLiteral("chooser of ") + setting.second->name(), chooser);
        // Hidden after each setting, so that isVisible() tells of this opening and not of one left
        // from the setting before.
        chooser->hide();
    }
    QVERIFY2(TextSweep::noneCut(cuts), "texts cut, listed above");
}

// The long-press menu of every item the runtime buttons can show, as a
// finger held on the button opens it.
void tst_wholetexts::everyRuntimeLongPressMenuReadsWhole()
{
    BaseScreen *window = m_window.get();
    QMetaObject::invokeMethod(window, "goToRuntimeScreen");
    RuntimeScreens *screens = window->getRuntimeScreens();
    screens->getRuntimePagesStack()->setCurrentIndex(0);
    screens->showBottomAndSideInfo();
    const QString page = QStringLiteral("RuntimeScreenSetupA");
    // Seven places on page A: five information buttons and two bottom bars, each paired with the
    // property that chooses its item. The buttons are found by names such as
    // es_rt_Information1_RuntimeScreenSetupA_btn_1, and checked for null where they are pressed.
    QList<QPair<QString, RuntimeScreenButton *>> places;
    for (int n = 1; n <= 5; ++n)
        places << qMakePair(QStringLiteral("Information%1").arg(n),
                           window->findChild<RuntimeScreenButton *>(QStringLiteral("es_rt_Information%1_%2_btn_1").arg(n).arg(page)));
    for (int n = 2; n <= 3; ++n)
        places << qMakePair(QStringLiteral("BottomBar%1").arg(n),
                           window->findChild<RuntimeScreenButton *>(QStringLiteral("es_rt_BottomBar%1_%2_btn_1").arg(n).arg(page)));
    QWidget *menu = window->findChild<QWidget *>(QStringLiteral("long_press_menu"));
    QVERIFY(menu);
    QStringList cuts;
    EnumPropertyInfo *first = enumInfo("ls", "Information1", page);
    EnumPropertyInfo *bar = enumInfo("ls", "BottomBar2", page);
    QVERIFY(first && bar);
    const int count = qMax(first->count(), bar->count());
    // Steps by five, the number of information places, so these go through their list without
    // gaps: items 0 to 4, then 5 to 9. With 32 items the last step is 30 and shows 30, 31, 0, 1
    // and 2, the modulo wrapping it round.
    for (int item = 0; item < count; item += 5) {
        for (int i = 0; i < places.size(); ++i) {
            EnumPropertyInfo *choice = enumInfo("ls", qPrintable(places.at(i).first), page);
            QVERIFY(choice);
            choice->setCurrentIndex((item + i) % choice->count());
        }
        for (const auto &slot : qAsConst(places)) {
            QVERIFY(slot.second);
            // The press has to land on the part of the button that is in use: the single button
            // when the arrows are hidden, otherwise the upper arrow.
            QPushButton *face = slot.second->areArrowsHidden() ? slot.second->singleButton() : slot.second->upButton();
            QTest::mousePress(face, Qt::LeftButton);
            const bool bottom = slot.first.startsWith(QLatin1String("Bottom"));
            // Bottom bars and information buttons are served by different model interfaces, each
            // with its own timer for the long press. The property name tells which one this press
            // started.
            QTimer *hold = bottom ? BottomBarsModelInterface::getInstance()->longPressTimer()
                                  : RuntimeModelInterface::getInstance()->longPressTimer();
            // Fires the timer at once instead of waiting for the hold time. It must come between
            // press and release, as the menu belongs to a finger still on the button.
            TimerDriver::fire(hold);
            QTest::mouseRelease(face, Qt::LeftButton);
            // Depending on the item, a long press can open either of two panels, so both are
            // looked at. Both are hidden afterwards, or the next press would find the old menu
            // still visible.
            for (QWidget *panel : {menu, static_cast<QWidget *>(window->getSetupLongPressMenu())}) {
                if (panel->isVisible())
                    cuts << cutsShown(QStringLiteral("long press on ") + slot.second->name(), panel);
                panel->hide();
            }
        }
    }
    QVERIFY2(TextSweep::noneCut(cuts), "texts cut, listed above");
}

void tst_wholetexts::panelsReadWhole_data()
{
    // Each opener brings its panel up and returns the widget to be swept. The explicit
    // Opening(...) around the lambdas turns them into the pointer type of this column; a bare
    // lambda has a type of its own and would not match it.
    QTest::addColumn<Opening>("open");
    // The keyboards leave the page in sight around them, shaded.
    QTest::addColumn<bool>("coversWindow");

    QTest::newRow("number keyboard over a table") << Opening([](BaseScreen *w) -> QWidget * {
        openMenuEntry(w, "es_diagnostics_setup_btn");
        SetupValueInterface::getInstance()->openEditor(valueInfo("es", "Depth", "DiagnosticsSetup"));
        return w->getKeyBoardScreen();
    }) << false;
    QTest::newRow("number keyboard of the longest-named setting") << Opening([](BaseScreen *w) -> QWidget * {
        openMenuEntry(w, "es_diagnostics_setup_btn");
        SetupValueInterface::getInstance()->openEditor(
            valueInfo("es", "BottomDetectionMaxStartingIndexAtLowRange", "DiagnosticsSetup"));
        return w->getKeyBoardScreen();
    }) << false;
    QTest::newRow("letter keyboard") << Opening([](BaseScreen *w) -> QWidget * {
        openMenuEntry(w, "es_es_setup_btn");
        SetupValueInterface::getInstance()->openEditor(valueInfo("es", "SetupSave", "OptionsSetup"));
        return w->getKeyBoardScreen();
    }) << false;
    QTest::newRow("letter keyboard, a setup name as long as a tag may be") << Opening([](BaseScreen *w) -> QWidget * {
        openMenuEntry(w, "es_es_setup_btn");
        SetupValueInterface::getInstance()->openEditor(valueInfo("es", "SetupSave", "OptionsSetup"));
        QVirtualKeyboard *keys = w->getKeyBoardScreen()->keyboard();
        // Twenty presses of W are emitted from the keyboard's own signal, so the name is built up
        // by what listens to the keys and not written into the field.
        for (int n = 0; n < 20; ++n)
            emit keys->keyPressed(KeyEventInfo(QEvent::KeyPress, Qt::Key_W, QStringLiteral("W")));
        return w->getKeyBoardScreen();
    }) << false;
    QTest::newRow("password") << Opening([](BaseScreen *w) -> QWidget * {
        openMenuEntry(w, "es_comms_setup_btn");
        // Asking for the editor of this setting is expected to bring up the password panel and not
        // the keyboard. The row returns that panel, and panelsReadWhole() fails if it is not
        // visible.
        SetupValueInterface::getInstance()->openEditor(valueInfo("es", "IP", "TH35Setup"));
        return w->getPasswordWidget();
    }) << false;
    QTest::newRow("question") << Opening([](BaseScreen *w) -> QWidget * {
        w->getCustomDialog()->showDialog(
            QStringLiteral("You are about to change the system that is displayed on the screen. Are you sure you "
                           "want to display WX8 SYS?"),
            QStringLiteral("q"), 0);
        return w->getCustomDialog();
    }) << false;
    QTest::newRow("notice") << Opening([](BaseScreen *w) -> QWidget * {
        w->getCustomDialog()->showDialog(
            QStringLiteral("Two transducers of the same frequency are positioned close to each other, might "
                           "interfere.\n If this is the case, activate the function 'Pinging Multiplexed' in ES "
                           "setup -> Main Setup. "),
            QStringLiteral("e"), 0);
        return w->getCustomDialog();
    }) << false;
    QTest::newRow("changes the junction box did not confirm") << Opening([](BaseScreen *w) -> QWidget * {
        // The longest names of changes, of two kinds, and more of them than are named.
        UnconfirmedChanges *changes = UnconfirmedChanges::instance();
        for (int n = 0; n < 3; ++n)
            emit changes->notConfirmed(QStringLiteral("SNR calibration: GoToManualDepthEntry"));
        for (int n = 0; n < 2; ++n)
            emit changes->confirmedLate(QStringLiteral("Automatic channel switching off"), QString());
        return w->getCustomDialog();
    }) << false;
    QTest::newRow("saved setups of the widest names") << Opening([](BaseScreen *w) -> QWidget * {
        openMenuEntry(w, "es_es_setup_btn");
        // As many as the junction box keeps, each name as long as a tag may be.
        QStringList names;
        // The number is filled to two digits, so n = 3 ends in 03 and n = 11 in 11. The twelve
        // names thus differ but have the same length.
        for (int n = 0; n < 12; ++n)
            names << QStringLiteral("WWWWWWWWWWWWWWWWWW%1").arg(n, 2, 10, QLatin1Char('0'));
        w->findChild<OptionSelector *>()->openDialog(names);
        return w->getSetupLongPressMenu();
    }) << false;
    QTest::newRow("restore of the widest setup name not confirmed") << Opening([](BaseScreen *w) -> QWidget * {
        // No dialog is opened here by hand. The signal alone has to bring it up, and
        // panelsReadWhole() fails the row if it stays hidden.
        emit UnconfirmedChanges::instance()->notConfirmed(QStringLiteral("Restore Setup WWWWWWWWWWWWWWWWWWWW"));
        return w->getCustomDialog();
    }) << false;
    QTest::newRow("value refused, of the longest-named setting") << Opening([](BaseScreen *w) -> QWidget * {
        openMenuEntry(w, "es_diagnostics_setup_btn");
        SetupValueInterface::getInstance()->openEditor(
            valueInfo("es", "BottomDetectionMaxStartingIndexAtLowRange", "DiagnosticsSetup"));
        QVirtualKeyboard *keys = w->getKeyBoardScreen()->keyboard();
        // Types 99999 and Enter into the number editor. The row counts on the setting refusing
        // that number, since the dialog it returns has to be visible.
        for (int n = 0; n < 5; ++n)
            emit keys->keyPressed(KeyEventInfo(QEvent::KeyPress, Qt::Key_9, QStringLiteral("9")));
        emit keys->keyPressed(KeyEventInfo(QEvent::KeyPress, Qt::Key_Enter, QString()));
        return w->getCustomDialog();
    }) << false;
    QTest::newRow("alert list") << Opening([](BaseScreen *w) -> QWidget * {
        ES_Alerts *alerts = ESDataClass::getInstance()->esAlerts;
        // Each alert with its text of the alert table, as the junction box sends it.
        QStringList texts;
        // Takes the second field between commas: a line "7,Depth low,x" gives "Depth low". Lines
        // whose second field is empty add no text.
        for (const QString &line : alertTableLines()) {
            if (!line.section(QLatin1Char(','), 1, 1).isEmpty())
                texts << line.section(QLatin1Char(','), 1, 1);
        }
        for (int i = 0; i < alerts->getNumberOfAlerts(); ++i) {
            SerializableAlertInfo *alert = alerts->getAlert(i);
            // The texts are used in turn, starting over when there are more alerts than texts.
            // qMax keeps the modulo from dividing by zero if the table gave none; value() then
            // returns an empty string.
            alert->setAlertText(texts.value(i % qMax(1, texts.size())));
            // Mixes the looks of the entries: priorities run 0, 1, 2 and states alternate, so
            // alert 4 gets priority 1 and is acknowledged, and alert 5 gets priority 2 and is not.
            alert->setAlertPriority(i % 3);
            alert->setAlertCategory(1);
            alert->setAlertState(i % 2 ? ActiveUnacknowledged : ActiveAcknowledged);
        }
        // Emitted once after the loop, so that the list is opened on alerts which have their text,
        // priority and state complete.
        emit alerts->dataReceivedFromCommunication();
        QMetaObject::invokeMethod(w->getAlarmWidget(), "buttonClicked");
        return w->getAlarmWidget();
    }) << false;
    QTest::newRow("echo scope display buttons") << Opening([](BaseScreen *w) -> QWidget * {
        return openScope(w, 0);
    }) << true;
    QTest::newRow("echo scope transducer buttons") << Opening([](BaseScreen *w) -> QWidget * {
        return openScope(w, 2);
    }) << true;
    QTest::newRow("echo scope SNR buttons") << Opening([](BaseScreen *w) -> QWidget * {
        return openScope(w, 3);
    }) << true;
    QTest::newRow("noise and calibration results") << Opening([](BaseScreen *w) -> QWidget * {
        openMenuEntry(w, "es_diagnostics_setup_btn");
        w->findChild<QPushButton *>(QStringLiteral("btn_ShowResults"))->click();
        return w->findChild<QWidget *>(QStringLiteral("test_result_widget"));
    }) << false;
    QTest::newRow("SNR calibration wizard") << Opening([](BaseScreen *w) -> QWidget * {
        QWidget *wizard = w->findChild<QWidget *>(QStringLiteral("snr_calibration_widget"));
        wizard->show();
        wizard->raise();
        return wizard;
    }) << false;
    QTest::newRow("SNR calibration wizard, channels") << Opening(openWizardStep<1>) << false;
    QTest::newRow("SNR calibration wizard, depth") << Opening(openWizardStep<2>) << false;
    QTest::newRow("SNR calibration wizard, ready") << Opening(openWizardStep<3>) << false;
    QTest::newRow("SNR calibration wizard, running") << Opening(openWizardStep<4>) << false;
    QTest::newRow("SNR calibration wizard, results") << Opening(openWizardStep<5>) << false;
    QTest::newRow("system reset") << Opening([](BaseScreen *w) -> QWidget * {
        openMenuEntry(w, "es_es_setup_btn");
        // Calls the button's slot by name on the setup page, so the slot's name has to stay as it
        // is. The dialog is looked up only afterwards and need not exist before.
        QMetaObject::invokeMethod(w->findChild<QWidget *>(QStringLiteral("es_setup_setup")), "on_reset_btn_clicked");
        return w->findChild<SystemResetDialog *>();
    }) << false;
    QTest::newRow("colour themes") << Opening([](BaseScreen *w) -> QWidget * {
        QWidget *themes = w->findChild<QWidget *>(QStringLiteral("color_theme_screen"));
        themes->show();
        themes->raise();
        return themes;
    }) << false;
    QTest::newRow("no communication") << Opening([](BaseScreen *w) -> QWidget * {
        QMetaObject::invokeMethod(w, "goToRuntimeScreen");
        // This state, and the warning of the row below, belong to the window and not to a panel
        // that can be hidden. cleanup() ends them with setNoCommunication(false) and
        // hideWarningMessage().
        w->setNoCommunication(true);
        return w->findChild<QWidget *>(QStringLiteral("no_comm_label"));
    }) << false;
    QTest::newRow("incompatible versions") << Opening([](BaseScreen *w) -> QWidget * {
        QMetaObject::invokeMethod(w, "goToRuntimeScreen");
        w->showWarningMessage(QStringLiteral(
            "Incompatible software versions! \nCU: 1.20  &  JB: 1.19 \nPlease change CU to 1.19 \nor JB to 1.20"));
        return w->findChild<QWidget *>(QStringLiteral("warning_message_label"));
    }) << false;
}

void tst_wholetexts::panelsReadWhole()
{
    QFETCH(Opening, open);
    QFETCH(bool, coversWindow);

    // Runs the row's opener on the shared window. A null panel, or one that did not come up, ends
    // the row before anything is swept.
    QWidget *panel = open(m_window.get());
    QVERIFY(panel && panel->isVisible());
    QStringList cuts = cutsShown(QString::fromLatin1(QTest::currentDataTag()), panel);
    // Every entry of a list the crew steps through.
    if (qobject_cast<AlarmWidget *>(panel)) {
        // Steps down once per alert and sweeps after each step, so with the sweep above a list of
        // n alerts is read n + 1 times. A step beyond the last entry only repeats a sweep.
        for (int step = 0; step < ESDataClass::getInstance()->esAlerts->getNumberOfAlerts(); ++step) {
            QMetaObject::invokeMethod(panel, "downButtonClicked");
            cuts << cutsShown(QStringLiteral("alert list, step %1").arg(step + 1), panel);
        }
    }
    // Nothing of the screen beneath may show through a panel over it all.
    if (coversWindow) {
        if (const int through = TextSweep::showingThrough(panel))
            cuts << QStringLiteral("%1 px of the screen beneath show through").arg(through);
    }
    QVERIFY2(TextSweep::noneCut(cuts), "texts cut, listed above");
}

void tst_wholetexts::echoScopeFiguresReadWhole_data()
{
    setupPagesReadWhole_data();
}

// The echo scope draws its figures itself: at every range in the unit shown,
// each of them whole within the scope and clear of its edges, and the range
// axis's figures clear of each other.
void tst_wholetexts::echoScopeFiguresReadWhole()
{
    QFETCH(int, unit);

    setUnit(unit);
    // openScope() returns the scope as a plain QWidget for the sake of the openers. The cast back
    // holds because it finds the widget by that same type.
    auto *scope = static_cast<EchoScopeWidget *>(openScope(m_window.get(), 0));
    QVERIFY(scope->isVisible());
    EnumPropertyInfo *range = enumInfo("es", "Range", QStringLiteral("TransducerSetup1"));
    QVERIFY(range);
    const int before = range->currentIndex();
    QFont font = scope->font();
    // The rectangles below are worked out with this font, not taken from the drawing, so its size
    // has to agree with the one the scope draws its figures in.
    font.setPixelSize(15);
    const QFontMetrics metrics(font);
    // One pixel smaller on each side, so a figure that touches the edge of the scope counts as
    // cut.
    const QRect inside = scope->rect().adjusted(1, 1, -1, -1);
    QStringList cuts;
    for (int index = 0; index < range->count(); ++index) {
        range->setCurrentIndex(index);
        // Called directly so that the snapshot read next belongs to the range just chosen.
        QMetaObject::invokeMethod(scope, "updateImage");
        const QString state = QStringLiteral("echo scope at ") + range->currentText();
        QList<QRect> axis;
        int axisRow = -1;
        for (const EchoScopeWidget::DrawnText &drawn : scope->snapshot().texts) {
            // The drawing position is the left end of the baseline, while a QRect starts at the
            // top, hence the ascent is taken off: a baseline at y 200 with an ascent of 14 gives a
            // top of 186.
            const QRect text(drawn.position.x(), drawn.position.y() - metrics.ascent(),
                             metrics.horizontalAdvance(drawn.text), metrics.height());
            if (!inside.contains(text))
                cuts << state + QStringLiteral(": \"%1\" at x %2..%3, y %4..%5")
                                    .arg(drawn.text)
                                    .arg(text.left())
                                    .arg(text.right())
                                    .arg(text.top())
                                    .arg(text.bottom());
            // The lowest row is the range axis.
            if (drawn.position.y() > axisRow) {
                // The texts come in no assumed order. A text lower than those before it starts the
                // row anew: baselines 40, 300, 300 leave the two at 300 in axis, and the one at 40
                // is dropped.
                axisRow = drawn.position.y();
                axis.clear();
            }
            if (drawn.position.y() == axisRow) {
                for (const QRect &other : qAsConst(axis)) {
                    // Each earlier figure is widened by two pixels on both sides. One that ends at
                    // x 100 then reaches to 102, so its neighbour has to start at 103 or later.
                    if (other.adjusted(-2, 0, 2, 0).intersects(text))
                        cuts << state + QStringLiteral(": \"%1\" against its neighbour").arg(drawn.text);
                }
                axis << text;
            }
        }
        // Catches an axis that drew too little, which the checks above would pass, since figures
        // that are missing cannot collide.
        if (axis.size() < 3)
            cuts << state + QStringLiteral(": %1 figures on the range axis").arg(axis.size());
    }
    // Restored before the verdict, because a failing QVERIFY2 returns here and cleanup() does not
    // reset the range.
    range->setCurrentIndex(before);
    QVERIFY2(TextSweep::noneCut(cuts), "texts cut, listed above");
}

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(tst_wholetexts)
#include "tst_wholetexts.moc"
