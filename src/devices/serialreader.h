#pragma once

#include "devices/seriallineframing.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QThread;
class SerialPort;

// One serial NMEA port of the unit: opens the device with fixed line settings
// (8N1, no flow control), cuts what arrives into sentence lines and hands each
// on with the port number, writes sentences and changes among the three
// supported speeds. Created without parent: a polling reader moves itself to
// the shared polling thread.
class SerialReader : public QObject
{
    Q_OBJECT

public:
    enum OpenMode { ReadOnly = 0, WriteOnly = 1, ReadWrite = 2 };
    enum QueryMode { Polling = 0, EventDriven = 1 };

    SerialReader(const QString &port_name, int port_number, int open_mode, int baud_rate);
    ~SerialReader() override;

    bool open();
    void close();

    // Only 4800, 38400 and 115200 Bd; another rate changes nothing.
    bool setBaudRate(int rate);
    // The index of a port's speed setting: 1 is 38400, 2 is 115200, any other 4800.
    bool setBaudRateIndex(int index);
    int baudRate() const { return m_baudRate; }
    int openMode() const { return m_openMode; }
    QString portName() const { return m_portName; }
    int portNumber() const { return m_portNumber; }
    QString errorString() const;
    // Bytes received and not yet read from the port.
    qint64 bytesWaiting() const;

    bool deliverLines() const { return m_deliverLines; }
    void setDeliverLines(bool deliver) { m_deliverLines = deliver; }
    bool connectLines() const { return m_connectLines; }
    void setConnectLines(bool connect_lines) { m_connectLines = connect_lines; }
    bool useRs485() const { return m_useRs485; }
    void setUseRs485(bool use_rs485);
    int queryMode() const { return m_queryMode; }
    void setQueryMode(int mode) { m_queryMode = mode; }
    // How the traffic controller connects lineReceived: 2 queued, 1 direct.
    int connectionType() const { return m_connectionType; }
    void setConnectionType(int type) { m_connectionType = type; }

    // The thread shared by every reader opened in polling mode; null until
    // the first such reader opens.
    static QThread *pollingThread();

public slots:
    virtual void readAllLines();
    // The caller supplies the whole sentence with its CR LF. Returns the
    // bytes written, -1 when the port cannot be written.
    virtual int sendMessage(QString msg);

signals:
    void lineReceived(QString line, int port_number);

protected:
    // Everything received so far, for a subclass that reads the port with
    // steps of its own instead of the line assembly.
    QByteArray readWaitingBytes();

private:
    void closePort();

    SerialPort *m_port = nullptr;
    QString m_portName;
    int m_portNumber;
    int m_openMode;
    int m_baudRate;
    bool m_deliverLines = true;
    bool m_connectLines = true;
    bool m_useRs485 = false;
    SerialLineFraming m_framing;
    QString m_openedName;
    int m_queryMode = EventDriven;
    int m_connectionType = 2;
    // Set by open, cleared by close: a new speed reopens the port only while
    // it is meant to be open, also when its last opening failed.
    bool m_wantOpen = false;

    static QThread *s_pollingThread;
};
