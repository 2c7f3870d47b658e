/*
 * Holds the setters that ignore a repeated value, so that one request or mode change is signalled
 * once.
 */
#include "instrument/esth35setup.h"

ESTH35Setup::ESTH35Setup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
}

void ESTH35Setup::setLocalSFI(const QString &value)
{
    if (value == m_localSFI)
        return;
    // The old SFI is kept before the new one replaces it and before the signal goes out, so a slot
    // can read both.
    m_previousLocalSFI = m_localSFI;
    m_localSFI = value;
    emit LocalSFIChanged(value);
}

void ESTH35Setup::setSystemInNormalOrStandbyMode(int value)
{
    if (value == m_systemInNormalOrStandbyMode)
        return;
    m_systemInNormalOrStandbyMode = value;
    emit SystemInNormalOrStandbyModeChanged(value);
}

void ESTH35Setup::setRestoreAllSetups(int value)
{
    if (value == m_restoreAllSetups)
        return;
    m_restoreAllSetups = value;
    emit RestoreAllSetupsChanged(value);
}

void ESTH35Setup::setRestoreAllSetupsExceptIO(int value)
{
    if (value == m_restoreAllSetupsExceptIO)
        return;
    m_restoreAllSetupsExceptIO = value;
    emit RestoreAllSetupsExceptIOChanged(value);
}
