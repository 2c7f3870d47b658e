/*
 * Keeps a runtime button in step with the property its selector chooses. A change of the selector
 * or the connector reaches the subclass through changePropertyInfo, and the subclass can answer
 * with rebind, which looks the property up, shows it and follows its signals. At most one property
 * is followed at a time, so the old one is disconnected before m_property changes. The property is
 * a raw pointer and must outlive its binding, while the button is guarded and may be destroyed
 * first.
 */
#include "presentation/abstractbuttoninfo.h"

#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/runtimeenumpropertyinfo.h"
#include "presentation/setupdatainfo.h"
#include "settings/signalemitter.h"

#include <QDebug>

namespace {
// Fetched during static initialisation and shared by all bindings.
SignalEmitter *const s_buttonHub = buttonSignalEmitter();
} // namespace

AbstractButtonInfo::AbstractButtonInfo(RuntimeScreenButton *button, EnumPropertyInfo *selector, QObject *parent)
    : QObject(parent), m_connector(QStringLiteral("1")), m_button(button), m_selector(selector)
{
    if (button)
        m_key = keyFromObjectName(button->objectName());
    // The slots connected here are pure virtual in this class, so they run the subclass's code
    // when a signal arrives.
    if (selector)
        connect(selector, &PropertyInfo::valueChanged, this, &AbstractButtonInfo::changePropertyInfo);
    if (button) {
        connect(button, &RuntimeScreenButton::buttonPressed, this, &AbstractButtonInfo::buttonPressed);
        connect(button, &RuntimeScreenButton::buttonReleased, this, &AbstractButtonInfo::buttonReleased);
    }
    ESDataInfoClass *dataInfo = ESDataInfoClass::getInstance();
    if (dataInfo && dataInfo->localSetupDataInfo()) {
        EnumPropertyInfo *connectorSetting = dataInfo->localSetupDataInfo()->getEnumPropertyInfo(
            QStringLiteral("SelectedConnectorOnRuntimeScreen"), QStringLiteral("OtherLocalSettings"));
        if (connectorSetting)
            connect(connectorSetting, &PropertyInfo::valueChanged, this, &AbstractButtonInfo::setCurrentButtonConnector);
    }
}

SignalEmitter *AbstractButtonInfo::signalEmitter()
{
    return s_buttonHub;
}

QString AbstractButtonInfo::keyFromObjectName(const QString &objectName)
{
    const QStringList parts = objectName.split(QLatin1Char('_'));
    // Too few parts give an empty key. For example, "a_b_c_d_e" gives "c_d".
    if (parts.size() < 4)
        return QString();
    return parts.at(2) + QLatin1Char('_') + parts.at(3);
}

QString AbstractButtonInfo::sourceObjectName() const
{
    // Only a runtime enumeration can name a source per connector; another selector, or none, gives
    // an empty name.
    auto *runtimeEnum = qobject_cast<RuntimeEnumPropertyInfo *>(m_selector);
    return runtimeEnum ? runtimeEnum->sourceObjectNameForConnector(m_connector) : QString();
}

void AbstractButtonInfo::setPropertyInfo(PropertyInfo *property)
{
    // Must come before the assignment, since it works on m_property.
    disconnectProperty();
    m_property = property;
    showProperty(!qobject_cast<EnumPropertyInfo *>(property));
    // If this write makes the selector emit valueChanged, changePropertyInfo runs before this
    // method has finished. The unique connections in connectProperty keep a nested rebind from
    // connecting the slots twice.
    if (m_selector && property)
        m_selector->setCurrentValue(property->name());
    connectProperty();
}

void AbstractButtonInfo::bindInitialProperty()
{
    // Calls pure virtual methods, so it belongs in the subclass's constructor and not in this
    // class's.
    PropertyInfo *property = resolveProperty();
    if (!property) {
        reportMissingProperty(m_selector ? m_selector->currentValue() : QString());
        // The thrown type is const char *, so a handler for std::exception does not catch it.
        throw missingPropertyText();
    }
    setPropertyInfo(property);
}

void AbstractButtonInfo::rebind()
{
    disconnectProperty();
    PropertyInfo *property = resolveProperty();
    if (!property) {
        // A touch or a received setting must not end the program.
        reportMissingProperty(m_selector ? m_selector->currentValue() : QString());
        qWarning() << missingPropertyText();
        // m_property is still the old one here, so this restores the connections removed above.
        connectProperty();
        return;
    }
    m_property = property;
    auto *enumeration = qobject_cast<EnumPropertyInfo *>(property);
    // Arrows show only for an enumeration that is bidirectional; setPropertyInfo shows them for
    // every enumeration.
    showProperty(!(enumeration && enumeration->isBidirectional()));
    connectProperty();
}

void AbstractButtonInfo::disconnectProperty()
{
    if (!m_property)
        return;
    disconnect(m_property, &PropertyInfo::valueChanged, this, &AbstractButtonInfo::changeValue);
    disconnect(m_property, &PropertyInfo::displayedNameChanged, this, &AbstractButtonInfo::changeDisplayedName);
    disconnect(m_property, &PropertyInfo::integrityChanged, this, &AbstractButtonInfo::integrityOfPropertyChanged);
}

void AbstractButtonInfo::connectProperty()
{
    if (!m_property)
        return;
    // Without the unique flag, a second call for the same property would run each slot twice per
    // change.
    connect(m_property, &PropertyInfo::valueChanged, this, &AbstractButtonInfo::changeValue, Qt::UniqueConnection);
    connect(m_property, &PropertyInfo::displayedNameChanged, this, &AbstractButtonInfo::changeDisplayedName,
            Qt::UniqueConnection);
    connect(m_property, &PropertyInfo::integrityChanged, this, &AbstractButtonInfo::integrityOfPropertyChanged,
            Qt::UniqueConnection);
}

void AbstractButtonInfo::showProperty(bool arrowsHidden)
{
    if (!m_button || !m_property)
        return;
    m_button->setArrowsHidden(arrowsHidden);
    m_button->setValue(m_property->text());
    m_button->setName(m_property->displayedName());
    m_button->setIntegrityOk(m_property->isSourcePropertyValidAndEnabled());
}

void AbstractButtonInfo::changeValue(QString)
{
    // The text is read from the property instead of the signal's argument, so the button shows the
    // same form as in showProperty.
    if (m_button && m_property)
        m_button->setValue(m_property->text());
}

void AbstractButtonInfo::changeDisplayedName(QString name_to_display)
{
    if (m_button)
        m_button->setName(name_to_display);
}

void AbstractButtonInfo::setCurrentButtonConnector(QString connector)
{
    m_connector = connector;
    // The property name stays the same, but the subclass must look it up again because the
    // connector may lead to another source.
    changePropertyInfo(m_property ? m_property->name() : QString());
}

void AbstractButtonInfo::integrityOfPropertyChanged(bool integrity_ok)
{
    if (m_button)
        m_button->setIntegrityOk(integrity_ok);
}
