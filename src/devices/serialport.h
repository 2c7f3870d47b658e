#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QMutex>
#include <QObject>
#include <QSerialPort>
#include <QString>

// The unit's serial-port device: line settings, reading and writing over Qt
// SerialPort, plus the RS-485 switch of the board's transceivers. Settings are
// kept here and applied when the port opens; a change on an open port is
// applied at once.
class SerialPort : public QObject
{
    Q_OBJECT

public:
    enum QueryMode { Polling = 0, EventDriven = 1 };

    // A name without a leading "/" is a device under "/dev/" ("ttyS3" is
    // "/dev/ttyS3"); a full path is used as given.
    SerialPort(const QString &name, QueryMode mode, QObject *parent = nullptr);
    ~SerialPort() override;

    static QString systemLocation(const QString &name);

    QString portName() const { return m_name; }

    void setBaudRate(qint32 rate);
    qint32 baudRate() const { return m_settings.baudRate; }
    void setFlowControl(QSerialPort::FlowControl flow);
    void setParity(QSerialPort::Parity parity);
    void setDataBits(QSerialPort::DataBits bits);
    void setStopBits(QSerialPort::StopBits bits);
    // In polling mode readyRead() is not emitted: the owner asks for the
    // waiting bytes itself.
    void setQueryMode(QueryMode mode);
    QueryMode queryMode() const { return m_queryMode; }
    bool useRs485() const { return m_settings.useRs485; }

    bool open(QIODevice::OpenMode mode);
    void close();
    bool isOpen() const { return m_port->isOpen(); }
    bool isWritable() const { return m_port->isWritable(); }
    qint64 write(const QByteArray &data);
    QByteArray readAll() { return m_port->readAll(); }
    bool canReadLine() const { return m_port->canReadLine(); }
    qint64 bytesAvailable() const { return m_port->bytesAvailable(); }
    QString errorString() const { return m_port->errorString(); }

public slots:
    void setUseRs485(bool use_rs485);

signals:
    void readyRead();

private:
    enum DirtyFlag {
        DirtyBaudRate = 0x01,
        DirtyParity = 0x02,
        DirtyStopBits = 0x04,
        DirtyDataBits = 0x08,
        DirtyFlowControl = 0x10,
        DirtyRs485 = 0x20,
        DirtyAll = 0x3f
    };

    struct Settings
    {
        qint32 baudRate = 9600;
        QSerialPort::Parity parity = QSerialPort::NoParity;
        QSerialPort::StopBits stopBits = QSerialPort::OneStop;
        QSerialPort::DataBits dataBits = QSerialPort::Data8;
        QSerialPort::FlowControl flowControl = QSerialPort::NoFlowControl;
        bool useRs485 = false;
    };

    void setRs485(bool use_rs485, bool apply_at_once);
    void markDirty(int flag);
    // Caller holds m_lock.
    void applySettings();
    void applyRs485();

    QString m_name;
    QSerialPort *m_port;
    Settings m_settings;
    int m_dirty = 0;
    QueryMode m_queryMode;
    QMutex m_lock;
};
