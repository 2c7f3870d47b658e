/*
 * Keeps bookkeeping by property name: whether a value is valid, how many ticks have passed since
 * it was last marked, and whether the property is enabled. The calls that fill these tables
 * descend to objects without ValidatedObject children and take the names from their meta-object.
 * Marking a property restarts its counter; the ageing slot counts it up and marks the property
 * invalid once the limit is passed.
 */
#include "settings/validatedobject.h"

#include <QDebug>
#include <QMetaProperty>

ValidatedObject::ValidatedObject() = default;

ValidatedObject::ValidatedObject(QObject *parent, const QString &objectName)
    : QObject(parent)
{
    if (objectName == QLatin1String("UNINITIALIZED")) {
        qDebug().noquote()
            << QStringLiteral("ValidatedObject::ValidatedObject - Object name not set for serializable class. Parent is: ")
                   + (parent ? parent->objectName() : QString());
        // Throws a plain string, so a handler has to catch const char *; one for std::exception
        // does not see it.
        throw "Object name not set for serializable class";
    }
    setObjectName(objectName);
}

bool ValidatedObject::isPropertyValid(const QString &name) const
{
    // An unknown name counts as invalid, whereas isPropertyEnabled takes an unknown name as
    // enabled.
    return m_propertyValidity.value(name, false);
}

void ValidatedObject::setPropertyValid(const QString &name, const bool &valid)
{
    m_propertyValidity.insert(name, valid);
    // Also creates the counter, so a name starts to age once it has been marked, whether as valid
    // or invalid.
    m_validityCounters.insert(name, 0);
}

void ValidatedObject::setAllPropertiesValid(bool valid)
{
    // Reaches only names already in this object's table; it adds none and does not descend to
    // children.
    for (auto it = m_propertyValidity.begin(); it != m_propertyValidity.end(); ++it)
        it.value() = valid;
    for (auto it = m_validityCounters.begin(); it != m_validityCounters.end(); ++it)
        it.value() = 0;
}

// Each leaf below is visited once, through its parent.
void ValidatedObject::initPropertyValidity(const bool &valid)
{
    const QList<ValidatedObject *> children = findChildren<ValidatedObject *>(QString(), Qt::FindDirectChildrenOnly);
    // An object with such children passes the call on and records nothing for its own properties.
    if (!children.isEmpty()) {
        for (ValidatedObject *child : children)
            child->initPropertyValidity(valid);
        return;
    }
    const QMetaObject *meta = metaObject();
    // Index 0 is objectName, inherited from QObject, which is not a data property.
    for (int i = 1; i < meta->propertyCount(); ++i)
        setPropertyValid(QString::fromLatin1(meta->property(i).name()), valid);
}

bool ValidatedObject::isPropertyEnabled(const QString &name) const
{
    return m_propertyEnabled.value(name, true);
}

void ValidatedObject::setPropertyEnabled(const QString &name, bool enabled)
{
    m_propertyEnabled.insert(name, enabled);
}

void ValidatedObject::setAllPropertiesEnabled(const bool &enabled)
{
    const QList<ValidatedObject *> descendants = findChildren<ValidatedObject *>();
    if (!descendants.isEmpty()) {
        for (ValidatedObject *child : descendants)
            child->setAllPropertiesEnabled(enabled);
        return;
    }
    const QMetaObject *meta = metaObject();
    for (int i = 1; i < meta->propertyCount(); ++i)
        setPropertyEnabled(QString::fromLatin1(meta->property(i).name()), enabled);
}

void ValidatedObject::increaseValidityCounters()
{
    // Works on a copy of the names, because setPropertyValid and the setters run below may change
    // the hash during the loop.
    const QStringList names = m_validityCounters.keys();
    for (const QString &name : names) {
        const int counter = m_validityCounters.value(name) + 1;
        m_validityCounters.insert(name, counter);
        // With the limit at 10, the eleventh call without a new marking invalidates the property.
        // setPropertyValid then puts the counter back to 0, so counting starts again.
        if (counter > m_validityLimit) {
            setPropertyValid(name, false);
            // Writing the value back runs the setter, so bound screens show the
            // value as no longer valid.
            const int index = metaObject()->indexOfProperty(name.toLatin1().constData());
            // Skips objectName at 0 and the -1 returned for a name that is no property, since
            // setPropertyValid accepts any string.
            if (index >= 1) {
                const QMetaProperty property = metaObject()->property(index);
                property.write(this, property.read(this));
            }
        }
    }
}

ValidatedObject::ValidityEntry ValidatedObject::validityEntry(const QString &name) const
{
    ValidityEntry entry;
    // Looked up with constFind because value() would not tell a missing entry from one that holds
    // false.
    const auto flag = m_propertyValidity.constFind(name);
    if (flag != m_propertyValidity.constEnd()) {
        entry.hasFlag = true;
        entry.flag = flag.value();
    }
    const auto counter = m_validityCounters.constFind(name);
    if (counter != m_validityCounters.constEnd()) {
        entry.hasCounter = true;
        entry.counter = counter.value();
    }
    return entry;
}

void ValidatedObject::restoreValidityEntry(const QString &name, const ValidityEntry &entry)
{
    // Writes the hashes directly, since setPropertyValid would restart the counter: a saved count
    // of 7 comes back as 7. Entries that did not exist when saved are removed again.
    if (entry.hasFlag)
        m_propertyValidity.insert(name, entry.flag);
    else
        m_propertyValidity.remove(name);
    if (entry.hasCounter)
        m_validityCounters.insert(name, entry.counter);
    else
        m_validityCounters.remove(name);
}
