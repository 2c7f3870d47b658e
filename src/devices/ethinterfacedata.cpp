#include "devices/ethinterfacedata.h"

namespace {
const int FallbackInterfaceIndex = 3;
}

EthInterfaceData::EthInterfaceData(const QString &name, QObject *parent)
    : QObject(parent),
      m_name(name),
      m_networkInterface(QNetworkInterface::interfaceFromIndex(FallbackInterfaceIndex))
{
    for (const QNetworkInterface &candidate : QNetworkInterface::allInterfaces()) {
        if (candidate.humanReadableName() == name)
            m_networkInterface = candidate;
    }
    m_valid = m_networkInterface.isValid();
}

void EthInterfaceData::setIP(QString)
{
}

void EthInterfaceData::setNetmask(QString)
{
}

void EthInterfaceData::setGateway(QString)
{
}

void EthInterfaceData::setMAC(QString)
{
}

void EthInterfaceData::restart()
{
}

void EthInterfaceData::stopInterface()
{
}

void EthInterfaceData::startInterface()
{
}
