#pragma once

#include "instrument/serializablealertinfo.h"
#include "settings/runtimeserializableclass.h"

#include <QList>
#include <QString>

// Mirror of the instrument's alerts as the JB reports them ("Type_Alert"
// texts), plus the operator's acknowledge and silence requests from this
// display. AlertsDescriptor is the catalogue from which alert management builds
// its alert types: name, text, identifier, priority, category, escalation kind.
class ES_Alerts : public RuntimeSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("AlertsDescriptor",
                "AlarmShallow,Shallow Water-Depth Below Keel <,230,Alarm,CatA,None\n"
                "AlertDeep,Deep Water-Depth Below Keel >,3033,Warning,CatB,WarningToWarning\n"
                "AlertBottomLost,Lost Bottom-No Depth Detected,32345,Warning,CatB,WarningToWarning\n"
                "AlertSystemFailure,System Error-Sensor Communications,3015,Warning,CatB,WarningToAlarm\n"
                "AlertSystemInternalFailure,Internal Error-Setting Disrupting System,3062,Warning,CatB,WarningToWarning\n"
                "AlertPowerFailure,Power Fail DC-Voltage Too Low < 12V,3022,Warning,CatB,WarningToWarning\n"
                "AlertPowerReduction,Power Reduction 24V,3022,Warning,CatB,WarningToWarning\n"
                "AlertUnsynchronizedClock,Unsync Clock-No External Clock Input,3119,Caution,CatB,None\n"
                "AlertDisplayError,TH35 Comms Fail,10459,Warning,CatB,WarningToAlarm")
    Q_PROPERTY(QString AckFromDisplay READ getAckFromDisplay WRITE setAckFromDisplay NOTIFY AckFromDisplayChanged)
    Q_PROPERTY(bool SilenceAllFromDisplay READ getSilenceAllFromDisplay WRITE setSilenceAllFromDisplay NOTIFY
                   SilenceAllFromDisplayChanged)
    Q_PROPERTY(SerializableAlertInfo *AlarmShallow READ getAlarmShallow CONSTANT)
    Q_PROPERTY(SerializableAlertInfo *AlertDeep READ getAlertDeep CONSTANT)
    Q_PROPERTY(SerializableAlertInfo *AlertBottomLost READ getAlertBottomLost CONSTANT)
    Q_PROPERTY(SerializableAlertInfo *AlertSystemFailure READ getAlertSystemFailure CONSTANT)
    Q_PROPERTY(SerializableAlertInfo *AlertSystemInternalFailure READ getAlertSystemInternalFailure CONSTANT)
    Q_PROPERTY(SerializableAlertInfo *AlertPowerFailure READ getAlertPowerFailure CONSTANT)
    Q_PROPERTY(SerializableAlertInfo *AlertPowerReduction READ getAlertPowerReduction CONSTANT)
    Q_PROPERTY(SerializableAlertInfo *AlertUnsynchronizedClock READ getAlertUnsynchronizedClock CONSTANT)
    Q_PROPERTY(SerializableAlertInfo *AlertDisplayError READ getAlertDisplayError CONSTANT)

public:
    explicit ES_Alerts(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));
    // Exists for value meta-type registration only; the base refuses the copy.
    ES_Alerts(const ES_Alerts &other) : RuntimeSerializableClass(other) {}

    QString getAckFromDisplay() const { return m_ackFromDisplay; }
    void setAckFromDisplay(const QString &value);
    bool getSilenceAllFromDisplay() const { return m_silenceAllFromDisplay; }
    void setSilenceAllFromDisplay(bool value);

    SerializableAlertInfo *getAlarmShallow() const { return m_alarmShallow; }
    SerializableAlertInfo *getAlertDeep() const { return m_alertDeep; }
    SerializableAlertInfo *getAlertBottomLost() const { return m_alertBottomLost; }
    SerializableAlertInfo *getAlertSystemFailure() const { return m_alertSystemFailure; }
    SerializableAlertInfo *getAlertSystemInternalFailure() const { return m_alertSystemInternalFailure; }
    SerializableAlertInfo *getAlertPowerFailure() const { return m_alertPowerFailure; }
    SerializableAlertInfo *getAlertPowerReduction() const { return m_alertPowerReduction; }
    SerializableAlertInfo *getAlertUnsynchronizedClock() const { return m_alertUnsynchronizedClock; }
    SerializableAlertInfo *getAlertDisplayError() const { return m_alertDisplayError; }

    // The alert at that position of the list as it stands (no sorting); null
    // outside 0 .. getNumberOfAlerts() - 1.
    SerializableAlertInfo *getAlert(int index) const;
    // Sorts the list, then returns its length. Because the order is total,
    // re-sorting in a loop bound leaves the list as it was.
    int getNumberOfAlerts();

    void acknowledgeDisplayError();
    void clearDisplayError();
    void raiseDisplayCommsFail();
    void setAllAlertsNormal();

    // Applies the text, then tells the alert pop-up and the buzzer logic, also
    // when the text could not be read whole.
    bool deserialize(const QString &text) override;

public slots:
    void sortAlertListByPriority();

signals:
    void AckFromDisplayChanged(QString value);
    void SilenceAllFromDisplayChanged(bool value);
    void dataReceivedFromCommunication();

private:
    bool comesBefore(const SerializableAlertInfo *a, const SerializableAlertInfo *b) const;

    QString m_ackFromDisplay;
    bool m_silenceAllFromDisplay = false;
    SerializableAlertInfo *m_alarmShallow = nullptr;
    SerializableAlertInfo *m_alertDeep = nullptr;
    SerializableAlertInfo *m_alertBottomLost = nullptr;
    SerializableAlertInfo *m_alertSystemFailure = nullptr;
    SerializableAlertInfo *m_alertSystemInternalFailure = nullptr;
    SerializableAlertInfo *m_alertPowerFailure = nullptr;
    SerializableAlertInfo *m_alertPowerReduction = nullptr;
    SerializableAlertInfo *m_alertUnsynchronizedClock = nullptr;
    SerializableAlertInfo *m_alertDisplayError = nullptr;
    // The children in property order (the last tie-break of the sort) and the
    // list in its current order.
    QList<SerializableAlertInfo *> m_inPropertyOrder;
    QList<SerializableAlertInfo *> m_alertList;
};
