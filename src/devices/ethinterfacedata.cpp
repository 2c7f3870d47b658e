#include "devices/ethinterfacedata.h"

#include <QTimer>

namespace {

const int FallbackInterfaceIndex = 3;

// With several interfaces of that name the last one counts; invalid when none has it.
QNetworkInterface interfaceNamed(const QString &name)
{
    QNetworkInterface found;
    for (const QNetworkInterface &candidate : QNetworkInterface::allInterfaces()) {
        if (candidate.humanReadableName() == name)
            found = candidate;
    }
    return found;
}

} // namespace

QList<QHostAddress> EthInterfaceData::ipv4Addresses(const QNetworkInterface &interface)
{
    QList<QHostAddress> addresses;
    for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
            addresses.append(entry.ip());
    }
    return addresses;
}

EthInterfaceData::EthInterfaceData(const QString &name, QObject *parent)
    : QObject(parent),
      m_name(name),
      m_networkInterface(interfaceNamed(name)),
      m_addressPoll(new QTimer(this))
{
    if (!m_networkInterface.isValid())
        m_networkInterface = QNetworkInterface::interfaceFromIndex(FallbackInterfaceIndex);
    m_valid = m_networkInterface.isValid();
    // Qt tells no change of an interface's addresses.
    connect(m_addressPoll, &QTimer::timeout, this, &EthInterfaceData::readAddresses);
    m_addressPoll->start(DefaultAddressPollPeriodMs);
}

void EthInterfaceData::readAddresses()
{
    const QNetworkInterface now = interfaceNamed(m_name);
    // A new index is an interface made again under the name (an adapter
    // plugged in again), whatever its addresses.
    if (!now.isValid()
        || (now.index() == m_networkInterface.index() && ipv4Addresses(now) == ipv4Addresses(m_networkInterface)))
        return;
    m_networkInterface = now;
    emit changedIP();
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
