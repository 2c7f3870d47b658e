/*
 * Holds the settings of a port as plain ints and publishes each one to Qt's meta-object system as
 * a named property. The class info text beside each property lists the choices, while the setter
 * only stores the int and emits the change signal. A write by name through QObject::setProperty
 * ends in the same setter, so both routes notify listeners. Property, class info key, accessors
 * and signal carry the same name, so a rename touches all of them.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QString>

// Settings of one NMEA port: input, speed and the depth and alert sentence
// switches.
class ESPortSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("InputEnabled", "type=enum name=InputEnabled nameToDisplay=Input_Enabled enumList=Yes;No isProtected=true")
    Q_CLASSINFO("Baud", "type=enum name=Baud nameToDisplay=Baud enumList=4800;38400;115200 isProtected=true")
    Q_CLASSINFO("DPT", "type=enum name=DPT nameToDisplay=DPT enumList=ON;off isProtected=true")
    Q_CLASSINFO("PVRLDPT", "type=enum name=PVRLDPT nameToDisplay=PVRLDPT enumList=ON;off isProtected=true")
    Q_CLASSINFO("DBS", "type=enum name=DBS nameToDisplay=DBS enumList=ON;off isProtected=true defaultValue=1")
    Q_CLASSINFO("DBK", "type=enum name=DBK nameToDisplay=DBK enumList=ON;off isProtected=true defaultValue=1")
    Q_CLASSINFO("DBT", "type=enum name=DBT nameToDisplay=DBT enumList=ON;off isProtected=true defaultValue=1")
    Q_CLASSINFO("Alarm", "type=enum name=Alarm nameToDisplay=Alarm enumList=ON;off isProtected=true")
    Q_PROPERTY(int InputEnabled READ getInputEnabled WRITE setInputEnabled NOTIFY InputEnabledChanged)
    Q_PROPERTY(int Baud READ getBaud WRITE setBaud NOTIFY BaudChanged)
    Q_PROPERTY(int DPT READ getDPT WRITE setDPT NOTIFY DPTChanged)
    Q_PROPERTY(int PVRLDPT READ getPVRLDPT WRITE setPVRLDPT NOTIFY PVRLDPTChanged)
    Q_PROPERTY(int DBS READ getDBS WRITE setDBS NOTIFY DBSChanged)
    Q_PROPERTY(int DBK READ getDBK WRITE setDBK NOTIFY DBKChanged)
    Q_PROPERTY(int DBT READ getDBT WRITE setDBT NOTIFY DBTChanged)
    Q_PROPERTY(int Alarm READ getAlarm WRITE setAlarm NOTIFY AlarmChanged)

public:
    ESPortSetup(QObject *parent, const QString &name);

    int getInputEnabled() const { return m_inputEnabled; }
    // The member is written before the signal goes out, so a directly connected slot that calls
    // the getter already sees the new value. There is no comparison with the old value: setting 1
    // twice emits twice.
    void setInputEnabled(int value) { m_inputEnabled = value; emit InputEnabledChanged(value); }
    int getBaud() const { return m_baud; }
    void setBaud(int value) { m_baud = value; emit BaudChanged(value); }
    int getDPT() const { return m_dpt; }
    void setDPT(int value) { m_dpt = value; emit DPTChanged(value); }
    int getPVRLDPT() const { return m_pvrldpt; }
    void setPVRLDPT(int value) { m_pvrldpt = value; emit PVRLDPTChanged(value); }
    int getDBS() const { return m_dbs; }
    void setDBS(int value) { m_dbs = value; emit DBSChanged(value); }
    int getDBK() const { return m_dbk; }
    void setDBK(int value) { m_dbk = value; emit DBKChanged(value); }
    int getDBT() const { return m_dbt; }
    void setDBT(int value) { m_dbt = value; emit DBTChanged(value); }
    int getAlarm() const { return m_alarm; }
    void setAlarm(int value) { m_alarm = value; emit AlarmChanged(value); }

signals:
    void InputEnabledChanged(int value);
    void BaudChanged(int value);
    void DPTChanged(int value);
    void PVRLDPTChanged(int value);
    void DBSChanged(int value);
    void DBKChanged(int value);
    void DBTChanged(int value);
    void AlarmChanged(int value);

private:
    int m_inputEnabled = 0;
    // Zero is none of the listed rates 4800, 38400 and 115200, so a fresh object must not be read
    // as holding a speed in baud.
    int m_baud = 0;
    int m_dpt = 0;
    int m_pvrldpt = 0;
    // The defaultValue=1 in the class info of DBS, DBK and DBT is only text to the compiler; the
    // members themselves start at 0.
    int m_dbs = 0;
    int m_dbk = 0;
    int m_dbt = 0;
    int m_alarm = 0;
};
