/*
 * Holds the record of one zone leg as Qt properties: time and position as text, speeds, offset and
 * accuracy as numbers, four grades, and minimum and maximum pairs. Each property has a class info
 * string with its unit, limits or list of choices, and a setter that stores the value and emits
 * its signal. Nothing is calculated here: grades and ranges are whatever the writer puts in.
 * Fields are set one at a time, so a listener sees a half-filled record until the last setter has
 * run.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QString>

// Sea trial: the outcome of one zone leg with its grades and the ranges seen.
class SeaTestResults : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("DateTimeStamp", "type=value name=DateTimeStamp validator=regex;x isNumeric=false")
    Q_CLASSINFO("PosLong", "type=value name=PosLong validator=regex;x isNumeric=false")
    Q_CLASSINFO("PosLat", "type=value name=PosLat validator=regex;x isNumeric=false")
    Q_CLASSINFO("MeasStw", "type=value name=MeasStw nameToDisplay=Measured_STW unit=kn measurement=speed changeable=true validator=float;0.0;100.0 defaultValue=0.0")
    Q_CLASSINFO("RealSpeed", "type=value name=RealSpeed nameToDisplay=Real_Speed unit=kn measurement=speed changeable=true validator=float;0.0;100.0 defaultValue=0.0")
    Q_CLASSINFO("OffsetDegStw", "type=value name=OffsetDegStw unit=° measurement=other changeable=false validator=float;-180.0;180.0 defaultValue=0.0")
    Q_CLASSINFO("StwAccuracy", "type=value name=StwAccuracy unit=% measurement=other validator=float;0.0;100.0 defaultValue=0.0")
    Q_CLASSINFO("Status", "type=enum name=Status enumList=GOOD;POOR;BAD;NA")
    Q_CLASSINFO("HdgStatus", "type=enum name=HdgStatus enumList=GOOD;POOR;BAD;NA")
    Q_CLASSINFO("GpsSogStatus", "type=enum name=GpsSogStatus enumList=GOOD;POOR;BAD;NA")
    Q_CLASSINFO("StwStatus", "type=enum name=StwStatus enumList=GOOD;POOR;BAD;NA")
    Q_CLASSINFO("HdgMin", "type=value name=HdgMin unit=° measurement=other changeable=true validator=float;0;360")
    Q_CLASSINFO("HdgMax", "type=value name=HdgMax unit=° measurement=other changeable=true validator=float;0;360")
    Q_CLASSINFO("GpsSogMin", "type=value name=GpsSogMin unit=kn measurement=speed changeable=true validator=float;0.0;100.0")
    Q_CLASSINFO("GpsSogMax", "type=value name=GpsSogMax unit=kn measurement=speed changeable=true validator=float;0.0;100.0")
    Q_CLASSINFO("StwMin", "type=value name=StwMin unit=kn measurement=speed changeable=true validator=float;0.0;100.0")
    Q_CLASSINFO("StwMax", "type=value name=StwMax unit=kn measurement=speed changeable=true validator=float;0.0;100.0")
    Q_CLASSINFO("HdgMinL2", "type=value name=HdgMinL2 unit=° measurement=other changeable=true validator=float;0;360")
    Q_CLASSINFO("HdgMaxL2", "type=value name=HdgMaxL2 unit=° measurement=other changeable=true validator=float;0;360")
    Q_PROPERTY(QString DateTimeStamp READ getDateTimeStamp WRITE setDateTimeStamp NOTIFY DateTimeStampChanged)
    Q_PROPERTY(QString PosLong READ getPosLong WRITE setPosLong NOTIFY PosLongChanged)
    Q_PROPERTY(QString PosLat READ getPosLat WRITE setPosLat NOTIFY PosLatChanged)
    Q_PROPERTY(double MeasStw READ getMeasStw WRITE setMeasStw NOTIFY MeasStwChanged)
    Q_PROPERTY(double RealSpeed READ getRealSpeed WRITE setRealSpeed NOTIFY RealSpeedChanged)
    Q_PROPERTY(double OffsetDegStw READ getOffsetDegStw WRITE setOffsetDegStw NOTIFY OffsetDegStwChanged)
    Q_PROPERTY(double StwAccuracy READ getStwAccuracy WRITE setStwAccuracy NOTIFY StwAccuracyChanged)
    Q_PROPERTY(int Status READ getStatus WRITE setStatus NOTIFY StatusChanged)
    Q_PROPERTY(int HdgStatus READ getHdgStatus WRITE setHdgStatus NOTIFY HdgStatusChanged)
    Q_PROPERTY(int GpsSogStatus READ getGpsSogStatus WRITE setGpsSogStatus NOTIFY GpsSogStatusChanged)
    Q_PROPERTY(int StwStatus READ getStwStatus WRITE setStwStatus NOTIFY StwStatusChanged)
    Q_PROPERTY(double HdgMin READ getHdgMin WRITE setHdgMin NOTIFY HdgMinChanged)
    Q_PROPERTY(double HdgMax READ getHdgMax WRITE setHdgMax NOTIFY HdgMaxChanged)
    Q_PROPERTY(double GpsSogMin READ getGpsSogMin WRITE setGpsSogMin NOTIFY GpsSogMinChanged)
    Q_PROPERTY(double GpsSogMax READ getGpsSogMax WRITE setGpsSogMax NOTIFY GpsSogMaxChanged)
    Q_PROPERTY(double StwMin READ getStwMin WRITE setStwMin NOTIFY StwMinChanged)
    Q_PROPERTY(double StwMax READ getStwMax WRITE setStwMax NOTIFY StwMaxChanged)
    Q_PROPERTY(double HdgMinL2 READ getHdgMinL2 WRITE setHdgMinL2 NOTIFY HdgMinL2Changed)
    Q_PROPERTY(double HdgMaxL2 READ getHdgMaxL2 WRITE setHdgMaxL2 NOTIFY HdgMaxL2Changed)

public:
    explicit SeaTestResults(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));

    QString getDateTimeStamp() const { return m_dateTimeStamp; }
    // Stores before emitting, so a directly connected slot that calls the getter already sees the
    // new text. The signal is sent even when the text is unchanged, as in the other setters of
    // this class, so slots mustn't take it as proof of a difference.
    void setDateTimeStamp(const QString &value) { m_dateTimeStamp = value; emit DateTimeStampChanged(value); }
    // Position is kept as text, with isNumeric=false in its class info; this class neither parses
    // nor formats it.
    QString getPosLong() const { return m_posLong; }
    void setPosLong(const QString &value) { m_posLong = value; emit PosLongChanged(value); }
    QString getPosLat() const { return m_posLat; }
    void setPosLat(const QString &value) { m_posLat = value; emit PosLatChanged(value); }
    double getMeasStw() const { return m_measStw; }
    // Keeps the number as given; the limits 0.0 to 100.0 stand in the class info and aren't
    // applied here.
    void setMeasStw(double value) { m_measStw = value; emit MeasStwChanged(value); }
    double getRealSpeed() const { return m_realSpeed; }
    void setRealSpeed(double value) { m_realSpeed = value; emit RealSpeedChanged(value); }
    double getOffsetDegStw() const { return m_offsetDegStw; }
    // The class info gives signed limits, -180.0 to 180.0, and marks the value changeable=false,
    // yet the property can still be written through this setter.
    void setOffsetDegStw(double value) { m_offsetDegStw = value; emit OffsetDegStwChanged(value); }
    double getStwAccuracy() const { return m_stwAccuracy; }
    void setStwAccuracy(double value) { m_stwAccuracy = value; emit StwAccuracyChanged(value); }
    int getStatus() const { return m_status; }
    // Doesn't derive the grade from the heading, GPS speed and STW grades, nor update them; the
    // writer has to set all four.
    void setStatus(int value) { m_status = value; emit StatusChanged(value); }
    int getHdgStatus() const { return m_hdgStatus; }
    void setHdgStatus(int value) { m_hdgStatus = value; emit HdgStatusChanged(value); }
    int getGpsSogStatus() const { return m_gpsSogStatus; }
    void setGpsSogStatus(int value) { m_gpsSogStatus = value; emit GpsSogStatusChanged(value); }
    int getStwStatus() const { return m_stwStatus; }
    void setStwStatus(int value) { m_stwStatus = value; emit StwStatusChanged(value); }
    double getHdgMin() const { return m_hdgMin; }
    // Doesn't compare with the maximum or wrap at 360: a minimum of 350 and a maximum of 10 are
    // both kept as given.
    void setHdgMin(double value) { m_hdgMin = value; emit HdgMinChanged(value); }
    double getHdgMax() const { return m_hdgMax; }
    void setHdgMax(double value) { m_hdgMax = value; emit HdgMaxChanged(value); }
    double getGpsSogMin() const { return m_gpsSogMin; }
    void setGpsSogMin(double value) { m_gpsSogMin = value; emit GpsSogMinChanged(value); }
    double getGpsSogMax() const { return m_gpsSogMax; }
    void setGpsSogMax(double value) { m_gpsSogMax = value; emit GpsSogMaxChanged(value); }
    double getStwMin() const { return m_stwMin; }
    void setStwMin(double value) { m_stwMin = value; emit StwMinChanged(value); }
    double getStwMax() const { return m_stwMax; }
    void setStwMax(double value) { m_stwMax = value; emit StwMaxChanged(value); }
    double getHdgMinL2() const { return m_hdgMinL2; }
    // Independent of HdgMin: writing one pair of heading limits leaves the other untouched.
    void setHdgMinL2(double value) { m_hdgMinL2 = value; emit HdgMinL2Changed(value); }
    double getHdgMaxL2() const { return m_hdgMaxL2; }
    void setHdgMaxL2(double value) { m_hdgMaxL2 = value; emit HdgMaxL2Changed(value); }

signals:
    // The text signals pass a QString by value, which is cheap because Qt shares the data until
    // one side changes it.
    void DateTimeStampChanged(QString value);
    void PosLongChanged(QString value);
    void PosLatChanged(QString value);
    void MeasStwChanged(double value);
    void RealSpeedChanged(double value);
    void OffsetDegStwChanged(double value);
    void StwAccuracyChanged(double value);
    // Carries the index into the enumList, not its text.
    void StatusChanged(int value);
    void HdgStatusChanged(int value);
    void GpsSogStatusChanged(int value);
    void StwStatusChanged(int value);
    void HdgMinChanged(double value);
    void HdgMaxChanged(double value);
    void GpsSogMinChanged(double value);
    void GpsSogMaxChanged(double value);
    void StwMinChanged(double value);
    void StwMaxChanged(double value);
    void HdgMinL2Changed(double value);
    void HdgMaxL2Changed(double value);

private:
    QString m_dateTimeStamp;
    QString m_posLong;
    QString m_posLat;
    // The 0.0 here and in the next three fields matches the defaultValue in their class info;
    // change both together.
    double m_measStw = 0.0;
    double m_realSpeed = 0.0;
    double m_offsetDegStw = 0.0;
    double m_stwAccuracy = 0.0;
    // Index into GOOD;POOR;BAD;NA, so 0 is GOOD and 3 is NA. A new object therefore reads GOOD in
    // all four grades until they are set, and reordering the list would change the meaning of
    // numbers already stored.
    int m_status = 0;
    int m_hdgStatus = 0;
    int m_gpsSogStatus = 0;
    int m_stwStatus = 0;
    // The range fields have no defaultValue in their class info, so the 0.0 here is their only
    // starting value. A minimum and maximum both at 0.0 can mean either that nothing was written
    // or that zero was.
    double m_hdgMin = 0.0;
    double m_hdgMax = 0.0;
    double m_gpsSogMin = 0.0;
    double m_gpsSogMax = 0.0;
    double m_stwMin = 0.0;
    double m_stwMax = 0.0;
    // Same limits and unit as the first heading pair, but with its own fields and signals.
    double m_hdgMinL2 = 0.0;
    double m_hdgMaxL2 = 0.0;
};
