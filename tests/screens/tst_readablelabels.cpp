/*
 * Measures from grabbed pixels whether labels, values and captions in the real main window can be
 * read, and whether the echogram's labels keep clear of one another, of the bottom bars and of the
 * newest echo. One window serves all rows, and cleanup hides the overlays and sets the green
 * palette again. Many tests take a Preparation from their row; it brings a control up and returns
 * a Target, which unreadableInSomePalette grabs and judges in each palette. The echogram tests
 * start from shownEchogram, which fixes the clock of the time axis, and paint one plain echo
 * colour with showEcho before reading pixels.
 */
#include "devices/dimmingcontroller.h"
#include "echogram/depthmarks.h"
#include "echogram/scalelabel.h"
#include "echogram/singlees_transducerruntimewidget.h"
#include "echogram/timemarks.h"
#include "history/eshistorywidget.h"
#include "instrument/esdataclass.h"
#include "instrument/esoptionssetup.h"
#include "instrument/esruntime.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/esth35setup.h"
#include "presentation/datainfosingleton.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/setupdatainfo.h"
#include "presentation/simplegenericsetup.h"
#include "presentation/valuepropertyinfo.h"
#include "screens/basescreen.h"
#include "screens/runtimescreens.h"
#include "screens/runtimewidgetes.h"
#include "support/barecentralsystem.h"
#include "support/buttonface.h"
#include "support/paneltouches.h"
#include "support/shownmainwindow.h"
#include "support/shownpage.h"
#include "support/testworkdir.h"
#include "widgets/customcolordefinitions.h"
#include "widgets/customdialog.h"
#include "widgets/informationwidget.h"
#include "widgets/longpressmenuscreen.h"
#include "widgets/outlinedtextlabel.h"
#include "widgets/runtimescreenbutton.h"
#include "widgets/setuplongpressscreen.h"
#include "widgets/systemresetdialog.h"
#include "widgets/themecolorsingleton.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

// What a row measures: a widget, or a part of it, with the label on its fill.
struct Target
{
    // Not explicit, so the helpers can return {widget} alone: the whole widget with 6 pixels left
    // out at each edge.
    Target(QWidget *widget = nullptr, const QRect &rect = QRect(), int inset = 6)
        : widget(widget), rect(rect), inset(inset)
    {
    }

    // Null when a named control was not found; unreadableInSomePalette reports that as "not
    // shown".
    QWidget *widget;
    // In the widget's own coordinates. A null rectangle stands for the whole widget.
    QRect rect;
    // Pixels left out at each edge: a button's border and rounded corners.
    int inset;
};

// Brings the control up in the shown window; run again after every palette
// change, since some controls draw the palette into a picture of their own.
using Preparation = Target (*)(BaseScreen *);

// A null parent gives null, so nested lookups such as child(child(w, "page"), "button") pass a
// missing page on as a missing button. The search goes through all descendants, not only direct
// children.
template <typename T = QWidget>
T *child(QWidget *parent, const char *name)
{
    return parent ? parent->findChild<T *>(QLatin1String(name)) : nullptr;
}

// Whether the page really came up is not looked at here; the callers check the widget's visibility
// before they measure.
Target shown(QWidget *widget)
{
    showPageOf(widget);
    return {widget};
}

// The chooser is filled only while hidden. A Preparation runs again after each palette change, and
// the chooser then stays open as it was, with its chosen row.
Target valueChooser(BaseScreen *window, const char *button, bool chosen)
{
    SetupLongPressScreen *chooser = window->getSetupLongPressMenu();
    if (!chooser->isVisible()) {
        chooser->setPropertyName(QStringLiteral("Range"));
        chooser->setOptions({QStringLiteral("25"), QStringLiteral("50"), QStringLiteral("100")}, QStringLiteral("m"));
        chooser->setAutoButtonVisible(true);
        chooser->show();
        chooser->raise();
    }
    // Row 1 is the entry "50". Without a choice the list is left untouched, which is the state the
    // "Ok before a choice" row measures.
    if (chosen)
        child<QListWidget>(chooser, "listWidget")->setCurrentRow(1);
    return {child(chooser, button)};
}

// The icon counts only when the box is opened. A box already up is kept for the next palette, so
// two rows with different icons depend on cleanup hiding it in between.
Target messageBox(BaseScreen *window, const char *icon, const char *button)
{
    CustomDialog *dialog = window->getCustomDialog();
    if (!dialog->isVisible())
        dialog->showDialog(QStringLiteral("Do you want to turn off the auto functions?"), QLatin1String(icon), 0);
    return {child(dialog, button)};
}

Target historyZoomButton(BaseScreen *window)
{
    Target zoom = shown(child(child(window, "es_history_screen"), "zoom_in_btn"));
    // A narrow frame.
    zoom.inset = 3;
    return zoom;
}

// The current entry of the dimming page's theme list, as the list draws it.
Target currentTheme(BaseScreen *window)
{
    auto *list = child<QListWidget>(child(window, "dimming_setup_screen"), "theme_list");
    showPageOf(list);
    if (!list->currentItem())
        list->setCurrentRow(0);
    // visualItemRect is given in the coordinates of the list's viewport, so the viewport has to be
    // the widget, not the list.
    return {list->viewport(), list->visualItemRect(list->currentItem()), 2};
}

// Where the text lies, with a little of the fill around it: a value button
// or a scroll bar on the same row, or what lies beside the control, is no
// part of it.
Target textArea(QWidget *widget, const QString &text, int alignment)
{
    // The text is wrapped within the widget's width and placed by its alignment. Text at (10, 5)
    // of 40 by 12 pixels gives an area at (7, 2) of 46 by 18, cut to the widget where it would
    // reach outside. The inset is 0 because the margin is already part of the area.
    const QRect area = widget->fontMetrics().boundingRect(widget->rect(), alignment | Qt::TextWordWrap, text);
    return {widget, area.adjusted(-3, -3, 3, 3) & widget->rect(), 0};
}

// The page is shown first, because textArea wraps the text to the size the label has then.
Target shownLabel(QLabel *label)
{
    showPageOf(label);
    return textArea(label, label->text(), int(label->alignment()));
}

Target labelIn(BaseScreen *window, const char *holder, const char *name)
{
    return shownLabel(child<QLabel>(child(window, holder), name));
}

// Page A's echogram, shown, with its time axis on a clock that stands at
// 14:05: at the page's 15 minutes the 14:00 label stands over the middle.
SingleES_TransducerRuntimeWidget *shownEchogram(BaseScreen *window)
{
    // Null when the page is missing or has no echogram, which is why the tests verify the pointer
    // before using it.
    auto *area = child<RuntimeWidgetES>(window, "es_runtime_1");
    if (!area || area->getEchograms().isEmpty())
        return nullptr;
    SingleES_TransducerRuntimeWidget *echogram = area->getEchograms().first();
    showPageOf(echogram);
    echogram->timeMarks()->setDisplayTimeSource(
        [] { return QDateTime(QDate(2026, 5, 4), QTime(14, 5), Qt::UTC); });
    // Laid out anew, so that the labels are placed by the clock just set.
    echogram->timeMarks()->resizeTimeMarks(echogram->width(), echogram->height());
    return echogram;
}

// The echo picture all of one colour, as the renderer would hand it over.
void showEcho(SingleES_TransducerRuntimeWidget *echogram, const QColor &echo)
{
    // As large as the echogram and without an alpha channel, so each pixel read back later can be
    // compared with the plain colour.
    QImage picture(echogram->size(), QImage::Format_RGB32);
    picture.fill(echo);
    echogram->renderedImageReady(picture);
}

// Taken from the window, so that siblings lying over the widget are in the picture as well. The
// conversion to RGB32 gives opaque pixels that compare directly with QColor::rgb().
QImage grabbed(QWidget *widget, const QRect &rect)
{
    QWidget *window = widget->window();
    return window->grab(QRect(widget->mapTo(window, rect.topLeft()), rect.size()))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// How a figure reads over an echo of one colour, painted by itself, with no
// tick lines crossing it: against what lies around it, and whether its text
// anywhere meets that with no outline in between.
QString figureReading(QWidget *figure, const QColor &text, const QColor &echo)
{
    // An empty string means the figure reads; anything else is a description of what was measured,
    // ready for the list of faults.
    QImage picture(figure->size(), QImage::Format_RGB32);
    picture.fill(echo);
    // DrawChildren alone leaves out the window background, so the echo colour stays around the
    // strokes as it does on the echogram.
    figure->render(&picture, QPoint(), QRegion(), QWidget::DrawChildren);
    const ButtonFace face(picture, 0);
    // The text itself cannot be told from an echo of the same colour. What is then left to see is
    // the outline, so that is what must reach 3:1 and 12 legible pixels.
    if (face.fill == text) {
        // Over an echo of its own colour only an outline draws the text.
        if (contrastRatio(face.label, face.fill) >= 3.0 && face.legible() >= 12)
            return QString();
        return QStringLiteral("no outline on ") + text.name();
    }
    // The text stands out from what lies around it by itself, or has an
    // outline that does, all round.
    const double ownRatio = contrastRatio(text, face.fill);
    // Text that touches the fill nowhere is closed in by its outline, and its contrast with black
    // counts. A single touching pixel sets the outline's ratio to 1.0, which cannot reach 3, and
    // leaves the text to stand out by its own colour.
    const int touching = touchingPixels(picture, text, face.fill);
    const double outlineRatio = touching == 0 ? contrastRatio(text, QColor(0, 0, 0)) : 1.0;
    // The ratios are worked out from colours alone and would pass for a label that draws nothing.
    // The two counts of 12 pixels make sure that text is really there.
    if (face.count(text) >= 12 && face.legible() >= 12 && qMax(ownRatio, outlineRatio) >= 3.0)
        return QString();
    return text.name() + QStringLiteral(" on ") + face.fill.name() + QStringLiteral(", ")
        + QString::number(ownRatio, 'f', 2) + QStringLiteral(", ") + QString::number(face.count(text))
        + QStringLiteral(" text pixels, ") + QString::number(touching) + QStringLiteral(" of them on the fill");
}

} // namespace

// Lets the function pointer be the type of a test data column.
Q_DECLARE_METATYPE(Preparation)

// Every label, value and caption a crew presses or reads, in the real main
// window and in all six palettes, measured from the pixels against the fill
// it is drawn on (WCAG contrast, 3:1 at least).
class tst_readablelabels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void labelsReadInEveryPalette_data();
    void labelsReadInEveryPalette();
    void hoveredLabelsRead_data();
    void hoveredLabelsRead();
    void noHoverLookAfterAFingerTap_data();
    void noHoverLookAfterAFingerTap();
    void addressReadsOnItsOwnFill_data();
    void addressReadsOnItsOwnFill();
    void standbySliderShowsBothArrows();
    void scaleFiguresLeaveTheNewestEchoInSight_data();
    void scaleFiguresLeaveTheNewestEchoInSight();
    void readOutLinesReadOverAnyEcho_data();
    void readOutLinesReadOverAnyEcho();
    void hourLabelsStandAboveTheBottomBars();
    void hourLabelNeverCoversADepthFigure_data();
    void hourLabelNeverCoversADepthFigure();

private:
    // Each palette in turn, with a mouse resting on the control if hovered:
    // the unreadable ones, with what was measured.
    QStringList unreadableInSomePalette(Preparation prepare, bool hovered = false);

    TestWorkDir m_workDir;
    // The window is given a pointer to this, so it stands before the window and is destroyed after
    // it.
    DimmingController m_dimming;
    std::unique_ptr<BaseScreen> m_window;
    std::unique_ptr<BareCentralSystem> m_system;
    // The echogram's clocks, which outlive each row: the next row's layout
    // changes lay its axis out anew before it sets the clocks again.
    QDateTime m_now;
    // Milliseconds since the epoch, moved on in step with m_now.
    qint64 m_wall = 0;
};

void tst_readablelabels::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    m_dimming.init();
    m_window = showMainWindow(&m_dimming);
    QVERIFY(m_window);
    m_system = std::make_unique<BareCentralSystem>();
}

// Puts the shared window back after each row, also one that ended early. The overlays are looked
// up by object name and used directly, so each name listed here must exist in the window.
void tst_readablelabels::cleanup()
{
    // What the menus would hide on the way to another page.
    for (const char *overlay : {"long_press_menu", "snr_calibration_widget", "simulation_control_widget", "unit_button",
                                "standby_dimming_slider_holder"})
        child(m_window.get(), overlay)->hide();
    m_window->getSetupLongPressMenu()->hide();
    m_window->getCustomDialog()->hide();
    // Deleted, not hidden: the "system options button" row opens a dialog only when it finds none.
    // Deleting null does nothing, so the other rows need no check.
    delete m_window->findChild<SystemResetDialog *>();
    m_window->setStandbyMode(false);
    ThemeColorSingleton::getInstance()->setCurrentColor(Green);
}

// A row's value must have exactly the column's type, so each lambda is wrapped in Preparation.
// That is a plain function pointer, so the lambdas can capture nothing and get everything from the
// window.
void tst_readablelabels::labelsReadInEveryPalette_data()
{
    QTest::addColumn<Preparation>("prepare");

    QTest::newRow("value chooser Auto")
        << Preparation([](BaseScreen *w) { return valueChooser(w, "auto_btn", false); });
    QTest::newRow("value chooser Ok before a choice")
        << Preparation([](BaseScreen *w) { return valueChooser(w, "ok_btn", false); });
    QTest::newRow("value chooser Ok") << Preparation([](BaseScreen *w) { return valueChooser(w, "ok_btn", true); });
    QTest::newRow("value chooser chosen entry") << Preparation([](BaseScreen *w) {
        // Called only to open the chooser and choose row 1; the Target it returns is dropped, and
        // the chosen entry is measured in its place.
        valueChooser(w, "ok_btn", true);
        auto *list = child<QListWidget>(w->getSetupLongPressMenu(), "listWidget");
        return Target{list->viewport(), list->visualItemRect(list->currentItem()), 2};
    });
    QTest::newRow("value chooser entry, every other row") << Preparation([](BaseScreen *w) {
        valueChooser(w, "ok_btn", false);
        auto *list = child<QListWidget>(w->getSetupLongPressMenu(), "listWidget");
        // Rows count from 0, so item 1 is the first of the every-other rows. No choice is made
        // here, as a selected entry would be drawn in other colours.
        return Target{list->viewport(), list->visualItemRect(list->item(1)), 2};
    });
    QTest::newRow("value chooser Cancel")
        << Preparation([](BaseScreen *w) { return valueChooser(w, "cancel_btn_2", false); });
    QTest::newRow("question Yes") << Preparation([](BaseScreen *w) { return messageBox(w, "q", "ok_btn"); });
    QTest::newRow("question No") << Preparation([](BaseScreen *w) { return messageBox(w, "q", "cancel_btn"); });
    QTest::newRow("out-of-range box Ok")
        << Preparation([](BaseScreen *w) { return messageBox(w, "e", "cancel_btn"); });
    QTest::newRow("STANDBY") << Preparation([](BaseScreen *w) { return shown(child(w, "system_standby_btn")); });
    QTest::newRow("standby cover") << Preparation([](BaseScreen *w) {
        w->setStandbyMode(true);
        // The crew's own dimming lowers every contrast alike: measured undimmed.
        w->setBrightness(128, false);
        return Target{child(w, "standby_button")};
    });
    QTest::newRow("theme list current theme") << Preparation(currentTheme);
    QTest::newRow("unselected transducer marker") << Preparation([](BaseScreen *w) {
        return shown(child(child(w, "es_setup_setup"), "Fwd_1_btn"));
    });
    QTest::newRow("out-of-limits value") << Preparation([](BaseScreen *w) {
        ESDataClass::getInstance()->getESRuntime()->setCu24V(12.0);
        auto *table = child<InformationWidget>(child(w, "es_diagnostics_setup"), "info_widget");
        showPageOf(table);
        QTableWidget *cells = table->table();
        // The cell in row 0, column 2 is the one measured. visualRect gives its place in the
        // viewport, so the viewport is the widget grabbed.
        const QModelIndex value = cells->model()->index(0, 2);
        return Target{cells->viewport(), cells->visualRect(value), 1};
    });
    QTest::newRow("bottom-bar value") << Preparation([](BaseScreen *w) {
        auto *bar = child<RuntimeScreenButton>(w, "es_rt_BottomBar1_RuntimeScreenSetupA_btn_1");
        showPageOf(bar);
        QLabel *value = child<QLabel>(bar, "value_label");
        // geometry() is relative to the label's parent, so this rectangle fits as long as the
        // label is a direct child of the bar.
        return Target{bar, value->geometry(), 1};
    });
    QTest::newRow("unit button on the echogram") << Preparation([](BaseScreen *w) {
        showPageOf(child(w, "runtime_screens"));
        auto *unit = child<QPushButton>(w, "unit_button");
        // Shown on its own after the page, because cleanup hides it after every row.
        unit->show();
        return textArea(unit, unit->text(), Qt::AlignCenter);
    });
    QTest::newRow("runtime brightness value") << Preparation([](BaseScreen *w) {
        auto *value = child<QLabel>(child(w, "runtime_screens"), "brightness_value_label");
        showPageOf(value->parentWidget());
        value->show();
        return Target{value, QRect(), 1};
    });
    QTest::newRow("runtime long-press tab") << Preparation([](BaseScreen *w) {
        QWidget *menu = child(w, "long_press_menu");
        menu->show();
        menu->raise();
        return Target{child(menu, "page_a_btn")};
    });
    QTest::newRow("notice words") << Preparation([](BaseScreen *w) {
        CustomDialog *dialog = w->getCustomDialog();
        // Opened for the first palette only; the later ones measure the same notice redrawn.
        if (!dialog->isVisible())
            dialog->showDialog(QStringLiteral("The junction box did not confirm."), QStringLiteral("x"), 0);
        auto *words = child<QLabel>(dialog, "label");
        return textArea(words, words->text(), int(words->alignment()));
    });
    QTest::newRow("system options button") << Preparation([](BaseScreen *w) {
        // Opened only when there is none, so the later palettes reuse the dialog of the first. The
        // setup page comes up first, and its reset button's slot then opens the dialog.
        if (!w->findChild<SystemResetDialog *>()) {
            QWidget *setup = child(w, "es_setup_setup");
            showPageOf(setup);
            QMetaObject::invokeMethod(setup, "on_reset_btn_clicked");
        }
        return Target{child(w->findChild<SystemResetDialog *>(), "restart_btn")};
    });
    QTest::newRow("runtime long-press option") << Preparation([](BaseScreen *w) {
        auto *menu = child<LongPressMenuScreen>(w, "long_press_menu");
        menu->showOptions(QStringLiteral("Reset;Change;Default:5"), QStringLiteral("Gain"));
        menu->show();
        menu->raise();
        return Target{child(menu, "option_1_btn")};
    });
    QTest::newRow("calibration wizard button") << Preparation([](BaseScreen *w) {
        QWidget *wizard = child(w, "snr_calibration_widget");
        wizard->show();
        return shown(child(wizard, "start_btn"));
    });
    QTest::newRow("simulation strip button") << Preparation([](BaseScreen *w) {
        w->showSimulationControl();
        return Target{child(child(w, "simulation_control_widget"), "btn_1x"), QRect(), 3};
    });
    QTest::newRow("setup row caption")
        << Preparation([](BaseScreen *w) { return labelIn(w, "page_es_alert_setup", "label_38"); });
    QTest::newRow("setup section header")
        << Preparation([](BaseScreen *w) { return labelIn(w, "page_es_alert_setup", "label_89"); });
    QTest::newRow("generated setup row caption") << Preparation([](BaseScreen *w) {
        auto *rows = child(w, "page_es_comms_setup")->findChild<SimpleGenericSetup *>();
        // The caption of the first generated row stands for the others.
        return shownLabel(rows->labels().value(0));
    });
    QTest::newRow("disabled setting value") << Preparation([](BaseScreen *w) {
        Target value = shown(child(child(w, "es_setup_setup"), "es_st_MaxPowerPercentage_TransducerSetup1_btn"));
        // A narrower edge than the default 6 is left out here.
        value.inset = 3;
        return value;
    });
    QTest::newRow("Refresh Systems") << Preparation([](BaseScreen *w) { return shown(child(w, "refresh_button")); });
    QTest::newRow("auxiliary pin caption")
        << Preparation([](BaseScreen *w) { return labelIn(w, "AuxStatesIndicationWidget", "label_4"); });
    QTest::newRow("traffic legend")
        << Preparation([](BaseScreen *w) { return labelIn(w, "page_es_comms_setup", "label_50"); });
    QTest::newRow("history hour label") << Preparation([](BaseScreen *w) {
        auto *graph = child(w, "es_history_screen")->findChild<ESHistoryWidget *>();
        showPageOf(graph);
        // Redrawn before the label boxes are read, so that the boxes belong to the current
        // picture.
        graph->redraw();
        const QList<ESHistoryWidget::AxisLabel> labels = graph->timeAxisLabels();
        // The middle label, away from both ends of the axis: of five labels it is the one at index
        // 2.
        return Target{graph, labels.value(labels.size() / 2).box, 2};
    });
}

void tst_readablelabels::labelsReadInEveryPalette()
{
    QFETCH(Preparation, prepare);

    const QStringList unreadable = unreadableInSomePalette(prepare);
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral("; "))));
}

// Returns one entry for each palette in which the Target fails, and an empty list when it reads in
// all of them. A control that is not shown or not hovered ends the run with that single reason,
// since nothing meaningful could be measured.
QStringList tst_readablelabels::unreadableInSomePalette(Preparation prepare, bool hovered)
{
    QStringList unreadable;
    for (int palette = 0; palette < CustomColorDefinitions::paletteCount; ++palette) {
        ThemeColorSingleton::getInstance()->setCurrentColor(enum_ColorPalette(palette));
        // Run after the palette is set, so that controls which paint the colours into pictures of
        // their own are measured with the new ones.
        const Target target = prepare(m_window.get());
        if (!target.widget || !target.widget->isVisible())
            return {QStringLiteral("not shown")};
        const QRect rect = target.rect.isNull() ? target.widget->rect() : target.rect;
        QWidget *window = target.widget->window();
        if (hovered) {
            // In from the panel's corner, to rest on the control.
            QTest::mouseMove(window->windowHandle(), QPoint(0, 0));
            QTest::mouseMove(window->windowHandle(), target.widget->mapTo(window, rect.center()));
            // Without this check a control that missed the pointer would be measured in its normal
            // look, and the hover rows would pass without testing anything.
            if (!target.widget->underMouse())
                return {QStringLiteral("not hovered")};
        }
        // From the window, with whatever shows through a translucent fill.
        const QImage grab = window->grab(QRect(target.widget->mapTo(window, rect.topLeft()), rect.size())).toImage();
        const ButtonFace face(grab, target.inset);
        const double ratio = contrastRatio(face.label, face.fill);
        const QString where = CustomColorDefinitions::getColorName(palette) + QStringLiteral(": ")
            + face.label.name() + QStringLiteral(" on ") + face.fill.name() + QStringLiteral(", ")
            + QString::number(ratio, 'f', 2);
        // Both limits must hold. A ratio of exactly 3.0 passes and 2.99 does not, and a strong
        // contrast on fewer than 12 legible pixels is still reported, as with a label cut down to
        // a speck.
        if (ratio < 3.0 || face.legible() < 12)
            unreadable << where;
    }
    return unreadable;
}

// The same Preparations serve here; hoveredLabelsRead asks unreadableInSomePalette to move the
// mouse onto the control before each grab.
void tst_readablelabels::hoveredLabelsRead_data()
{
    QTest::addColumn<Preparation>("prepare");

    QTest::newRow("setup menu button")
        << Preparation([](BaseScreen *w) { return shown(child(w, "es_runtime_setup_btn")); });
    QTest::newRow("STANDBY") << Preparation([](BaseScreen *w) { return shown(child(w, "system_standby_btn")); });
    QTest::newRow("unchecked tab") << Preparation([](BaseScreen *w) {
        return shown(child(child(w, "es_history_screen"), "page_table_btn"));
    });
    QTest::newRow("checked tab") << Preparation([](BaseScreen *w) {
        return shown(child(child(w, "es_history_screen"), "page_graph_btn"));
    });
    QTest::newRow("theme list entry") << Preparation(currentTheme);
    QTest::newRow("history zoom button") << Preparation(historyZoomButton);
}

// A mouse resting on the control, where a panel has one.
void tst_readablelabels::hoveredLabelsRead()
{
    QFETCH(Preparation, prepare);

    const QStringList unreadable = unreadableInSomePalette(prepare, true);
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral("; "))));
}

// Each control is one that a tap leaves in view, as the test goes on to measure the same button
// afterwards.
void tst_readablelabels::noHoverLookAfterAFingerTap_data()
{
    QTest::addColumn<Preparation>("prepare");

    QTest::newRow("history zoom button") << Preparation(historyZoomButton);
    QTest::newRow("History Table") << Preparation([](BaseScreen *w) {
        return shown(child(child(w, "es_history_screen"), "page_table_btn"));
    });
    QTest::newRow("Transducer 2") << Preparation([](BaseScreen *w) {
        return shown(child(child(w, "es_setup_setup"), "transducer_2_navigation_btn"));
    });
}

// On the panel the pointer stays where the finger lifted.
void tst_readablelabels::noHoverLookAfterAFingerTap()
{
    QFETCH(Preparation, prepare);

    // Run once to bring the button up for the tap. The measuring at the end runs it again for each
    // palette.
    QWidget *button = prepare(m_window.get()).widget;
    QVERIFY(button && button->isVisible());
    PanelTouches::fingerTap(button);
    // Whatever the tap posted is handled before the pointer state is read.
    QCoreApplication::processEvents();
    QVERIFY(button->isVisible());
    QVERIFY(!button->underMouse());

    // Measured without moving a mouse there, so the colours are those the tap left behind.
    const QStringList unreadable = unreadableInSomePalette(prepare);
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral("; "))));
}

void tst_readablelabels::addressReadsOnItsOwnFill_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QColor>("text");

    // The colour expected for each kind of address: green in an approved range, black for a valid
    // address outside them, orange for text that is no address, such as "1.2.3" with three parts
    // of four. On the 230 grey fill the WCAG formula gives about 4.1, 16.8 and 3.6, each above the
    // limit of 3.
    const QColor green(0, 128, 0);
    QTest::newRow("10.x, an approved range") << "10.1.2.3" << green;
    QTest::newRow("192.168.x, an approved range") << "192.168.1.5" << green;
    QTest::newRow("loopback, no approved range") << "127.0.0.1" << QColor(0, 0, 0);
    QTest::newRow("not an address") << "1.2.3" << QColor(190, 90, 0);
}

// NETWORK SETUP's "IP" button, coloured by the central object.
void tst_readablelabels::addressReadsOnItsOwnFill()
{
    QFETCH(QString, address);
    QFETCH(QColor, text);

    ValuePropertyInfo *info = DataInfoSingleton::getInstance()->dataInfo()->setupDataInfo()->getValuePropertyInfo(
        QStringLiteral("IP"), QStringLiteral("TH35Setup"));
    QVERIFY(info);
    QPushButton *button = info->button();
    QVERIFY(button);
    // Pins the property to the button meant, so that a change in the lookup cannot move the test
    // to another one.
    QCOMPARE(button->objectName(), QStringLiteral("es_st_IP_TH35Setup_btn_s2"));
    ESDataClass::getInstance()->getESSetup()->getTH35Setup()->setIP(address);
    QCOMPARE(button->text().trimmed(), address);
    // invokeMethod returns false when the object has no such slot, so a renamed slot or a changed
    // argument fails here and not later as a wrong colour.
    QVERIFY(QMetaObject::invokeMethod(m_system.get(), "ipChanged", Q_ARG(ValuePropertyInfo *, info)));

    QStringList unreadable;
    // The address is coloured once, before the loop. Fill and text must then stay the same while
    // the palettes change around them, which the two exact comparisons check.
    for (int palette = 0; palette < CustomColorDefinitions::paletteCount; ++palette) {
        ThemeColorSingleton::getInstance()->setCurrentColor(enum_ColorPalette(palette));
        QVERIFY(showPageOf(button));
        // The button is grabbed by itself, without the window around it, and 3 pixels at each edge
        // are left out.
        const ButtonFace face(button->grab().toImage(), 3);
        QCOMPARE(face.fill, QColor(230, 230, 230));
        QCOMPARE(face.label, text);
        const double ratio = contrastRatio(face.label, face.fill);
        if (ratio < 3.0 || face.legible() < 12)
            unreadable << CustomColorDefinitions::getColorName(palette) + QStringLiteral(": ")
                    + QString::number(ratio, 'f', 2);
    }
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral("; "))));
}

// Both arrows must be drawn in the palette's own colour, in each palette, on the slider that a
// short press on the standby cover brings up.
void tst_readablelabels::standbySliderShowsBothArrows()
{
    m_window->setStandbyMode(true);
    auto *cover = m_window->findChild<QPushButton *>(QStringLiteral("standby_button"));
    QVERIFY(cover);
    // A short press shows the slider.
    QTest::mouseClick(cover, Qt::LeftButton);
    QWidget *holder = child(m_window.get(), "standby_dimming_slider_holder");
    QVERIFY(holder->isVisible());

    for (int palette = 0; palette < CustomColorDefinitions::paletteCount; ++palette) {
        ThemeColorSingleton::getInstance()->setCurrentColor(enum_ColorPalette(palette));
        const QColor theme = CustomColorDefinitions::getColor(palette);
        // The holder itself is grabbed, so the geometry of its direct children can be used as
        // positions in the picture without mapping.
        const QImage picture = holder->grab().toImage();
        for (const char *name : {"arrow_up", "arrow_down"}) {
            const QRect shape = child(holder, name)->geometry();
            int drawn = 0;
            // The bottom and right of a QRect are its last row and column, so the loops include
            // them.
            for (int y = shape.top(); y <= shape.bottom(); ++y) {
                for (int x = shape.left(); x <= shape.right(); ++x)
                    drawn += picture.pixelColor(x, y) == theme;
            }
            // Only pixels of exactly the theme colour were counted. Softened edges do not count,
            // so 100 asks for a solid shape and not a trace of one.
            QVERIFY2(drawn >= 100, qPrintable(QString::fromLatin1(name) + QLatin1Char(' ')
                                              + CustomColorDefinitions::getColorName(palette) + QLatin1Char(' ')
                                              + QString::number(drawn)));
        }
    }
}

// Echo colours a figure meets: the strongest echo of the brown palette, its
// empty water, black, white, and an echo of the figure's own colour.
void tst_readablelabels::scaleFiguresLeaveTheNewestEchoInSight_data()
{
    // The echo is a column of its own because its colour decides which way a figure has to stand
    // out: by its own colour or by its outline.
    QTest::addColumn<QColor>("echo");
    QTest::addColumn<bool>("ownColour");
    QTest::newRow("yellow echo") << QColor(240, 240, 0) << false;
    QTest::newRow("open water") << QColor(40, 120, 252) << false;
    QTest::newRow("black") << QColor(0, 0, 0) << false;
    QTest::newRow("white") << QColor(255, 255, 255) << false;
    // The figures' colour depends on the palette, which is not known here. The empty colour is
    // only a placeholder; the flag tells the test to use the palette's colour.
    QTest::newRow("the figures' own colour") << QColor() << true;
}

// The depth-scale figures stand at the right edge, where the newest pings
// are drawn: what they hide there beyond their own strokes, and how they read.
void tst_readablelabels::scaleFiguresLeaveTheNewestEchoInSight()
{
    QFETCH(QColor, echo);
    QFETCH(bool, ownColour);

    QStringList faults;
    for (int palette = 0; palette < CustomColorDefinitions::paletteCount; ++palette) {
        ThemeColorSingleton::getInstance()->setCurrentColor(enum_ColorPalette(palette));
        SingleES_TransducerRuntimeWidget *echogram = shownEchogram(m_window.get());
        QVERIFY(echogram && echogram->isVisible());
        const QColor figure = CustomColorDefinitions::getColor(palette);
        // Put in afresh for each palette, as the figures' own colour changes with it.
        const QColor shownEcho = ownColour ? figure : echo;
        showEcho(echogram, shownEcho);
        const QString name = CustomColorDefinitions::getColorName(palette) + QStringLiteral(": ");

        // The rightmost 88 pixels over the full height. Both the covered share and the count of
        // figures refer to this strip.
        const QRect newest(echogram->width() - 88, 0, 88, echogram->height());
        const QImage strip = grabbed(echogram, newest);
        // Whatever covers the echo further than the outline from the strokes
        // of a figure or a tick.
        int covered = 0;
        for (int y = 0; y < strip.height(); ++y) {
            for (int x = 0; x < strip.width(); ++x) {
                const QRgb pixel = strip.pixel(x, y);
                // Bare echo and the strokes themselves are no loss. With an echo of the figures'
                // own colour the two comparisons are the same.
                if (pixel == shownEcho.rgb() || pixel == figure.rgb())
                    continue;
                bool nearStroke = false;
                // One pixel more than the outline, for its softened edge. An outline of 2 pixels
                // would give a reach of 3, which is a square of 7 by 7 around the pixel.
                const int reach = ScaleLabel::outlineWidth + 1;
                for (int dy = -reach; dy <= reach && !nearStroke; ++dy) {
                    for (int dx = -reach; dx <= reach && !nearStroke; ++dx)
                        nearStroke = strip.valid(x + dx, y + dy) && strip.pixel(x + dx, y + dy) == figure.rgb();
                }
                // Adds 1 for a pixel with no stroke within reach, such as one of a filled box
                // behind a figure.
                covered += !nearStroke;
            }
        }
        const double share = 100.0 * covered / (strip.width() * strip.height());

        // In a strip of 88 by 400 pixels, which is 35200, the limit of 8% is reached at 2816
        // covered pixels.
        if (share >= 8.0)
            faults << name + QString::number(share, 'f', 1) + QStringLiteral("% of the newest echo covered");

        int figures = 0;
        for (ScaleLabel *label : echogram->findChildren<ScaleLabel *>()) {
            // Hidden figures and those outside the strip are neither read nor counted.
            if (!label->isVisible() || !label->geometry().intersects(newest))
                continue;
            ++figures;
            const QString reading = figureReading(label, figure, shownEcho);
            if (!reading.isEmpty())
                faults << name + label->text() + QStringLiteral(": ") + reading;
        }
        // A strip with no figures would cover nothing and have nothing to misread, so the test
        // asks for at least two.
        if (figures < 2)
            faults << name + QString::number(figures) + QStringLiteral(" figures shown");
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

void tst_readablelabels::readOutLinesReadOverAnyEcho_data()
{
    // The same five echo colours, with the same two columns.
    scaleFiguresLeaveTheNewestEchoInSight_data();
}

// The depth read-out and its "FWD/50kHz/DBT" line in the upper left corner.
void tst_readablelabels::readOutLinesReadOverAnyEcho()
{
    QFETCH(QColor, echo);
    QFETCH(bool, ownColour);

    // The channel is marked valid before a depth is given; isDepthValid is then checked below, so
    // the colours are not read from a read-out without a valid depth.
    ESDataClass::getInstance()->getESRuntime()->setPropertyValid(QStringLiteral("DepthTransducerCh1"), true);
    QStringList faults;
    for (int palette = 0; palette < CustomColorDefinitions::paletteCount; ++palette) {
        ThemeColorSingleton::getInstance()->setCurrentColor(enum_ColorPalette(palette));
        SingleES_TransducerRuntimeWidget *echogram = shownEchogram(m_window.get());
        QVERIFY(echogram && echogram->isVisible());
        // As the page's settings size and fill them.
        echogram->changeFontSize(QStringLiteral("Large"));
        // The four settings below make up the line that is checked next: "Fwd" becomes FWD, "50"
        // becomes 50kHz, and with draft and offset both "0" it ends in DBT.
        echogram->changeTransducerPositionTxt(QStringLiteral("Fwd"));
        echogram->changeTransducerFreqTxt(QStringLiteral("50"));
        echogram->changeDraft(QStringLiteral("0"));
        echogram->changeOffset(QStringLiteral("0"));
        QCOMPARE(echogram->informationLabel()->text(), QStringLiteral("FWD/50kHz/DBT"));
        echogram->setDepthValue(QStringLiteral("42.5"));
        QVERIFY(echogram->isDepthValid());
        const QColor text = CustomColorDefinitions::getColor(palette);
        const QColor shownEcho = ownColour ? text : echo;
        showEcho(echogram, shownEcho);
        // figureReading paints each of the two lines by itself over the echo colour, so neither
        // the other line nor a tick can disturb the measure.
        for (OutlinedTextLabel *line : {echogram->depthLabel(), echogram->informationLabel()}) {
            const QString reading = figureReading(line, text, shownEcho);
            if (!reading.isEmpty())
                faults << CustomColorDefinitions::getColorName(palette) + QStringLiteral(" ") + line->objectName()
                        + QStringLiteral(": ") + reading;
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

// Checks that the hour label stands clear of the bars while they are shown, drops back to the
// bottom when they are hidden, and rises again both when they return and after a new layout.
void tst_readablelabels::hourLabelsStandAboveTheBottomBars()
{
    SingleES_TransducerRuntimeWidget *echogram = shownEchogram(m_window.get());
    QVERIFY(echogram && echogram->isVisible());
    RuntimeScreens *runtime = m_window->getRuntimeScreens();
    QList<QWidget *> bars;
    // Listed from bar 1 to bar 3; the checks below use the first and the last as the outer ends of
    // the row.
    for (int n = 1; n <= 3; ++n)
        bars << child(runtime, qPrintable(QStringLiteral("es_rt_BottomBar%1_RuntimeScreenSetupA_btn_1").arg(n)));
    // Labels and bars have different parents, so both are mapped to the window before they are
    // compared.
    const auto inWindow = [this](QWidget *widget) {
        return QRect(widget->mapTo(m_window.get(), QPoint(0, 0)), widget->size());
    };
    // Names each pair of label and visible bar that overlap. A hidden label is compared too, and
    // that the hour is really shown is checked apart, so hiding it cannot pass for moving it.
    const auto hiddenBehindABar = [&]() {
        QStringList hidden;
        for (QLabel *label : echogram->timeMarks()->labels()) {
            for (QWidget *bar : bars) {
                if (bar->isVisible() && inWindow(label).intersects(inWindow(bar)))
                    hidden << label->text() + QStringLiteral(" behind ") + bar->objectName();
            }
        }
        return hidden;
    };

    runtime->showBottomInfo();
    QVERIFY(bars.first()->isVisible());
    // The 15 minutes that end at 14:05 begin at 13:50, so 14:00 is the one full hour among them.
    QCOMPARE(echogram->timeMarks()->labels().size(), 1);
    QLabel *hour = echogram->timeMarks()->labels().first();
    // The 14:00 label stands where the bars lie across the echogram.
    QVERIFY(inWindow(hour).left() > inWindow(bars.first()).left());
    QVERIFY(inWindow(hour).right() < inWindow(bars.last()).right());
    QVERIFY2(hiddenBehindABar().isEmpty(), qPrintable(hiddenBehindABar().join(QStringLiteral(", "))));
    QVERIFY(hour->isVisible());

    // Bars that slide away give the labels back their place at the bottom.
    runtime->hideBottomInfo();
    // The label's lower edge stands 2 pixels above the long ticks: with a height of 400, a tick of
    // 10 and a label of 20 pixels, y is 400 - 10 - 2 - 20 = 368.
    QCOMPARE(hour->y(), echogram->height() - echogram->timeMarks()->longTick() - 2 - hour->height());
    runtime->showBottomInfo();
    QVERIFY2(hiddenBehindABar().isEmpty(), qPrintable(hiddenBehindABar().join(QStringLiteral(", "))));
    // So do the labels of a new layout, as after a resize.
    echogram->timeMarks()->resizeTimeMarks(echogram->width(), echogram->height());
    QVERIFY2(hiddenBehindABar().isEmpty(), qPrintable(hiddenBehindABar().join(QStringLiteral(", "))));
}

void tst_readablelabels::hourLabelNeverCoversADepthFigure_data()
{
    QTest::addColumn<int>("unit");
    // An index into the ranges of the row's unit: 4 is 100 m for unit 0 but 300 ft for unit 1.
    QTest::addColumn<int>("rangeIndex");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<bool>("bars");
    QTest::addColumn<int>("palette");
    // Whether the bars come and go while the hour moves, which makes the label change its height
    // on the way.
    QTest::addColumn<bool>("barsInAndOut");
    QTest::newRow("10 m, 15 min") << 0 << 1 << "15 min" << true << int(Green) << false;
    QTest::newRow("20 m, 5 min") << 0 << 2 << "5 min" << true << int(Green) << false;
    QTest::newRow("50 m, 1 hr") << 0 << 3 << "1 hr" << true << int(Bright_Yellow) << false;
    QTest::newRow("100 m, 15 min") << 0 << 4 << "15 min" << true << int(Green) << false;
    QTest::newRow("100 m, 15 min, no bars") << 0 << 4 << "15 min" << false << int(Green) << false;
    QTest::newRow("150 m, 12 hr") << 0 << 5 << "12 hr" << true << int(Pale_Green) << false;
    QTest::newRow("1000 m, 24 hr") << 0 << 22 << "24 hr" << true << int(Green) << false;
    QTest::newRow("300 ft, 30 min") << 1 << 4 << "30 min" << true << int(Green) << false;
    // The figure 500 stands on the lower edge, where the hours stand without bars.
    QTest::newRow("510 fathoms, 10 min, no bars") << 2 << 21 << "10 min" << false << int(Yellow) << false;
    QTest::newRow("100 m, 15 min, bars in and out") << 0 << 4 << "15 min" << true << int(Green) << true;
}

// An hour comes in at the right edge, where the depth figures stand, and
// moves through their column: no figure changes a pixel while it passes, the
// hour is never drawn cut by the edge, the hours drawn never touch each
// other, and the hour is drawn once past the figures.
void tst_readablelabels::hourLabelNeverCoversADepthFigure()
{
    QFETCH(int, unit);
    QFETCH(int, rangeIndex);
    QFETCH(QString, speed);
    QFETCH(bool, bars);
    QFETCH(int, palette);
    QFETCH(bool, barsInAndOut);

    ThemeColorSingleton::getInstance()->setCurrentColor(enum_ColorPalette(palette));
    SingleES_TransducerRuntimeWidget *echogram = shownEchogram(m_window.get());
    QVERIFY(echogram && echogram->isVisible());
    RuntimeScreens *runtime = m_window->getRuntimeScreens();
    if (bars)
        runtime->showBottomInfo();
    else
        runtime->hideBottomInfo();
    ESOptionsSetup *options = ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup();
    // Set before the range, because the same range index means another depth in each unit.
    options->setScalesDepth(unit);
    // The range is shown at once with the auto functions off.
    echogram->slotChangeAutoFunctionsOn(1);
    echogram->slotChangeDepthRange(rangeIndex);
    echogram->slotChangeTimeRange(speed);

    QDateTime &now = m_now;
    qint64 &wall = m_wall;
    // Two minutes before the hour, so that 8:00 is not there at first and comes in after 120 steps
    // of one second or 12 of ten.
    now = QDateTime(QDate(2026, 5, 4), QTime(7, 58), Qt::UTC);
    wall = now.toMSecsSinceEpoch();
    TimeMarks *axis = echogram->timeMarks();
    // Both sources capture this and read the members. The axis keeps them after the function has
    // returned, when a captured local would be gone.
    axis->setDisplayTimeSource([this] { return m_now; });
    axis->setWallClockSource([this] { return m_wall; });
    // The clocks have to be in place before this layout, which puts the first labels where they
    // belong at 7:58.
    axis->resizeTimeMarks(echogram->width(), echogram->height());
    const QColor echo(40, 120, 252);
    showEcho(echogram, echo);

    // Where a figure's text and outline lie, in the echogram.
    const auto inked = [](QLabel *label) {
        return static_cast<ScaleLabel *>(label)->inkedRect().translated(label->pos());
    };
    // Each figure's own pixels: those it covers whole, whatever lies beneath
    // (minute ticks pass under a figure that stands on the lower edge).
    QList<QLabel *> figures;
    QList<QImage> before;
    QList<QImage> own;
    // Becomes the left end of the leftmost figure's text and outline. The hour has passed once it
    // lies wholly to the left of this.
    int column = echogram->width();
    for (QLabel *figure : echogram->depthMarks()->rightLabels()) {
        if (!figure->isVisible())
            continue;
        figures << figure;
        column = qMin(column, inked(figure).left());
        // Grabbed before the hour comes in, as the picture each later one is compared with.
        before << grabbed(echogram, figure->geometry());
        QImage onBlack(figure->size(), QImage::Format_RGB32);
        onBlack.fill(Qt::black);
        figure->render(&onBlack, QPoint(), QRegion(), QWidget::DrawChildren);
        QImage onWhite(figure->size(), QImage::Format_RGB32);
        onWhite.fill(Qt::white);
        figure->render(&onWhite, QPoint(), QRegion(), QWidget::DrawChildren);
        QImage mask(figure->size(), QImage::Format_Mono);
        int covered = 0;
        for (int y = 0; y < mask.height(); ++y) {
            for (int x = 0; x < mask.width(); ++x) {
                // A pixel that comes out the same over black and over white hides what is beneath
                // it. An untouched one is black in one picture and white in the other, and a
                // half-transparent one differs as well, so neither belongs to the mask.
                const bool whole = onBlack.pixel(x, y) == onWhite.pixel(x, y);
                mask.setPixel(x, y, whole);
                covered += whole;
            }
        }
        // An almost empty mask would find no change whatever was drawn over the figure.
        QVERIFY2(covered > 50, qPrintable(figure->text()));
        own << mask;
    }
    QVERIFY(figures.size() >= 3);
    const auto changedPixels = [&](int i) {
        // Only pixels inside the figure's mask count, so ticks or echo that change between its
        // strokes do not.
        const QImage now = grabbed(echogram, figures.at(i)->geometry());
        int changed = 0;
        for (int y = 0; y < now.height(); ++y) {
            for (int x = 0; x < now.width(); ++x)
                changed += own.at(i).pixelIndex(x, y) && now.pixel(x, y) != before.at(i).pixel(x, y);
        }
        return changed;
    };

    // Moves of a second at most, or of ten at the long speeds, as the columns come.
    const int stepMs = echogram->timeRangeMinutes() < 61 ? 1000 : 10000;
    const double pixelsPerSecond = axis->pixelsPerSecond();
    // Time enough to cross the whole echogram and 300 pixels more, plus the two minutes until
    // 8:00. At 600 pixels wide and 1 pixel a second that is 900 s and 120 s, or 1020000 ms. It
    // ends the loop when the hour does not pass.
    const qint64 limitMs = qint64((echogram->width() + 300) / pixelsPerSecond * 1000) + 120000;
    QStringList faults;
    QRect shownAt;
    bool seen = false;
    bool passed = false;
    // Stops once the hour has passed or after five faults, which keeps the message short.
    for (qint64 elapsed = 0; elapsed < limitMs && !passed && faults.size() < 5; elapsed += stepMs) {
        now = now.addMSecs(stepMs);
        wall += stepMs;
        // True at the very first step and then every seven seconds, so a row that starts with bars
        // loses them at once.
        if (barsInAndOut && elapsed % 7000 == 0) {
            bars = !bars;
            if (bars)
                runtime->showBottomInfo();
            else
                runtime->hideBottomInfo();
        }
        axis->updateAndMove();
        // The new 8:00, not yesterday's at the left edge of a long axis.
        QLabel *hour = nullptr;
        for (QLabel *label : axis->labels()) {
            if (label->text() == QLatin1String("8:00") && label->x() > echogram->width() / 2)
                hour = label;
        }
        // Nothing to check until the new hour has come into the right half.
        if (!hour)
            continue;
        const QString at = now.time().toString(QStringLiteral("HH:mm:ss "));
        seen = true;
        // right() is the last column the label covers, so in a width of 600 the largest that fits
        // is 599.
        if (hour->isVisible() && (hour->x() < 0 || hour->geometry().right() >= echogram->width()))
            faults << at + QStringLiteral("new hour cut by the edge at x ") + QString::number(hour->x());
        passed = hour->isVisible() && inked(hour).right() < column;
        // A hidden hour counts as an empty place. The grabs below are costly and are repeated only
        // when the label has moved, appeared or vanished.
        const QRect place = hour->isVisible() ? hour->geometry() : QRect();
        if (place == shownAt)
            continue;
        shownAt = place;
        // The plain echo is put back before grabbing, so the figures are compared over the same
        // colour as in the first pictures.
        showEcho(echogram, echo);
        QList<QLabel *> hours;
        for (QLabel *label : axis->labels()) {
            if (label->isVisible())
                hours << label;
        }
        // Each hour is compared with the one before it in labels(), which is enough as long as
        // that order runs along the axis.
        for (int i = 1; i < hours.size(); ++i) {
            if (inked(hours.at(i - 1)).intersects(inked(hours.at(i))))
                faults << at + hours.at(i - 1)->text() + QStringLiteral(" touches ") + hours.at(i)->text();
        }
        for (int i = 0; i < figures.size(); ++i) {
            if (hour->isVisible() && inked(hour).intersects(inked(figures.at(i))))
                faults << at + hour->text() + QStringLiteral(" over ") + figures.at(i)->text();
            // Catches what the rectangles cannot, such as a figure that was moved, hidden or
            // painted over by something other than this label.
            if (const int changed = changedPixels(i))
                faults << at + figures.at(i)->text() + QStringLiteral(": %1 pixels changed with the hour at x %2")
                                                          .arg(changed)
                                                          .arg(hour->x());
        }
    }
    // Put back before the checks, because a failed QVERIFY returns at once and cleanup does not
    // reset unit, speed or bars.
    options->setScalesDepth(0);
    echogram->slotChangeTimeRange(QStringLiteral("15 min"));
    runtime->showBottomInfo();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    // An hour that never came in or never got past the figures would leave the list of faults
    // empty, so both are asked for by name.
    QVERIFY2(seen, "no hour label came in");
    QVERIFY2(passed, "the hour label never passed the figures");
}

QTEST_MAIN(tst_readablelabels)
#include "tst_readablelabels.moc"
