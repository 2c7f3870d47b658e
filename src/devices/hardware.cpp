/*
 * Creates the board parts in init(), then starts three of them and reports whether all succeeded.
 * The constructor only stores the identity and the serial names for the NMEA ports made later. A
 * failed start deletes nothing, so the pointers stay set and a second init() is refused.
 */
#include "devices/hardware.h"

#include "devices/dimmingcontroller.h"
#include "devices/esstoragedevicecontroller.h"
#include "devices/ethernetinterfaces.h"
#include "devices/gpiocontainer.h"
#include "devices/nmeaports.h"
#include "devices/spi_device.h"
#include "devices/supplyvoltagechannels.h"

#include <QDebug>

Hardware::Hardware(QObject *parent, const SystemInformation *identity, const QStringList &serial_device_names)
    : QObject(parent), m_identity(identity), m_serialDeviceNames(serial_device_names)
{
}

Hardware::~Hardware()
{
    // m_storage is not listed because it is a child of this object and goes with the QObject base.
    // A child deleted here takes itself off the parent's list first, so the base does not delete
    // it again.
    delete m_dimming;
    delete m_ethernet;
    delete m_nmeaPorts;
    delete m_gpio;
    delete m_supplyChannels;
    delete m_spiDevice;
}

bool Hardware::init(const QString &interface_name)
{
    // The dimming controller is the first part made, so its pointer marks that init() has run,
    // whatever the result was.
    if (m_dimming) {
        qDebug() << "Hardware already initialised";
        return false;
    }
    m_dimming = new DimmingController(this);
    m_ethernet = new EthernetInterfaces(this, interface_name);
    m_nmeaPorts = new NmeaPorts(this, m_identity, m_serialDeviceNames);
    m_gpio = new GpioContainer(this);
    m_supplyChannels = new SupplyVoltageChannels;
    m_storage = new ESStorageDeviceController(this);
    // Without parent, so that a transceiver controller can move it to its thread.
    m_spiDevice = new SPI_Device(0, QStringLiteral("/dev/spidev32766"));

    // The results are collected before they are combined: calls chained with && would stop at the
    // first failure and leave the later parts unstarted.
    const bool dimmingOk = m_dimming->init();
    const bool ethernetOk = m_ethernet->init();
    const bool portsOk = m_nmeaPorts->createPorts();
    const bool ok = dimmingOk && ethernetOk && portsOk;
    if (!ok) {
        const QString line(81, QLatin1Char('!'));
        qDebug().noquote() << line;
        qDebug().noquote() << "!!!!!!!!!!!!!!!!!!!!!!!!!!!!  Hardware init failed   !!!!!!!!!!!!!!!!!!!!!!!!!!!!";
        qDebug().noquote() << "!!!!!!!!!!!!!!!!!!!!!!!!!!!!  Check Hardware!        !!!!!!!!!!!!!!!!!!!!!!!!!!!!";
        qDebug().noquote() << line;
    }
    return ok;
}

SerialReader *Hardware::getNmeaPort1() const
{
    return m_nmeaPorts ? m_nmeaPorts->getFirstPort() : nullptr;
}

SerialReader *Hardware::getNmeaPort2() const
{
    return m_nmeaPorts ? m_nmeaPorts->getSecondPort() : nullptr;
}

SerialReader *Hardware::getNmeaPort3() const
{
    return m_nmeaPorts ? m_nmeaPorts->getThirdPort() : nullptr;
}
