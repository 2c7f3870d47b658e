#pragma once

#include <QPointer>
#include <QWidget>

#include "instrument/estransducerselectsetup.h"
#include "diagnostics/snrcalibrationsetup.h"

// The SNR calibration wizard shown over the runtime side while a calibration runs.
class SnrCalibrationWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SnrCalibrationWidget(QWidget *parent = nullptr);

    void setSnrCalibrationSetup(SnrCalibrationSetup *setup);
    void setTransducerSetups(ESTransducerSelectSetup *transducers);

    SnrCalibrationSetup *snrCalibrationSetup() const { return m_setup; }
    ESTransducerSelectSetup *transducerSetups() const { return m_transducers; }

private:
    QPointer<SnrCalibrationSetup> m_setup;
    QPointer<ESTransducerSelectSetup> m_transducers;
};
