/*
 * Creates seven port objects as children, each named like the property that exposes it, so lookups
 * by object name and by property agree.
 */
#include "instrument/escommunicationssetup.h"

ESCommunicationsSetup::ESCommunicationsSetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
    m_nmeaPort1Setup = new ESPortSetup(this, QStringLiteral("NmeaPort1Setup"));
    m_nmeaPort2Setup = new ESPortSetup(this, QStringLiteral("NmeaPort2Setup"));
    m_nmeaPort3Setup = new ESPortSetup(this, QStringLiteral("NmeaPort3Setup"));
    m_udpPortSetup = new ESPortSetup(this, QStringLiteral("UdpPortSetup"));
    m_additionalNmeaPort1Setup = new ESPortSetup(this, QStringLiteral("AdditionalNmeaPort1Setup"));
    m_additionalNmeaPort2Setup = new ESPortSetup(this, QStringLiteral("AdditionalNmeaPort2Setup"));
    m_additionalNmeaPort3Setup = new ESPortSetup(this, QStringLiteral("AdditionalNmeaPort3Setup"));
}

// Changes nothing: no port receives a starting value of its own at this level.
void ESCommunicationsSetup::setCustomDefaults()
{
}
