/*
 * Exchanges fixed frames with the speed log's electronics, where the first byte selects the
 * command and the reply replaces the request in the same buffer. readValues decodes scaled
 * integers into the members. writeValues sends values 4 and 5 from those same members, so a read
 * between setting and writing would replace what was set.
 */
#include "devices/wx7_spi_device.h"

#include <QDebug>
#include <QList>

namespace {

const quint8 EndMark = 0xAA;
const qint32 Missing = -9999;

// Low byte first: D2 04 00 00 reads as 1234.
qint32 readInt32(const QByteArray &bytes, int offset)
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(offset + i));
    return qint32(value);
}

// High byte first, unlike readInt32: 1.5 becomes 150 and goes out as 00 00 96, -1.5 as FF FF 6A.
void writeInt24(QByteArray &bytes, int offset, float value)
{
    // Truncated toward zero; negative values go out as 24-bit two's complement.
    const quint32 raw = quint32(qint32(value * 100));
    bytes[offset] = char((raw >> 16) & 0xFF);
    bytes[offset + 1] = char((raw >> 8) & 0xFF);
    bytes[offset + 2] = char(raw & 0xFF);
}

} // namespace

WX7_SPI_Device::WX7_SPI_Device(int device_number, const QString &device_path, QObject *parent)
    : SPI_Device(device_number, device_path, parent)
{
    m_setting2 = 0;
    m_setting3 = 8;
    m_flag1 = 0;
}

bool WX7_SPI_Device::exchange(QByteArray &bytes)
{
    QList<QByteArray> frame{bytes};
    const bool ok = transfer(frame, m_setting1, m_setting3, m_flag1 != 0, 0);
    // An empty list gives an empty array here, which is why readValues checks the size before
    // looking for the mark.
    bytes = frame.value(0);
    return ok;
}

bool WX7_SPI_Device::synchronise()
{
    qDebug().noquote() << QStringLiteral("**SYNC to WX7***");
    QByteArray bytes(frameLength, '\0');
    bytes[0] = '!';
    bytes[1] = 0x01;
    return exchange(bytes);
}

bool WX7_SPI_Device::readValues()
{
    QByteArray bytes(frameLength, '\0');
    bytes[0] = 'K';
    const bool exchanged = exchange(bytes);

    int start = -1;
    // The reply may sit one byte later; the position of the end mark tells which, and start shifts
    // all offsets below.
    if (bytes.size() > 26 && quint8(bytes.at(26)) == EndMark)
        start = 0;
    else if (bytes.size() > 27 && quint8(bytes.at(27)) == EndMark)
        start = 1;
    // The values reach up to the end mark, so a found mark means a full block.
    if (start < 0 || !exchanged) {
        m_valid = false;
        return false;
    }

    const qint32 first = readInt32(bytes, start);
    // Value 1 keeps its last reading when missing, while the other five are still updated.
    if (first == Missing) {
        m_valid = false;
    } else {
        m_valid = true;
        m_value1 = first / 10.0f;
    }
    m_value2 = readInt32(bytes, start + 4) / 10.0f;
    // The offsets are not evenly spaced: bytes 8 and 13 of the block are skipped.
    m_value3 = readInt32(bytes, start + 9) / 10.0f;
    m_value4 = readInt32(bytes, start + 14) / 100.0f;
    m_value5 = readInt32(bytes, start + 18) / 100.0f;
    m_value6 = readInt32(bytes, start + 22) / 10.0f;
    return true;
}

bool WX7_SPI_Device::writeValues()
{
    QByteArray bytes(frameLength, '\0');
    bytes[0] = '!';
    bytes[1] = 0x02;
    writeInt24(bytes, 2, m_value4);
    writeInt24(bytes, 5, m_value5);
    return exchange(bytes);
}

bool WX7_SPI_Device::setValues(float value4, float value5)
{
    m_value4 = value4;
    m_value5 = value5;
    return writeValues();
}

bool WX7_SPI_Device::setValue4(float value4)
{
    readValues();
    // Must follow the read, which overwrites m_value4 as well.
    m_value4 = value4;
    return writeValues();
}
