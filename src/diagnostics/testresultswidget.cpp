/*
 * Shows saved SNR calibration results and noise self-test figures in two tables. Changes to a
 * saved result, a transducer position or a sensor frequency arrive as queued calls and meet in
 * updateSnrResults, which adds the display texts and fills the SNR model. The noise model is given
 * its data sources once and afterwards only told which noise type to show.
 */
#include "diagnostics/testresultswidget.h"
#include "ui_testresultswidget.h"

#include "diagnostics/noiseselftestcontainer.h"
#include "diagnostics/noisetestresultsmodel.h"
#include "diagnostics/snrcalibrationresultsmodel.h"
#include "diagnostics/snrcalibrationsetup.h"
#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/estransducerselectsetup.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/setupdatainfo.h"
#include "presentation/setuppropertyinfo.h"
#include "widgets/themestylesheets.h"

#include <QDebug>
#include <QHeaderView>

namespace {

void configureHeaders(QTableView *view, bool snrTable)
{
    // Rows share the height in both tables. SNR columns fit their contents and the last takes the
    // remaining width, while noise columns share the width evenly.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    view->horizontalHeader()->setSectionResizeMode(snrTable ? QHeaderView::ResizeToContents : QHeaderView::Stretch);
    view->horizontalHeader()->setStretchLastSection(snrTable);
    view->verticalHeader()->show();
    view->horizontalHeader()->show();
    QFont font = view->horizontalHeader()->font();
    font.setWeight(75);
    view->horizontalHeader()->setFont(font);
    view->verticalHeader()->setFont(font);
}

} // namespace

TestResultsWidget::TestResultsWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::TestResultsWidget)
{
    // setupUi also connects slots such as on_close_btn_clicked by name, so renaming a button or
    // its slot breaks the click without a compile error.
    ui->setupUi(this);
    ThemeStyleSheets::markPanelWords(ui->top_widget);

    // The pointers fetched here are used without a null check, so the settings objects must exist
    // before this widget is constructed.
    ESSetup *setup = ESDataClass::getInstance()->getESSetup();
    SnrCalibrationSetup *snr = setup->getSnrCalibSetup();
    ESTransducerSelectSetup *transducers = setup->getSetupSetup()->getTransducerSelectSetup();

    m_snrResultsModel = new SnrCalibrationResultsModel(this);
    // Queued: the table follows a settings text after it has been applied;
    // the transducer rows read the saved results when the call runs.
    connect(snr, &SnrCalibrationSetup::Ch1LowSavedResChanged, this,
            [this](const QString &r) { updateSnrResults(1, true, r); }, Qt::QueuedConnection);
    connect(snr, &SnrCalibrationSetup::Ch1HighSavedResChanged, this,
            [this](const QString &r) { updateSnrResults(1, false, r); }, Qt::QueuedConnection);
    connect(snr, &SnrCalibrationSetup::Ch2LowSavedResChanged, this,
            [this](const QString &r) { updateSnrResults(2, true, r); }, Qt::QueuedConnection);
    connect(snr, &SnrCalibrationSetup::Ch2HighSavedResChanged, this,
            [this](const QString &r) { updateSnrResults(2, false, r); }, Qt::QueuedConnection);
    // The lambdas copy channel, because they run after the loop has moved on; a reference to it
    // would dangle.
    for (int channel = 1; channel <= 2; ++channel) {
        EsTransducerSetup *transducer =
            channel == 1 ? transducers->getTransducerSetup1() : transducers->getTransducerSetup2();
        // The saved text is fetched when the queued call runs, not when the signal is emitted, so
        // the row gets the text current at that moment.
        const auto low = [this, snr, channel] {
            updateSnrResults(channel, true, channel == 1 ? snr->getCh1LowSavedRes() : snr->getCh2LowSavedRes());
        };
        const auto high = [this, snr, channel] {
            updateSnrResults(channel, false, channel == 1 ? snr->getCh1HighSavedRes() : snr->getCh2HighSavedRes());
        };
        // The position appears in both the low and the high frequency row, so both are refreshed;
        // a frequency change touches only its own row.
        connect(transducer, &EsTransducerSetup::PositionChanged, this,
                [low, high] {
                    low();
                    high();
                },
                Qt::QueuedConnection);
        connect(transducer, &EsTransducerSetup::SensorFrequencyLowChanged, this, low, Qt::QueuedConnection);
        connect(transducer, &EsTransducerSetup::SensorFrequencyHighChanged, this, high, Qt::QueuedConnection);
    }
    ui->snr_tableview->setModel(m_snrResultsModel);
    configureHeaders(ui->snr_tableview, true);

    m_noiseResultsModel = new NoiseTestResultsModel(this);
    // Both sources are set before the view gets the model, so its first queries already find them.
    m_noiseResultsModel->setNoiseSelfTestContainer(setup->getNoiseSelfTest());
    m_noiseResultsModel->setTransducerSelectSetup(transducers);
    ui->noise_tableview->setModel(m_noiseResultsModel);
    configureHeaders(ui->noise_tableview, false);
}

TestResultsWidget::~TestResultsWidget()
{
    // ui is a plain object without a Qt parent and needs this delete; the child widgets are freed
    // by QWidget.
    delete ui;
}

void TestResultsWidget::updateSnrResults(int channel, bool low_freq, QString result_str)
{
    // Channel 2 gives the object name "TransducerSetup2", under which both properties are looked
    // up.
    const QString object = QStringLiteral("TransducerSetup") + QString::number(channel);
    SetupDataInfo *tree = ESDataInfoClass::getInstance()->setupDataInfo();
    PropertyInfo *position = tree ? tree->getSetupPropertyInfo(QStringLiteral("Position"), object) : nullptr;
    PropertyInfo *frequency =
        tree ? tree->getSetupPropertyInfo(
                   low_freq ? QStringLiteral("SensorFrequencyLow") : QStringLiteral("SensorFrequencyHigh"), object)
             : nullptr;
    // A missing tree leaves both pointers null, so it ends here too: the message is logged and the
    // row keeps its earlier contents.
    if (!position || !frequency) {
        qDebug().noquote() << QStringLiteral("TestResultsWidget::updateSnrResults - no transducer setup ") + object;
        return;
    }
    m_snrResultsModel->setResult(channel, low_freq, frequency->text(), position->text(), result_str);
}

void TestResultsWidget::on_close_btn_clicked()
{
    // Only hidden, so the connections stay and the tables keep following the settings.
    hide();
}

void TestResultsWidget::on_noise_type_btn_clicked()
{
    // The button text is the toggle's only state here: "External" goes with noise type 1 and
    // "Internal" with 0. Translating or rewording the caption would break the switch.
    if (ui->noise_type_btn->text() != QLatin1String("External")) {
        m_noiseResultsModel->setNoiseType(1);
        ui->noise_type_btn->setText(QStringLiteral("External"));
    } else {
        m_noiseResultsModel->setNoiseType(0);
        ui->noise_type_btn->setText(QStringLiteral("Internal"));
    }
}
