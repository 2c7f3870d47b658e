/*
 * Turns button clicks into new values on two shared setup objects and sends each as a single
 * property. A click does not touch the texts itself: they follow the setups' change signals, so
 * they also show a change that came from elsewhere. Each change first asks UnconfirmedChanges, and
 * a refused one is neither set nor sent.
 */
#include "simulationcontrolwidget.h"

#include "ui_simulationcontrolwidget.h"

#include "diagnostics/esdiagnosticssetup.h"
#include "diagnostics/estestscreensetup.h"
#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "settings/unconfirmedchanges.h"

SimulationControlWidget::SimulationControlWidget(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::SimulationControlWidget)
    , m_diagnosticsSetup(ESDataClass::getInstance()->getESSetup()->getDiagnosticsSetup())
    , m_testScreenSetup(ESDataClass::getInstance()->getESSetup()->getTestScreenSetup())
{
    // setupUi also connects the on_..._clicked slots by name, so renaming one of them or its
    // button breaks the link without a compile error.
    ui->setupUi(this);
    connect(m_diagnosticsSetup, &ESDiagnosticsSetup::SimulationSpeedChanged, this,
            &SimulationControlWidget::updateSpeedText);
    connect(m_testScreenSetup, &ESTestScreenSetup::LoggingToDiskChanged, this,
            &SimulationControlWidget::updateLoggingText);
}

SimulationControlWidget::~SimulationControlWidget()
{
    delete ui;
}

void SimulationControlWidget::applySpeed(double speed)
{
    const QString description = QStringLiteral("Simulation speed %1").arg(speed, 0, 'f', 1);
    if (UnconfirmedChanges::instance()->refuses(m_diagnosticsSetup, description))
        return;
    // A named object, so that it lives to the end of the method and covers both the setter and the
    // sending.
    const UnconfirmedChanges::OperatorChange change(description);
    // The setter emits SimulationSpeedChanged also when the value stays.
    m_diagnosticsSetup->setSimulationSpeed(speed);
    m_diagnosticsSetup->serializeSingleProperty(QStringLiteral("SimulationSpeed"));
}

void SimulationControlWidget::on_btn_1x_clicked()
{
    applySpeed(1.0);
}

void SimulationControlWidget::on_btn_50x_clicked()
{
    applySpeed(50.0);
}

void SimulationControlWidget::on_btn_speedUp_clicked()
{
    const double doubled = static_cast<float>(m_diagnosticsSetup->getSimulationSpeed() * 2.0);
    // Held at 50: from 30 the doubled 60 becomes 50.
    applySpeed(qMin(doubled, 50.0));
}

void SimulationControlWidget::on_btn_slowDown_clicked()
{
    const double halved = static_cast<float>(m_diagnosticsSetup->getSimulationSpeed() / 2.0);
    // Held at 1: from 1.5 the halved 0.75 becomes 1.
    applySpeed(qMax(halved, 1.0));
}

void SimulationControlWidget::on_btn_logOnOff_clicked()
{
    // Any value other than 0 counts as on, so the click then gives 0.
    const int logging = m_testScreenSetup->getLoggingToDisk() == 0 ? 1 : 0;
    const QString description = logging != 0 ? QStringLiteral("Simulation logging ON")
                                             : QStringLiteral("Simulation logging off");
    if (UnconfirmedChanges::instance()->refuses(m_testScreenSetup, description))
        return;
    const UnconfirmedChanges::OperatorChange change(description);
    m_testScreenSetup->setLoggingToDisk(logging);
    m_testScreenSetup->serializeSingleProperty(QStringLiteral("LoggingToDisk"));
}

void SimulationControlWidget::updateSpeedText(double speed)
{
    ui->lbl_speed->setText(QString::number(speed, 'f', 1));
}

void SimulationControlWidget::updateLoggingText(int logging)
{
    // The button names what the next click does, not the present state: it reads Log OFF while
    // logging is on.
    ui->btn_logOnOff->setText(logging != 0 ? QStringLiteral("Log OFF") : QStringLiteral("Log ON"));
}
