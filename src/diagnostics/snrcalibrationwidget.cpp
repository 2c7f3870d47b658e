#include "diagnostics/snrcalibrationwidget.h"

#include "diagnostics/snrcalibrationsetup.h"
#include "instrument/estransducerselectsetup.h"

SnrCalibrationWidget::SnrCalibrationWidget(QWidget *parent)
    : QWidget(parent)
{
}

void SnrCalibrationWidget::setSnrCalibrationSetup(SnrCalibrationSetup *setup)
{
    m_setup = setup;
}

void SnrCalibrationWidget::setTransducerSetups(ESTransducerSelectSetup *transducers)
{
    m_transducers = transducers;
}
