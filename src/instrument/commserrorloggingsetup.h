/*
 * Holds six independent switches as integer properties, each with a class info text that gives its
 * display name and its choices. The stored number is the position in enumList, so 0 is "ON" and 1
 * is "off", and reordering a list would change the meaning of values already set. A new switch
 * needs its class info, property, getter, setter, signal and member together, under one matching
 * name.
 */
#pragma once

#include "settings/setupserializableclass.h"

#include <QString>

// Logging switches of input errors per port and per datagram kind; 0 ("ON")
// logs.
class CommsErrorLoggingSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_CLASSINFO("Nmea1", "type=enum name=Nmea1 nameToDisplay=NMEA_1_Input_Error enumList=ON;off")
    Q_CLASSINFO("Nmea2", "type=enum name=Nmea2 nameToDisplay=NMEA_2_Input_Error enumList=ON;off")
    Q_CLASSINFO("Nmea3", "type=enum name=Nmea3 nameToDisplay=NMEA_3_Input_Error enumList=ON;off")
    Q_CLASSINFO("NmeaUdp", "type=enum name=NmeaUdp nameToDisplay=NMEA_UDP_Input_Error enumList=ON;off")
    Q_CLASSINFO("UdpNmeaDatagram", "type=enum name=UdpNmeaDatagram nameToDisplay=UDP_NMEA_Datagram_Input_Error enumList=ON;off")
    Q_CLASSINFO("UdpBinaryDatagram", "type=enum name=UdpBinaryDatagram nameToDisplay=UDP_Binary_Datagram_Input_Error enumList=ON;off")
    Q_PROPERTY(int Nmea1 READ getNmea1 WRITE setNmea1 NOTIFY Nmea1Changed)
    Q_PROPERTY(int Nmea2 READ getNmea2 WRITE setNmea2 NOTIFY Nmea2Changed)
    Q_PROPERTY(int Nmea3 READ getNmea3 WRITE setNmea3 NOTIFY Nmea3Changed)
    Q_PROPERTY(int NmeaUdp READ getNmeaUdp WRITE setNmeaUdp NOTIFY NmeaUdpChanged)
    Q_PROPERTY(int UdpNmeaDatagram READ getUdpNmeaDatagram WRITE setUdpNmeaDatagram NOTIFY UdpNmeaDatagramChanged)
    Q_PROPERTY(int UdpBinaryDatagram READ getUdpBinaryDatagram WRITE setUdpBinaryDatagram NOTIFY UdpBinaryDatagramChanged)

public:
    // The name tells apart several setups of one class; a caller that gives none gets the
    // placeholder text.
    explicit CommsErrorLoggingSetup(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));
    CommsErrorLoggingSetup(const CommsErrorLoggingSetup &other) : SetupSerializableClass(other) {}

    int getNmea1() const { return m_nmea1; }
    // Stores the value as it comes, without a range check, and signals even when nothing changed:
    // setNmea1(1) switches to "off" and emits Nmea1Changed(1), and a second such call emits again.
    // A slot connected directly to this signal must therefore not call the same setter, or it
    // would recurse without end. The other setters here work alike.
    void setNmea1(int value) { m_nmea1 = value; emit Nmea1Changed(value); }
    int getNmea2() const { return m_nmea2; }
    void setNmea2(int value) { m_nmea2 = value; emit Nmea2Changed(value); }
    int getNmea3() const { return m_nmea3; }
    void setNmea3(int value) { m_nmea3 = value; emit Nmea3Changed(value); }
    int getNmeaUdp() const { return m_nmeaUdp; }
    void setNmeaUdp(int value) { m_nmeaUdp = value; emit NmeaUdpChanged(value); }
    int getUdpNmeaDatagram() const { return m_udpNmeaDatagram; }
    void setUdpNmeaDatagram(int value) { m_udpNmeaDatagram = value; emit UdpNmeaDatagramChanged(value); }
    int getUdpBinaryDatagram() const { return m_udpBinaryDatagram; }
    void setUdpBinaryDatagram(int value) { m_udpBinaryDatagram = value; emit UdpBinaryDatagramChanged(value); }

signals:
    void Nmea1Changed(int value);
    void Nmea2Changed(int value);
    void Nmea3Changed(int value);
    void NmeaUdpChanged(int value);
    void UdpNmeaDatagramChanged(int value);
    void UdpBinaryDatagramChanged(int value);

private:
    // Every switch starts at 0, the "ON" position, so error logging has to be switched off
    // explicitly.
    int m_nmea1 = 0;
    int m_nmea2 = 0;
    int m_nmea3 = 0;
    int m_nmeaUdp = 0;
    int m_udpNmeaDatagram = 0;
    int m_udpBinaryDatagram = 0;
};
