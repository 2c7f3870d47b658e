/*
 * Holds one switch per port as an integer property whose value is a position in enumList, 0 for
 * "ON" and 1 for "off". It knows nothing of the direction: the owner creates one object for input
 * and another for output, and the object's name makes the difference.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QString>

// Logging switches of received or sent sentences per port; 0 ("ON") logs.
class CommsPortLoggingSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("Nmea1", "type=enum name=Nmea1 nameToDisplay=NMEA_1_Logging enumList=ON;off")
    Q_CLASSINFO("Nmea2", "type=enum name=Nmea2 nameToDisplay=NMEA_2_Logging enumList=ON;off")
    Q_CLASSINFO("Nmea3", "type=enum name=Nmea3 nameToDisplay=NMEA_3_Logging enumList=ON;off")
    Q_CLASSINFO("NmeaUdp", "type=enum name=NmeaUdp nameToDisplay=NMEA_UDP_Logging enumList=ON;off")
    Q_PROPERTY(int Nmea1 READ getNmea1 WRITE setNmea1 NOTIFY Nmea1Changed)
    Q_PROPERTY(int Nmea2 READ getNmea2 WRITE setNmea2 NOTIFY Nmea2Changed)
    Q_PROPERTY(int Nmea3 READ getNmea3 WRITE setNmea3 NOTIFY Nmea3Changed)
    Q_PROPERTY(int NmeaUdp READ getNmeaUdp WRITE setNmeaUdp NOTIFY NmeaUdpChanged)

public:
    explicit CommsPortLoggingSetup(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));
    CommsPortLoggingSetup(const CommsPortLoggingSetup &other) : SetupSerializableClass(other) {}

    int getNmea1() const { return m_nmea1; }
    // Takes any integer unchecked and emits on every call, even for an equal value; setNmea1(0) on
    // a new object still emits Nmea1Changed(0). The other setters follow the same pattern.
    void setNmea1(int value) { m_nmea1 = value; emit Nmea1Changed(value); }
    int getNmea2() const { return m_nmea2; }
    void setNmea2(int value) { m_nmea2 = value; emit Nmea2Changed(value); }
    int getNmea3() const { return m_nmea3; }
    void setNmea3(int value) { m_nmea3 = value; emit Nmea3Changed(value); }
    int getNmeaUdp() const { return m_nmeaUdp; }
    void setNmeaUdp(int value) { m_nmeaUdp = value; emit NmeaUdpChanged(value); }

signals:
    void Nmea1Changed(int value);
    void Nmea2Changed(int value);
    void Nmea3Changed(int value);
    void NmeaUdpChanged(int value);

private:
    // All ports start at 0, so their traffic counts as logged until a switch is set to 1.
    int m_nmea1 = 0;
    int m_nmea2 = 0;
    int m_nmea3 = 0;
    int m_nmeaUdp = 0;
};
