#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

// One spidev device node, exchanging frames of words full duplex and in
// place. This unit leaves the device access out: set-up does nothing and
// every exchange fails without touching a device.
class SPI_Device : public QObject
{
    Q_OBJECT

public:
    SPI_Device(int device_number, const QString &device_path, QObject *parent = nullptr);
    ~SPI_Device() override;

    // -1 leaves a value unchanged.
    int setup(int mode, int bits_per_word, int speed, int delay, int flags);
    // After a successful exchange each word holds the bytes received while it
    // was sent.
    virtual bool transfer(QList<QByteArray> &frame, int setting1, int setting3, bool flag1, int reserved);

    int getDeviceNumber() const { return m_deviceNumber; }
    QString getDevicePath() const { return m_devicePath; }
    QString getSecondText() const { return m_secondText; }
    int getSetting1() const { return m_setting1; }
    int getSetting2() const { return m_setting2; }
    int getSetting3() const { return m_setting3; }
    bool getFlag1() const { return m_flag1 != 0; }
    bool getFlag2() const { return m_flag2 != 0; }

protected:
    int m_deviceNumber;
    QString m_devicePath;
    QString m_secondText;
    int m_descriptor = -1;
    int m_setting1 = 0;
    int m_setting2 = 0;
    int m_setting3 = 0;
    int m_flag1 = 0;
    int m_flag2 = 0;
};
