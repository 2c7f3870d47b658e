#pragma once

#include <QList>
#include <QObject>
#include <QStringList>

class SerialReader;
class SystemInformation;

// The unit's three serial NMEA ports, with device names, speeds and modes
// chosen by the identity. The ports that the identity uses are listed and
// opened; the unit without serial ports keeps unnamed readers and an empty
// list.
class NmeaPorts : public QObject
{
    Q_OBJECT

public:
    // device_names replaces "ttyS3", "ttyS1" and "ttyS2", in that order,
    // where given; the identity defaults to the process's own.
    explicit NmeaPorts(QObject *parent = nullptr, const SystemInformation *identity = nullptr,
                       const QStringList &device_names = {});
    ~NmeaPorts() override;

    bool createPorts();
    // The listed reader at the index, or null with a log line.
    SerialReader *getPort(int index) const;
    int getPortCount() const { return m_listed.size(); }

    SerialReader *getFirstPort() const { return m_first; }
    SerialReader *getSecondPort() const { return m_second; }
    SerialReader *getThirdPort() const { return m_third; }

private:
    QString deviceName(int index) const;

    SerialReader *m_first = nullptr;
    SerialReader *m_second = nullptr;
    SerialReader *m_third = nullptr;
    QList<SerialReader *> m_listed;
    const SystemInformation *m_identity;
    QStringList m_deviceNames;
    bool m_created = false;
};
