/*
 * Keeps a pair of speeds for each source next to the published pair, to which applyPointSource()
 * copies the pair in use. PointSource is the source asked for and activeSource() the one in use;
 * they differ while the chosen source lacks usable values. The setters written inline only store
 * and notify, while the others may also update the published pair. No setter compares with the old
 * value, so a repeated value is announced again.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QString>

// One speed calibration point: a pair of real and measured speed through water
// from one of three sources (default, sea trial, manual entry). The point
// publishes the pair of the source it can use as RealStw and MeasStw; a source
// without usable values falls back to the default pair.
class SpeedCalibrationPoint : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("RealStw", "type=value name=RealStw nameToDisplay=Real_STW unit=kn measurement=speed changeable=true validator=float;0.0;100.0 isProtected=false defaultValue=0.0")
    Q_CLASSINFO("MeasStw", "type=value name=MeasStw nameToDisplay=Measured_STW unit=kn measurement=speed changeable=true validator=float;0.0;100.0 isProtected=false defaultValue=0.0")
    Q_CLASSINFO("OffsetDeg", "type=value name=OffsetDeg nameToDisplay=Angle_Offset unit=° measurement=other changeable=false validator=float;-180.0;180.0 isProtected=false defaultValue=0.0")
    Q_CLASSINFO("StRealStw", "type=value name=StRealStw nameToDisplay=Real_STW unit=kn measurement=speed changeable=true validator=float;0.0;100.0 isProtected=false defaultValue=0.0")
    Q_CLASSINFO("StMeasStw", "type=value name=StMeasStw nameToDisplay=Measured_STW unit=kn measurement=speed changeable=true validator=float;0.0;100.0 isProtected=false defaultValue=0.0")
    Q_CLASSINFO("StMeasOffsetDeg", "type=value name=StMeasOffsetDeg nameToDisplay=Measured_Angle_Offset unit=° measurement=other changeable=false validator=float;-180.0;180.0 isProtected=false defaultValue=0.0")
    Q_CLASSINFO("StResultStatus", "type=enum name=StResultStatus nameToDisplay=Offset_Validity enumList=NotDone;Good;Poor;Bad;Unknown defaultValue=0")
    Q_CLASSINFO("ManRealStw", "type=value name=ManRealStw nameToDisplay=Real_STW unit=kn measurement=speed changeable=true validator=float;0.0;100.0 isProtected=false defaultValue=0.0")
    Q_CLASSINFO("ManMeasStw", "type=value name=ManMeasStw nameToDisplay=Measured_STW unit=kn measurement=speed changeable=true validator=float;0.0;100.0 isProtected=false defaultValue=0.0")
    Q_CLASSINFO("DefRealStw", "type=value name=DefRealStw nameToDisplay=Real_STW unit=kn measurement=speed changeable=true validator=float;0.0;100.0 isProtected=false defaultValue=0.0")
    Q_CLASSINFO("DefMeasStw", "type=value name=DefMeasStw nameToDisplay=Measured_STW unit=kn measurement=speed changeable=true validator=float;0.0;100.0 isProtected=false defaultValue=0.0")
    Q_CLASSINFO("PointSource", "type=enum name=PointSource nameToDisplay=Point_Source enumList=Default;Sea_Test;Manual defaultValue=0")
    Q_PROPERTY(double RealStw READ getRealStw WRITE setRealStw NOTIFY RealStwChanged)
    Q_PROPERTY(double MeasStw READ getMeasStw WRITE setMeasStw NOTIFY MeasStwChanged)
    Q_PROPERTY(double OffsetDeg READ getOffsetDeg WRITE setOffsetDeg NOTIFY OffsetDegChanged)
    Q_PROPERTY(double StRealStw READ getStRealStw WRITE setStRealStw NOTIFY StRealStwChanged)
    Q_PROPERTY(double StMeasStw READ getStMeasStw WRITE setStMeasStw NOTIFY StMeasStwChanged)
    Q_PROPERTY(double StMeasOffsetDeg READ getStMeasOffsetDeg WRITE setStMeasOffsetDeg NOTIFY StMeasOffsetDegChanged)
    Q_PROPERTY(int StResultStatus READ getStResultStatus WRITE setStResultStatus NOTIFY StResultStatusChanged)
    Q_PROPERTY(double ManRealStw READ getManRealStw WRITE setManRealStw NOTIFY ManRealStwChanged)
    Q_PROPERTY(double ManMeasStw READ getManMeasStw WRITE setManMeasStw NOTIFY ManMeasStwChanged)
    Q_PROPERTY(double DefRealStw READ getDefRealStw WRITE setDefRealStw NOTIFY DefRealStwChanged)
    Q_PROPERTY(double DefMeasStw READ getDefMeasStw WRITE setDefMeasStw NOTIFY DefMeasStwChanged)
    Q_PROPERTY(int PointSource READ getPointSource WRITE setPointSource NOTIFY PointSourceChanged)

public:
    // Numbered as PointSource.
    enum Source { Default = 0, Sea_Test = 1, Manual = 2 };

    // Leaves the speeds at 0.0 with Default active; no pair is published until a setter or
    // applyPointSource() runs.
    explicit SpeedCalibrationPoint(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));

    double getRealStw() const { return m_realStw; }
    // Writes the published value itself and leaves the source pairs alone, so the next
    // applyPointSource() replaces it.
    void setRealStw(double value) { m_realStw = value; emit RealStwChanged(value); }
    double getMeasStw() const { return m_measStw; }
    void setMeasStw(double value) { m_measStw = value; emit MeasStwChanged(value); }
    double getOffsetDeg() const { return m_offsetDeg; }
    // Independent of the choice of source: applyPointSource() doesn't touch it.
    void setOffsetDeg(double value) { m_offsetDeg = value; emit OffsetDegChanged(value); }
    double getStRealStw() const { return m_stRealStw; }
    // Can switch the active source both ways. With PointSource 1, a status other than 0 and a
    // measured 4.8, setting 5.0 publishes 5.0 and 4.8, and setting 0.0 goes back to the default
    // pair.
    void setStRealStw(double value);
    double getStMeasStw() const { return m_stMeasStw; }
    void setStMeasStw(double value);
    double getStMeasOffsetDeg() const { return m_stMeasOffsetDeg; }
    void setStMeasOffsetDeg(double value) { m_stMeasOffsetDeg = value; emit StMeasOffsetDegChanged(value); }
    int getStResultStatus() const { return m_stResultStatus; }
    // For the choice only 0, NotDone, differs from the rest: Good, Poor, Bad and Unknown all let a
    // usable sea trial pair through. StMeasOffsetDegChanged is sent too, with the offset
    // unchanged.
    void setStResultStatus(int value);
    double getManRealStw() const { return m_manRealStw; }
    void setManRealStw(double value);
    double getManMeasStw() const { return m_manMeasStw; }
    void setManMeasStw(double value);
    double getDefRealStw() const { return m_defRealStw; }
    // Published at once while Default is active, even at 0.0, since the fallback pair isn't tested
    // for usable values. Otherwise it is just kept until needed.
    void setDefRealStw(double value);
    double getDefMeasStw() const { return m_defMeasStw; }
    void setDefMeasStw(double value);
    int getPointSource() const { return m_pointSource; }
    // Announces the choice first and the resulting pair after it: PointSourceChanged,
    // RealStwChanged, then MeasStwChanged.
    void setPointSource(int value);

    // The source whose pair RealStw and MeasStw hold now.
    int activeSource() const { return m_activeSource; }
    // Chooses the active source from PointSource and the values at hand and
    // publishes its pair (both signals always).
    void applyPointSource();

signals:
    void RealStwChanged(double value);
    void MeasStwChanged(double value);
    void OffsetDegChanged(double value);
    void StRealStwChanged(double value);
    void StMeasStwChanged(double value);
    // Also sent when the grade is set, so a slot can't take it as proof of a new offset.
    void StMeasOffsetDegChanged(double value);
    void StResultStatusChanged(int value);
    void ManRealStwChanged(double value);
    void ManMeasStwChanged(double value);
    void DefRealStwChanged(double value);
    void DefMeasStwChanged(double value);
    void PointSourceChanged(int value);

private:
    // source is the one whose value has just been stored; the new value must be in its field
    // before the call.
    void reapplyIfFrom(int source);

    double m_realStw = 0.0;
    double m_measStw = 0.0;
    double m_offsetDeg = 0.0;
    double m_stRealStw = 0.0;
    double m_stMeasStw = 0.0;
    double m_stMeasOffsetDeg = 0.0;
    int m_stResultStatus = 0;
    double m_manRealStw = 0.0;
    double m_manMeasStw = 0.0;
    double m_defRealStw = 0.0;
    double m_defMeasStw = 0.0;
    // Holds what was set, even if unusable now, so the point can move to that source as soon as
    // its values allow.
    int m_pointSource = 0;
    // Written by applyPointSource() alone, so it tells which pair was last copied.
    int m_activeSource = Default;
};
