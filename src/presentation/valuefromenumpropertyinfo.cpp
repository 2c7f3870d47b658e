#include "presentation/valuefromenumpropertyinfo.h"

#include <QtMath>

ValueFromEnumPropertyInfo::ValueFromEnumPropertyInfo(const QString &description, QObject *source)
    : ValuePropertyInfo(description, source)
{
}

void ValueFromEnumPropertyInfo::setEnumPartner(PropertyInfo *partner)
{
    m_enumPartner = partner;
    if (partner)
        connect(partner, &PropertyInfo::valueChanged, this, &ValueFromEnumPropertyInfo::partnerValueChanged);
}

void ValueFromEnumPropertyInfo::partnerValueChanged(QString value)
{
    if (m_enumPartner)
        setDisplayedUnit(m_enumPartner->displayedUnit());
    const float difference = displayedValue.toFloat() - value.toFloat();
    if (qAbs(difference) <= 0.1f)
        return;
    displayedValue = value;
    storedValue = storedText(displayedValue);
    commitValue();
}
