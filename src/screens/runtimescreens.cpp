/*
 * Runs the runtime pages: which one is shown, when side and bottom information gives way to the
 * echogram, and how the screen shrinks into the setup preview and back. The constructor fills the
 * bar and visibility lists before connecting the settings that index them. One hold timer parts an
 * arrow tap, which turns the page, from a hold, which asks about automatic channel switching.
 * Presses, page changes and showing the screen lead to showBottomAndSideInfo(), which restarts the
 * hiding timer. Accessible descriptions serve as marks: on the parent for the preview, on a bar
 * for whether it may show.
 */
#include "screens/runtimescreens.h"

#include "ui_runtimescreens.h"

#include "app/systeminformation.h"
#include "diagnostics/estestscreensetup.h"
#include "echogram/singlees_transducerruntimewidget.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esoptionssetup.h"
#include "instrument/esruntimescreensetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "screens/basescreen.h"
#include "screens/runtimepressfilter.h"
#include "screens/runtimewidget.h"
#include "screens/runtimewidgetes.h"
#include "screens/transducerfrequencyselector.h"
#include "settings/unconfirmedchanges.h"
#include "setup/brightnesssliderwrapper.h"
#include "widgets/customdialog.h"
#include "widgets/customlayout.h"
#include "widgets/liftguard.h"
#include "widgets/runtimescreenbutton.h"
#include "widgets/themecolorsingleton.h"
#include "widgets/tintedpixmap.h"

#include <QDebug>
#include <QImage>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int holdMs = 2000;
constexpr int infoHideMs = 5000;
constexpr int pageCount = 3;
const QString previewMarker = QStringLiteral("Runtime Setup Screen");
const QString excludeMarker = QStringLiteral("ExcludeFromCL");
constexpr double previewScaleX = 0.625;
constexpr double previewScaleY = 0.75;
constexpr double previewScale = 0.625;
const QStringList pageLetters = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};

// findChild() searches every level below, so the stack need not be a direct child. Null comes back
// for a null widget as well as for one without a stack.
QStackedWidget *firstStackBelow(QWidget *widget)
{
    return widget ? widget->findChild<QStackedWidget *>() : nullptr;
}

// The choices the side buttons of page A show while the auto functions are
// off: Power, Gain and TVG. The memory is one for the whole program, so
// that several runtime screens never save each other's replacements.
struct AutoFunctionMemory
{
    bool built = false;
    QList<ESRuntimeScreenSetup *> pages;
    QList<QList<int>> saved;
    int previous = -1;
};

AutoFunctionMemory &autoFunctionMemory()
{
    static AutoFunctionMemory memory;
    return memory;
}

} // namespace

// setupUi() also connects the on_... slots by object name, so renaming such a widget or slot cuts
// the connection without a compile error. initRuntimePages() must come before initRuntimeWidgets()
// and connectSettings(), which read the bar list it fills.
RuntimeScreens::RuntimeScreens(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::RuntimeScreens)
{
    holdTimer = new QTimer(this);
    holdTimer->setObjectName(QStringLiteral("hold_timer"));
    infoTimer = new QTimer(this);
    infoTimer->setObjectName(QStringLiteral("info_timer"));
    ui->setupUi(this);

    initRuntimePages();
    installPressFilter();
    initRuntimeWidgets();
    ThemeColorSingleton::follow(this, [this](const QColor &colour) { reloadBrightnessAndNavigationIcons(colour); });
    connectSettings();
}

RuntimeScreens::~RuntimeScreens()
{
    delete ui;
}

// Gives null when the lookup yields nothing or a property that is not an enum one, so callers test
// the result before use.
EnumPropertyInfo *RuntimeScreens::enumInfo(const QString &tree, const QString &property, const QString &object)
{
    return qobject_cast<EnumPropertyInfo *>(ESDataInfoClass::getInstance()->getSetupPropertyInfo(tree, property, object));
}

void RuntimeScreens::initRuntimePages()
{
    const bool kvd410 = SystemInformation::getInstance()->productIsKvd410;
    ui->es_runtime_1->createEchogramWidgets(QStringLiteral("A"));
    ui->es_runtime_2->createEchogramWidgets(QStringLiteral("B"));
    if (kvd410)
        ui->es_runtime_3->hide();
    else
        ui->es_runtime_3->createEchogramWidgets(QStringLiteral("C"));

    // Must exist before the runtime stack can change page, since the page-changed slot uses it
    // without a check.
    transducerFrequencySelector = new TransducerFrequencySelector(this);
    connect(transducerFrequencySelector, &TransducerFrequencySelector::signalRightTitleLableText, this,
            &RuntimeScreens::signalRightTitleLabelText);
    transducerFrequencySelector->setChannel(QStringLiteral("1"));

    // Taken as unscaled sizes, which resizeHolders() multiplies by the layout scale. Both heights
    // come from the same holder, so the wide and narrow forms differ in width alone.
    fullWidth = width();
    fullHeight = ui->es_runtime_holder_1->height();
    narrowWidth = ui->es_runtime_holder_1->width();
    narrowHeight = ui->es_runtime_holder_1->height();

    infoTimer->setSingleShot(true);
    infoTimer->setInterval(infoHideMs);
    brightnessWrapper = new BrightnessSliderWrapper(ui->brightness_slider, ui->brightness_inc_button,
                                                    ui->brightness_red_button, ui->brightness_value_label, false,
                                                    this, false);
    brightnessWrapper->hide();

    // A release within the 2000 ms finds the timer active and counts as a tap; a later one finds
    // it idle and does nothing.
    holdTimer->setSingleShot(true);
    holdTimer->setInterval(holdMs);
    connect(holdTimer, &QTimer::timeout, this, [this] {
        // A hold whose arrow went from under the finger, or was covered,
        // asks nothing, nor one whose switching came on meanwhile: what it
        // asks for is in force.
        if ((LiftGuard::heldWherePressed(ui->navigate_left_button)
             || LiftGuard::heldWherePressed(ui->navigate_right_button))
            && switchingIsOff())
            show_TurningOn_AutoChannelSwitchingDialog();
    });

    // One row for each system, with a flag for each page, all on at first. A system without an
    // inner stack gets an empty row, which keeps row numbers in step.
    pageVisible.clear();
    for (int s = 0; s < ui->stacked_systems->count(); ++s) {
        QList<bool> flags;
        if (QStackedWidget *pages = firstStackBelow(ui->stacked_systems->widget(s))) {
            for (int i = 0; i < pages->count(); ++i)
                flags.append(true);
        }
        pageVisible.append(flags);
    }

    bottomInfoWidgets.clear();
    for (int p = 0; p < pageCount; ++p) {
        // Bar n of page p lands at index p * 3 + n - 1: p = 1 and n = 2 give
        // es_rt_BottomBar2_RuntimeScreenSetupB_btn_2 at index 4. The fixed indexes used further
        // down rely on all nine bars being found.
        for (int n = 1; n <= 3; ++n) {
            const QString name =
                QStringLiteral("es_rt_BottomBar%1_RuntimeScreenSetup%2_btn_%3").arg(n).arg(pageLetters.at(p)).arg(p + 1);
            if (auto *bar = findChild<RuntimeScreenButton *>(name))
                bottomInfoWidgets.append(bar);
        }
    }

    const QList<RuntimeWidgetES *> areas = {ui->es_runtime_1, ui->es_runtime_2, ui->es_runtime_3};
    for (int p = 0; p < pageCount && p < areas.size(); ++p) {
        const QList<QWidget *> bars = {bottomInfoWidgets.value(p * 3), bottomInfoWidgets.value(p * 3 + 1),
                                       bottomInfoWidgets.value(p * 3 + 2)};
        if (bars.contains(nullptr))
            continue;
        for (SingleES_TransducerRuntimeWidget *echogram : areas.at(p)->getEchograms())
            echogram->keepHourLabelsClearOf(bars);
    }
}

// Filters only the buttons and areas that exist at this moment; one created later would not bring
// the information back unless it is given the filter too.
void RuntimeScreens::installPressFilter()
{
    pressFilter = new RuntimePressFilter(this);
    const QList<QPushButton *> buttons = findChildren<QPushButton *>();
    for (QPushButton *button : buttons)
        button->installEventFilter(pressFilter);
    const QList<RuntimeWidgetES *> areas = findChildren<RuntimeWidgetES *>();
    for (RuntimeWidgetES *area : areas)
        area->installEventFilter(pressFilter);
}

void RuntimeScreens::initRuntimeWidgets()
{
    const QRegularExpression bottomBarName(QStringLiteral("es_rt_BottomBar"));
    const QList<RuntimeScreenButton *> buttons = findChildren<RuntimeScreenButton *>();
    for (RuntimeScreenButton *button : buttons) {
        if (bottomBarName.match(button->objectName()).hasMatch())
            button->setTranslucentBackground();
    }

    for (QWidget *widget : {static_cast<QWidget *>(ui->arrow_down), static_cast<QWidget *>(ui->arrow_up),
                            static_cast<QWidget *>(ui->arrow_left), static_cast<QWidget *>(ui->arrow_right),
                            static_cast<QWidget *>(ui->transp_label_3), static_cast<QWidget *>(ui->transp_label_4)})
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->brightness_slider->hide();
    ui->brightness_value_label->hide();

    bool ok = false;
    // The type is a number counted from 1 and kept as text, so "2" selects index 1. Text that is
    // no number, or one outside the stack, changes nothing.
    const int system = BaseScreen::getSelectedSystemType().toInt(&ok) - 1;
    if (ok && system >= 0 && system < ui->stacked_systems->count())
        ui->stacked_systems->setCurrentIndex(system);
    if (QWidget *current = ui->stacked_ES_runtime->currentWidget())
        ui->page_ES->setAccessibleName(current->accessibleName());

    ui->transducer_select_label->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->transducer_select_label->hide();
    ui->transducer_select_button->hide();

    // The first bar of a page has no choice connected in connectSettings(), so its mark is set
    // here once; without it showBottomInfo() would skip the bar.
    for (int p = 0; p < pageCount; ++p)
        bottomInfoWidgets.value(p * 3)->setAccessibleDescription(QStringLiteral("ON"));

    QStackedWidget *pages = firstStackBelow(ui->stacked_systems->currentWidget());
    const int index = pages ? pages->currentIndex() : 0;
    ESTestScreenSetup *testScreen = ESDataClass::getInstance()->getESSetup()->getTestScreenSetup();
    testScreen->setActivePageOnScreen(index >= 0 && index < pageCount ? index : 0);
    testScreen->serializeSingleProperty(QStringLiteral("ActivePageOnScreen"));
}

void RuntimeScreens::connectSettings()
{
    const bool kvd410 = SystemInformation::getInstance()->productIsKvd410;
    ESDataClass *data = ESDataClass::getInstance();
    ESLocalSetup *local = data->getESLocalSetup();
    if (kvd410)
        connect(data->getESSetup()->getTestScreenSetup(), &ESTestScreenSetup::SensorChannelNumberChanged, this,
                &RuntimeScreens::channelChanged);
    const QList<ESRuntimeScreenSetup *> pageSetups = {local->getRuntimeScreenSetupA(), local->getRuntimeScreenSetupB(),
                                                      local->getRuntimeScreenSetupC()};
    // Only the first system's flags follow these settings, and a value of 0 means shown. On the
    // kvd410 product page C is switched off and gets no connection, so navigate() steps over it.
    for (int p = 0; p < pageCount; ++p) {
        if (p == 2 && kvd410) {
            if (pageVisible.size() > 0 && pageVisible[0].size() > 2)
                pageVisible[0][2] = false;
            continue;
        }
        connect(pageSetups.at(p), &ESRuntimeScreenSetup::ShowPageChanged, this,
                [this, p](int value) { showPageChanged(value == 0, p); });
    }

    using Slot = void (RuntimeScreens::*)(QString);
    const Slot informationSlots[] = {&RuntimeScreens::InformationsAFixedChanged, &RuntimeScreens::informationsBFixedChanged,
                                     &RuntimeScreens::informationsCFixedChanged};
    const Slot bottomBarsSlots[] = {&RuntimeScreens::bottomBarsAFixedChanged, &RuntimeScreens::bottomBarsBFixedChanged,
                                    &RuntimeScreens::bottomBarsCFixedChanged};
    // Two entries a page, picked by p * 2 + bar: bar 3 of page B has p = 1 and bar = 1, so entry
    // 3. In bottomInfoWidgets, where bar 1 has a place too, the same bar is at 5.
    const Slot barSlots[] = {&RuntimeScreens::bottomBar2AChanged, &RuntimeScreens::bottomBar3AChanged,
                             &RuntimeScreens::bottomBar2BChanged, &RuntimeScreens::bottomBar3BChanged,
                             &RuntimeScreens::bottomBar2CChanged, &RuntimeScreens::bottomBar3CChanged};
    const QString ls = QStringLiteral("ls");
    auto page = [](int p) { return QStringLiteral("RuntimeScreenSetup") + pageLetters.at(p); };
    for (int p = 0; p < pageCount; ++p) {
        if (EnumPropertyInfo *info = enumInfo(ls, QStringLiteral("Information"), page(p)))
            connect(info, &PropertyInfo::valueChanged, this, informationSlots[p]);
    }
    for (int p = 0; p < pageCount; ++p) {
        if (EnumPropertyInfo *info = enumInfo(ls, QStringLiteral("BottomBars"), page(p)))
            connect(info, &PropertyInfo::valueChanged, this, bottomBarsSlots[p]);
    }
    for (int p = 0; p < pageCount; ++p) {
        for (int bar = 0; bar < 2; ++bar) {
            const QString property = QStringLiteral("BottomBar%1").arg(bar + 2);
            if (SetupPropertyInfo *info = ESDataInfoClass::getInstance()->getSetupPropertyInfo(ls, property, page(p))) {
                connect(info, &PropertyInfo::valueChanged, this, barSlots[p * 2 + bar]);
                // Marked from the start, so the first pause does not bury a bar that should show.
                if (auto *choice = qobject_cast<EnumPropertyInfo *>(info))
                    setBottomBarShown(p * 3 + bar + 1, choice->currentValue());
            }
        }
    }
    for (int p = 0; p < 2; ++p) {
        if (EnumPropertyInfo *info = enumInfo(ls, QStringLiteral("Information"), page(p)))
            informationFixed[p] = info->currentValue() == QLatin1String("Fix");
        if (EnumPropertyInfo *info = enumInfo(ls, QStringLiteral("BottomBars"), page(p)))
            bottomBarsFixed[p] = info->currentValue() == QLatin1String("Fix");
    }
    connect(infoTimer, &QTimer::timeout, this, &RuntimeScreens::bottomAndSideInfoTimerTimeout);
    connect(data->getESSetup()->getSetupSetup()->getOptionsSetup(), &ESOptionsSetup::AutoFunctionsChanged, this,
            &RuntimeScreens::autoFunctionsChanged);
}

// Later calls return at the flag, since repeating the connects would make the slots run twice for
// one change.
void RuntimeScreens::initializeConnections()
{
    if (initializationDone)
        return;
    initializationDone = true;
    brightnessWrapper->setFollowBrightnessChanges(true);

    const QString es = QStringLiteral("es");
    for (const QString &channel : {QStringLiteral("1"), QStringLiteral("2")}) {
        if (EnumPropertyInfo *frequency = enumInfo(es, QStringLiteral("SensorFrequency"), QStringLiteral("TransducerSetup") + channel)) {
            // The channel is captured by value, as the loop variable is gone when the signal
            // comes. A change on a channel the selector is not on leaves the label alone.
            connect(frequency, &PropertyInfo::valueChanged, this, [this, channel]() {
                if (transducerFrequencySelector->getChannel() == channel)
                    transducerFrequencySelector->changeLabelText();
            });
        }
    }
    if (EnumPropertyInfo *connector = enumInfo(QStringLiteral("ls"), QStringLiteral("SelectedConnectorOnRuntimeScreen"),
                                               QStringLiteral("OtherLocalSettings")))
        connect(connector, &PropertyInfo::valueChanged, transducerFrequencySelector,
                &TransducerFrequencySelector::setChannel);
}

QStackedWidget *RuntimeScreens::getSystemsStack() const
{
    return ui->stacked_systems;
}

QStackedWidget *RuntimeScreens::getStackedSystems() const
{
    return ui->stacked_systems;
}

QStackedWidget *RuntimeScreens::getRuntimePagesStack() const
{
    return ui->stacked_ES_runtime;
}

bool RuntimeScreens::isInRuntimeSetupPreview() const
{
    return parentWidget() && parentWidget()->accessibleDescription() == previewMarker;
}

int RuntimeScreens::getInformationButtonWidth() const
{
    return ui->es_rt_Information1_RuntimeScreenSetupA_btn_1->width();
}

// An unknown system or page counts as hidden, because value() hands back an empty row or false
// instead of failing on the index.
bool RuntimeScreens::isPageVisible(int system, int page) const
{
    return pageVisible.value(system).value(page, false);
}

void RuntimeScreens::setTransducerButton(QAbstractButton *button)
{
    transducerFrequencySelector->setButton(button);
}

QAbstractButton *RuntimeScreens::transducerButton() const
{
    return transducerFrequencySelector->button();
}

// Navigation between the pages.

void RuntimeScreens::navigate(int direction)
{
    const int system = ui->stacked_systems->currentIndex();
    QStackedWidget *pages = firstStackBelow(ui->stacked_systems->currentWidget());
    if (!pages || pages->count() == 0)
        return;
    const int count = pages->count();
    bool anyVisible = false;
    for (int i = 0; i < count; ++i)
        anyVisible = anyVisible || isPageVisible(system, i);
    // With every page switched off there is nowhere to go: stay.
    if (!anyVisible)
        return;

    int index = pages->currentIndex();
    // Adding count keeps a step left from 0 positive. With three pages and page 2 off, a step
    // right from 1 tries (1 + 1 + 3) % 3 = 2, then (2 + 1 + 3) % 3 = 0. The check above makes sure
    // the loop ends, if need be on the starting page.
    do {
        index = (index + direction + count) % count;
    } while (!isPageVisible(system, index));
    pages->setCurrentIndex(index);

    if (QWidget *current = ui->stacked_systems->currentWidget()) {
        if (current->objectName().contains(QLatin1String("es"), Qt::CaseInsensitive))
            emit changeEchogramSource(index);
    }
    // On this product a page turn also selects the sensor channel, counted from 1, so page 0 gives
    // "Channel_1".
    if (SystemInformation::getInstance()->productIsKvd410) {
        if (EnumPropertyInfo *channel = enumInfo(QStringLiteral("es"), QStringLiteral("SensorChannelNumber"),
                                                 QStringLiteral("TestScreenSetup")))
            channel->setCurrentDisplayedValue(QStringLiteral("Channel_") + QString::number(index + 1));
    }
    const int page = index < pageCount ? index : 0;
    if (direction < 0)
        qDebug() << "NAVIGATE LEFT: " << page;
    if (EnumPropertyInfo *active = enumInfo(QStringLiteral("es"), QStringLiteral("ActivePageOnScreen"),
                                            QStringLiteral("TestScreenSetup")))
        active->setCurrentIndex(page);
}

void RuntimeScreens::navigateLeft()
{
    navigate(-1);
}

void RuntimeScreens::navigateRight()
{
    navigate(1);
}

// Turns off switching by depth before the turn, as it could otherwise take the operator off the
// page just chosen. The page turns even when that write is refused.
void RuntimeScreens::manualNavigateLeft()
{
    turnOff_AutoChannelSwitching();
    navigateLeft();
}

void RuntimeScreens::manualNavigateRight()
{
    turnOff_AutoChannelSwitching();
    navigateRight();
}

void RuntimeScreens::showPageC()
{
    if (!isPageVisible(0, 2))
        return;
    if (QStackedWidget *pages = firstStackBelow(ui->stacked_systems->currentWidget()))
        pages->setCurrentIndex(2);
}

// The setting counts backwards: 0 means switching is on, any other value off.
bool RuntimeScreens::switchingIsOff() const
{
    return ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup()->getSwitchChannelBasedOnDepth()
        != 0;
}

int RuntimeScreens::shownPage() const
{
    QStackedWidget *pages = firstStackBelow(ui->stacked_systems->currentWidget());
    return pages ? pages->currentIndex() : -1;
}

// With switching on, the question comes at the press and the timer stays idle. With it off,
// nothing is done until the release or the end of the hold, and the page shown is kept for
// comparison.
void RuntimeScreens::on_navigate_left_button_pressed()
{
    if (switchingIsOff()) {
        pressedOnPage = shownPage();
        holdTimer->start();
    } else {
        show_TurningOff_AutoChannelSwitchingDialog();
    }
}

void RuntimeScreens::on_navigate_right_button_pressed()
{
    on_navigate_left_button_pressed();
}

void RuntimeScreens::arrowReleased(int direction)
{
    // A finger that slid off cancels the tap, and the hold is stopped with it so that it cannot
    // ask afterwards.
    if (LiftGuard::slidOff()) {
        holdTimer->stop();
        return;
    }
    // Idle here means the press has already been dealt with: the question came at once, or the
    // hold ran its full time.
    if (!holdTimer->isActive())
        return;
    holdTimer->stop();
    // As a tap would now: switching come on under the finger is asked about.
    if (!switchingIsOff()) {
        show_TurningOff_AutoChannelSwitchingDialog();
        return;
    }
    // A page turned under the finger (the junction box's channel, a remote
    // command): a turn from it would take the operator where he never meant.
    if (shownPage() != pressedOnPage)
        return;
    navigate(direction);
}

void RuntimeScreens::on_navigate_left_button_released()
{
    arrowReleased(-1);
}

void RuntimeScreens::on_navigate_right_button_released()
{
    arrowReleased(1);
}

// The automatic channel switching questions.

CustomDialog *RuntimeScreens::customDialog() const
{
    auto *mainWindow = qobject_cast<BaseScreen *>(window());
    return mainWindow ? mainWindow->getCustomDialog() : nullptr;
}

void RuntimeScreens::askAboutSwitching(const QString &text, bool turnOn)
{
    CustomDialog *dialog = customDialog();
    if (!dialog) {
        qDebug() << "RuntimeScreens: no message box for" << text;
        return;
    }
    dialog->ask(
        this, text, QStringLiteral("q"), 0,
        [this, turnOn]() {
            if (turnOn)
                turnOn_AutoChannelSwitching();
            else
                turnOff_AutoChannelSwitching();
        },
        [this]() { destroyConnectionsToChannelSwitchingDialog(); });
}

void RuntimeScreens::show_TurningOff_AutoChannelSwitchingDialog()
{
    askAboutSwitching(QStringLiteral("Do you want to turn off automatic channel switching?"), false);
}

void RuntimeScreens::show_TurningOn_AutoChannelSwitchingDialog()
{
    askAboutSwitching(QStringLiteral("Do you want to turn on automatic channel switching?"), true);
}

void RuntimeScreens::destroyConnectionsToChannelSwitchingDialog()
{
    // A question still open is taken back without an answer.
    if (CustomDialog *dialog = customDialog())
        dialog->withdraw(this);
}

// A question still open is withdrawn first, since a change made another way, such as by
// manualNavigateLeft(), would leave it asking about a state that is past.
void RuntimeScreens::writeSwitchChannelBasedOnDepth(int value)
{
    destroyConnectionsToChannelSwitchingDialog();
    ESOptionsSetup *options = ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup();
    const QString description = value != 0 ? QStringLiteral("Automatic channel switching ON")
                                           : QStringLiteral("Automatic channel switching off");
    if (UnconfirmedChanges::instance()->refuses(options, description))
        return;
    // Lives to the end of the function, so both calls below fall within the operator's change.
    const UnconfirmedChanges::OperatorChange change(description);
    options->setSwitchChannelBasedOnDepth(value);
    options->serializeSingleProperty(QStringLiteral("SwitchChannelBasedOnDepth"));
}

void RuntimeScreens::turnOff_AutoChannelSwitching()
{
    writeSwitchChannelBasedOnDepth(1);
}

void RuntimeScreens::turnOn_AutoChannelSwitching()
{
    writeSwitchChannelBasedOnDepth(0);
}

// Follows the sensor channel on the kvd410 product. The page is kept in currentChannel as well,
// because showEvent() goes back to it.
void RuntimeScreens::channelChanged(int channel)
{
    if (!SystemInformation::getInstance()->productIsKvd410)
        return;
    ui->stacked_ES_runtime->setCurrentIndex(channel);
    currentChannel = channel;
}

// Changes the flag alone: a page switched off while it is shown stays until the next turn. A page
// outside the first system's row is ignored.
void RuntimeScreens::showPageChanged(bool show_page, int page)
{
    if (!pageVisible.isEmpty() && page >= 0 && page < pageVisible[0].size())
        pageVisible[0][page] = show_page;
}

void RuntimeScreens::on_transducer_select_button_clicked()
{
}

void RuntimeScreens::reloadBrightnessAndNavigationIcons(const QColor &colour)
{
    const QList<QPair<QLabel *, QString>> arrows = {{ui->arrow_left, QStringLiteral(":/Resources/arrow_left")},
                                                    {ui->arrow_right, QStringLiteral(":/Resources/arrow_right")},
                                                    {ui->arrow_up, QStringLiteral(":/Resources/arrow_up")},
                                                    {ui->arrow_down, QStringLiteral(":/Resources/arrow_down")}};
    // The picture is read anew each time, so the colour goes onto the untinted original and not
    // onto the last theme's tint.
    for (const auto &arrow : arrows)
        arrow.first->setPixmap(tintedAlphaPixmap(QImage(arrow.second), colour));
}

// Showing and hiding the screen, and the runtime-setup preview.

QString RuntimeScreens::pageChannelText(int page) const
{
    // Pages A and B have the fixed channels 1 and 2; page C takes whichever connector is selected,
    // or "1" when that setting is not found.
    if (page == 0)
        return QStringLiteral("1");
    if (page == 1)
        return QStringLiteral("2");
    EnumPropertyInfo *connector = enumInfo(QStringLiteral("ls"), QStringLiteral("SelectedConnectorOnRuntimeScreen"),
                                           QStringLiteral("OtherLocalSettings"));
    return connector ? connector->currentDisplayedValue() : QStringLiteral("1");
}

// Goes back to the page kept in currentChannel. The calls after it repeat what the page-changed
// slot does, because Qt sends no currentChanged when the index stays the same.
void RuntimeScreens::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ui->stacked_ES_runtime->setCurrentIndex(currentChannel);
    showBottomAndSideInfo();
    transducerFrequencySelector->setChannel(pageChannelText(ui->stacked_ES_runtime->currentIndex()));
    if (EnumPropertyInfo *active = enumInfo(QStringLiteral("es"), QStringLiteral("ActivePageOnScreen"),
                                            QStringLiteral("TestScreenSetup")))
        active->setCurrentIndex(currentChannel);
}

// Paging in the preview is not remembered, so it does not alter where the live screen comes back
// to. The timer must not hide information while the screen is out of sight.
void RuntimeScreens::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!isInRuntimeSetupPreview())
        currentChannel = ui->stacked_ES_runtime->currentIndex();
    infoTimer->stop();
}

QList<QWidget *> RuntimeScreens::holders() const
{
    return {ui->es_runtime_holder_1, ui->es_runtime_holder_2, ui->es_runtime_holder_3};
}

// Takes unscaled sizes and cuts the product to whole pixels: at a scale of 1.5 a width of 641
// becomes 961. The base size keeps the unscaled figures.
void RuntimeScreens::resizeHolders(int width, int height)
{
    for (QWidget *holder : holders()) {
        holder->resize(int(CustomLayout::scaleX() * width), int(height * CustomLayout::scaleY()));
        holder->setBaseSize(width, height);
    }
}

// Moves the screen to another parent and rescales or restores its children. Qt hides a widget
// whose parent changes, so it has to be shown again afterwards. The same parent returns early, as
// the children would otherwise be scaled twice.
void RuntimeScreens::changeParent(QWidget *parent)
{
    if (parent == parentWidget())
        return;
    // Narrow form first, so that the holders are recorded and scaled below from one known size,
    // whatever the information timer last made of them.
    resizeHolders(narrowWidth, narrowHeight);
    setParent(parent);
    if (parent)
        resize(parent->size());
    RuntimeWidget::setScaleX(previewScaleX);
    RuntimeWidget::setScaleY(previewScaleY);
    RuntimeWidget::setScale(previewScale);

    const bool intoPreview = parent && parent->accessibleDescription() == previewMarker;
    double fx = previewScaleX;
    double fy = previewScaleY;
    if (!intoPreview) {
        RuntimeWidget::setScaleX(1);
        RuntimeWidget::setScaleY(1);
        RuntimeWidget::setScale(1);
        // The inverses of the preview factors: 1 / 0.625 = 1.6 and 1 / 0.75 = 1.333. They serve
        // children without a recorded look, such as those created during the preview.
        fx = 1.6;
        fy = 1.3333333333333333;
    }

    QList<RecordedLook> recorded;
    const QList<QWidget *> children = findChildren<QWidget *>();
    for (QWidget *child : children) {
        if (child->accessibleDescription() == excludeMarker)
            continue;
        if (intoPreview) {
            recorded.append({child, child->geometry(), child->font()});
        } else {
            // Scaling back would be off by the truncations of the way in.
            auto it = std::find_if(lookBeforePreview.cbegin(), lookBeforePreview.cend(),
                                   [child](const RecordedLook &look) { return look.widget == child; });
            if (it != lookBeforePreview.cend()) {
                child->resize(it->geometry.size());
                child->setGeometry(it->geometry);
                child->setFont(it->font);
                continue;
            }
        }
        const QRect old = child->geometry();
        const QSize size(qRound(fx * old.width()), qRound(fy * old.height()));
        child->resize(size);
        child->setGeometry(QRect(QPoint(qRound(fx * old.x()), qRound(fy * old.y())), size));
        QFont font = child->font();
        // Fonts follow the horizontal factor and are cut to whole pixels: 15 becomes int(9.375) =
        // 9, and 9 would come back as int(14.4) = 14, not 15. A font sized in points reports -1
        // and is left alone.
        const int pixels = int(font.pixelSize() * fx);
        if (font.pixelSize() > 0 && pixels > 0) {
            font.setPixelSize(pixels);
            child->setFont(font);
        }
    }
    // Emptied on the way out, so that its plain pointers to children do not outlast the preview.
    lookBeforePreview = intoPreview ? recorded : QList<RecordedLook>();
}

// Side and bottom information.

void RuntimeScreens::showSideInfo()
{
    // Uncovers the side information by sending the pages and holders to the back. Only under a
    // stacked widget do the holders also go back to the narrow width.
    sideInfoShown = true;
    ui->stacked_systems->lower();
    for (QWidget *holder : holders())
        holder->lower();
    if (qobject_cast<QStackedWidget *>(parentWidget()))
        resizeHolders(narrowWidth, narrowHeight);
}

// The widened holders cover the side information. Raising them would bury the bottom bars too, so
// bars that are still wanted are raised again last.
void RuntimeScreens::hideSideInfo()
{
    sideInfoShown = false;
    ui->stacked_systems->raise();
    for (QWidget *holder : holders())
        holder->raise();
    resizeHolders(fullWidth, fullHeight);
    if (bottomInfoShown)
        showBottomInfo();
}

void RuntimeScreens::showBottomInfo()
{
    bottomInfoShown = true;
    for (RuntimeScreenButton *bar : qAsConst(bottomInfoWidgets)) {
        // A bar whose choice is None carries another mark and stays away when a touch brings back
        // the rest.
        if (bar->accessibleDescription() == QLatin1String("ON")) {
            bar->show();
            bar->raise();
        }
    }
}

void RuntimeScreens::hideBottomInfo()
{
    bottomInfoShown = false;
    for (RuntimeScreenButton *bar : qAsConst(bottomInfoWidgets))
        bar->hide();
}

// Starting a running timer begins the 5 seconds anew, so the information stays while the operator
// keeps touching. Under a parent that is no stacked widget no timer is started.
void RuntimeScreens::showBottomAndSideInfo()
{
    showSideInfo();
    showBottomInfo();
    if (qobject_cast<QStackedWidget *>(parentWidget()))
        infoTimer->start();
}

void RuntimeScreens::bottomAndSideInfoTimerTimeout()
{
    const int page = ui->stacked_ES_runtime->currentIndex();
    if (page < 0 || page >= pageCount)
        return;
    // Both parts share this timeout but have their own flags: with the side information fixed and
    // the bars not, only the bars go.
    if (!informationFixed[page])
        hideSideInfo();
    if (!bottomBarsFixed[page])
        hideBottomInfo();
}

// Only the exact text "Fix" holds the information in place. The flag is read at the next timeout,
// so changing it moves nothing by itself.
void RuntimeScreens::InformationsAFixedChanged(QString informations)
{
    informationFixed[0] = informations == QLatin1String("Fix");
}

void RuntimeScreens::informationsBFixedChanged(QString informations)
{
    informationFixed[1] = informations == QLatin1String("Fix");
}

void RuntimeScreens::informationsCFixedChanged(QString informations)
{
    informationFixed[2] = informations == QLatin1String("Fix");
}

void RuntimeScreens::bottomBarsAFixedChanged(QString bottom_bars)
{
    bottomBarsFixed[0] = bottom_bars == QLatin1String("Fix");
}

void RuntimeScreens::bottomBarsBFixedChanged(QString bottom_bars)
{
    bottomBarsFixed[1] = bottom_bars == QLatin1String("Fix");
}

void RuntimeScreens::bottomBarsCFixedChanged(QString bottom_bars)
{
    bottomBarsFixed[2] = bottom_bars == QLatin1String("Fix");
}

// A choice containing "None", in upper or lower case, hides the bar and marks it to stay hidden.
// Another choice shows it at once, even while the bottom information is hidden. An index without a
// bar is ignored.
void RuntimeScreens::setBottomBarShown(int index, const QString &information)
{
    RuntimeScreenButton *bar = bottomInfoWidgets.value(index);
    if (!bar)
        return;
    if (information.contains(QLatin1String("None"), Qt::CaseInsensitive)) {
        bar->hide();
        bar->setAccessibleDescription(QStringLiteral("off"));
    } else {
        bar->show();
        bar->setAccessibleDescription(QStringLiteral("ON"));
    }
}

// The index is page * 3 + bar - 1: bar 2 of page A is 1, and bar 3 of page C is 2 * 3 + 2 = 8.
void RuntimeScreens::bottomBar2AChanged(QString information)
{
    setBottomBarShown(1, information);
}

void RuntimeScreens::bottomBar3AChanged(QString information)
{
    setBottomBarShown(2, information);
}

void RuntimeScreens::bottomBar2BChanged(QString information)
{
    setBottomBarShown(4, information);
}

void RuntimeScreens::bottomBar3BChanged(QString information)
{
    setBottomBarShown(5, information);
}

void RuntimeScreens::bottomBar2CChanged(QString information)
{
    setBottomBarShown(7, information);
}

void RuntimeScreens::bottomBar3CChanged(QString information)
{
    setBottomBarShown(8, information);
}

void RuntimeScreens::on_stacked_ES_runtime_currentChanged(int index)
{
    showBottomAndSideInfo();
    transducerFrequencySelector->setChannel(pageChannelText(index));
}

// Swaps the three side choices of page A: a nonzero v saves them and puts in the fixed ones, 0
// puts the saved ones back.
void RuntimeScreens::autoFunctionsChanged(int v)
{
    AutoFunctionMemory &memory = autoFunctionMemory();
    if (!memory.built) {
        memory.built = true;
        ESRuntimeScreenSetup *pageA = ESDataClass::getInstance()->getESLocalSetup()->getRuntimeScreenSetupA();
        memory.pages = {pageA};
        memory.saved = {{pageA->getInformation1(), pageA->getInformation2(), pageA->getInformation3()}};
        // The opposite of the state now coming, so that the first call gets past the check below:
        // v = 1 gives previous 0 and state 1. A first v = 0 only writes back the values just read.
        memory.previous = v != 0 ? 0 : 1;
    }
    const int state = v != 0 ? 1 : 0;
    // With several runtime screens connected, the second call for one change ends here. Otherwise
    // a repeated state 1 would save 19, 13 and 14 over the operator's choices.
    if (state == memory.previous)
        return;
    for (int i = 0; i < memory.pages.size(); ++i) {
        ESRuntimeScreenSetup *page = memory.pages.at(i);
        if (state == 1) {
            // Saved before the setters run, as they overwrite the very values read here.
            memory.saved[i] = {page->getInformation1(), page->getInformation2(), page->getInformation3()};
            page->setInformation1(19);
            page->setInformation2(13);
            page->setInformation3(14);
        } else {
            page->setInformation1(memory.saved.at(i).value(0));
            page->setInformation2(memory.saved.at(i).value(1));
            page->setInformation3(memory.saved.at(i).value(2));
        }
    }
    memory.previous = state;
}
