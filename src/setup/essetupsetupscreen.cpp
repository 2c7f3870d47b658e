/*
 * Runs a three-page stack, with navigation at index 0, main setup at 1 and transducers at 2, and
 * keeps its buttons in step with the options and the two transducer channels. Setting changes
 * arrive as signals; the slots enable or disable buttons, or write dependent settings such as the
 * other channel's primary flag. Restoring a saved setup is an exchange with the junction box: the
 * button asks for the list, showSetupSelectionDialog takes the answer, the chooser returns a name
 * and sendSetupNameToJb orders it. A timer and a few flags carry that exchange between calls, and
 * hiding the page ends it. initSetupSelection must run before the exchange can start.
 */
#include "setup/essetupsetupscreen.h"

#include "app/systeminformation.h"
#include "diagnostics/estestscreensetup.h"
#include "instrument/esdataclass.h"
#include "instrument/esoptionssetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/estransducersetup.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/sentences/handlerpvrlreboot.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/modelinterfacecontainer.h"
#include "presentation/setupdatainfo.h"
#include "screens/basescreen.h"
#include "setup/optionselector.h"
#include "setup/restoreorder.h"
#include "settings/explicitwrite.h"
#include "settings/serializationcontroller.h"
#include "settings/unconfirmedchanges.h"
#include "widgets/customdialog.h"
#include "widgets/setuplongpressscreen.h"

#include "ui_essetupsetupscreen.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QMetaClassInfo>
#include <QPixmap>
#include <QTimer>

namespace {

const QString kDisabledStyle = QStringLiteral(
    "QPushButton{\nbackground-color:rgb(109, 109, 109);\nborder: transparent;\ncolor:rgb(230, 230, 230);\n\n}\n\n"
    "QPushButton:pressed{\nborder: 3px solid rgb(82, 255, 96);\n\n}\n");
const QString kEnabledStyle = QStringLiteral(
    "QPushButton{\nbackground-color:rgb(206, 206, 206);\nborder: 1px solid rgb(82, 255, 96);\ncolor:rgb(0, 0, 0);\n\n}\n\n"
    "QPushButton:pressed{\nborder: 3px solid rgb(82, 255, 96);\n\n}\n");
const QString kSameFrequencyText = QStringLiteral(
    "Two transducers of the same frequency are positioned close to each other, might interfere.\n If this is the "
    "case, activate the function 'Pinging Multiplexed' in ES setup -> Main Setup. ");
const int kNotConnectedIndex = 4;

// The transducer rows from the top, as the screen shows them.
const QList<QPair<QString, QString>> kTransducerRows = {
    {QStringLiteral("Position"), QStringLiteral("Position")},
    {QStringLiteral("Part Number"), QStringLiteral("PartNumber")},
    {QStringLiteral("Draft"), QStringLiteral("Draft")},
    {QStringLiteral("Offset"), QStringLiteral("Offset")},
    {QStringLiteral("Blanking\nDistance"), QStringLiteral("BlankingDistanceInCm")},
    {QStringLiteral("Use in Deep or\nShallow Water"), QStringLiteral("UseInDeepOrShallowWater")},
    {QStringLiteral("Max Power"), QStringLiteral("MaxPowerPercentage")},
    {QStringLiteral("Max Range"), QStringLiteral("MaxRange")},
    {QStringLiteral("Switch to Low \nFreq Below Range"), QStringLiteral("SwitchToLowFreqBelowRange")},
    {QStringLiteral("Sensor Frequency \nLow"), QStringLiteral("SensorFrequencyLow")},
    {QStringLiteral("Sensor Frequency \nHigh"), QStringLiteral("SensorFrequencyHigh")},
    {QStringLiteral("Current \nFrequency"), QStringLiteral("SensorFrequency")},
    {QStringLiteral("Approved Primary"), QStringLiteral("ApprovedPrimary")},
};

ESSetup *esSetup()
{
    return ESDataClass::getInstance()->getESSetup();
}

ESOptionsSetup *optionsSetup()
{
    return esSetup()->getSetupSetup()->getOptionsSetup();
}

// Channel 1 gives the first transducer and other numbers the second, so callers must pass 1 or 2.
EsTransducerSetup *transducerSetup(int channel)
{
    ESTransducerSelectSetup *select = esSetup()->getSetupSetup()->getTransducerSelectSetup();
    return channel == 1 ? select->getTransducerSetup1() : select->getTransducerSetup2();
}

// Follows the same rule as transducerSetup, which keeps the object and its presentation name
// paired.
QString transducerObject(int channel)
{
    return QStringLiteral("TransducerSetup%1").arg(channel == 1 ? 1 : 2);
}

} // namespace

const QString ESSetupSetupScreen::SetupListWaitingText =
    QStringLiteral("Waiting for the junction box to send the list of saved setups...");
const QString ESSetupSetupScreen::SetupListNoLinkText =
    QStringLiteral("No communication with the junction box.\nThe list of saved setups cannot be shown.");
const QString ESSetupSetupScreen::SetupListNotAnsweredText =
    QStringLiteral("The junction box has not sent the list of saved setups.\nIt is shown if it comes later.");

ESSetupSetupScreen::ESSetupSetupScreen(QWidget *parent)
    : QWidget(parent), ui(new Ui::ESSetupSetupScreen),
      m_imagesDir(QCoreApplication::applicationDirPath() + QStringLiteral("/images"))
{
    ui->setupUi(this);
    applyRowTexts();
    m_resetDialog = nullptr;
    m_restoreOrder = new RestoreOrder(this);
    ui->stacked_es_st_setup->setCurrentIndex(0);
    connectSettings();
    // setCurrentIndex(0) emits nothing when page 0 is already current, so the title slot is called
    // directly.
    on_stacked_es_st_setup_currentChanged(0);
    // This row and the three version and serial rows below are for reading; no slot of this class
    // enables them again.
    disableButton(ui->es_st_Acoustics_OptionsSetup_btn);
    ui->holder_widget->setMoveMode(true);
    disableButton(ui->es_st_TranscieverHardwareVersion_OptionsSetup_btn_s);
    disableButton(ui->es_st_TranscieverFirmwareVersion_OptionsSetup_btn_s);
    disableButton(ui->es_st_TransceiverSerialNumber_OptionsSetup_btn_s);
    adjustPageHeights();
    ui->transducerStack->setCurrentIndex(0);
}

ESSetupSetupScreen::~ESSetupSetupScreen()
{
    delete ui;
}

// Writes the row captions and lines each button up with its label. The main rows are paired by
// hand, the transducer rows by object names built from kTransducerRows.
void ESSetupSetupScreen::applyRowTexts()
{
    const QList<QPair<QLabel *, QPair<QString, QPushButton *>>> mainRows = {
        {ui->label_main_0, {QStringLiteral("Auto Functions"), ui->es_st_AutoFunctions_OptionsSetup_btn}},
        {ui->label_main_1, {QStringLiteral("Vessel Image"), ui->es_st_VesselImage_OptionsSetup_btn}},
        {ui->label_main_2, {QStringLiteral("Speed of Sound"), ui->es_st_SpeedOfSound_OptionsSetup_btn}},
        {ui->label_main_3, {QStringLiteral("Current Speed \nof Sound"), ui->es_st_CurrentSpeedOfSound_OptionsSetup_btn}},
        {ui->label_main_4, {QStringLiteral("Depth Units"), ui->es_st_ScalesDepth_OptionsSetup_btn}},
        {ui->label_main_5, {QStringLiteral("Speed Units"), ui->es_st_ScalesSpeed_OptionsSetup_btn}},
        {ui->label_main_6, {QStringLiteral("Power Ch1"), ui->es_st_PowerPercentage_TransducerSetup1_btn}},
        {ui->label_main_7, {QStringLiteral("Gain Ch1"), ui->es_st_CombinedGain_TransducerSetup1_btn}},
        {ui->label_main_8, {QStringLiteral("Power Ch2"), ui->es_st_PowerPercentage_TransducerSetup2_btn}},
        {ui->label_main_9, {QStringLiteral("Gain Ch2"), ui->es_st_CombinedGain_TransducerSetup2_btn}},
        {ui->label_main_10, {QStringLiteral("Save Setup"), ui->es_st_SetupSave_OptionsSetup_btn}},
        {ui->label_main_11, {QStringLiteral("Restore Setup"), ui->SetupRestore_btn}},
        {ui->label_main_12,
         {QStringLiteral("Switch Channels\nBased on Depth"), ui->es_st_SwitchChannelBasedOnDepth_OptionsSetup_btn}},
        {ui->label_main_13,
         {QStringLiteral("Switch to Deep\nWater at Range"), ui->es_st_SwitchToDeepWaterTransAtRange_OptionsSetup_btn}},
        {ui->label_main_14,
         {QStringLiteral("Switch to Shallow\nWater at Range"),
          ui->es_st_SwitchToShallowWaterTransAtRange_OptionsSetup_btn}},
        {ui->label_main_15, {QStringLiteral("Acoustics"), ui->es_st_Acoustics_OptionsSetup_btn}},
    };
    for (const auto &row : mainRows)
        placeRow(row.first, row.second.first, row.second.second);

    for (int channel : {1, 2}) {
        for (int row = 0; row < kTransducerRows.size(); ++row) {
            // The position in kTransducerRows is the label number, so the order of that list
            // matters. Row 3 on channel 2 pairs label_trans2_3, "Offset", with
            // es_st_Offset_TransducerSetup2_btn.
            auto *label = findChild<QLabel *>(QStringLiteral("label_trans%1_%2").arg(channel).arg(row));
            placeRow(label, kTransducerRows.at(row).first, transducerButton(kTransducerRows.at(row).second, channel));
        }
    }
}

void ESSetupSetupScreen::placeRow(QLabel *label, const QString &text, QPushButton *button)
{
    // A row whose label or button the form does not have is left as it is.
    if (!label || !button)
        return;
    label->setText(text);
    // The position is taken from the label, so both need the same parent. A label at y 100 puts
    // its button at 165, 111; raising it keeps the label from covering it.
    button->move(165, label->y() + 11);
    button->raise();
}

// Sets the column heights to row count times label height, for example 13 rows of 60 to 780. The
// counts are members and do not follow the lists in applyRowTexts, so adding a row there means
// checking the count here.
void ESSetupSetupScreen::adjustPageHeights()
{
    const int rowHeight = ui->label_main_0->height();
    for (QWidget *column : {static_cast<QWidget *>(ui->transducerStack), static_cast<QWidget *>(ui->grpBox_page_b),
                            ui->scrollAreaWidgetContents_3}) {
        column->resize(column->width(), m_transducerRows * rowHeight);
        column->setBaseSize(column->baseSize().width(), m_transducerRows * rowHeight);
    }
    QWidget *mainColumn = ui->scrollAreaWidgetContents_2;
    mainColumn->resize(mainColumn->width(), m_mainRows * rowHeight);
    mainColumn->setBaseSize(mainColumn->baseSize().width(), m_mainRows * rowHeight);
}

// Builds the object name from property and channel, such as es_st_Draft_TransducerSetup1_btn. The
// result is null when the form has no such button; placeRow, enableButton and disableButton accept
// that.
QPushButton *ESSetupSetupScreen::transducerButton(const QString &property, int channel) const
{
    return findChild<QPushButton *>(QStringLiteral("es_st_") + property + QLatin1Char('_') + transducerObject(channel)
                                    + QStringLiteral("_btn"));
}

EnumPropertyInfo *ESSetupSetupScreen::setupEnumInfo(const QString &property, const QString &object) const
{
    return ESDataInfoClass::getInstance()->setupDataInfo()->getEnumPropertyInfo(property, object);
}

// Null while this page does not sit inside a BaseScreen, so callers test the result.
BaseScreen *ESSetupSetupScreen::mainWindow() const
{
    return qobject_cast<BaseScreen *>(window());
}

// The dialog set on this page comes first, then the main window's, and the shared container's only
// when there is no main window.
CustomDialog *ESSetupSetupScreen::customDialog() const
{
    if (m_customDialog)
        return m_customDialog;
    if (BaseScreen *window = mainWindow())
        return window->getCustomDialog();
    return ModelInterfaceContainer::getInstance()->customDialog();
}

// Links settings to slots. Where a slot only brings the page's look up to date, it is also run
// once with the present value, since the signal alone would leave the page wrong until the next
// change.
void ESSetupSetupScreen::connectSettings()
{
    connect(ui->es_st_page_btn_group, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &ESSetupSetupScreen::navigationButtonClicked);
    connect(ui->transducer_navigation_btn_group, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
            &ESSetupSetupScreen::transducerNavigationButtonClicked);
    connect(ui->holder_widget, &TransducerSelectWidget::selectedConnector, this,
            &ESSetupSetupScreen::connectorSelected);
    connect(ui->stacked_es_st_setup, &QStackedWidget::currentChanged, this,
            &ESSetupSetupScreen::multliplexedPopUpMsg);

    for (int channel : {1, 2}) {
        const QString object = transducerObject(channel);
        if (EnumPropertyInfo *partNumber = setupEnumInfo(QStringLiteral("PartNumber"), object)) {
            connect(partNumber, &PropertyInfo::valueChanged, this,
                    [this, channel](const QString &text) { transducerPartNumChanged(text, channel); });
            // The rows follow the part number in force, not only its next change.
            transducerPartNumChanged(partNumber->currentText(), channel);
        }
        // Connected for changes only: unlike the part number slot, this one writes a setting of
        // the other channel.
        if (EnumPropertyInfo *primary = setupEnumInfo(QStringLiteral("ApprovedPrimary"), object))
            connect(primary, &PropertyInfo::valueChanged, this,
                    [this, channel](const QString &text) { primaryChannelChanged(text, channel); });
    }

    if (EnumPropertyInfo *vessel = setupEnumInfo(QStringLiteral("VesselImage"), QStringLiteral("OptionsSetup"))) {
        connect(vessel, &PropertyInfo::valueChanged, this, &ESSetupSetupScreen::showVesselPictures);
        showVesselPictures(vessel->currentText());
    }

    // Picks the channel whose Position list is given the not-connected index: channel 1 on the
    // KVD410 or when its ApprovedPrimary is 0, otherwise channel 2. The setting is read as it
    // stands at construction.
    int protectedChannel = 1;
    if (!SystemInformation::getInstance()->productIsKvd410 && transducerSetup(1)->getApprovedPrimary() != 0)
        protectedChannel = 2;
    if (EnumPropertyInfo *position = setupEnumInfo(QStringLiteral("Position"), transducerObject(protectedChannel)))
        position->setEnumList({kNotConnectedIndex}, true);

    // Connected after the choice list above is set, so a position change that may cause does not
    // reach transducerPositionChanged. Channel 1 goes with runtime page A, channel 2 with B.
    for (int channel : {1, 2}) {
        const QString page = channel == 1 ? QStringLiteral("A") : QStringLiteral("B");
        if (EnumPropertyInfo *position = setupEnumInfo(QStringLiteral("Position"), transducerObject(channel)))
            connect(position, &PropertyInfo::valueChanged, this,
                    [this, page, channel](const QString &text) { transducerPositionChanged(text, page, channel); });
    }

    ESOptionsSetup *options = optionsSetup();
    connect(options, &ESOptionsSetup::SpeedOfSoundChanged, this, &ESSetupSetupScreen::speedOfSoundEnumChanged);
    // The choice itself stays disabled here; only the Current Speed of Sound button follows its
    // value.
    disableButton(ui->es_st_SpeedOfSound_OptionsSetup_btn);
    speedOfSoundEnumChanged(options->getSpeedOfSound());
    connect(options, &ESOptionsSetup::SwitchChannelBasedOnDepthChanged, this,
            &ESSetupSetupScreen::switchChannelBasedOnDepthChanged);
    switchChannelBasedOnDepthChanged(options->getSwitchChannelBasedOnDepth());
}

// Null is accepted because transducerButton may find nothing. The enabled state and the style
// sheet are changed together here and in enableButton; changing just one would leave a button
// looking other than it behaves.
void ESSetupSetupScreen::disableButton(QPushButton *button)
{
    if (!button)
        return;
    button->setEnabled(false);
    button->setStyleSheet(kDisabledStyle);
}

void ESSetupSetupScreen::enableButton(QPushButton *button)
{
    if (!button)
        return;
    button->setEnabled(true);
    button->setStyleSheet(kEnabledStyle);
}

// Opens the page that belongs to the clicked button and, inside the main window, makes the config
// button lead back to the navigation page. A button with another name leaves the page as it is.
void ESSetupSetupScreen::navigationButtonClicked(QAbstractButton *button)
{
    if (BaseScreen *window = mainWindow()) {
        // The unique connection keeps repeated clicks from stacking up calls.
        // navigateBackToNavigationPage removes it and clears the inner-menu flag set below.
        connect(window, &BaseScreen::configButtonClicked, this, &ESSetupSetupScreen::navigateBackToNavigationPage,
                Qt::UniqueConnection);
        window->setInnerMenuEntered(true);
    }
    const QString name = button->objectName();
    if (name == QLatin1String("main_setup_btn")) {
        ui->stacked_es_st_setup->setCurrentIndex(1);
    } else if (name.contains(QLatin1String("transducer_setup_btn"))) {
        if (SystemInformation::getInstance()->productIsKvd410) {
            // The test screen's sensor channel doubles as the index of the transducer page, 0 for
            // the first. The navigation button has to be checked separately, and setChecked does
            // not emit buttonClicked, so the stack is not switched twice.
            const int channel = esSetup()->getTestScreenSetup()->getSensorChannelNumber();
            ui->transducerStack->setCurrentIndex(channel);
            if (channel != 0)
                ui->transducer_2_navigation_btn->setChecked(true);
            else
                ui->transducer_1_navigation_btn->setChecked(true);
        }
        ui->stacked_es_st_setup->setCurrentIndex(2);
        // Tells multliplexedPopUpMsg that the transducer page has been visited, so that leaving it
        // triggers the frequency check.
        m_transducerPageEntered = true;
    }
}

void ESSetupSetupScreen::transducerNavigationButtonClicked(QAbstractButton *btn)
{
    const QString name = btn->objectName();
    if (name.contains(QLatin1String("transducer_1")))
        ui->transducerStack->setCurrentIndex(0);
    else if (name.contains(QLatin1String("transducer_2")))
        ui->transducerStack->setCurrentIndex(1);
}

// Clicks the navigation button instead of switching the stack, so the checked state and the page
// change together. Connectors other than "1" and "2" are ignored.
void ESSetupSetupScreen::connectorSelected(QString connector)
{
    if (connector == QLatin1String("1"))
        ui->transducer_1_navigation_btn->click();
    else if (connector == QLatin1String("2"))
        ui->transducer_2_navigation_btn->click();
}

// Undoes what navigationButtonClicked set up, then shows page 0. Coming from the transducer page,
// that change also runs the frequency check.
void ESSetupSetupScreen::navigateBackToNavigationPage()
{
    if (BaseScreen *window = mainWindow()) {
        disconnect(window, &BaseScreen::configButtonClicked, this, &ESSetupSetupScreen::navigateBackToNavigationPage);
        window->setInnerMenuEntered(false);
    }
    ui->stacked_es_st_setup->setCurrentIndex(0);
}

// connectSettings does not link this slot; Qt's connect-by-name in setupUi goes by the
// on_object_signal pattern, so slot and stack names must stay in step. The title is the page's
// accessible description, set in the form.
void ESSetupSetupScreen::on_stacked_es_st_setup_currentChanged(int index)
{
    if (QWidget *page = ui->stacked_es_st_setup->widget(index))
        emit signalRightTitleLabelText(page->accessibleDescription());
}

void ESSetupSetupScreen::transducerPartNumChanged(QString part_num, int channel)
{
    // Everything is locked first; otherwise rows opened for the former part number would stay
    // open. "Other" then opens Max Power and Max Range, HXB60220 opens the low-frequency switch,
    // and another number opens nothing.
    disableTransducerFrequencyButtons(channel);
    if (part_num.contains(QLatin1String("Other"))) {
        enableButton(transducerButton(QStringLiteral("MaxPowerPercentage"), channel));
        enableButton(transducerButton(QStringLiteral("MaxRange"), channel));
    } else if (part_num == QLatin1String("HXB60220")) {
        enableButton(transducerButton(QStringLiteral("SwitchToLowFreqBelowRange"), channel));
    }
}

void ESSetupSetupScreen::disableTransducerFrequencyButtons(int channel)
{
    // The two sensor frequency rows are locked here as well, and transducerPartNumChanged does not
    // open them for any part number.
    for (const char *property : {"SensorFrequencyHigh", "SensorFrequencyLow", "MaxPowerPercentage", "MaxRange",
                                 "SwitchToLowFreqBelowRange"})
        disableButton(transducerButton(QLatin1String(property), channel));
}

// Shows or hides the runtime page of the channel as its transducer is connected or not, and puts
// the position into the setting names while it is connected.
void ESSetupSetupScreen::transducerPositionChanged(QString pos, QString runtime_page, int channel)
{
    // The choice reads "Not_Connected" where its text is not yet shown with blanks.
    const bool connected = !QString(pos).replace(QLatin1Char('_'), QLatin1Char(' ')).contains(
        QLatin1String("Not Connected"));
    const QString show = connected ? QStringLiteral("ON") : QStringLiteral("off");
    SetupDataInfo *local = ESDataInfoClass::getInstance()->localSetupDataInfo();
    QStringList pages{runtime_page};
    // Outside the KVD410, page C is switched too, by a position change on either channel.
    if (!SystemInformation::getInstance()->productIsKvd410)
        pages << QStringLiteral("C");
    for (const QString &page : pages) {
        if (EnumPropertyInfo *showPage = local->getEnumPropertyInfo(QStringLiteral("ShowPage"),
                                                                     QStringLiteral("RuntimeScreenSetup") + page))
            showPage->setCurrentDisplayedValue(show);
    }
    // When the transducer is not connected, the names keep the suffix they already had.
    if (connected)
        setTransducerNameSuffix(pos, channel);
}

void ESSetupSetupScreen::setTransducerNameSuffix(const QString &pos, int channel)
{
    // transducerSetup would take other numbers as channel 2 and rename the wrong settings.
    if (channel != 1 && channel != 2)
        return;
    EsTransducerSetup *setup = transducerSetup(channel);
    SetupDataInfo *tree = ESDataInfoClass::getInstance()->setupDataInfo();
    const QMetaObject *meta = setup->metaObject();
    // The class info entries of the setup object serve as the list of property names. Counting
    // from 0 takes in inherited entries; names unknown to the tree are skipped.
    for (int i = 0; i < meta->classInfoCount(); ++i) {
        if (PropertyInfo *info = tree->getPropertyInfo(QLatin1String(meta->classInfo(i).name()), transducerObject(channel)))
            info->setNameSuffix(pos);
    }
}

// Keeps one channel primary: setting one to "Yes" turns the other to "No", and taking it away
// hands it to the other.
void ESSetupSetupScreen::primaryChannelChanged(QString value, int channel)
{
    EnumPropertyInfo *other = setupEnumInfo(QStringLiteral("ApprovedPrimary"), transducerObject(channel == 1 ? 2 : 1));
    if (!other)
        return;
    const QString shown = other->currentText();
    // Writes only when both channels show the same, which also ends the echo. Channel 1 turns
    // "Yes" while 2 shows "Yes", so 2 is set to "No"; the signal from 2 then finds 1 at "Yes" and
    // writes nothing.
    if (value == QLatin1String("Yes") && shown == QLatin1String("Yes"))
        other->setCurrentDisplayedValue(QStringLiteral("No"));
    else if (value != QLatin1String("Yes") && shown == QLatin1String("No"))
        other->setCurrentDisplayedValue(QStringLiteral("Yes"));
}

// Only the value 2 opens the Current Speed of Sound button.
void ESSetupSetupScreen::speedOfSoundEnumChanged(int value)
{
    if (value == 2)
        enableButton(ui->es_st_CurrentSpeedOfSound_OptionsSetup_btn);
    else
        disableButton(ui->es_st_CurrentSpeedOfSound_OptionsSetup_btn);
}

// The two range buttons are open at value 0 and locked at other values, so the test must not be
// read as a plain on flag.
void ESSetupSetupScreen::switchChannelBasedOnDepthChanged(int value)
{
    for (QPushButton *button : {ui->es_st_SwitchToDeepWaterTransAtRange_OptionsSetup_btn,
                                ui->es_st_SwitchToShallowWaterTransAtRange_OptionsSetup_btn}) {
        if (value == 0)
            enableButton(button);
        else
            disableButton(button);
    }
}

// The constructor has already loaded pictures from the former folder, so they are loaded again at
// once. The connector widget is given the same folder.
void ESSetupSetupScreen::setImagesDir(const QString &dir)
{
    m_imagesDir = dir;
    ui->holder_widget->setImagesDir(dir);
    if (EnumPropertyInfo *vessel = setupEnumInfo(QStringLiteral("VesselImage"), QStringLiteral("OptionsSetup")))
        showVesselPictures(vessel->currentText());
}

// The displayed vessel text is part of the file name: "Tug" would load vessel_Tug_plan.png and
// vessel_Tug_side.png. A file that cannot be loaded gives an empty pixmap and so an empty label.
void ESSetupSetupScreen::showVesselPictures(const QString &vessel)
{
    const QString stem = m_imagesDir + QStringLiteral("/vessel_") + vessel;
    ui->boat_plan_image_label->setPixmap(QPixmap(QDir::toNativeSeparators(stem + QStringLiteral("_plan.png"))));
    ui->boat_side_image_label->setPixmap(QPixmap(QDir::toNativeSeparators(stem + QStringLiteral("_side.png"))));
}

void ESSetupSetupScreen::on_reset_btn_clicked()
{
    // A restore declined in the question leaves its window hidden; it goes now.
    if (m_resetDialog)
        m_resetDialog->deleteLater();
    BaseScreen *screen = mainWindow();
    // The dialog lies on the main window's panel layer, or on the top-level window when that is
    // not a BaseScreen.
    m_resetDialog = new SystemResetDialog(screen ? screen->panelLayer() : window());
    connect(m_resetDialog, &SystemResetDialog::optionClicked, this, &ESSetupSetupScreen::systemResetOptionClicked);
    m_resetDialog->show();
    m_resetDialog->raise();
    // Raised after the dialog, so the brightness widget stays above it.
    if (screen)
        screen->raiseBrightnessWidget();
}

// Carries out the chosen option, then closes the dialog, whichever option it was, including
// Cancel.
void ESSetupSetupScreen::systemResetOptionClicked(SystemResetOption option)
{
    switch (option) {
    case SystemResetOption::Restart:
        // The cast gives null both when no handler is registered and when it is of another type;
        // either way the restart is only logged as not sent.
        if (auto *reboot = qobject_cast<HandlerPvrlReboot *>(
                NmeaHandlerContainer::getInstance()->getHandler(QStringLiteral("PVRL"), QStringLiteral("REBOOT"))))
            reboot->sendReboot(QStringLiteral("C"));
        else
            qWarning() << "ESSetupSetupScreen: no REBOOT handler, restart not sent";
        break;
    case SystemResetOption::RestoreAllExceptIo:
        m_restoreOrder->order(QStringLiteral("RestoreAllSetupsExceptIO"), customDialog());
        break;
    case SystemResetOption::RestoreAll:
        m_restoreOrder->order(QStringLiteral("RestoreAllSetups"), customDialog());
        break;
    case SystemResetOption::Cancel:
        break;
    }
    // This runs inside the dialog's own signal, so it is hidden now and deleted later; deleting it
    // directly would destroy the sender in mid-call. Clearing the pointer keeps
    // on_reset_btn_clicked from using it again.
    if (m_resetDialog) {
        m_resetDialog->hide();
        m_resetDialog->deleteLater();
        m_resetDialog = nullptr;
    }
}

// Runs at each page change but acts only on leaving the transducer page. Clearing the flag limits
// it to one check per visit.
void ESSetupSetupScreen::multliplexedPopUpMsg(int index)
{
    if (index == 2 || !m_transducerPageEntered)
        return;
    m_transducerPageEntered = false;
    CustomDialog *box = customDialog();
    if (!box)
        return;
    // The notice needs equal sensor frequencies and the value 1 for multiplexed pinging. In other
    // cases an earlier notice is withdrawn, under the same asker that raised it.
    const bool sameFrequency = transducerSetup(1)->getSensorFrequency() == transducerSetup(2)->getSensorFrequency();
    if (sameFrequency && esSetup()->getTestScreenSetup()->getPingingMultiplexed() == 1)
        box->ask(this, kSameFrequencyText, QStringLiteral("i"), QString(), QStringLiteral("OK"), 0, {});
    else
        box->withdraw(this);
}

// Prepares the chooser, the wait timer and the links for restoring a saved setup. A second run
// would connect everything twice, so that one click would act twice.
void ESSetupSetupScreen::initSetupSelection()
{
    if (m_setupSelectionCreated)
        return;
    m_setupSelectionCreated = true;

    m_setupSelector = new OptionSelector(this);
    QWidget *chooser = nullptr;
    if (BaseScreen *window = mainWindow())
        chooser = window->getSetupLongPressMenu();
    if (!chooser)
        chooser = ModelInterfaceContainer::getInstance()->setupLongPressScreen();
    m_setupSelector->setDialog(chooser, QStringLiteral("Select Setup To Load:"));
    // A chooser of another type gives null here; there is then no closed signal, and openSetupList
    // does not hold lists back.
    m_setupChooser = qobject_cast<SetupLongPressScreen *>(chooser);
    if (m_setupChooser)
        connect(m_setupChooser, &SetupLongPressScreen::closed, this, &ESSetupSetupScreen::setupChooserClosed);
    // A separate asker lets the list messages be withdrawn without touching the frequency notice,
    // which is asked in the name of the page.
    m_setupListAsker = new QObject(this);

    m_setupListTimer = new QTimer(this);
    m_setupListTimer->setSingleShot(true);
    m_setupListTimer->setInterval(m_setupListMs);
    connect(m_setupListTimer, &QTimer::timeout, this, [this] { setupListNotAnswered(SetupListNotAnsweredText); });
    connect(m_setupSelector, &OptionSelector::optionSelectedSig, this, &ESSetupSetupScreen::sendSetupNameToJb);
    connect(ui->SetupRestore_btn, &QPushButton::clicked, this, &ESSetupSetupScreen::restoreSetupButtonClicked);

    SerializationController *link = SerializationController::getInstance();
    // Other texts may also fail to get through, so only the list request sent last ends the wait,
    // and only while the timer runs.
    connect(link, &SerializationController::textNotTakenByJunctionBox, this, [this](const QString &text) {
        if (m_setupListTimer->isActive() && text == m_setupListRequest)
            setupListNotAnswered(SetupListNotAnsweredText);
    });
    // A lost link ends the wait at once with its own message instead of letting the timer run out.
    connect(link, &SerializationController::commsToTH35StateChanged, this, [this](bool ok) {
        if (!ok && m_setupListTimer->isActive())
            setupListNotAnswered(SetupListNoLinkText);
    });
}

void ESSetupSetupScreen::saySetupList(const QString &text, const QString &icon)
{
    CustomDialog *box = customDialog();
    if (!box) {
        qDebug().noquote() << QStringLiteral("No message box to say: ") + text;
        return;
    }
    // The wait has no button: only the list, or the wait's end, takes it away.
    if (icon == QLatin1String("i"))
        box->ask(m_setupListAsker, text, icon, QString(), QString(), 0, {});
    else
        box->ask(m_setupListAsker, text, icon, 0, {});
}

// Asks the junction box for the saved setups and shows a waiting message. The wait ends with the
// list, the timer, a refused request, a lost link or the page being hidden.
void ESSetupSetupScreen::restoreSetupButtonClicked()
{
    ESOptionsSetup *options = optionsSetup();
    if (SystemInformation::getInstance()->softwareIsCu && !SerializationController::getInstance()->isCommsToTH35Ok()) {
        qDebug() << "Restore Setup: no communication with the junction box, no list asked for";
        saySetupList(SetupListNoLinkText, QStringLiteral("x"));
        return;
    }
    // Connected before the request goes out, so the answer cannot come too early. The unique
    // connection allows for a second press while still waiting.
    connect(options, &ESOptionsSetup::AvailableSetupsListChanged, this, &ESSetupSetupScreen::showSetupSelectionDialog,
            Qt::UniqueConnection);
    m_setupListAwaited = true;
    // A list kept from before would leave the same answer no change.
    options->setAvailableSetupsList(QStringLiteral("_"));
    options->setRequestAvailableSetupsList(1);
    // The text is kept so that a notice of an untaken text can be matched to this very request.
    m_setupListRequest = options->serializeSingleProperty(QStringLiteral("RequestAvailableSetupsList"));
    // Starting a running timer begins the wait afresh, so a second press gets the full time.
    if (m_setupListTimer)
        m_setupListTimer->start(m_setupListMs);
    saySetupList(SetupListWaitingText, QStringLiteral("i"));
    qDebug() << "Btn clicked";
}

// Takes the junction box's answer, a text of names parted by question marks, ends the wait and
// opens the chooser.
void ESSetupSetupScreen::showSetupSelectionDialog(QString setups_str)
{
    ESOptionsSetup *options = optionsSetup();
    // Only the box's own answer, written singly, is the list: a whole setup
    // carries its last answer, to whichever request. Kept, it would leave the
    // same answer no change.
    if (!ExplicitWrite::isUnderWay(options, QStringLiteral("AvailableSetupsList"))) {
        // This reset may call the slot again with "_"; the test stops it there.
        if (setups_str != QLatin1String("_"))
            options->setAvailableSetupsList(QStringLiteral("_"));
        return;
    }
    qDebug().noquote() << QStringLiteral("setups list changed: ") + setups_str;
    // "_" is no list: the wait goes on.
    if (setups_str == QLatin1String("_"))
        return;
    // Disconnecting must come before the reset below, whose change would otherwise call this slot
    // again.
    disconnectFromAvailableSetupsListSig();
    resetAvailableSetupsList();
    QStringList setups;
    // "A?B" gives two names, while a lone "?" means no saved setups. Splitting that would give two
    // empty names, so the list is left empty.
    if (setups_str != QLatin1String("?"))
        setups = setups_str.split(QLatin1Char('?'), Qt::KeepEmptyParts);
    openSetupList(setups);
}

// Opens the chooser with the list, or holds the list back while the shared chooser is open for
// something else. A chooser already showing a setup list simply gets the new one. Before
// initSetupSelection nothing opens.
void ESSetupSetupScreen::openSetupList(const QStringList &setups)
{
    if (!m_setupSelector)
        return;
    if (m_setupChooser && m_setupChooser->isVisible() && !m_setupListShown) {
        qDebug() << "List of saved setups held until the chooser in use closes";
        m_heldSetupList = setups;
        m_setupListHeld = true;
        return;
    }
    m_setupListShown = true;
    m_setupSelector->openDialog(setups);
}

// Runs at each closing of the shared chooser, whoever opened it, and then brings up a list that
// was held back.
void ESSetupSetupScreen::setupChooserClosed()
{
    m_setupListShown = false;
    if (!m_setupListHeld)
        return;
    // Cleared before the delayed opening, so another closing does not open the same list twice.
    m_setupListHeld = false;
    // Opened after the chooser has finished closing, and only while the page is still shown.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            openSetupList(m_heldSetupList);
    });
}

// Ends the wait with a message but leaves AvailableSetupsListChanged connected, so a late answer
// still opens the list as the message promises.
void ESSetupSetupScreen::setupListNotAnswered(const QString &why)
{
    if (m_setupListTimer)
        m_setupListTimer->stop();
    optionsSetup()->setRequestAvailableSetupsList(0);
    qDebug().noquote() << QStringLiteral("Restore Setup: ") + QString(why).replace(QLatin1Char('\n'), QLatin1Char(' '));
    saySetupList(why, QStringLiteral("x"));
}

// Puts the "no list" mark back and writes it out singly, so that the same setups sent again count
// as a change.
void ESSetupSetupScreen::resetAvailableSetupsList()
{
    ESOptionsSetup *options = optionsSetup();
    options->setAvailableSetupsList(QStringLiteral("_"));
    options->serializeSingleProperty(QStringLiteral("AvailableSetupsList"));
}

// Ends the whole exchange: timer, connection, held list, request and message. It runs on an answer
// and on hiding the page, so it also has to work when nothing was asked for and before the timer
// exists.
void ESSetupSetupScreen::disconnectFromAvailableSetupsListSig()
{
    if (m_setupListTimer)
        m_setupListTimer->stop();
    ESOptionsSetup *options = optionsSetup();
    disconnect(options, &ESOptionsSetup::AvailableSetupsListChanged, this,
               &ESSetupSetupScreen::showSetupSelectionDialog);
    m_setupListAwaited = false;
    // A held list is dropped here; after an answer, openSetupList may hold the new one again.
    m_setupListHeld = false;
    options->setRequestAvailableSetupsList(0);
    if (CustomDialog *box = customDialog())
        box->withdraw(m_setupListAsker);
    qDebug() << "disconnected";
}

// Orders the junction box to restore the setup picked in the chooser. A refused change stops here,
// before the setting is touched.
void ESSetupSetupScreen::sendSetupNameToJb(QString stp_name)
{
    ESOptionsSetup *options = optionsSetup();
    const QString description = QStringLiteral("Restore Setup ") + stp_name;
    if (UnconfirmedChanges::instance()->refuses(options, description))
        return;
    // Must stay a named local: it lives to the end of the method, so setting the name and writing
    // it out both happen while it exists.
    const UnconfirmedChanges::OperatorChange change(description, UnconfirmedChanges::Order);
    options->setSetupRestore(stp_name);
    options->serializeSingleProperty(QStringLiteral("SetupRestore"));
    qDebug().noquote() << QStringLiteral("Sent setup name to JB: ") + stp_name;
}

void ESSetupSetupScreen::hideEvent(QHideEvent *event)
{
    // Leaving the page gives up the wait, and a later answer opens nothing. Showing the page again
    // does not resume it; the restore button has to be pressed anew.
    disconnectFromAvailableSetupsListSig();
    QWidget::hideEvent(event);
}
