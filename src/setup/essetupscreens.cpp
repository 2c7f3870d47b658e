/*
 * Builds the echo-sounder setup pages in the constructor and keeps them in step with a few
 * settings afterwards. Information tables are filled from the presentation tree, port pages are
 * added to a stack, and on the KVD410 buttons are renamed and rows hidden or moved. After that,
 * slots react to the alert type and the printer, and the port button steps the port page, its
 * label and the communication table together. Work that looks for the main window waits for
 * initialize(), and the message dialog arrives through setCustomDialog().
 */
#include "setup/essetupscreens.h"
#include "ui_essetupscreens.h"

#include "app/systeminformation.h"
#include "instrument/escommunicationssetup.h"
#include "instrument/esdataclass.h"
#include "instrument/esportsetup.h"
#include "instrument/essetup.h"
#include "instrument/esth35setup.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/serializablebasedgenericsetup.h"
#include "presentation/setupdatainfo.h"
#include "setup/autotvgdialoghandler.h"
#include "widgets/customdialog.h"

#include <QDebug>
#include <QPushButton>

namespace {

const QString alertSetupName = QStringLiteral("AlertSetup");

// Adds one row per named setting of one settings object; a setting the
// presentation does not know is left out with a debug line.
void addRows(InformationWidget *table, SetupDataInfo *tree, const QString &object, const QStringList &properties)
{
    for (const QString &property : properties) {
        // A null tree is treated like an unknown name: each property is logged and the table gets
        // no row for it.
        PropertyInfo *info = tree ? tree->getPropertyInfo(property, object) : nullptr;
        if (!info) {
            qDebug().noquote() << "EsSetupScreens: no property info for" << property << "of" << object
                               << "- row left out";
            continue;
        }
        table->addPropertyInfo(info);
    }
}

} // namespace

// One list serves both the table rows and changeAlertsIDs, so an identifier added here gets a row
// and has its choices narrowed as well. It is built on the first call and handed out by reference.
const QStringList &EsSetupScreens::alertIdPropertyNames()
{
    static const QStringList names{QStringLiteral("AlertShallowID"),
                                   QStringLiteral("AlertDeepID"),
                                   QStringLiteral("AlertLostBottomID"),
                                   QStringLiteral("AlertSystemFailureID"),
                                   QStringLiteral("AlertSystemInternalFailureID"),
                                   QStringLiteral("AlertPowerFailureID"),
                                   QStringLiteral("AlertPowerReductionID"),
                                   QStringLiteral("AlertUnsynchronizedClockID")};
    return names;
}

EsSetupScreens::EsSetupScreens(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::EsSetupScreens)
{
    m_initialized = false;
    ui->setupUi(this);

    // A child of this screen, so Qt deletes it. It gets its dialog later, from setCustomDialog.
    m_autoTvgDialogHandler = new AutoTvgDialogHandler(this);
    m_autoTvgDialogHandler->setEsSetup(ESDataClass::getInstance()->getESSetup());
    m_autoTvgDialogHandler->setRecommendedTvg(65);

    fillInformationWidgets();

    // value(0) gives an empty text when the table has no channel names, where an index would run
    // out of range.
    ui->ComNumber_btn->setText(ui->ES_CommunicationInformationWifget->channelNames().value(0));
    connect(ui->ComNumber_btn, &QPushButton::clicked, this, &EsSetupScreens::showNextCommunicationChannel);
    ui->stackedCommunicationsWidget->setCurrentIndex(0);

    buildPortSetupPages();

    const SystemInformation *identity = SystemInformation::getInstance();
    // Names and layout are changed here, in the constructor, so that code looking buttons up by
    // object name afterwards finds the final names.
    if (identity->productIsKvd410) {
        unbindJunctionBoxSetupButtons();
        if (identity->platformIsWindows)
            useDisplaySetupSfiButtons();
        // The casts give the braced list one element type; buttons and labels mixed would not
        // compile as a range.
        for (QWidget *widget : {static_cast<QWidget *>(ui->es_st_PrintChannel_TH35Setup_btn),
                                static_cast<QWidget *>(ui->label_35),
                                static_cast<QWidget *>(ui->es_st_AlertPowerFailureAcID_AlertSetup_btn_5),
                                static_cast<QWidget *>(ui->es_st_AlertPowerReductionAcID_AlertSetup_btn_5),
                                static_cast<QWidget *>(ui->label_65), static_cast<QWidget *>(ui->label_67)})
            widget->hide();
        // The clock row moves up by the two alert rows just hidden, so the factor 2 must follow
        // the number of hidden rows. With a label height of 40, a button at y 300 goes to 220.
        const int rowHeight = ui->label_64->height();
        ui->label_64->move(0, ui->label_64->y() - 2 * rowHeight);
        QPushButton *clock = ui->es_st_AlertUnsynchronizedClockID_AlertSetup_btn_4;
        clock->move(clock->x(), clock->y() - 2 * rowHeight);
        // The group box has to shrink first, because the scroll contents take their height from it
        // on the next line.
        ui->grpBox_es_alert_setup->adjustSize();
        ui->scrollAreaWidgetContents_8->resize(ui->scrollAreaWidgetContents_8->width(),
                                               ui->grpBox_es_alert_setup->height());
        for (QWidget *widget : {static_cast<QWidget *>(ui->es_st_PrintGPS1_TH35Setup_btn),
                                static_cast<QWidget *>(ui->es_st_PrintGPS2_TH35Setup_btn),
                                static_cast<QWidget *>(ui->label_GPS1), static_cast<QWidget *>(ui->label_GPS2)})
            widget->hide();
    }

    // The inner pages' title texts are passed on through this screen's own signal, so a listener
    // connects here and need not know the pages.
    connect(ui->es_setup_setup, &ESSetupSetupScreen::signalRightTitleLabelText, this,
            &EsSetupScreens::signalRightTitleLabelText);
    connect(ui->es_logging_setup, &ESLoggingSetupScreen::signalRightTitleLabelText, this,
            &EsSetupScreens::signalRightTitleLabelText);

    if (ESTH35Setup *th35 = ESDataClass::getInstance()->getESSetup()->getTH35Setup())
        connect(th35, &ESTH35Setup::PrinterChanged, this, &EsSetupScreens::setVisible_LinePrinterButtons);
}

EsSetupScreens::~EsSetupScreens()
{
    // The form object only holds pointers; the widgets are children of this screen and are deleted
    // by QWidget.
    delete ui;
}

QStackedWidget *EsSetupScreens::getSetupStack() const
{
    return ui->stacked_es_setup;
}

EchoScopeWidget *EsSetupScreens::getEchoScopeWidget() const
{
    return ui->es_diagnostics_setup->getEchoScopeWidget();
}

ESHistoryScreen *EsSetupScreens::getHistoryScreen() const
{
    return ui->es_history_screen;
}

CommunicationInformationTable *EsSetupScreens::getCommunicationInformationTable() const
{
    return ui->ES_CommunicationInformationWifget;
}

// Each table shows its rows from the name lists below, and one table may draw on several settings
// objects through repeated addRows calls.
void EsSetupScreens::fillInformationWidgets()
{
    ESDataInfoClass *presentation = ESDataInfoClass::getInstance();
    SetupDataInfo *setupTree = presentation->setupDataInfo();

    addRows(ui->info_widget_alert, setupTree, alertSetupName,
            {QStringLiteral("AlarmShallow"), QStringLiteral("AlertDeep"), QStringLiteral("AlertGroup"),
             QStringLiteral("AlertType"), QStringLiteral("EscalationTime")});
    addRows(ui->info_widget_alert, setupTree, alertSetupName, alertIdPropertyNames());

    // Nothing is narrowed here at once; that waits for the next change of alert type or a direct
    // call of the public slot.
    if (PropertyInfo *alertType = setupTree->getPropertyInfo(QStringLiteral("AlertType"), alertSetupName))
        connect(alertType, &PropertyInfo::valueChanged, this, &EsSetupScreens::changeAlertsIDs);
    else
        qDebug() << "EsSetupScreens: no property info for AlertType; alert identifiers are not narrowed";

    const QString th35 = QStringLiteral("TH35Setup");
    addRows(ui->info_widget_jb_setup, setupTree, th35,
            {QStringLiteral("IP"), QStringLiteral("LocalSFI"), QStringLiteral("Group"), QStringLiteral("SystemName"),
             QStringLiteral("TH35SerialNumber"), QStringLiteral("MacAddress"), QStringLiteral("SoftwareVersion")});
    addRows(ui->info_widget_jb_setup, setupTree, QStringLiteral("OptionsSetup"),
            {QStringLiteral("TranscieverHardwareVersion"), QStringLiteral("TranscieverFirmwareVersion"),
             QStringLiteral("TransceiverSerialNumber")});
    const SystemInformation *identity = SystemInformation::getInstance();
    if (identity->productIsKvd420) {
        addRows(ui->info_widget_jb_setup, setupTree, th35,
                {QStringLiteral("InternalLoggingSpace"), QStringLiteral("UsbLoggingSpace"),
                 QStringLiteral("SdLoggingSpace")});
    }

    // These rows come from the local presentation tree, not the instrument's. The condition is the
    // one under which the constructor calls useDisplaySetupSfiButtons, so the two must change
    // together.
    if (identity->platformIsWindows && identity->productIsKvd410) {
        addRows(ui->info_widget_windowsscreen, presentation->localSetupDataInfo(), QStringLiteral("DisplaySetup"),
                {QStringLiteral("LocalSFI"), QStringLiteral("PairedSFI")});
    }
}

// Splits the choice indices up to 9 into even and odd and hands each identifier the even list when
// the alert type contains "ALF", the odd list otherwise. An identifier without choices is logged
// and passed over.
void EsSetupScreens::changeAlertsIDs(QString value)
{
    SetupDataInfo *setupTree = ESDataInfoClass::getInstance()->setupDataInfo();
    for (const QString &name : alertIdPropertyNames()) {
        EnumPropertyInfo *info = setupTree->getEnumPropertyInfo(name, alertSetupName);
        if (!info) {
            qDebug().noquote() << "EsSetupScreens: no choices for" << name << "of AlertSetup - not narrowed";
            continue;
        }
        // With "OFF" among the choices, index 0 stays out of both lists: even is 2, 4, 6, 8 and
        // odd is 1, 3, 5, 7, 9. Without it, even also has 0.
        const int start = info->displayedValues().contains(QStringLiteral("OFF")) ? 1 : 0;
        QList<int> even;
        QList<int> odd;
        for (int index = start; index <= 9; ++index)
            (index % 2 == 0 ? even : odd).append(index);
        info->setEnumList(value.contains(QLatin1String("ALF")) ? even : odd, true);
    }
}

// Adds one generated settings page per port; the included and excluded property names go to
// setSource with the port object.
void EsSetupScreens::buildPortSetupPages()
{
    ESCommunicationsSetup *communications = ESDataClass::getInstance()->getESSetup()->getCommunicationsSetup();
    struct PortPage
    {
        ESPortSetup *port;
        QStringList included;
        QStringList excluded;
    };
    // The order here sets the stack index of each page, which getNextComNumber turns into a
    // channel number. Reordering or adding a port means changing that switch too.
    const QList<PortPage> pages{
        {communications->getNmeaPort1Setup(), {}, {QStringLiteral("InputEnabled")}},
        {communications->getNmeaPort2Setup(), {QStringLiteral("Baud")}, {QStringLiteral("InputEnabled")}},
        {communications->getUdpPortSetup(), {}, {QStringLiteral("InputEnabled"), QStringLiteral("Baud")}}};
    for (const PortPage &entry : pages) {
        auto *page = new QWidget;
        // The stack becomes the page's parent here and so owns it. The port objects stay with the
        // communications setup.
        ui->stackedCommunicationsWidget->addWidget(page);
        auto *setup = new SerializableBasedGenericSetup(page);
        setup->setSource(entry.port, ui->stackedCommunicationsWidget->size(), entry.included, entry.excluded);
    }
}

// Maps a port page's stack index to its channel in the communication table. The two differ at the
// end: index 2, the UDP page, is channel 3. An index outside 0 to 2 is logged and falls back to
// channel 0.
int EsSetupScreens::getNextComNumber(int index)
{
    switch (index) {
    case 0:
        return 0;
    case 1:
        return 1;
    case 2:
        return 3;
    default:
        qDebug() << "Wrong port number: EsSetupScreens::getNextComNumber() !";
        return 0;
    }
}

void EsSetupScreens::showNextCommunicationChannel()
{
    QStackedWidget *ports = ui->stackedCommunicationsWidget;
    // An empty stack would make the modulo below divide by zero.
    if (ports->count() == 0)
        return;
    // Wraps round after the last page. With three pages, index 1 leads to 2 and so to channel 3,
    // and index 2 leads back to 0 and channel 0.
    const int index = (ports->currentIndex() + 1) % ports->count();
    ports->setCurrentIndex(index);
    const int channel = getNextComNumber(index);
    // The names are read from the table once, on the first click that finds none, and kept from
    // then on.
    if (m_channelNames.isEmpty())
        m_channelNames = ui->ES_CommunicationInformationWifget->channelNames();
    ui->ComNumber_btn->setText(m_channelNames.value(channel));
    ui->ES_CommunicationInformationWifget->changeSourceChannel(channel);
}

// Takes the setting names off the buttons in the junction box group, so a lookup by es_st_ name no
// longer finds them. The running number keeps the new names distinct; the ui pointers stay valid,
// since only the object name changes.
void EsSetupScreens::unbindJunctionBoxSetupButtons()
{
    const QList<QPushButton *> buttons = ui->grpBox_es_th35_setup->findChildren<QPushButton *>();
    for (int n = 0; n < buttons.size(); ++n)
        buttons.at(n)->setObjectName(QStringLiteral("Unused_btn_jb_setup_") + QString::number(n));
}

// The ls_st_ names point to DisplaySetup, the object whose rows fillInformationWidgets takes from
// the local tree.
void EsSetupScreens::useDisplaySetupSfiButtons()
{
    ui->WindowsLocalSfi_alternative_btn->setObjectName(QStringLiteral("ls_st_LocalSFI_DisplaySetup_btn"));
    ui->WindowsPairedSfi_alternative_btn->setObjectName(QStringLiteral("ls_st_PairedSFI_DisplaySetup_btn"));
}

// Printer value 5 puts the depth row in place of the echo-mark and channel rows; other values do
// the reverse. Buttons are disabled as well as hidden.
void EsSetupScreens::setVisible_LinePrinterButtons(int enabled)
{
    const bool line = enabled == 5;
    ui->label_35->setVisible(!line);
    ui->label_36->setVisible(!line);
    ui->label_Depth->setVisible(line);
    ui->es_st_PrintEchoMarks_TH35Setup_btn->setDisabled(line);
    ui->es_st_PrintEchoMarks_TH35Setup_btn->setVisible(!line);
    ui->es_st_PrintChannel_TH35Setup_btn->setDisabled(line);
    ui->es_st_PrintChannel_TH35Setup_btn->setVisible(!line);
    ui->es_st_PrintDepth_TH35Setup_btn->setDisabled(!line);
    ui->es_st_PrintDepth_TH35Setup_btn->setVisible(line);
}

// Expects 0 or 1: 1 shows and enables both GPS rows, 0 hides and disables them.
void EsSetupScreens::setVisible_GpsPrintButtons(int enabled)
{
    for (QPushButton *button : {ui->es_st_PrintGPS1_TH35Setup_btn, ui->es_st_PrintGPS2_TH35Setup_btn}) {
        button->setDisabled(enabled == 0);
        button->setVisible(enabled == 1);
    }
    ui->label_GPS1->setVisible(enabled == 1);
    ui->label_GPS2->setVisible(enabled == 1);
}

// Kept apart from the constructor because initSetupSelection looks for the main window through
// window(), which finds it only once this screen sits inside it. Later calls do nothing.
void EsSetupScreens::initialize()
{
    if (m_initialized)
        return;
    m_initialized = true;
    ui->es_setup_setup->initSetupSelection();
}

// Hands the same dialog to the diagnostics page and the TVG handler. The pointer is borrowed; this
// class does not delete it.
void EsSetupScreens::setCustomDialog(CustomDialog *dialog)
{
    m_customDialog = dialog;
    ui->es_diagnostics_setup->setCustomDialog(dialog);
    m_autoTvgDialogHandler->setCustomDialog(dialog);
}
