/*
 * Declares the control unit's identity and unit settings as Qt properties, so code working through
 * the meta-object can read, write and watch them by name. A Q_CLASSINFO entry carries the display
 * name and, where listed, the validator, choices and default, while the Q_PROPERTY line of the
 * same name ties the value to a getter, a setter and a change signal. Choices are held as int
 * positions in enumList, counted from 0, so the order of a list is part of what the number means.
 * The replaced SFIs and group stay outside the property system and have plain getters.
 */
#pragma once

#include "settings/localserializableclass.h"

#include <QString>

// Identity and unit-level settings of the control unit: software version and
// serial number, network identity (IP, MAC, system name, own and paired SFI,
// transmission group), sounder, beep, sounder test and touch calibration.
// The previous SFIs and group remember what the last change replaced.
class CU_R550_Setup : public LocalSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("SoftwareVersion", "type=value name=SoftwareVersion nameToDisplay=Software_Version isNumeric=false showStatus=true isLocal=true defaultValue=NOT_DEFINED validator=regex;x")
    Q_CLASSINFO("DisplaySerialNumber", "type=value name=DisplaySerialNumber nameToDisplay=Serial_Number validator=uint;0;4294967295 defaultValue=99999 showStatus=true isProtected=true")
    Q_CLASSINFO("Language", "type=enum name=Language nameToDisplay=Language showStatus=true enumList=En isLocal=true")
    Q_CLASSINFO("IP", "type=value name=IP validator=ip;Wrong_message nameToDisplay=IP_Address showStatus=true isNumeric=false isIp=true isLocal=true isProtected=true")
    Q_CLASSINFO("MacAddress", "type=value name=MacAddress validator=regex;x nameToDisplay=MAC_Address showStatus=true isNumeric=false isLocal=true")
    Q_CLASSINFO("SystemName", "type=value name=SystemName nameToDisplay=System_Name showStatus=true isNumeric=false validator=regex;[a-zA-Z0-9]{2,10} defaultValue=Vorlund_Display")
    Q_CLASSINFO("LocalSFI", "type=value name=LocalSFI validator=sfi;(SD){1}\\d{4} isNumeric=false nameToDisplay=Local_SFI showStatus=false isLocal=true defaultValue=SD1235 isProtected=true")
    Q_CLASSINFO("PairedSFI", "type=value name=PairedSFI nameToDisplay=Paired_SFI showStatus=false validator=regex;(SD){1}\\d{4} isNumeric=false isLocal=true defaultValue=SD0105 isProtected=true")
    Q_CLASSINFO("Group", "type=enum name=Group enumList=MISC;TGTD;SATD;NAVD;VDRD;RCOM;TIME;PROP nameToDisplay=Group showStatus=true isLocal=true defaultValue=3 isProtected=true")
    Q_CLASSINFO("AlarmSounder", "type=enum name=AlarmSounder enumList=ON;off nameToDisplay=Sounder showStatus=true isLocal=true")
    Q_CLASSINFO("ButtonBeep", "type=enum name=ButtonBeep nameToDisplay=Button_Beep showStatus=true enumList=ON;off isLocal=true")
    Q_CLASSINFO("SounderTest", "type=enum name=SounderTest enumList=off;ON nameToDisplay=Sounder_Test showStatus=true isLocal=true")
    Q_CLASSINFO("CalibrateTouchScreen", "type=enum name=CalibrateTouchScreen enumList=Calibrate;Calibrating nameToDisplay=Calibrate_Touch_Screen showStatus=true isLocal=true isProtected=true")
    Q_PROPERTY(QString SoftwareVersion READ getSoftwareVersion WRITE setSoftwareVersion NOTIFY SoftwareVersionChanged)
    Q_PROPERTY(uint DisplaySerialNumber READ getDisplaySerialNumber WRITE setDisplaySerialNumber NOTIFY DisplaySerialNumberChanged)
    Q_PROPERTY(int Language READ getLanguage WRITE setLanguage NOTIFY LanguageChanged)
    Q_PROPERTY(QString IP READ getIP WRITE setIP NOTIFY IPChanged)
    Q_PROPERTY(QString MacAddress READ getMacAddress WRITE setMacAddress NOTIFY MacAddressChanged)
    Q_PROPERTY(QString SystemName READ getSystemName WRITE setSystemName NOTIFY SystemNameChanged)
    Q_PROPERTY(QString LocalSFI READ getLocalSFI WRITE setLocalSFI NOTIFY LocalSFIChanged)
    Q_PROPERTY(QString PairedSFI READ getPairedSFI WRITE setPairedSFI NOTIFY PairedSFIChanged)
    Q_PROPERTY(int Group READ getGroup WRITE setGroup NOTIFY GroupChanged)
    Q_PROPERTY(int AlarmSounder READ getAlarmSounder WRITE setAlarmSounder NOTIFY AlarmSounderChanged)
    Q_PROPERTY(int ButtonBeep READ getButtonBeep WRITE setButtonBeep NOTIFY ButtonBeepChanged)
    Q_PROPERTY(int SounderTest READ getSounderTest WRITE setSounderTest NOTIFY SounderTestChanged)
    Q_PROPERTY(int CalibrateTouchScreen READ getCalibrateTouchScreen WRITE setCalibrateTouchScreen NOTIFY CalibrateTouchScreenChanged)

public:
    // A caller that gives no name gets the literal UNINITIALIZED, which makes an unnamed instance
    // easy to spot.
    explicit CU_R550_Setup(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));
    // Exists for value meta-type registration only.
    CU_R550_Setup(const CU_R550_Setup &other);

    // The generated meta-object code calls these getters by the names in the READ clauses, so a
    // rename has to be made in both places.
    QString getSoftwareVersion() const { return m_softwareVersion; }
    // Unsigned because the validator admits 0 to 4294967295, the full 32-bit range; a signed int
    // would turn the upper half negative.
    uint getDisplaySerialNumber() const { return m_displaySerialNumber; }
    int getLanguage() const { return m_language; }
    QString getIP() const { return m_ip; }
    QString getMacAddress() const { return m_macAddress; }
    QString getSystemName() const { return m_systemName; }
    QString getLocalSFI() const { return m_localSFI; }
    QString getPairedSFI() const { return m_pairedSFI; }
    // Position in the enumList of Group: 0 is MISC, 3 is NAVD, 7 is PROP.
    int getGroup() const { return m_group; }
    // 0 means ON here, because the list reads ON;off. Do not test this value as if it were a bool.
    int getAlarmSounder() const { return m_alarmSounder; }
    int getButtonBeep() const { return m_buttonBeep; }
    // The list is off;ON, the reverse of AlarmSounder and ButtonBeep, so 0 means off and 1 means
    // ON.
    int getSounderTest() const { return m_sounderTest; }
    // 0 is Calibrate and 1 is Calibrating.
    int getCalibrateTouchScreen() const { return m_calibrateTouchScreen; }

    void setSoftwareVersion(const QString &value);
    void setDisplaySerialNumber(const uint &value);
    void setLanguage(const int &value);
    void setIP(const QString &value);
    void setMacAddress(const QString &value);
    void setSystemName(const QString &value);
    // The validator expects SD followed by four digits, as in SD1235. The value this call replaces
    // is the one getPreviousLocalSFI is for.
    void setLocalSFI(const QString &value);
    void setPairedSFI(const QString &value);
    void setGroup(const int &value);
    void setAlarmSounder(const int &value);
    void setButtonBeep(const int &value);
    void setSounderTest(const int &value);
    void setCalibrateTouchScreen(const int &value);

    // These three have no Q_PROPERTY entry and no change signal, so a walk over the properties
    // does not list them and a listener has to ask for them itself.
    QString getPreviousLocalSFI() const { return previousLocalSFI; }
    QString getPreviousPairedSFI() const { return previousPairedSFI; }
    int getPreviousGroup() const { return previousGroup; }

signals:
    // Change signals named in the NOTIFY clauses; moc generates their bodies, so they must not be
    // defined by hand.
    void SoftwareVersionChanged(QString value);
    void DisplaySerialNumberChanged(uint value);
    void LanguageChanged(int value);
    void IPChanged(QString value);
    void MacAddressChanged(QString value);
    void SystemNameChanged(QString value);
    void LocalSFIChanged(QString value);
    void PairedSFIChanged(QString value);
    void GroupChanged(int value);
    void AlarmSounderChanged(int value);
    void ButtonBeepChanged(int value);
    void SounderTestChanged(int value);
    void CalibrateTouchScreenChanged(int value);

private:
    QString m_softwareVersion;
    // 99999 is the "not set" serial number that sentence handlers look for.
    uint m_displaySerialNumber = 99999;
    // The list holds the single entry En, so 0 is the only valid position.
    int m_language = 0;
    QString m_ip;
    QString m_macAddress;
    QString m_systemName;
    QString m_localSFI;
    // Empty in a new object, which tells "nothing replaced yet" apart from a real SFI.
    QString previousLocalSFI;
    QString m_pairedSFI;
    QString previousPairedSFI;
    // Starts at 0, which is MISC, whereas the class info declares 3, NAVD, as the default; the
    // initialiser alone does not give the declared default.
    int m_group = 0;
    // 0 is also the valid position of MISC, so this value alone cannot show whether a group was
    // ever replaced.
    int previousGroup = 0;
    // The zero start value stands for ON in this field and in m_buttonBeep, but for off in
    // m_sounderTest.
    int m_alarmSounder = 0;
    int m_buttonBeep = 0;
    int m_sounderTest = 0;
    int m_calibrateTouchScreen = 0;
};
