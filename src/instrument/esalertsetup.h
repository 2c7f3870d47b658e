/*
 * Holds the operator's alert settings as Qt properties: two depth limits, a set of numbered
 * choices and one SFI string. A choice is stored as its position in the enumList of the class
 * info, counted from 0, not as the alert identifier shown in that entry. The lists differ from
 * setting to setting, so the same number can mean different things, and inserting an entry in the
 * middle of a list changes the meaning of values already held. Setters store first, then emit the
 * change signal, and leave range checks to the declared validators.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QString>

// The operator's alert settings: limits, identifier variants, sentence family,
// escalation time, group and the alarm system's SFI.
class ESAlertSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("AlarmShallow", "type=value name=AlarmShallow nameToDisplay=Alarm_Shallow_(Keel) showStatus=true longPress=Change;Default:10 unit=m measurement=depth changeable=true validator=float;1.0;100.0;;0.0 isProtected=false defaultValue=10.0 alternativeText=off")
    Q_CLASSINFO("AlertShallowID", "type=enum nameToDisplay=Alert_Shallow_ID enumList=A(CATA,230);A(CATA,3031);A(CATB,230);A(CATB,3031) showStatus=true name=AlertShallowID defaultValue=0 isProtected=true")
    Q_CLASSINFO("AlertDeep", "type=value name=AlertDeep nameToDisplay=Alert_Deep_(Keel) showStatus=true longPress=Change;Default:50 unit=m measurement=depth changeable=true validator=float;120.0;6000.0;;0.0 isProtected=false defaultValue=0.0 alternativeText=off")
    Q_CLASSINFO("AlertDeepID", "type=enum name=AlertDeepID nameToDisplay=Alert_Deep_ID enumList=OFF;W(3032);W(456);C(3033);C(457) showStatus=true defaultValue=0 isProtected=true")
    Q_CLASSINFO("AlertLostBottomID", "type=enum name=AlertLostBottomID nameToDisplay=Alert_Lost_Bottom_ID enumList=OFF;W(3008);W(345);C(3009);C(346) showStatus=true defaultValue=0 isProtected=true")
    Q_CLASSINFO("AlertType", "type=enum name=AlertType nameToDisplay=Alert_Type enumList=ALF;ALR showStatus=true defaultValue=0 isProtected=true")
    Q_CLASSINFO("EscalationTime", "type=enum name=EscalationTime nameToDisplay=Escalation_Time showStatus=true enumList=1_min;2_min;3_min;4_min;5_min defaultValue=1 isProtected=true")
    Q_CLASSINFO("AlertSystemFailureID", "type=enum name=AlertSystemFailureID nameToDisplay=System_Failure_ID enumList=OFF;W(3015);W(457);W-A(3015);W-A(457);C(3016);C(458) showStatus=true defaultValue=0 isProtected=true")
    Q_CLASSINFO("AlertSystemInternalFailureID", "type=enum name=AlertSystemInternalFailureID nameToDisplay=System_Internal_Failure_ID enumList=OFF;W(3062);W(458);C(3063);C(459) showStatus=true defaultValue=0 isProtected=true")
    Q_CLASSINFO("AlertPowerFailureID", "type=enum name=AlertPowerFailureID nameToDisplay=Alert_Power_Failure_ID enumList=OFF;W(3022);W(460) showStatus=true defaultValue=0 isProtected=true")
    Q_CLASSINFO("AlertPowerFailureAcID", "type=enum name=AlertPowerFailureAcID nameToDisplay=Alert_Power_Failure_AC_ID enumList=OFF;W(3022);W(460) showStatus=true defaultValue=0 isProtected=true")
    Q_CLASSINFO("AlertPowerReductionID", "type=enum name=AlertPowerReductionID nameToDisplay=Alert_Power_Reduction_ID enumList=OFF;W(3022);W(460) showStatus=true defaultValue=0 isProtected=true")
    Q_CLASSINFO("AlertPowerReductionAcID", "type=enum name=AlertPowerReductionAcID nameToDisplay=Alert_Power_Reduction_AC_ID enumList=OFF;W(3022);W(460) showStatus=true defaultValue=0 isProtected=true")
    Q_CLASSINFO("AlertUnsynchronizedClockID", "type=enum name=AlertUnsynchronizedClockID nameToDisplay=Alert_Unsynchronized_Clock_ID enumList=OFF;C(3119);C(119) showStatus=true defaultValue=0 isProtected=true")
    Q_CLASSINFO("AlertGroup", "type=enum name=AlertGroup nameToDisplay=Alert_Group enumList=Default;BAM1;BAM2;CAM1;CAM2 showStatus=true defaultValue=0 isProtected=true")
    Q_CLASSINFO("AlarmSFI", "type=value name=AlarmSFI nameToDisplay=Alarm_SFI showStatus=true validator=sfi;[a-zA-Z]{2}\\d{4} defaultValue=CA1235 isNumeric=false isProtected=true")
    Q_PROPERTY(double AlarmShallow READ getAlarmShallow WRITE setAlarmShallow NOTIFY AlarmShallowChanged)
    Q_PROPERTY(int AlertShallowID READ getAlertShallowID WRITE setAlertShallowID NOTIFY AlertShallowIDChanged)
    Q_PROPERTY(double AlertDeep READ getAlertDeep WRITE setAlertDeep NOTIFY AlertDeepChanged)
    Q_PROPERTY(int AlertDeepID READ getAlertDeepID WRITE setAlertDeepID NOTIFY AlertDeepIDChanged)
    Q_PROPERTY(int AlertLostBottomID READ getAlertLostBottomID WRITE setAlertLostBottomID NOTIFY AlertLostBottomIDChanged)
    Q_PROPERTY(int AlertType READ getAlertType WRITE setAlertType NOTIFY AlertTypeChanged)
    Q_PROPERTY(int EscalationTime READ getEscalationTime WRITE setEscalationTime NOTIFY EscalationTimeChanged)
    Q_PROPERTY(int AlertSystemFailureID READ getAlertSystemFailureID WRITE setAlertSystemFailureID NOTIFY AlertSystemFailureIDChanged)
    Q_PROPERTY(int AlertSystemInternalFailureID READ getAlertSystemInternalFailureID WRITE setAlertSystemInternalFailureID NOTIFY AlertSystemInternalFailureIDChanged)
    Q_PROPERTY(int AlertPowerFailureID READ getAlertPowerFailureID WRITE setAlertPowerFailureID NOTIFY AlertPowerFailureIDChanged)
    Q_PROPERTY(int AlertPowerFailureAcID READ getAlertPowerFailureAcID WRITE setAlertPowerFailureAcID NOTIFY AlertPowerFailureAcIDChanged)
    Q_PROPERTY(int AlertPowerReductionID READ getAlertPowerReductionID WRITE setAlertPowerReductionID NOTIFY AlertPowerReductionIDChanged)
    Q_PROPERTY(int AlertPowerReductionAcID READ getAlertPowerReductionAcID WRITE setAlertPowerReductionAcID NOTIFY AlertPowerReductionAcIDChanged)
    Q_PROPERTY(int AlertUnsynchronizedClockID READ getAlertUnsynchronizedClockID WRITE setAlertUnsynchronizedClockID NOTIFY AlertUnsynchronizedClockIDChanged)
    Q_PROPERTY(int AlertGroup READ getAlertGroup WRITE setAlertGroup NOTIFY AlertGroupChanged)
    Q_PROPERTY(QString AlarmSFI READ getAlarmSFI WRITE setAlarmSFI NOTIFY AlarmSFIChanged)

public:
    // Numeric settings begin at zero and the SFI empty, whatever defaults the class info declares.
    explicit ESAlertSetup(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));
    // Only the base part is passed on; the new object's own settings start from their
    // initialisers, not from those of other.
    ESAlertSetup(const ESAlertSetup &other) : SetupSerializableClass(other) {}

    // A depth limit in metres. The property of the same name in ES_Alerts is the alert object, so
    // the two must not be mixed up when looked up by name.
    double getAlarmShallow() const { return m_alarmShallow; }
    // The validator names the range 1.0 to 100.0 and, apart from it, 0.0; the class info gives
    // "off" as the alternative text. The setter takes any number.
    void setAlarmShallow(double value) { m_alarmShallow = value; emit AlarmShallowChanged(value); }
    int getAlertShallowID() const { return m_alertShallowID; }
    // Selects category and identifier together: 0 is category A with 230, 1 is A with 3031, 2 is B
    // with 230, 3 is B with 3031. There is no OFF entry, so 0 does not switch this alert off.
    void setAlertShallowID(int value) { m_alertShallowID = value; emit AlertShallowIDChanged(value); }
    double getAlertDeep() const { return m_alertDeep; }
    // Stores the value as given: 7000.0 would be kept although the declared range is 120.0 to
    // 6000.0. The declared default of 0.0 lies outside that range and is listed separately in the
    // validator.
    void setAlertDeep(double value) { m_alertDeep = value; emit AlertDeepChanged(value); }
    int getAlertDeepID() const { return m_alertDeepID; }
    // 0 is OFF, 1 is W(3032), 2 is W(456), 3 is C(3033) and 4 is C(457), so both the letter and
    // the number follow from the position.
    void setAlertDeepID(int value) { m_alertDeepID = value; emit AlertDeepIDChanged(value); }
    int getAlertLostBottomID() const { return m_alertLostBottomID; }
    // Built like AlertDeepID with its own identifiers: 1 is W(3008), 2 is W(345), 3 is C(3009), 4
    // is C(346).
    void setAlertLostBottomID(int value) { m_alertLostBottomID = value; emit AlertLostBottomIDChanged(value); }
    int getAlertType() const { return m_alertType; }
    // 0 selects ALF and 1 selects ALR.
    void setAlertType(int value) { m_alertType = value; emit AlertTypeChanged(value); }
    int getEscalationTime() const { return m_escalationTime; }
    // Takes a position, not minutes: the minutes are the value plus one, so 0 stands for 1 minute
    // and 4 for 5 minutes.
    void setEscalationTime(int value) { m_escalationTime = value; emit EscalationTimeChanged(value); }
    int getAlertSystemFailureID() const { return m_alertSystemFailureID; }
    // The longest identifier list, with W-A entries between the W and C ones: 1 is W(3015), 3 is
    // W-A(3015), 5 is C(3016). Code that takes 3 for a C entry, as in AlertDeepID, would be wrong
    // here.
    void setAlertSystemFailureID(int value) { m_alertSystemFailureID = value; emit AlertSystemFailureIDChanged(value); }
    int getAlertSystemInternalFailureID() const { return m_alertSystemInternalFailureID; }
    // 2 is W(458), while 458 also appears as C(458) at position 6 of AlertSystemFailureID; the
    // number alone therefore does not tell which setting it came from.
    void setAlertSystemInternalFailureID(int value) { m_alertSystemInternalFailureID = value; emit AlertSystemInternalFailureIDChanged(value); }
    int getAlertPowerFailureID() const { return m_alertPowerFailureID; }
    // This list, OFF;W(3022);W(460), is repeated for the AC variant and both power reduction
    // settings, so 1 means 3022 in all four, and an identifier change has to be made in four
    // places.
    void setAlertPowerFailureID(int value) { m_alertPowerFailureID = value; emit AlertPowerFailureIDChanged(value); }
    int getAlertPowerFailureAcID() const { return m_alertPowerFailureAcID; }
    // Independent of AlertPowerFailureID: setting one leaves the other as it is.
    void setAlertPowerFailureAcID(int value) { m_alertPowerFailureAcID = value; emit AlertPowerFailureAcIDChanged(value); }
    int getAlertPowerReductionID() const { return m_alertPowerReductionID; }
    void setAlertPowerReductionID(int value) { m_alertPowerReductionID = value; emit AlertPowerReductionIDChanged(value); }
    int getAlertPowerReductionAcID() const { return m_alertPowerReductionAcID; }
    void setAlertPowerReductionAcID(int value) { m_alertPowerReductionAcID = value; emit AlertPowerReductionAcIDChanged(value); }
    int getAlertUnsynchronizedClockID() const { return m_alertUnsynchronizedClockID; }
    // Offers C entries only: 1 is C(3119) and 2 is C(119).
    void setAlertUnsynchronizedClockID(int value) { m_alertUnsynchronizedClockID = value; emit AlertUnsynchronizedClockIDChanged(value); }
    int getAlertGroup() const { return m_alertGroup; }
    // 0 is Default, 1 and 2 are BAM1 and BAM2, 3 and 4 are CAM1 and CAM2.
    void setAlertGroup(int value) { m_alertGroup = value; emit AlertGroupChanged(value); }
    QString getAlarmSFI() const { return m_alarmSFI; }
    // The validator expects two letters and four digits, as in CA1235. Kept as text, so leading
    // zeros in the digits survive.
    void setAlarmSFI(const QString &value) { m_alarmSFI = value; emit AlarmSFIChanged(value); }

signals:
    // A signal means that the setter ran, not that the value differs from the one before.
    void AlarmShallowChanged(double value);
    void AlertShallowIDChanged(int value);
    void AlertDeepChanged(double value);
    void AlertDeepIDChanged(int value);
    void AlertLostBottomIDChanged(int value);
    void AlertTypeChanged(int value);
    void EscalationTimeChanged(int value);
    void AlertSystemFailureIDChanged(int value);
    void AlertSystemInternalFailureIDChanged(int value);
    void AlertPowerFailureIDChanged(int value);
    void AlertPowerFailureAcIDChanged(int value);
    void AlertPowerReductionIDChanged(int value);
    void AlertPowerReductionAcIDChanged(int value);
    void AlertUnsynchronizedClockIDChanged(int value);
    void AlertGroupChanged(int value);
    void AlarmSFIChanged(QString value);

private:
    // Both depth limits start at 0.0; for the shallow one the class info declares 10.0 as the
    // default.
    double m_alarmShallow = 0.0;
    // Zero is a real choice here, A(CATA,230), whereas in the other identifier fields it is OFF.
    int m_alertShallowID = 0;
    double m_alertDeep = 0.0;
    int m_alertDeepID = 0;
    int m_alertLostBottomID = 0;
    int m_alertType = 0;
    // Starts at 0, one minute, while the declared default is 1, two minutes.
    int m_escalationTime = 0;
    int m_alertSystemFailureID = 0;
    int m_alertSystemInternalFailureID = 0;
    int m_alertPowerFailureID = 0;
    int m_alertPowerFailureAcID = 0;
    int m_alertPowerReductionID = 0;
    int m_alertPowerReductionAcID = 0;
    int m_alertUnsynchronizedClockID = 0;
    int m_alertGroup = 0;
    // Empty until set; the declared default CA1235 is not applied by this class itself.
    QString m_alarmSFI;
};
