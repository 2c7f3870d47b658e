#pragma once

#include "nmea/nmeagroupinfo.h"

#include <QList>
#include <QObject>
#include <QString>

class CommunicationForwardingController;
class LoopTest;
class NmeaPorts;
class SystemInformation;

// Joins the serial ports to the NMEA engine: each line a port delivers
// becomes a received group for that port, outgoing groups are written to the
// port they name. It owns the loop test: while it runs, lines go to the test,
// outgoing traffic is held back and the first two ports run at 4800 Bd.
class NmeaPortsCommunicationController : public QObject
{
    Q_OBJECT

public:
    // The identity defaults to the process's own.
    explicit NmeaPortsCommunicationController(NmeaPorts *ports, QObject *parent = nullptr,
                                              const SystemInformation *identity = nullptr);

    void setForwarder(CommunicationForwardingController *forwarder) { m_forwarder = forwarder; }
    CommunicationForwardingController *getForwarder() const { return m_forwarder; }
    LoopTest *getLoopTest() const { return m_loopTest; }

signals:
    void receivedNmeaListFromSerial(NmeaGroupInfo group_info);

public slots:
    void sendNmeaGroupOverSerialPort(NmeaGroupInfo group_info);

private slots:
    void lineReceivedFromSerial(QString line, int port_number);
    void sendTestMessageOverSerialPort(QString msg, int sending_port);
    void preparePortsForLoopTest();
    void revertPortSettingsAfterLoopTest();

private:
    bool isLoopTestRunning() const;

    QList<int> m_savedBaudRates;
    NmeaPorts *m_ports;
    CommunicationForwardingController *m_forwarder = nullptr;
    LoopTest *m_loopTest = nullptr;
    const SystemInformation *m_identity;
};
