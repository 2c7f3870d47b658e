/*
 * Stores the unit's settings and announces each accepted value by its signal, always after the
 * member is set, so a slot that reads the property back gets the new value. Most setters signal on
 * every call; the two SFI setters ignore an equal value. SFI and group also keep the value they
 * replace.
 */
#include "instrument/cu_r550_setup.h"

CU_R550_Setup::CU_R550_Setup(QObject *parent, const QString &name)
    : LocalSerializableClass(parent, name)
{
}

CU_R550_Setup::CU_R550_Setup(const CU_R550_Setup &other)
    : LocalSerializableClass(other)
{
}

void CU_R550_Setup::setSoftwareVersion(const QString &value)
{
    m_softwareVersion = value;
    emit SoftwareVersionChanged(value);
}

void CU_R550_Setup::setDisplaySerialNumber(const uint &value)
{
    m_displaySerialNumber = value;
    emit DisplaySerialNumberChanged(value);
}

void CU_R550_Setup::setLanguage(const int &value)
{
    m_language = value;
    emit LanguageChanged(value);
}

void CU_R550_Setup::setIP(const QString &value)
{
    m_ip = value;
    emit IPChanged(value);
}

void CU_R550_Setup::setMacAddress(const QString &value)
{
    m_macAddress = value;
    emit MacAddressChanged(value);
}

void CU_R550_Setup::setSystemName(const QString &value)
{
    m_systemName = value;
    emit SystemNameChanged(value);
}

// The early return protects the remembered value: going from A to B leaves A in previousLocalSFI,
// and setting B again must not replace that A with B.
void CU_R550_Setup::setLocalSFI(const QString &value)
{
    if (m_localSFI == value)
        return;
    previousLocalSFI = m_localSFI;
    m_localSFI = value;
    emit LocalSFIChanged(value);
}

void CU_R550_Setup::setPairedSFI(const QString &value)
{
    if (m_pairedSFI == value)
        return;
    // Saved before the overwrite and before the signal, so the replaced SFI is already in place
    // when slots run.
    previousPairedSFI = m_pairedSFI;
    m_pairedSFI = value;
    emit PairedSFIChanged(value);
}

void CU_R550_Setup::setGroup(const int &value)
{
    // Taken before m_group changes; going from 2 to 3 leaves 2 here when GroupChanged(3) goes out.
    previousGroup = m_group;
    m_group = value;
    emit GroupChanged(value);
}

void CU_R550_Setup::setAlarmSounder(const int &value)
{
    m_alarmSounder = value;
    emit AlarmSounderChanged(value);
}

void CU_R550_Setup::setButtonBeep(const int &value)
{
    m_buttonBeep = value;
    emit ButtonBeepChanged(value);
}

void CU_R550_Setup::setSounderTest(const int &value)
{
    m_sounderTest = value;
    emit SounderTestChanged(value);
}

void CU_R550_Setup::setCalibrateTouchScreen(const int &value)
{
    m_calibrateTouchScreen = value;
    emit CalibrateTouchScreenChanged(value);
}
