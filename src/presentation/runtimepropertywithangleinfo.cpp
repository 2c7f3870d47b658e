/*
 * Adds a companion angle value to a runtime value. The constructor only takes the companion's name
 * from the description; the object itself is supplied later through setAngleProperty(), which
 * chains its signals to this object's own.
 */
#include "presentation/runtimepropertywithangleinfo.h"

#include "presentation/propertydescription.h"

#include <QDebug>

RuntimePropertyWithAngleInfo::RuntimePropertyWithAngleInfo(const QString &description, QObject *source)
    : RuntimePropertyInfo(description, source)
{
    for (const QString &token : PropertyDescription::tokens(description)) {
        if (PropertyDescription::hasValue(token)
            && token.contains(QLatin1String("angleProperty="), Qt::CaseInsensitive))
            m_anglePropertyName = PropertyDescription::tokenValue(token);
    }
    // The name is mandatory: construction ends with a thrown C string, so a handler has to catch
    // const char *.
    if (m_anglePropertyName.isEmpty()) {
        qDebug().noquote() << QStringLiteral("Angle property not defined for property: ") + name();
        throw "Angle property not defined!";
    }
}

void RuntimePropertyWithAngleInfo::setAngleProperty(RuntimePropertyInfo *angle)
{
    // Dropping the old links first keeps a replaced angle from announcing changes here, and
    // setting the same angle twice from doubling them.
    if (m_angleProperty) {
        disconnect(m_angleProperty, &PropertyInfo::valueChanged, this, &PropertyInfo::valueChanged);
        disconnect(m_angleProperty, &PropertyInfo::integrityChanged, this, &PropertyInfo::integrityChanged);
    }
    m_angleProperty = angle;
    if (!angle)
        return;
    connect(angle, &PropertyInfo::valueChanged, this, &PropertyInfo::valueChanged);
    connect(angle, &PropertyInfo::integrityChanged, this, &PropertyInfo::integrityChanged);
}
