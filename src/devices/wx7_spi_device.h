#pragma once

#include "devices/spi_device.h"

#include <QByteArray>

// The speed log's sensor electronics over SPI: one 50-byte frame per
// exchange, six measured values read back with a validity mark and two
// settable values written.
class WX7_SPI_Device : public SPI_Device
{
    Q_OBJECT

public:
    static constexpr int frameLength = 50;

    WX7_SPI_Device(int device_number, const QString &device_path, QObject *parent = nullptr);

    bool synchronise();
    // A failed exchange or a reply without end mark keeps every value and
    // clears valid. A missing first value clears valid but the read succeeds.
    bool readValues();
    bool writeValues();
    bool setValues(float value4, float value5);
    // Reads first, so that the value 5 written back is the sensor's own.
    bool setValue4(float value4);

    float value1() const { return m_value1; }
    float value2() const { return m_value2; }
    bool isValid() const { return m_valid; }
    float value3() const { return m_value3; }
    void setValue3(float value) { m_value3 = value; }
    float value4() const { return m_value4; }
    float value5() const { return m_value5; }
    float value6() const { return m_value6; }

private:
    bool exchange(QByteArray &bytes);

    float m_value1 = 0;
    float m_value2 = 0;
    bool m_valid = false;
    float m_value3 = 0;
    float m_value4 = 0;
    float m_value5 = 0;
    float m_value6 = 0;
};
