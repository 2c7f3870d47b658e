#pragma once

#include <QNetworkInterface>
#include <QObject>
#include <QString>

class QTimer;

// One network interface of the unit: its name and the system interface found
// for it. Address settings are not configured by this unit, so the setters and
// the restart operations do nothing. The interface's addresses are read again
// every poll period: an address that comes after the start (DHCP, a slow link)
// or changes is told by changedIP().
class EthInterfaceData : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultAddressPollPeriodMs = 2000;

    explicit EthInterfaceData(const QString &name, QObject *parent = nullptr);

    QTimer *getAddressPollTimer() const { return m_addressPoll; }

    // The interface's IPv4 addresses, in the order the system gives them.
    static QList<QHostAddress> ipv4Addresses(const QNetworkInterface &interface);

    QNetworkInterface getNetworkInterface() const { return m_networkInterface; }
    QString getName() const { return m_name; }
    bool isValid() const { return m_valid; }
    void setValid(bool valid) { m_valid = valid; }
    QString getIP() const { return m_ip; }
    QString getNetmask() const { return m_netmask; }
    QString getGateway() const { return m_gateway; }
    QString getMAC() const { return m_mac; }

signals:
    void changedIP();
    void owerwriteInterfacesFile();

public slots:
    void setIP(QString IP);
    void setNetmask(QString netmask);
    void setGateway(QString gateway);
    void setMAC(QString MAC);
    void restart();
    void stopInterface();
    void startInterface();
    // Finds the interface by its name again; when its index or its IPv4
    // addresses are no longer those of the record held, takes the new record
    // and emits changedIP().
    void readAddresses();

private:
    QString m_name;
    bool m_valid = false;
    QString m_ip;
    QString m_netmask;
    QString m_gateway;
    QString m_mac;
    QNetworkInterface m_networkInterface;
    QTimer *m_addressPoll;
};
