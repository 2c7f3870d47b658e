/*
 * Keeps the plan and the outcome of a sea trial in one settings object, zone by zone and for the
 * trial as a whole. The zones are separate numbered properties, not an array, so code that walks
 * them has to build the property name or call each accessor by hand. Setters store and then emit,
 * without comparing or range checking, and no setter touches another property. Class info holds
 * units, limits, display names and defaults as text beside the properties.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QString>

// Sea trial: the five speed zones (chosen or not, speed, distance, the result
// of each leg) and the totals of the trial.
class SeaTestZoneSelectionSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("ZoneSelected1", "type=enum name=ZoneSelected1 nameToDisplay=Zone_Selected_1 enumList=Yes;No defaultValue=1")
    Q_CLASSINFO("ZoneSpeed1", "type=value name=ZoneSpeed1 nameToDisplay=Zone_1_Speed unit=kn measurement=speed changeable=true validator=float;0.1;500.0 defaultValue=0.1")
    Q_CLASSINFO("ZoneDistance1", "type=value name=ZoneDistance1 nameToDisplay=Zone_Distance unit=NM measurement=distance changeable=true validator=float;0.1;500.0 defaultValue=1.0")
    Q_CLASSINFO("ResultZ1L1", "type=enum name=ResultZ1L1 enumList=NotDone;Good;Poor;Bad;Unknown")
    Q_CLASSINFO("ResultZ1L2", "type=enum name=ResultZ1L2 enumList=NotDone;Good;Poor;Bad;Unknown")
    Q_CLASSINFO("ZoneSelected2", "type=enum name=ZoneSelected2 nameToDisplay=Zone_Selected_2 enumList=Yes;No defaultValue=1")
    Q_CLASSINFO("ZoneSpeed2", "type=value name=ZoneSpeed2 nameToDisplay=Zone_2_Speed unit=kn measurement=speed changeable=true validator=float;0.1;500.0 defaultValue=0.1")
    Q_CLASSINFO("ZoneDistance2", "type=value name=ZoneDistance2 nameToDisplay=Zone_Distance unit=NM measurement=distance changeable=true validator=float;0.1;500.0 defaultValue=1.0")
    Q_CLASSINFO("ResultZ2L1", "type=enum name=ResultZ2L1 enumList=NotDone;Good;Poor;Bad;Unknown")
    Q_CLASSINFO("ResultZ2L2", "type=enum name=ResultZ2L2 enumList=NotDone;Good;Poor;Bad;Unknown")
    Q_CLASSINFO("ZoneSelected3", "type=enum name=ZoneSelected3 nameToDisplay=Zone_Selected_3 enumList=Yes;No defaultValue=0")
    Q_CLASSINFO("ZoneSpeed3", "type=value name=ZoneSpeed3 nameToDisplay=Zone_3_Speed unit=kn measurement=speed changeable=true validator=float;0.1;500.0 defaultValue=0.1")
    Q_CLASSINFO("ZoneDistance3", "type=value name=ZoneDistance3 nameToDisplay=Zone_Distance unit=NM measurement=distance changeable=true validator=float;0.1;500.0 defaultValue=1.0")
    Q_CLASSINFO("ResultZ3L1", "type=enum name=ResultZ3L1 enumList=NotDone;Good;Poor;Bad;Unknown")
    Q_CLASSINFO("ResultZ3L2", "type=enum name=ResultZ3L2 enumList=NotDone;Good;Poor;Bad;Unknown")
    Q_CLASSINFO("ZoneSelected4", "type=enum name=ZoneSelected4 nameToDisplay=Zone_Selected_4 enumList=Yes;No defaultValue=1")
    Q_CLASSINFO("ZoneSpeed4", "type=value name=ZoneSpeed4 nameToDisplay=Zone_4_Speed unit=kn measurement=speed changeable=true validator=float;0.1;500.0 defaultValue=0.1")
    Q_CLASSINFO("ZoneDistance4", "type=value name=ZoneDistance4 nameToDisplay=Zone_Distance unit=NM measurement=distance changeable=true validator=float;0.1;500.0 defaultValue=1.0")
    Q_CLASSINFO("ResultZ4L1", "type=enum name=ResultZ4L1 enumList=NotDone;Good;Poor;Bad;Unknown")
    Q_CLASSINFO("ResultZ4L2", "type=enum name=ResultZ4L2 enumList=NotDone;Good;Poor;Bad;Unknown")
    Q_CLASSINFO("ZoneSelected5", "type=enum name=ZoneSelected5 nameToDisplay=Zone_Selected_5 enumList=Yes;No defaultValue=0")
    Q_CLASSINFO("ZoneSpeed5", "type=value name=ZoneSpeed5 nameToDisplay=Zone_5_Speed unit=kn measurement=speed changeable=true validator=float;0.1;500.0 defaultValue=0.1")
    Q_CLASSINFO("ZoneDistance5", "type=value name=ZoneDistance5 nameToDisplay=Zone_Distance unit=NM measurement=distance changeable=true validator=float;0.1;500.0 defaultValue=1.0")
    Q_CLASSINFO("ResultZ5L1", "type=enum name=ResultZ5L1 enumList=NotDone;Good;Poor;Bad;Unknown")
    Q_CLASSINFO("ResultZ5L2", "type=enum name=ResultZ5L2 enumList=NotDone;Good;Poor;Bad;Unknown")
    Q_CLASSINFO("TotalTime", "type=value name=TotalTime nameToDisplay=Total_Time unit=min measurement=other changeable=false validator=float;0.0;5000.0 defaultValue=0.0")
    Q_CLASSINFO("TotalDistance", "type=value name=TotalDistance nameToDisplay=Total_Distance unit=NM measurement=distance changeable=true validator=float;0.1;500.0 defaultValue=1.0")
    Q_PROPERTY(int ZoneSelected1 READ getZoneSelected1 WRITE setZoneSelected1 NOTIFY ZoneSelected1Changed)
    Q_PROPERTY(double ZoneSpeed1 READ getZoneSpeed1 WRITE setZoneSpeed1 NOTIFY ZoneSpeed1Changed)
    Q_PROPERTY(double ZoneDistance1 READ getZoneDistance1 WRITE setZoneDistance1 NOTIFY ZoneDistance1Changed)
    Q_PROPERTY(int ResultZ1L1 READ getResultZ1L1 WRITE setResultZ1L1 NOTIFY ResultZ1L1Changed)
    Q_PROPERTY(int ResultZ1L2 READ getResultZ1L2 WRITE setResultZ1L2 NOTIFY ResultZ1L2Changed)
    Q_PROPERTY(int ZoneSelected2 READ getZoneSelected2 WRITE setZoneSelected2 NOTIFY ZoneSelected2Changed)
    Q_PROPERTY(double ZoneSpeed2 READ getZoneSpeed2 WRITE setZoneSpeed2 NOTIFY ZoneSpeed2Changed)
    Q_PROPERTY(double ZoneDistance2 READ getZoneDistance2 WRITE setZoneDistance2 NOTIFY ZoneDistance2Changed)
    Q_PROPERTY(int ResultZ2L1 READ getResultZ2L1 WRITE setResultZ2L1 NOTIFY ResultZ2L1Changed)
    Q_PROPERTY(int ResultZ2L2 READ getResultZ2L2 WRITE setResultZ2L2 NOTIFY ResultZ2L2Changed)
    Q_PROPERTY(int ZoneSelected3 READ getZoneSelected3 WRITE setZoneSelected3 NOTIFY ZoneSelected3Changed)
    Q_PROPERTY(double ZoneSpeed3 READ getZoneSpeed3 WRITE setZoneSpeed3 NOTIFY ZoneSpeed3Changed)
    Q_PROPERTY(double ZoneDistance3 READ getZoneDistance3 WRITE setZoneDistance3 NOTIFY ZoneDistance3Changed)
    Q_PROPERTY(int ResultZ3L1 READ getResultZ3L1 WRITE setResultZ3L1 NOTIFY ResultZ3L1Changed)
    Q_PROPERTY(int ResultZ3L2 READ getResultZ3L2 WRITE setResultZ3L2 NOTIFY ResultZ3L2Changed)
    Q_PROPERTY(int ZoneSelected4 READ getZoneSelected4 WRITE setZoneSelected4 NOTIFY ZoneSelected4Changed)
    Q_PROPERTY(double ZoneSpeed4 READ getZoneSpeed4 WRITE setZoneSpeed4 NOTIFY ZoneSpeed4Changed)
    Q_PROPERTY(double ZoneDistance4 READ getZoneDistance4 WRITE setZoneDistance4 NOTIFY ZoneDistance4Changed)
    Q_PROPERTY(int ResultZ4L1 READ getResultZ4L1 WRITE setResultZ4L1 NOTIFY ResultZ4L1Changed)
    Q_PROPERTY(int ResultZ4L2 READ getResultZ4L2 WRITE setResultZ4L2 NOTIFY ResultZ4L2Changed)
    Q_PROPERTY(int ZoneSelected5 READ getZoneSelected5 WRITE setZoneSelected5 NOTIFY ZoneSelected5Changed)
    Q_PROPERTY(double ZoneSpeed5 READ getZoneSpeed5 WRITE setZoneSpeed5 NOTIFY ZoneSpeed5Changed)
    Q_PROPERTY(double ZoneDistance5 READ getZoneDistance5 WRITE setZoneDistance5 NOTIFY ZoneDistance5Changed)
    Q_PROPERTY(int ResultZ5L1 READ getResultZ5L1 WRITE setResultZ5L1 NOTIFY ResultZ5L1Changed)
    Q_PROPERTY(int ResultZ5L2 READ getResultZ5L2 WRITE setResultZ5L2 NOTIFY ResultZ5L2Changed)
    Q_PROPERTY(double TotalTime READ getTotalTime WRITE setTotalTime NOTIFY TotalTimeChanged)
    Q_PROPERTY(double TotalDistance READ getTotalDistance WRITE setTotalDistance NOTIFY TotalDistanceChanged)

public:
    // Built without arguments, the object is given the placeholder name UNINITIALIZED, and two
    // such objects cannot be told apart by it. Being explicit, the constructor keeps a bare
    // QObject pointer from turning into a setup by accident.
    explicit SeaTestZoneSelectionSetup(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));

    int getZoneSelected1() const { return m_zoneSelected1; }
    // Stores before it emits, so a slot run directly by the signal reads the new choice through
    // the getter. As an equal value also emits, a directly connected slot that writes the same
    // property again would recurse without end.
    void setZoneSelected1(int value) { m_zoneSelected1 = value; emit ZoneSelected1Changed(value); }
    double getZoneSpeed1() const { return m_zoneSpeed1; }
    // The class info limits of 0.1 to 500.0 kn are not applied here: setZoneSpeed1(0.0) is stored
    // and signalled like any other number. Code that divides a distance by this speed has to rule
    // out zero first.
    void setZoneSpeed1(double value) { m_zoneSpeed1 = value; emit ZoneSpeed1Changed(value); }
    double getZoneDistance1() const { return m_zoneDistance1; }
    // In nautical miles, so with the speed in knots the quotient is in hours: 1.0 NM at 10.0 kn
    // takes 0.1 h, or 6 min. The total time is in minutes, hence a factor of 60 between them.
    void setZoneDistance1(double value) { m_zoneDistance1 = value; emit ZoneDistance1Changed(value); }
    int getResultZ1L1() const { return m_resultZ1L1; }
    // Result of one leg; the zone's other leg has its own field and signal, so writing this one
    // leaves the other untouched. A listener that wants the verdict on the whole zone must follow
    // both signals.
    void setResultZ1L1(int value) { m_resultZ1L1 = value; emit ResultZ1L1Changed(value); }
    int getResultZ1L2() const { return m_resultZ1L2; }
    void setResultZ1L2(int value) { m_resultZ1L2 = value; emit ResultZ1L2Changed(value); }
    int getZoneSelected2() const { return m_zoneSelected2; }
    void setZoneSelected2(int value) { m_zoneSelected2 = value; emit ZoneSelected2Changed(value); }
    double getZoneSpeed2() const { return m_zoneSpeed2; }
    // Independent of the first zone: nothing here keeps the zone speeds distinct or in rising
    // order, so two zones may hold the same speed.
    void setZoneSpeed2(double value) { m_zoneSpeed2 = value; emit ZoneSpeed2Changed(value); }
    double getZoneDistance2() const { return m_zoneDistance2; }
    // The class info gives the distances of the five zones one display name, Zone_Distance, so a
    // lookup has to go by the property name, here ZoneDistance2.
    void setZoneDistance2(double value) { m_zoneDistance2 = value; emit ZoneDistance2Changed(value); }
    int getResultZ2L1() const { return m_resultZ2L1; }
    void setResultZ2L1(int value) { m_resultZ2L1 = value; emit ResultZ2L1Changed(value); }
    int getResultZ2L2() const { return m_resultZ2L2; }
    void setResultZ2L2(int value) { m_resultZ2L2 = value; emit ResultZ2L2Changed(value); }
    int getZoneSelected3() const { return m_zoneSelected3; }
    // Selecting or deselecting a zone leaves its speed, distance and results as they were; a
    // writer that wants a fresh zone must reset those itself.
    void setZoneSelected3(int value) { m_zoneSelected3 = value; emit ZoneSelected3Changed(value); }
    double getZoneSpeed3() const { return m_zoneSpeed3; }
    void setZoneSpeed3(double value) { m_zoneSpeed3 = value; emit ZoneSpeed3Changed(value); }
    double getZoneDistance3() const { return m_zoneDistance3; }
    void setZoneDistance3(double value) { m_zoneDistance3 = value; emit ZoneDistance3Changed(value); }
    int getResultZ3L1() const { return m_resultZ3L1; }
    void setResultZ3L1(int value) { m_resultZ3L1 = value; emit ResultZ3L1Changed(value); }
    int getResultZ3L2() const { return m_resultZ3L2; }
    void setResultZ3L2(int value) { m_resultZ3L2 = value; emit ResultZ3L2Changed(value); }
    int getZoneSelected4() const { return m_zoneSelected4; }
    void setZoneSelected4(int value) { m_zoneSelected4 = value; emit ZoneSelected4Changed(value); }
    double getZoneSpeed4() const { return m_zoneSpeed4; }
    void setZoneSpeed4(double value) { m_zoneSpeed4 = value; emit ZoneSpeed4Changed(value); }
    double getZoneDistance4() const { return m_zoneDistance4; }
    void setZoneDistance4(double value) { m_zoneDistance4 = value; emit ZoneDistance4Changed(value); }
    int getResultZ4L1() const { return m_resultZ4L1; }
    void setResultZ4L1(int value) { m_resultZ4L1 = value; emit ResultZ4L1Changed(value); }
    int getResultZ4L2() const { return m_resultZ4L2; }
    // A new speed or distance for the zone does not reset its results, so these keep the outcome
    // of the earlier run until written again.
    void setResultZ4L2(int value) { m_resultZ4L2 = value; emit ResultZ4L2Changed(value); }
    int getZoneSelected5() const { return m_zoneSelected5; }
    // Each zone has the same five properties, each with class info, accessors, signal and field,
    // so a change made for one zone has to be repeated for the other four.
    void setZoneSelected5(int value) { m_zoneSelected5 = value; emit ZoneSelected5Changed(value); }
    double getZoneSpeed5() const { return m_zoneSpeed5; }
    void setZoneSpeed5(double value) { m_zoneSpeed5 = value; emit ZoneSpeed5Changed(value); }
    double getZoneDistance5() const { return m_zoneDistance5; }
    void setZoneDistance5(double value) { m_zoneDistance5 = value; emit ZoneDistance5Changed(value); }
    int getResultZ5L1() const { return m_resultZ5L1; }
    void setResultZ5L1(int value) { m_resultZ5L1 = value; emit ResultZ5L1Changed(value); }
    int getResultZ5L2() const { return m_resultZ5L2; }
    void setResultZ5L2(int value) { m_resultZ5L2 = value; emit ResultZ5L2Changed(value); }
    double getTotalTime() const { return m_totalTime; }
    // Takes minutes. The figure is not worked out from the zones; the caller supplies it. Class
    // info marks it as not changeable, but that is only text here and this setter still writes.
    void setTotalTime(double value) { m_totalTime = value; emit TotalTimeChanged(value); }
    double getTotalDistance() const { return m_totalDistance; }
    // Also supplied by the caller: with two zone distances set to 2.0 the total stays at 0.0 until
    // this is called.
    void setTotalDistance(double value) { m_totalDistance = value; emit TotalDistanceChanged(value); }

signals:
    // A signal is named after its property with the ending Changed, and that name is repeated in
    // the NOTIFY clause, so renaming one means changing both. The argument has the type of the
    // property, as Qt requires of a notify signal that carries one.
    void ZoneSelected1Changed(int value);
    void ZoneSpeed1Changed(double value);
    void ZoneDistance1Changed(double value);
    void ResultZ1L1Changed(int value);
    void ResultZ1L2Changed(int value);
    void ZoneSelected2Changed(int value);
    void ZoneSpeed2Changed(double value);
    void ZoneDistance2Changed(double value);
    void ResultZ2L1Changed(int value);
    void ResultZ2L2Changed(int value);
    void ZoneSelected3Changed(int value);
    void ZoneSpeed3Changed(double value);
    void ZoneDistance3Changed(double value);
    void ResultZ3L1Changed(int value);
    void ResultZ3L2Changed(int value);
    void ZoneSelected4Changed(int value);
    void ZoneSpeed4Changed(double value);
    void ZoneDistance4Changed(double value);
    void ResultZ4L1Changed(int value);
    void ResultZ4L2Changed(int value);
    void ZoneSelected5Changed(int value);
    void ZoneSpeed5Changed(double value);
    void ZoneDistance5Changed(double value);
    void ResultZ5L1Changed(int value);
    void ResultZ5L2Changed(int value);
    void TotalTimeChanged(double value);
    void TotalDistanceChanged(double value);

private:
    // Starts at 0, while the class info default is 1 for zones 1, 2 and 4 and 0 for zones 3 and 5.
    // This class does not copy those defaults into the fields.
    int m_zoneSelected1 = 0;
    double m_zoneSpeed1 = 0.0;
    // Starts at 0.0, below the class info minimum of 0.1 and unlike the default of 1.0, so a value
    // of 0.0 can mean that nothing has been written yet.
    double m_zoneDistance1 = 0.0;
    int m_resultZ1L1 = 0;
    int m_resultZ1L2 = 0;
    int m_zoneSelected2 = 0;
    double m_zoneSpeed2 = 0.0;
    double m_zoneDistance2 = 0.0;
    int m_resultZ2L1 = 0;
    int m_resultZ2L2 = 0;
    int m_zoneSelected3 = 0;
    double m_zoneSpeed3 = 0.0;
    double m_zoneDistance3 = 0.0;
    int m_resultZ3L1 = 0;
    int m_resultZ3L2 = 0;
    int m_zoneSelected4 = 0;
    double m_zoneSpeed4 = 0.0;
    double m_zoneDistance4 = 0.0;
    int m_resultZ4L1 = 0;
    int m_resultZ4L2 = 0;
    int m_zoneSelected5 = 0;
    double m_zoneSpeed5 = 0.0;
    double m_zoneDistance5 = 0.0;
    int m_resultZ5L1 = 0;
    int m_resultZ5L2 = 0;
    // Within its class info limits of 0.0 to 5000.0 from the start, unlike the total distance,
    // whose lower limit is 0.1.
    double m_totalTime = 0.0;
    double m_totalDistance = 0.0;
};
