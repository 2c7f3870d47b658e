/*
 * Wires up the one request that clears itself and implements the setters that stay silent when the
 * value is unchanged.
 */
#include "instrument/esoptionssetup.h"

ESOptionsSetup::ESOptionsSetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
    // Queued, so that every receiver sees the request before it falls back.
    connect(this, &ESOptionsSetup::RequestDefaultAutoSensorSettingsChanged, this,
            &ESOptionsSetup::returnAutoSensorSettingsRequest, Qt::QueuedConnection);
}

void ESOptionsSetup::returnAutoSensorSettingsRequest(int value)
{
    // The 0 emitted below arrives here again through the queued connection; this test ends the
    // cycle.
    if (value != 1)
        return;
    m_requestDefaultAutoSensorSettings = 0;
    emit RequestDefaultAutoSensorSettingsChanged(0);
}

void ESOptionsSetup::setSetupSave(const QString &value)
{
    // Equal text ends here, so saving twice under one name is announced twice only if another
    // value, such as the default _, was written in between.
    if (value == m_setupSave)
        return;
    m_setupSave = value;
    emit SetupSaveChanged(value);
}

void ESOptionsSetup::setRequestAvailableSetupsList(int value)
{
    if (value == m_requestAvailableSetupsList)
        return;
    m_requestAvailableSetupsList = value;
    emit RequestAvailableSetupsListChanged(value);
}

void ESOptionsSetup::setAvailableSetupsList(const QString &value)
{
    if (value == m_availableSetupsList)
        return;
    m_availableSetupsList = value;
    emit AvailableSetupsListChanged(value);
}

void ESOptionsSetup::setSetupRestore(const QString &value)
{
    if (value == m_setupRestore)
        return;
    m_setupRestore = value;
    emit SetupRestoreChanged(value);
}
