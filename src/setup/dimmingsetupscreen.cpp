/*
 * Edits the four dimming presets and turns the remote dimming settings into brightness, theme
 * colour and echo colour. Presets are found by object name or letter through one table, and the
 * one being edited is held in m_editedPreset. Signals from the remote settings drive the slider
 * wrapper and the theme singleton, while slider and theme list changes go into the edited preset.
 * Showing the page loads the preset in force; hiding it saves the edited one, clears the pointer
 * and puts the settings in force again. The two static methods work out palette and brightness
 * from the settings alone, without a screen.
 */
#include "setup/dimmingsetupscreen.h"

#include "app/systeminformation.h"
#include "echogram/echocolourpalettes.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esruntimescreensetup.h"
#include "instrument/localdimmingsetup.h"
#include "instrument/localdimmingsetupcontainer.h"
#include "instrument/remotedimmingsetup.h"
#include "setup/brightnesssliderwrapper.h"
#include "setup/colorbar.h"
#include "widgets/rowtapfilter.h"
#include "widgets/themecolorsingleton.h"
#include "widgets/tintedpixmap.h"

#include "ui_dimmingsetupscreen.h"

#include <QDebug>
#include <QImage>
#include <QMetaClassInfo>
#include <QPixmap>

#include <algorithm>

namespace {

// The letter each preset goes by in the remote settings and the DDC sentence.
struct PresetName
{
    const char *objectName;
    const char *letter;
    const char *word;
    LocalDimmingSetup *(LocalDimmingSetupContainer::*get)() const;
};

// The lookup, the button handling and the signal wiring all loop over this table. An object name
// with "_btn" added must match the preset's button in the form, and the word must occur within the
// object name.
const PresetName PresetNames[] = {
    {"DayDimmingSetup", "D", "Day", &LocalDimmingSetupContainer::getDayDimmingSetup},
    {"TwilightDimmingSetup", "K", "Twilight", &LocalDimmingSetupContainer::getTwilightDimmingSetup},
    {"NightDimmingSetup", "N", "Night", &LocalDimmingSetupContainer::getNightDimmingSetup},
    {"OffDimmingSetup", "O", "Off", &LocalDimmingSetupContainer::getOffDimmingSetup},
};

// Guards the casts to enum_ColorPalette and the theme list rows: 0 to paletteCount - 1 pass, while
// -1 and paletteCount itself fail.
bool isPalette(int palette)
{
    return palette >= 0 && palette < CustomColorDefinitions::paletteCount;
}

// The match is exact and case-sensitive: "DayDimmingSetup" and "D" give the same preset, while
// "Day", "d" and an empty text give null, so callers have to test the result.
LocalDimmingSetup *presetIn(const LocalDimmingSetupContainer *container, const QString &preset)
{
    for (const PresetName &name : PresetNames) {
        if (preset == QLatin1String(name.objectName) || preset == QLatin1String(name.letter))
            return (container->*name.get)();
    }
    return nullptr;
}

// Before any brightness is applied, the main window's own.
constexpr int UnappliedBrightness = 128;
// The brightness slider's range, which holds whatever a file gives it.
constexpr int LowestBrightness = 0;
constexpr int HighestBrightness = 255;

QPixmap tintedArrow(const QString &path, const QColor &colour)
{
    const QImage source(path);
    if (source.isNull())
        qDebug() << "DimmingSetupScreen: no arrow picture at" << path;
    return tintedAlphaPixmap(source, colour);
}

} // namespace

DimmingSetupScreen::DimmingSetupScreen(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::DimmingSetupScreen)
{
    ui->setupUi(this);

    for (QWidget *widget : {static_cast<QWidget *>(ui->label_page_A_echocolor), static_cast<QWidget *>(ui->Page_B_Color_Bar),
                            static_cast<QWidget *>(ui->label_page_B_echocolor), static_cast<QWidget *>(ui->Page_C_Color_Bar),
                            static_cast<QWidget *>(ui->label_page_C_echocolor)})
        widget->hide();
    // The shift is relative to the positions from the form, so it has to come after setupUi and
    // run only once.
    for (QWidget *widget : {static_cast<QWidget *>(ui->label_weak), static_cast<QWidget *>(ui->label_strength),
                            static_cast<QWidget *>(ui->label_strong), static_cast<QWidget *>(ui->Page_A_Color_Bar)})
        widget->move(widget->x() - 30, widget->y());

    // Makes remoteSetupForColorChanged swallow the first colour change that arrives while the page
    // is hidden.
    m_skipFirstRemoteColor = true;
    m_brightnessFromRemote = false;

    // In the palette the page is drawn in, the one tried out among them.
    ThemeColorSingleton *theme = ThemeColorSingleton::getInstance();
    // The two connections below report later changes only, so the first pictures have to be loaded
    // by hand.
    reloadUpAndDownArrowIcons(enum_ColorPalette(theme->shownColor()));
    connect(theme, &ThemeColorSingleton::previewColorChanged, this, &DimmingSetupScreen::reloadUpAndDownArrowIcons);
    connect(theme, &ThemeColorSingleton::colorChanged, this, &DimmingSetupScreen::reloadUpAndDownArrowIcons);

    // Presses on the arrow pictures pass through to the widget beneath them.
    ui->arrow_up->setAttribute(Qt::WA_TransparentForMouseEvents);
    ui->arrow_down->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_sliderWrapper = new BrightnessSliderWrapper(ui->brightness_slider, ui->brightness_inc_button,
                                                  ui->brightness_red_button, ui->brightness_value_label, true, this,
                                                  false);
    fillThemeList();
    new RowTapFilter(ui->theme_list);

    ESDataClass *data = ESDataClass::getInstance();
    ESLocalSetup *local = data->getESLocalSetup();
    m_remoteDimmingSetup = local->getDimmingSetup();
    m_dimmingContainer = local->getDimmingSetupContainer();
    // The remote colour setting holds a preset's letter, not a palette number, hence the lookup
    // among the presets. It reads m_dimmingContainer, which must be set by now.
    m_editedPreset = presetNamed(m_remoteDimmingSetup->getColorPalette());
    m_echoPalettes = data->getEchoPalettes();

    connect(ui->preset_btn_group, qOverload<QAbstractButton *>(&QButtonGroup::buttonClicked), this,
            &DimmingSetupScreen::presetButtonClicked);
    connect(m_sliderWrapper, &BrightnessSliderWrapper::valueChanged, this, &DimmingSetupScreen::dimmingValueChanged);
    connect(m_remoteDimmingSetup, &RemoteDimmingSetup::DimmingPresetChanged, this,
            &DimmingSetupScreen::remoteSetupForDimmingChanged);
    connect(m_remoteDimmingSetup, &RemoteDimmingSetup::ColorPaletteChanged, this,
            &DimmingSetupScreen::remoteSetupForColorChanged);
    connect(m_remoteDimmingSetup, &RemoteDimmingSetup::BrightnessPercentageChanged, this,
            &DimmingSetupScreen::remoteSetupForBrightnessPercentageChanged);
    connectSettingsSignals();
}

DimmingSetupScreen::~DimmingSetupScreen()
{
    delete ui;
}

LocalDimmingSetup *DimmingSetupScreen::presetNamed(const QString &preset) const
{
    return presetIn(m_dimmingContainer, preset);
}

// If the remote colour letter is "N" and the night preset holds palette 2, the result is palette
// 2. A letter that names no preset, or a palette out of range, falls back to the theme's current
// colour.
enum_ColorPalette DimmingSetupScreen::paletteInForce()
{
    ESLocalSetup *local = ESDataClass::getInstance()->getESLocalSetup();
    const LocalDimmingSetup *colours =
        presetIn(local->getDimmingSetupContainer(), local->getDimmingSetup()->getColorPalette());
    if (colours && isPalette(colours->getColorPalette()))
        return enum_ColorPalette(colours->getColorPalette());
    return enum_ColorPalette(ThemeColorSingleton::getInstance()->currentColor());
}

int DimmingSetupScreen::brightnessInForce()
{
    // As the start applies them: the percentage kept, unless it was given up
    // for the preset's own brightness.
    ESLocalSetup *local = ESDataClass::getInstance()->getESLocalSetup();
    const RemoteDimmingSetup *remote = local->getDimmingSetup();
    // Brightness follows the dimming letter, whereas paletteInForce follows the colour letter; the
    // two may name different presets.
    const LocalDimmingSetup *preset = presetIn(local->getDimmingSetupContainer(), remote->getDimmingPreset());
    int brightness = UnappliedBrightness;
    // A valid percentage wins over the preset, and the preset over the fixed value. In whole
    // numbers 50 percent gives 128 and 99 gives 253; 100 gives 256, which the clamp below brings
    // to 255.
    if (remote->isPropertyValid(QStringLiteral("BrightnessPercentage")))
        brightness = remote->getBrightnessPercentage() * 256 / 100;
    else if (preset)
        brightness = preset->getBrightness();
    // A value a file holds beyond the limits is applied as the slider takes it.
    return std::clamp(brightness, LowestBrightness, HighestBrightness);
}

void DimmingSetupScreen::connectSettingsSignals()
{
    ESLocalSetup *local = ESDataClass::getInstance()->getESLocalSetup();
    // The signal carries only the colour, so each lambda keeps its own copy of the page letter to
    // tell the slot which page changed.
    for (const QString &page : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
        connect(local->getRuntimeScreenSetup(page), &ESRuntimeScreenSetup::EchoColourChanged, this,
                [this, page](int value) { echogramColorChanged_FromRuntimeScreenSetup(value, page); });
    }

    const bool pageCFollows = SystemInformation::getInstance()->productIsKvd420;
    for (const PresetName &name : PresetNames) {
        LocalDimmingSetup *preset = (m_dimmingContainer->*name.get)();
        // Page A's colour leads: a change to it is passed straight to the setter for page B of the
        // same preset, and to page C's where pageCFollows is set.
        connect(preset, &LocalDimmingSetup::EchogramColorPageAChanged, preset, &LocalDimmingSetup::setEchogramColorPageB);
        if (pageCFollows)
            connect(preset, &LocalDimmingSetup::EchogramColorPageAChanged, preset,
                    &LocalDimmingSetup::setEchogramColorPageC);

        const QList<QPair<void (LocalDimmingSetup::*)(int), ColorBar *>> bars = {
            {&LocalDimmingSetup::EchogramColorPageAChanged, ui->Page_A_Color_Bar},
            {&LocalDimmingSetup::EchogramColorPageBChanged, ui->Page_B_Color_Bar},
            {&LocalDimmingSetup::EchogramColorPageCChanged, ui->Page_C_Color_Bar},
        };
        for (const auto &bar : bars) {
            ColorBar *colorBar = bar.second;
            // A hidden page skips the repaint, because showEvent refills the bars through
            // selectPreset and updateColorBars.
            connect(preset, bar.first, this, [this, colorBar](int value) {
                if (isVisible())
                    colorBar->setColorsVector(m_echoPalettes->getColorTable(value));
            });
        }
    }
}

// The theme names come from the class info text of LocalDimmingSetup, so the list follows that
// declaration. The order of the names matters: a row number is used directly as the palette number
// when a theme is shown or clicked. Without the class info the list stays empty.
void DimmingSetupScreen::fillThemeList()
{
    ui->theme_list->clear();
    const QMetaObject &meta = LocalDimmingSetup::staticMetaObject;
    const int index = meta.indexOfClassInfo("ColorPalette");
    if (index < 0)
        return;
    const QString description = QString::fromLatin1(meta.classInfo(index).value());
    // The text is split at spaces, so names write their own spaces as underscores. A part such as
    // enumList=Dark_Blue;Red would give the rows "Dark Blue" and "Red".
    for (QString part : description.split(QLatin1Char(' '))) {
        if (!part.contains(QLatin1String("enumList")))
            continue;
        part.replace(QLatin1Char('_'), QLatin1Char(' '));
        ui->theme_list->addItems(part.section(QLatin1Char('='), 1).split(QLatin1Char(';')));
    }
}

void DimmingSetupScreen::reloadUpAndDownArrowIcons(enum_ColorPalette color_enum)
{
    const QColor colour = CustomColorDefinitions::getColor(color_enum);
    ui->arrow_down->setPixmap(tintedArrow(QStringLiteral(":/Resources/arrow_down"), colour));
    ui->arrow_up->setPixmap(tintedArrow(QStringLiteral(":/Resources/arrow_up"), colour));
}

// Sets only the preview colour; the theme's current colour stays as it is. Selecting the row in
// code does not emit the list's clicked signal, so nothing is written back to the preset.
void DimmingSetupScreen::showPalette(int palette)
{
    if (!isPalette(palette)) {
        qDebug() << "DimmingSetupScreen: colour palette" << palette << "out of range, not shown";
        return;
    }
    ThemeColorSingleton::getInstance()->setPreviewColor(enum_ColorPalette(palette));
    ui->theme_list->setCurrentRow(palette);
}

// An empty text stands for the preset in force. An unknown one is logged and leaves the edited
// preset, the slider and the colours untouched.
void DimmingSetupScreen::selectPreset(QString preset)
{
    if (preset.isEmpty())
        preset = m_remoteDimmingSetup->getDimmingPreset();
    LocalDimmingSetup *named = presetNamed(preset);
    if (!named) {
        qDebug() << "DimmingSetupScreen: no dimming preset named" << preset;
        return;
    }
    // Must be set before the slider moves: a valueChanged from that move reaches
    // dimmingValueChanged, which stores the brightness in whatever preset is being edited.
    m_editedPreset = named;

    for (const PresetName &name : PresetNames) {
        if (preset == QLatin1String(name.letter)) {
            // Checking a button in code does not emit buttonClicked, so presetButtonClicked is not
            // run a second time for the same choice.
            if (auto *button = findChild<QAbstractButton *>(QLatin1String(name.objectName) + QLatin1String("_btn")))
                button->setChecked(true);
        }
    }
    m_sliderWrapper->setSliderValue(m_editedPreset->getBrightness(), true, true);
    showPalette(m_editedPreset->getColorPalette());
    updateColorBars();
    emit currentTabChanged(preset);
}

void DimmingSetupScreen::updateColorBars()
{
    if (!m_editedPreset)
        return;
    ui->Page_A_Color_Bar->setColorsVector(m_echoPalettes->getColorTable(m_editedPreset->getEchogramColorPageA()));
    ui->Page_B_Color_Bar->setColorsVector(m_echoPalettes->getColorTable(m_editedPreset->getEchogramColorPageB()));
    if (!SystemInformation::getInstance()->productIsKvd410)
        ui->Page_C_Color_Bar->setColorsVector(m_echoPalettes->getColorTable(m_editedPreset->getEchogramColorPageC()));
}

void DimmingSetupScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Has to be read before selectPreset moves the slider; hideEvent falls back on it when the
    // letter in force names no preset.
    m_brightnessBeforeShown = m_sliderWrapper->currentBrightness();
    selectPreset(QString());
    // The preset's brightness is converted to a percentage first, because the remote setting it is
    // compared with is one.
    const bool atPreset = m_editedPreset
        && BrightnessSliderWrapper::recordedPercentage(m_editedPreset->getBrightness())
            == m_remoteDimmingSetup->getCurrentBrightnessPercentage();
    emit dimmingAdjustedOrDefaultChanged(atPreset ? QStringLiteral("(Default)") : QStringLiteral("(Adjusted)"));
}

void DimmingSetupScreen::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The slider and theme list handlers only set values on the preset, so the edits are written
    // to file here, or in presetButtonClicked when another preset is chosen.
    if (m_editedPreset)
        m_editedPreset->saveToFile();
    // From here on a brightness applied is the display's, not the preset's.
    m_editedPreset = nullptr;

    // A preset looked at leaves nothing of its own in force: where the letter
    // in force names no preset, what was in force before the page comes back.
    LocalDimmingSetup *dimming = presetNamed(m_remoteDimmingSetup->getDimmingPreset());
    m_sliderWrapper->setSliderValue(dimming ? dimming->getBrightness() : m_brightnessBeforeShown, true, false);
    ThemeColorSingleton *theme = ThemeColorSingleton::getInstance();
    const LocalDimmingSetup *colours = presetNamed(m_remoteDimmingSetup->getColorPalette());
    if (colours && isPalette(colours->getColorPalette())) {
        theme->setPreviewColor(enum_ColorPalette(colours->getColorPalette()));
        theme->setCurrentColor(enum_ColorPalette(colours->getColorPalette()));
    } else {
        // With no valid palette to put in force, only the preview is undone, back to the theme's
        // current colour.
        theme->setPreviewColor(enum_ColorPalette(theme->currentColor()));
    }
    m_sliderWrapper->updateSetupValue();
    // Echo colours of the preset in force may have changed while the page was open, so page A is
    // given them again.
    setRuntimeEchoColourFromPreset();
}

void DimmingSetupScreen::presetButtonClicked(QAbstractButton *button)
{
    if (m_editedPreset)
        m_editedPreset->saveToFile();
    // Cuts the name at the first underscore: "DayDimmingSetup_btn" becomes "DayDimmingSetup",
    // which presetNamed knows.
    const QString name = button->objectName().section(QLatin1Char('_'), 0, 0);
    LocalDimmingSetup *preset = presetNamed(name);
    if (!preset) {
        qDebug() << "DimmingSetupScreen: button" << button->objectName() << "names no preset";
        return;
    }
    m_editedPreset = preset;
    m_sliderWrapper->setSliderValue(m_editedPreset->getBrightness(), false, true);
    showPalette(m_editedPreset->getColorPalette());

    // Listeners of currentTabChanged get the letter, as they do from selectPreset:
    // "TwilightDimmingSetup" contains "Twilight" and becomes "K".
    QString letter = name;
    for (const PresetName &known : PresetNames) {
        if (name.contains(QLatin1String(known.word))) {
            letter = QLatin1String(known.letter);
            break;
        }
    }
    updateColorBars();
    emit currentTabChanged(letter);
}

void DimmingSetupScreen::on_theme_list_clicked(const QModelIndex &index)
{
    if (!m_editedPreset || !isPalette(index.row()))
        return;
    // The choice is stored in the preset and tried out as a preview. It becomes the current colour
    // in hideEvent, and only if the remote colour letter names this preset.
    m_editedPreset->setColorPalette(index.row());
    ThemeColorSingleton::getInstance()->setPreviewColor(enum_ColorPalette(index.row()));
}

// Tells a brightness set by hand from one the remote settings asked for. The remote handlers raise
// m_brightnessFromRemote before moving the slider; the next change is then kept out of the edited
// preset and lowers the flag again.
void DimmingSetupScreen::dimmingValueChanged(int value)
{
    if (!m_brightnessFromRemote && m_editedPreset)
        m_editedPreset->setBrightness(value);
    m_brightnessFromRemote = false;
}

void DimmingSetupScreen::remoteSetupForDimmingChanged(QString preset)
{
    // Comes before the early returns because the echo colour follows the preset even when the page
    // is visible or a percentage decides the brightness.
    setRuntimeEchoColourFromPreset();
    if (isVisible())
        return;
    // A valid percentage outranks the preset's own brightness, the same order as in
    // brightnessInForce.
    if (m_remoteDimmingSetup->isPropertyValid(QStringLiteral("BrightnessPercentage")))
        return;
    LocalDimmingSetup *named = presetNamed(preset);
    if (!named) {
        qDebug() << "DimmingSetupScreen: no dimming preset named" << preset;
        return;
    }
    m_brightnessFromRemote = true;
    m_sliderWrapper->setSliderValue(named->getBrightness(), false, false);
    m_sliderWrapper->updateSetupValue();
}

void DimmingSetupScreen::remoteSetupForColorChanged(QString preset)
{
    // Tested before the skip flag, so a change that arrives while the page is visible does not use
    // the flag up. hideEvent applies the colour setting later.
    if (isVisible())
        return;
    if (m_skipFirstRemoteColor) {
        m_skipFirstRemoteColor = false;
        return;
    }
    LocalDimmingSetup *named = presetNamed(preset);
    if (!named || !isPalette(named->getColorPalette())) {
        qDebug() << "DimmingSetupScreen: no colour preset named" << preset;
        return;
    }
    const auto palette = enum_ColorPalette(named->getColorPalette());
    ThemeColorSingleton *theme = ThemeColorSingleton::getInstance();
    theme->setPreviewColor(palette);
    theme->setCurrentColor(palette);
}

// Applies whether the page is visible or not, unlike the two handlers above. For example 60
// percent gives 15360 / 100, cut to 153.
void DimmingSetupScreen::remoteSetupForBrightnessPercentageChanged(int v)
{
    m_brightnessFromRemote = true;
    // Whole-number form of percent x 2.56, truncated.
    m_sliderWrapper->setSliderValue(v * 256 / 100, false, isVisible());
    m_sliderWrapper->updateSetupValue();
}

void DimmingSetupScreen::setRuntimeEchoColourFromPreset()
{
    LocalDimmingSetup *preset = presetNamed(m_remoteDimmingSetup->getDimmingPreset());
    if (!preset)
        return;
    ESLocalSetup *local = ESDataClass::getInstance()->getESLocalSetup();
    ESRuntimeScreenSetup *pages[] = {local->getRuntimeScreenSetupA(), local->getRuntimeScreenSetupB(),
                                     local->getRuntimeScreenSetupC()};
    // While the flags are up, echogramColorChanged_FromRuntimeScreenSetup returns at once. Without
    // them the colour taken from the preset would be treated as a choice made on the page and
    // saved back into the preset, so they may drop only after setEchoColour.
    for (ESRuntimeScreenSetup *page : pages)
        page->echoColourFromDimmingPreset = true;
    pages[0]->setEchoColour(preset->getEchogramColorPageA());
    for (ESRuntimeScreenSetup *page : pages)
        page->echoColourFromDimmingPreset = false;
    pages[0]->saveToFile();
}

// An echo colour changed on a runtime page, rather than taken from a preset, is recorded in the
// preset in force and saved at once. A change for page A also spreads to the other pages through
// the connections made in connectSettingsSignals.
void DimmingSetupScreen::echogramColorChanged_FromRuntimeScreenSetup(int value, QString page)
{
    ESRuntimeScreenSetup *pageSetup = ESDataClass::getInstance()->getESLocalSetup()->getRuntimeScreenSetup(page);
    if (!pageSetup || pageSetup->echoColourFromDimmingPreset)
        return;
    LocalDimmingSetup *preset = presetNamed(m_remoteDimmingSetup->getDimmingPreset());
    if (!preset)
        return;
    if (page == QLatin1String("A"))
        preset->setEchogramColorPageA(value);
    else if (page == QLatin1String("B"))
        preset->setEchogramColorPageB(value);
    else if (page == QLatin1String("C"))
        preset->setEchogramColorPageC(value);
    else
        return;
    preset->saveToFile();
}
