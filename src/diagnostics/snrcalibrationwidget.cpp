/*
 * Shows the calibration as a stack of pages and links it to the settings. The constructor builds
 * the fixed parts, and two setters then attach the settings objects, whose signals drive the
 * display: a status turns the page, progress moves the bar, result texts fill the table. Buttons
 * only send commands, so the page turns when a new status arrives and not on the tap. The widget
 * is masked to the parts of the page shown, and the mask is recomputed on page changes and
 * resizes.
 */
#include "diagnostics/snrcalibrationwidget.h"
#include "ui_snrcalibrationwidget.h"

#include "diagnostics/snrcalibrationresultsmodel.h"
#include "diagnostics/snrcalibrationsetup.h"
#include "instrument/estransducerselectsetup.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/setupdatainfo.h"
#include "presentation/setuppropertyinfo.h"
#include "widgets/themestylesheets.h"

#include <QDebug>
#include <QHeaderView>
#include <QResizeEvent>

namespace {

// The Position value at which a channel's depth button is disabled; other values enable it.
const int notConnected = 4;

// Finds the info of a property by property and object name. Returns null, with a line in the debug
// log, when the tree is missing or has no such entry, so every caller tests the result.
SetupPropertyInfo *setupInfo(const QString &property, const QString &object)
{
    SetupDataInfo *tree = ESDataInfoClass::getInstance()->setupDataInfo();
    SetupPropertyInfo *info = tree ? tree->getSetupPropertyInfo(property, object) : nullptr;
    if (!info)
        qDebug().noquote() << QStringLiteral("SnrCalibrationWidget: no property info ") + property
                                  + QStringLiteral(" in ") + object;
    return info;
}

} // namespace

SnrCalibrationWidget::SnrCalibrationWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::SnrCalibrationWidget)
{
    ui->setupUi(this);

    // The form writes its steps in the brightest green: they are drawn in the page's palette.
    for (QWidget *panel : {ui->channel_selection_widget, ui->manual_depth_entry_widget, ui->ready_widget,
                           ui->running_widget, ui->finished_widget})
        ThemeStyleSheets::markPanelWords(panel);
    ui->progressBar->setStyleSheet(ui->progressBar->styleSheet()
                                   + QStringLiteral("\n/*selector=QProgressBar::chunk=s*//*theme1:background-color*/"));

    // The depth page offers the channel 1 depth alone.
    ui->dpt_ch1_btn->move((ui->dpt_ch1_btn->x() + ui->dpt_ch2_btn->x()) / 2, ui->dpt_ch1_btn->y());
    ui->manual_depth_entry_label_5->setText(QStringLiteral("Please enter the current depth."));
    ui->manual_depth_entry_label_7->hide();
    ui->manual_depth_entry_label_8->hide();
    ui->dpt_ch2_btn->hide();
    ui->ready_label_1->setText(QStringLiteral("System has tried to detect bottom in chosen area.\n"
                                              "If detected depth is incorrect, please enter it again.\n"
                                              "Start calibration if depth is detected correctly."));
    ui->ready_label_2->setText(QStringLiteral("Click to change depth"));
    ui->manual_entry_btn->setText(QStringLiteral("Change\nDepth"));
    ui->running_label->setText(QStringLiteral("Calibration is running, please wait...\n"
                                              "If system starts showing incorrect depth, please restart or cancel "
                                              "the calibration."));

    m_resultsModel = new SnrCalibrationResultsModel(this);
    ui->results_table_view->setModel(m_resultsModel);
    ui->results_table_view->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    ui->results_table_view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ui->results_table_view->horizontalHeader()->setStretchLastSection(true);
    ui->results_table_view->verticalHeader()->show();
    ui->results_table_view->horizontalHeader()->show();
    QFont headerFont = ui->results_table_view->horizontalHeader()->font();
    headerFont.setWeight(75);
    ui->results_table_view->horizontalHeader()->setFont(headerFont);
    ui->results_table_view->verticalHeader()->setFont(headerFont);

    connect(ui->start_btn, &QPushButton::clicked, this, &SnrCalibrationWidget::startCalibration);
    connect(ui->accept_btn, &QPushButton::clicked, this, &SnrCalibrationWidget::acceptCalibration);
    connect(ui->manual_entry_btn, &QPushButton::clicked, this, &SnrCalibrationWidget::goToManualDepthEntry);
    connect(ui->next_btn, &QPushButton::clicked, this, &SnrCalibrationWidget::goToManualDepthEntry);
    for (QPushButton *cancel : {ui->cancel_btn, ui->cancel_btn_3, ui->cancel_btn_4, ui->cancel_btn_5, ui->cancel_btn_6})
        connect(cancel, &QPushButton::clicked, this, &SnrCalibrationWidget::cancelCalibration);
    for (QPushButton *restart : {ui->restart_btn, ui->restart_btn_2})
        connect(restart, &QPushButton::clicked, this, &SnrCalibrationWidget::restartCalibration);
    connect(ui->stackedWidget, &QStackedWidget::currentChanged, this, &SnrCalibrationWidget::fitMaskToStep);
    // currentChanged doesn't fire for the page already showing, so the first mask is set by hand.
    fitMaskToStep();
}

SnrCalibrationWidget::~SnrCalibrationWidget()
{
    // Frees only the struct of pointers; the widgets it points to are children and go in QWidget's
    // destructor.
    delete ui;
}

// Binds the pages to setup. A null setup is stored and nothing is connected, which leaves
// sendCommand and updateNextButtonEnabled without effect. Connections are added and none is
// removed, so call it once per widget. The status, progress and results already held aren't read:
// the display follows the signals that come afterwards.
void SnrCalibrationWidget::setSnrCalibrationSetup(SnrCalibrationSetup *setup)
{
    m_setup = setup;
    if (!setup)
        return;
    const QString object = setup->objectName();
    connect(setup, &SnrCalibrationSetup::StatusChanged, this, &SnrCalibrationWidget::setCalibrationStatus);

    // Captures object by reference, which holds because the lambda is used only within this call.
    const auto bindDepth = [this, &object](const QString &property, QPushButton *button) -> SetupPropertyInfo * {
        SetupPropertyInfo *info = setupInfo(property, object);
        if (!info)
            return nullptr;
        info->setButton(button);
        info->setAlternativeText(QStringLiteral("Enter Depth"));
        return info;
    };
    if (SetupPropertyInfo *depth1 = bindDepth(QStringLiteral("ManDepthCh1"), ui->dpt_ch1_btn)) {
        // The info is the context object, so the connection ends with it and the captured pointer
        // isn't used after that. A depth of 0.0 passes true and asks for the alternative text; 0.2
        // passes false.
        connect(setup, &SnrCalibrationSetup::ManDepthCh1Changed, depth1,
                [depth1](double v) { depth1->showAlternativeText(static_cast<float>(v) < 0.001f); });
    }
    if (SetupPropertyInfo *depth2 = bindDepth(QStringLiteral("ManDepthCh2"), ui->dpt_ch2_btn)) {
        connect(setup, &SnrCalibrationSetup::ManDepthCh2Changed, depth2,
                [depth2](double v) { depth2->showAlternativeText(static_cast<float>(v) < 0.001f); });
    }

    // The slot drops the argument and reads both getters; the setters store before they emit, so
    // it sees the new pair.
    connect(setup, &SnrCalibrationSetup::Ch1SelectedChanged, this, &SnrCalibrationWidget::updateNextButtonEnabled);
    connect(setup, &SnrCalibrationSetup::Ch2SelectedChanged, this, &SnrCalibrationWidget::updateNextButtonEnabled);
    if (SetupPropertyInfo *ch1 = setupInfo(QStringLiteral("Ch1Selected"), object))
        ch1->setButton(ui->ch1_selection_btn);
    if (SetupPropertyInfo *ch2 = setupInfo(QStringLiteral("Ch2Selected"), object))
        ch2->setButton(ui->ch2_selection_btn);
    if (SetupPropertyInfo *position1 = setupInfo(QStringLiteral("Position"), QStringLiteral("TransducerSetup1"))) {
        connect(position1, &PropertyInfo::textChanged, ui->ch1_selection_label,
                [this](const QString &t) { ui->ch1_selection_label->setText(t + QStringLiteral(" (Channel 1)")); });
    }
    if (SetupPropertyInfo *position2 = setupInfo(QStringLiteral("Position"), QStringLiteral("TransducerSetup2"))) {
        connect(position2, &PropertyInfo::textChanged, ui->ch2_selection_label,
                [this](const QString &t) { ui->ch2_selection_label->setText(t + QStringLiteral(" (Channel 2)")); });
    }

    ui->progressBar->setValue(0);
    connect(setup, &SnrCalibrationSetup::ProgressChanged, ui->progressBar, &QProgressBar::setValue);

    // Queued: the table is updated after the settings text has been applied.
    connect(setup, &SnrCalibrationSetup::Ch1LowResultChanged, this,
            [this](const QString &r) { updateResult(1, true, r); }, Qt::QueuedConnection);
    // The argument is copied at the emit, so two results in quick succession give two table
    // updates in order, each with its own text.
    connect(setup, &SnrCalibrationSetup::Ch1HighResultChanged, this,
            [this](const QString &r) { updateResult(1, false, r); }, Qt::QueuedConnection);
    connect(setup, &SnrCalibrationSetup::Ch2LowResultChanged, this,
            [this](const QString &r) { updateResult(2, true, r); }, Qt::QueuedConnection);
    connect(setup, &SnrCalibrationSetup::Ch2HighResultChanged, this,
            [this](const QString &r) { updateResult(2, false, r); }, Qt::QueuedConnection);
}

// Lets the transducer positions enable or disable the depth buttons. Null is stored and connects
// nothing; a second call would add to the connections of the first.
void SnrCalibrationWidget::setTransducerSetups(ESTransducerSelectSetup *transducer_selection)
{
    m_transducerSelection = transducer_selection;
    if (!transducer_selection)
        return;
    if (EsTransducerSetup *first = transducer_selection->getTransducerSetup1()) {
        connect(first, &EsTransducerSetup::PositionChanged, ui->dpt_ch1_btn,
                [this](int p) { ui->dpt_ch1_btn->setEnabled(p != notConnected); });
    }
    if (EsTransducerSetup *second = transducer_selection->getTransducerSetup2()) {
        connect(second, &EsTransducerSetup::PositionChanged, ui->dpt_ch2_btn,
                [this](int p) { ui->dpt_ch2_btn->setEnabled(p != notConnected); });
    }
}

// Page indexes match the Status enumList: 0 Waiting, 1 ChannelSelection, up to 5 Finished. Moving
// a page in the form without the enum would show the wrong step. A value outside the range leaves
// page and results as they are.
void SnrCalibrationWidget::setCalibrationStatus(int v)
{
    if (v < 0 || v > 5)
        return;
    if (v == 0)
        m_resultsModel->clearResults();
    ui->stackedWidget->setCurrentIndex(v);
}

void SnrCalibrationWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The mask is in this widget's coordinates and doesn't scale with it.
    fitMaskToStep();
}

// Builds the mask as the union of the rectangles of the page's direct children that aren't hidden.
// With one part on rows 0 to 49 and the next from row 100, rows 50 to 99 stay outside the mask.
void SnrCalibrationWidget::fitMaskToStep()
{
    // The band above a step's panel shows the page beneath, and a tap there
    // is the page's.
    QRegion drawn;
    if (QWidget *step = ui->stackedWidget->currentWidget()) {
        for (QWidget *part : step->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            // isHidden tells whether a part was hidden explicitly. isVisible would be false for
            // every part until the widget itself is shown, and the mask would come out empty.
            if (!part->isHidden())
                drawn += QRect(part->mapTo(this, QPoint(0, 0)), part->size());
        }
    }
    // An empty mask would be no mask at all: the whole box again.
    setMask(drawn.isEmpty() ? QRegion(0, 0, 1, 1) : drawn);
}

// m_setup is a QPointer and turns null if the setup is destroyed, in which case the tap does
// nothing. The result is dropped, so a refused command shows no sign here.
void SnrCalibrationWidget::sendCommand(const QString &name)
{
    if (m_setup)
        m_setup->sendCommand(name);
}

void SnrCalibrationWidget::startCalibration()
{
    sendCommand(QStringLiteral("Start"));
}

void SnrCalibrationWidget::restartCalibration()
{
    sendCommand(QStringLiteral("InitCalib"));
}

void SnrCalibrationWidget::cancelCalibration()
{
    sendCommand(QStringLiteral("Cancel"));
}

void SnrCalibrationWidget::acceptCalibration()
{
    sendCommand(QStringLiteral("AcceptCalib"));
}

void SnrCalibrationWidget::goToManualDepthEntry()
{
    sendCommand(QStringLiteral("GoToManualDepthEntry"));
}

void SnrCalibrationWidget::updateNextButtonEnabled()
{
    if (!m_setup)
        return;
    // 1 is No. With 0 and 1 the button is enabled; with 1 and 1 no channel is chosen and it is
    // disabled.
    ui->next_btn->setEnabled(!(m_setup->getCh1Selected() == 1 && m_setup->getCh2Selected() == 1));
}

// Puts one result in the table with the position and frequency texts as they read now. If either
// info is missing, the table and the note stay unchanged.
void SnrCalibrationWidget::updateResult(int channel, bool low_freq, QString result_str)
{
    const QString object = QStringLiteral("TransducerSetup") + QString::number(channel);
    SetupPropertyInfo *position = setupInfo(QStringLiteral("Position"), object);
    SetupPropertyInfo *frequency =
        setupInfo(low_freq ? QStringLiteral("SensorFrequencyLow") : QStringLiteral("SensorFrequencyHigh"), object);
    if (!position || !frequency)
        return;
    m_resultsModel->setResult(channel, low_freq, frequency->text(), position->text(), result_str);
    // Decided by the model over the results it holds, not by result_str alone.
    ui->finished_note_label->setVisible(m_resultsModel->hasUnacceptableResult());
}
