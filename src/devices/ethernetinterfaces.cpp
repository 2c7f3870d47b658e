#include "devices/ethernetinterfaces.h"

#include "devices/ethinterfacedata.h"

EthernetInterfaces::EthernetInterfaces(QObject *parent, const QString &interface_name)
    : QObject(parent),
      m_interface(new EthInterfaceData(interface_name, this))
{
}
