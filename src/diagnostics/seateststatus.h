/*
 * Carries the progress of a running sea trial and the orders to the helm as one set of Qt
 * properties. The unit that runs the trial writes through the setters; each stores its value and
 * then emits a signal with it, which lets displays follow without polling. The properties are
 * independent: no setter checks or adjusts another, so a change of leg, zone and targets reaches
 * listeners as several separate signals. The limits in the class info are plain text and are not
 * enforced by the setters.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QString>

// Sea trial: where the trial stands, written by the unit that runs it, and
// what the helmsman is told to do about heading and speed.
class SeaTestStatus : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("MainStatus", "type=enum name=MainStatus nameToDisplay=Sea_Test_Status enumList=Waiting;Running;Finished")
    Q_CLASSINFO("CurrentLeg", "type=enum name=CurrentLeg nameToDisplay=Current_Leg enumList=1;2")
    Q_CLASSINFO("CurrentZone", "type=enum name=CurrentZone nameToDisplay=Current_Zone enumList=1;2;3;4;5")
    Q_CLASSINFO("CurrentZoneStatus", "type=enum name=CurrentZoneStatus nameToDisplay=Current_Zone_Status enumList=Waiting;Running;Saving_Single_Leg_Results;Accepting_Zone_Calibration")
    Q_CLASSINFO("CurrentZoneSpeed", "type=value name=CurrentZoneSpeed nameToDisplay=Current_Zone_Speed unit=kn measurement=speed changeable=true validator=float;0.1;500.0 defaultValue=0.1")
    Q_CLASSINFO("CurrentZoneDistance", "type=value name=CurrentZoneDistance nameToDisplay=Zone_Distance unit=NM measurement=distance changeable=true validator=float;0.1;500.0 defaultValue=1.0")
    Q_CLASSINFO("HdgCom", "type=enum name=HdgCom enumList=Keep_Current_Heading;Change_Heading_To;Stabilize_At_Desired_Heading;Keep_Fixed_Heading_Throughout_Leg_1;Reverse_Heading_From_Leg_1")
    Q_CLASSINFO("HdgStabCom", "type=enum name=HdgStabCom enumList=Stable;Turning;Rotation_NA")
    Q_CLASSINFO("ExpectedHdgMin", "type=value name=ExpectedHdgMin unit=° measurement=other changeable=true validator=float;0;360")
    Q_CLASSINFO("ExpectedHdgMax", "type=value name=ExpectedHdgMax unit=° measurement=other changeable=true validator=float;0;360")
    Q_CLASSINFO("SpeedCom", "type=enum name=SpeedCom enumList=Keep_Current_Speed;Increase_Speed_To;Decrease_Speed_To;Speed_NA_-_Keep_Fixed_At")
    Q_CLASSINFO("SpeedStabCom", "type=enum name=SpeedStabCom enumList=Stable;Accelerating;Decelerating;Acceleration_NA")
    Q_CLASSINFO("ExpectedSpeedMin", "type=value name=ExpectedSpeedMin unit=kn measurement=speed changeable=true validator=float;0.0;100.0")
    Q_CLASSINFO("ExpectedSpeedMax", "type=value name=ExpectedSpeedMax unit=kn measurement=speed changeable=true validator=float;0.0;100.0")
    Q_PROPERTY(int MainStatus READ getMainStatus WRITE setMainStatus NOTIFY MainStatusChanged)
    Q_PROPERTY(int CurrentLeg READ getCurrentLeg WRITE setCurrentLeg NOTIFY CurrentLegChanged)
    Q_PROPERTY(int CurrentZone READ getCurrentZone WRITE setCurrentZone NOTIFY CurrentZoneChanged)
    Q_PROPERTY(int CurrentZoneStatus READ getCurrentZoneStatus WRITE setCurrentZoneStatus NOTIFY CurrentZoneStatusChanged)
    Q_PROPERTY(double CurrentZoneSpeed READ getCurrentZoneSpeed WRITE setCurrentZoneSpeed NOTIFY CurrentZoneSpeedChanged)
    Q_PROPERTY(double CurrentZoneDistance READ getCurrentZoneDistance WRITE setCurrentZoneDistance NOTIFY CurrentZoneDistanceChanged)
    Q_PROPERTY(int HdgCom READ getHdgCom WRITE setHdgCom NOTIFY HdgComChanged)
    Q_PROPERTY(int HdgStabCom READ getHdgStabCom WRITE setHdgStabCom NOTIFY HdgStabComChanged)
    Q_PROPERTY(double ExpectedHdgMin READ getExpectedHdgMin WRITE setExpectedHdgMin NOTIFY ExpectedHdgMinChanged)
    Q_PROPERTY(double ExpectedHdgMax READ getExpectedHdgMax WRITE setExpectedHdgMax NOTIFY ExpectedHdgMaxChanged)
    Q_PROPERTY(int SpeedCom READ getSpeedCom WRITE setSpeedCom NOTIFY SpeedComChanged)
    Q_PROPERTY(int SpeedStabCom READ getSpeedStabCom WRITE setSpeedStabCom NOTIFY SpeedStabComChanged)
    Q_PROPERTY(double ExpectedSpeedMin READ getExpectedSpeedMin WRITE setExpectedSpeedMin NOTIFY ExpectedSpeedMinChanged)
    Q_PROPERTY(double ExpectedSpeedMax READ getExpectedSpeedMax WRITE setExpectedSpeedMax NOTIFY ExpectedSpeedMaxChanged)

public:
    explicit SeaTestStatus(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));

    int getMainStatus() const { return m_mainStatus; }
    // Emits even if the status is unchanged, so a slot that acts on the start or end of a trial
    // must compare with the value it saw before.
    void setMainStatus(int value) { m_mainStatus = value; emit MainStatusChanged(value); }
    int getCurrentLeg() const { return m_currentLeg; }
    void setCurrentLeg(int value) { m_currentLeg = value; emit CurrentLegChanged(value); }
    int getCurrentZone() const { return m_currentZone; }
    // Does not load the speed or distance of the new zone; the writer has to set those itself, and
    // until then their getters return the figures of the zone before.
    void setCurrentZone(int value) { m_currentZone = value; emit CurrentZoneChanged(value); }
    int getCurrentZoneStatus() const { return m_currentZoneStatus; }
    void setCurrentZoneStatus(int value) { m_currentZoneStatus = value; emit CurrentZoneStatusChanged(value); }
    double getCurrentZoneSpeed() const { return m_currentZoneSpeed; }
    // Takes the value in knots and accepts numbers outside the class info range of 0.1 to 500.0.
    void setCurrentZoneSpeed(double value) { m_currentZoneSpeed = value; emit CurrentZoneSpeedChanged(value); }
    double getCurrentZoneDistance() const { return m_currentZoneDistance; }
    void setCurrentZoneDistance(double value) { m_currentZoneDistance = value; emit CurrentZoneDistanceChanged(value); }
    int getHdgCom() const { return m_hdgCom; }
    // An order such as Change_Heading_To needs a target, which travels apart in ExpectedHdgMin and
    // ExpectedHdgMax. Writing those two first means that they are in place when this signal fires.
    void setHdgCom(int value) { m_hdgCom = value; emit HdgComChanged(value); }
    int getHdgStabCom() const { return m_hdgStabCom; }
    void setHdgStabCom(int value) { m_hdgStabCom = value; emit HdgStabComChanged(value); }
    double getExpectedHdgMin() const { return m_expectedHdgMin; }
    // No order is enforced between minimum and maximum, and no wrap at 360: a window across north,
    // 355 to 5, is held just so, and a reader must handle a minimum above the maximum.
    void setExpectedHdgMin(double value) { m_expectedHdgMin = value; emit ExpectedHdgMinChanged(value); }
    double getExpectedHdgMax() const { return m_expectedHdgMax; }
    // Between the two heading setters the pair is mixed. Going from 80 to 100 over to 170 to 190
    // with the minimum written first, a listener reads 170 to 100 until this call sets 190.
    void setExpectedHdgMax(double value) { m_expectedHdgMax = value; emit ExpectedHdgMaxChanged(value); }
    int getSpeedCom() const { return m_speedCom; }
    void setSpeedCom(int value) { m_speedCom = value; emit SpeedComChanged(value); }
    int getSpeedStabCom() const { return m_speedStabCom; }
    // Tells what the speed is doing, whereas SpeedCom holds the order given; writing one does not
    // clear or change the other.
    void setSpeedStabCom(int value) { m_speedStabCom = value; emit SpeedStabComChanged(value); }
    double getExpectedSpeedMin() const { return m_expectedSpeedMin; }
    void setExpectedSpeedMin(double value) { m_expectedSpeedMin = value; emit ExpectedSpeedMinChanged(value); }
    double getExpectedSpeedMax() const { return m_expectedSpeedMax; }
    void setExpectedSpeedMax(double value) { m_expectedSpeedMax = value; emit ExpectedSpeedMaxChanged(value); }

signals:
    void MainStatusChanged(int value);
    void CurrentLegChanged(int value);
    void CurrentZoneChanged(int value);
    void CurrentZoneStatusChanged(int value);
    void CurrentZoneSpeedChanged(double value);
    void CurrentZoneDistanceChanged(double value);
    void HdgComChanged(int value);
    void HdgStabComChanged(int value);
    void ExpectedHdgMinChanged(double value);
    void ExpectedHdgMaxChanged(double value);
    void SpeedComChanged(int value);
    void SpeedStabComChanged(int value);
    void ExpectedSpeedMinChanged(double value);
    void ExpectedSpeedMaxChanged(double value);

private:
    int m_mainStatus = 0;
    // Starts at 0, which is not one of the texts 1 and 2 in the enum list.
    int m_currentLeg = 0;
    int m_currentZone = 0;
    int m_currentZoneStatus = 0;
    // Starts at 0.0, not at the class info default of 0.1, which this class does not apply.
    double m_currentZoneSpeed = 0.0;
    double m_currentZoneDistance = 0.0;
    int m_hdgCom = 0;
    int m_hdgStabCom = 0;
    double m_expectedHdgMin = 0.0;
    double m_expectedHdgMax = 0.0;
    int m_speedCom = 0;
    int m_speedStabCom = 0;
    // Both speed limits start at 0.0, so before the first write the window is 0 to 0 rather than
    // open.
    double m_expectedSpeedMin = 0.0;
    double m_expectedSpeedMax = 0.0;
};
