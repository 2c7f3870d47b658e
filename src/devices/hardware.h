#pragma once

#include <QObject>
#include <QStringList>

class DimmingController;
class ESStorageDeviceController;
class EthernetInterfaces;
class GpioContainer;
class NmeaPorts;
class SerialReader;
class SPI_Device;
class SupplyVoltageChannels;
class SystemInformation;

// The single owner of the unit's board services. Every identity gets the same
// set of parts; what each does on the identity is decided inside the part.
class Hardware : public QObject
{
    Q_OBJECT

public:
    // The identity and the serial device names are handed to the NMEA ports.
    explicit Hardware(QObject *parent = nullptr, const SystemInformation *identity = nullptr,
                      const QStringList &serial_device_names = {});
    ~Hardware() override;

    // Creates the parts and initialises the dimming, the Ethernet interfaces
    // and the serial ports; a failure is logged and every part stays.
    bool init(const QString &interface_name);

    // Null until init has run.
    SerialReader *getNmeaPort1() const;
    SerialReader *getNmeaPort2() const;
    SerialReader *getNmeaPort3() const;
    SPI_Device *getSpiDevice() const { return m_spiDevice; }
    DimmingController *getDimmingController() const { return m_dimming; }
    EthernetInterfaces *getEthernetInterfaces() const { return m_ethernet; }
    NmeaPorts *getNmeaPorts() const { return m_nmeaPorts; }
    GpioContainer *getGpioContainer() const { return m_gpio; }
    SupplyVoltageChannels *getSupplyVoltageChannels() const { return m_supplyChannels; }
    ESStorageDeviceController *getStorageDeviceController() const { return m_storage; }

private:
    DimmingController *m_dimming = nullptr;
    EthernetInterfaces *m_ethernet = nullptr;
    NmeaPorts *m_nmeaPorts = nullptr;
    GpioContainer *m_gpio = nullptr;
    SupplyVoltageChannels *m_supplyChannels = nullptr;
    SPI_Device *m_spiDevice = nullptr;
    ESStorageDeviceController *m_storage = nullptr;
    const SystemInformation *m_identity;
    QStringList m_serialDeviceNames;
};
