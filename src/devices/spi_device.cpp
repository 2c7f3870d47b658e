/*
 * Keeps the node's path, settings and descriptor for the transceiver classes that derive from it
 * and send their frames through transfer.
 */
#include "devices/spi_device.h"

#include <unistd.h>

SPI_Device::SPI_Device(int device_number, const QString &device_path, QObject *parent)
    : QObject(parent), m_deviceNumber(device_number), m_devicePath(device_path)
{
}

SPI_Device::~SPI_Device()
{
    // Descriptor 0 is valid, so -1 marks "not open".
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

int SPI_Device::setup(int mode, int bits_per_word, int speed, int delay, int flags)
{
    Q_UNUSED(mode)
    Q_UNUSED(bits_per_word)
    Q_UNUSED(speed)
    Q_UNUSED(delay)
    Q_UNUSED(flags)
    return 0;
}

// The frame stays as the caller built it, so after false it still holds the request words.
bool SPI_Device::transfer(QList<QByteArray> &frame, int setting1, int setting3, bool flag1, int reserved)
{
    Q_UNUSED(frame)
    Q_UNUSED(setting1)
    Q_UNUSED(setting3)
    Q_UNUSED(flag1)
    Q_UNUSED(reserved)
    return false;
}
