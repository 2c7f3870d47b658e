#pragma once

#include <QNetworkInterface>
#include <QObject>
#include <QString>

// One network interface of the unit: its name and the system interface found
// for it. Address settings are not configured by this unit, so the setters and
// the restart operations do nothing.
class EthInterfaceData : public QObject
{
    Q_OBJECT

public:
    explicit EthInterfaceData(const QString &name, QObject *parent = nullptr);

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

private:
    QString m_name;
    bool m_valid = false;
    QString m_ip;
    QString m_netmask;
    QString m_gateway;
    QString m_mac;
    QNetworkInterface m_networkInterface;
};
