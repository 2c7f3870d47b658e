#include "support/lateinterface.h"

#include "app/networkselectwidget.h"
#include "support/unitprogram.h"

LateInterface::LateInterface(const QString &name, const QHostAddress &address, const QString &before)
    : m_name(name)
    , m_address(address)
    , m_before(before)
{
}

bool LateInterface::holdBack(QString *why)
{
    // An absent one is made and taken away again, so that a host that cannot
    // make it is known before it is to come.
    m_interface = std::make_unique<PrivateNetwork::Interface>(m_name, m_address);
    if (!m_interface->isMade()) {
        *why = m_interface->why();
        return false;
    }
    if (m_before == QLatin1String("absent")) {
        m_interface.reset();
        return true;
    }
    if (!(m_before == QLatin1String("down") ? m_interface->setUp(false, why) : m_interface->setCarrier(false, why)))
        return false;
    // A lost carrier is told within a second.
    if (UnitProgram::waitFor([this] { return !NetworkSelectWidget::interfacesUp().contains(m_name); }, 10000))
        return true;
    *why = m_name + QStringLiteral(" is still up");
    return false;
}

bool LateInterface::bringUp(QString *why)
{
    if (m_interface)
        return m_before == QLatin1String("down") ? m_interface->setUp(true, why) : m_interface->setCarrier(true, why);
    m_interface = std::make_unique<PrivateNetwork::Interface>(m_name, m_address);
    *why = m_interface->why();
    return m_interface->isMade();
}
