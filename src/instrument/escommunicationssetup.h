/*
 * Gathers the port settings under one parent, with each port reachable as a constant property or
 * through a getter. The constructor creates the ports in the order of the properties, and QObject
 * keeps children in creation order, so code that walks either one meets the UDP port fourth,
 * between the two NMEA groups.
 */
#pragma once

#include "instrument/esportsetup.h"
#include "settings/setupserializableclass.h"

#include <QString>

// The seven NMEA ports, in the order of the port numbers they serve.
class ESCommunicationsSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_PROPERTY(ESPortSetup *NmeaPort1Setup READ getNmeaPort1Setup CONSTANT)
    Q_PROPERTY(ESPortSetup *NmeaPort2Setup READ getNmeaPort2Setup CONSTANT)
    Q_PROPERTY(ESPortSetup *NmeaPort3Setup READ getNmeaPort3Setup CONSTANT)
    Q_PROPERTY(ESPortSetup *UdpPortSetup READ getUdpPortSetup CONSTANT)
    Q_PROPERTY(ESPortSetup *AdditionalNmeaPort1Setup READ getAdditionalNmeaPort1Setup CONSTANT)
    Q_PROPERTY(ESPortSetup *AdditionalNmeaPort2Setup READ getAdditionalNmeaPort2Setup CONSTANT)
    Q_PROPERTY(ESPortSetup *AdditionalNmeaPort3Setup READ getAdditionalNmeaPort3Setup CONSTANT)

public:
    explicit ESCommunicationsSetup(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));
    // A copy has no ports: the pointers keep their null initialisers, and the ports stay with the
    // source object.
    ESCommunicationsSetup(const ESCommunicationsSetup &other) : SetupSerializableClass(other) {}

    ESPortSetup *getNmeaPort1Setup() const { return m_nmeaPort1Setup; }
    ESPortSetup *getNmeaPort2Setup() const { return m_nmeaPort2Setup; }
    ESPortSetup *getNmeaPort3Setup() const { return m_nmeaPort3Setup; }
    ESPortSetup *getUdpPortSetup() const { return m_udpPortSetup; }
    ESPortSetup *getAdditionalNmeaPort1Setup() const { return m_additionalNmeaPort1Setup; }
    ESPortSetup *getAdditionalNmeaPort2Setup() const { return m_additionalNmeaPort2Setup; }
    ESPortSetup *getAdditionalNmeaPort3Setup() const { return m_additionalNmeaPort3Setup; }

    void setCustomDefaults() override;

private:
    // Set once in the constructor and owned through the QObject parent, so no destructor is needed
    // to delete them.
    ESPortSetup *m_nmeaPort1Setup = nullptr;
    ESPortSetup *m_nmeaPort2Setup = nullptr;
    ESPortSetup *m_nmeaPort3Setup = nullptr;
    ESPortSetup *m_udpPortSetup = nullptr;
    ESPortSetup *m_additionalNmeaPort1Setup = nullptr;
    ESPortSetup *m_additionalNmeaPort2Setup = nullptr;
    ESPortSetup *m_additionalNmeaPort3Setup = nullptr;
};
