#pragma once

#include <QObject>
#include <QString>

class EthInterfaceData;

// Which interface faces the ship's network (external) and which carries
// unit-internal traffic (internal), and the text of the unit's network
// configuration file. This unit uses the one interface chosen at start for
// both and leaves the configuration file alone.
class EthernetInterfaces : public QObject
{
    Q_OBJECT

public:
    EthernetInterfaces(QObject *parent, const QString &interface_name);

    bool init() { return true; }
    EthInterfaceData *getExternalInterface() const { return m_interface; }
    EthInterfaceData *getInternalInterface() const { return m_interface; }

    QString getInterfacesFilePath() const { return m_filePath; }
    // The loopback aliases only.
    QString getBaseTemplate() const { return m_baseTemplate; }
    // The loopback aliases and both Ethernet ports.
    QString getFullTemplate() const { return m_fullTemplate; }

private slots:
    void writeToInterfaces();

private:
    EthInterfaceData *m_interface;
    QString m_filePath;
    QString m_baseTemplate;
    QString m_fullTemplate;
};
