#pragma once

#include <QObject>
#include <QString>

class EthInterfaceData;

// Which interface faces the ship's network (external) and which carries
// unit-internal traffic (internal). This unit uses the one interface chosen at
// start for both.
class EthernetInterfaces : public QObject
{
    Q_OBJECT

public:
    EthernetInterfaces(QObject *parent, const QString &interface_name);

    bool init() { return true; }
    EthInterfaceData *getExternalInterface() const { return m_interface; }
    EthInterfaceData *getInternalInterface() const { return m_interface; }

private:
    EthInterfaceData *m_interface;
};
