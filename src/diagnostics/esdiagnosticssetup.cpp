#include "diagnostics/esdiagnosticssetup.h"

ESDiagnosticsSetup::ESDiagnosticsSetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
}

// The self-test flow writes its state at start and end; only a real change of
// state is announced.
void ESDiagnosticsSetup::setNoiseSelfTest(int value)
{
    if (value == m_noiseSelfTest)
        return;
    m_noiseSelfTest = value;
    emit NoiseSelfTestChanged(value);
}
