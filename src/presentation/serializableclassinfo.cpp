/*
 * Builds and searches a tree of nodes that parallels a tree of settings or data objects.
 * createPropertyInfos() walks the source's properties and leaves the making of each entry to the
 * subclass, which files it with storeEntry(). Lookups and refreshes then work on these dynamic
 * properties and on the QObject child hierarchy, so a child node must be parented to its owner to
 * be found.
 */
#include "presentation/serializableclassinfo.h"

#include "presentation/propertydescription.h"
#include "presentation/propertyinfo.h"
#include "settings/serializableclass.h"

#include <QDebug>
#include <QMetaProperty>

SerializableClassInfo::SerializableClassInfo()
    : QObject(nullptr)
{
}

SerializableClassInfo::SerializableClassInfo(SerializableClass *source, QObject *parent)
    : QObject(parent)
    , m_source(source)
{
    if (source)
        setObjectName(source->objectName());
}

// Has to be called from a subclass constructor: it uses pure virtual methods, which cannot be
// reached while the base constructor is still running.
void SerializableClassInfo::createPropertyInfos()
{
    if (m_source) {
        const QMetaObject *meta = m_source->metaObject();
        // Index 0 is QObject's own objectName, which is not a setting and has no place among the
        // entries.
        for (int index = 1; index < meta->propertyCount(); ++index) {
            const QMetaProperty property = meta->property(index);
            const QString name = QString::fromLatin1(property.name());
            const QVariant value = m_source->property(property.name());
            const bool isObjectPointer = QMetaType::typeFlags(value.userType()) & QMetaType::PointerToQObject;
            // A null object pointer is neither a child to descend into nor a plain value with a
            // description, so it gets no entry.
            if (isObjectPointer && !value.value<QObject *>())
                continue;
            if (SerializableClass *child = SerializableClass::objectFromValue(value))
                createChildProperty(child, name);
            else
                createSimpleProperty(name);
        }
    }
    // findChildren() searches recursively by default, so the list holds deeper descendants as well
    // as direct children.
    m_childInfos = findChildren<SerializableClassInfo *>();
    m_hasChildInfos = !m_childInfos.isEmpty();
}

QString SerializableClassInfo::descriptionOf(const QString &property_name) const
{
    return m_source ? PropertyDescription::classInfoText(m_source->metaObject(), property_name) : QString();
}

QString SerializableClassInfo::propertyInfoType(const QString &description)
{
    for (const QString &piece : PropertyDescription::tokens(description)) {
        if (piece.contains(QLatin1String("type="), Qt::CaseInsensitive))
            return PropertyDescription::tokenValue(piece);
    }
    qDebug().noquote() << description;
    // A description without a type stops the build, since no kind of property info could be chosen
    // for it.
    throw "no type specified for property info (SerializableClassInfo::propertyInfoType())";
}

QString SerializableClassInfo::descriptionWithoutType(const QString &description)
{
    QStringList pieces = PropertyDescription::tokens(description);
    for (int index = 0; index < pieces.size(); ++index) {
        // Only the first match is removed, the same piece from which propertyInfoType() reads the
        // type.
        if (pieces.at(index).contains(QLatin1String("type="), Qt::CaseInsensitive)) {
            pieces.removeAt(index);
            break;
        }
    }
    return pieces.join(QLatin1Char(' '));
}

void SerializableClassInfo::storeEntry(const QString &property_name, QObject *entry)
{
    // The name is not a declared property of this class, so Qt creates a dynamic one. The value is
    // stored as QObject *, the type entry() asks for when it reads it back.
    setProperty(property_name.toLatin1().constData(), QVariant::fromValue(entry));
}

QObject *SerializableClassInfo::entry(const QString &property_name) const
{
    const QByteArray key = property_name.toLatin1();
    // Limits the lookup to stored entries; otherwise a declared property such as objectName would
    // be read as well.
    if (!dynamicPropertyNames().contains(key))
        return nullptr;
    return property(key.constData()).value<QObject *>();
}

QStringList SerializableClassInfo::entryNames() const
{
    QStringList names;
    for (const QByteArray &name : dynamicPropertyNames())
        names.append(QString::fromLatin1(name));
    return names;
}

PropertyInfo *SerializableClassInfo::getPropertyInfo(const QString &property_name, const QString &object_name)
{
    // This node is tried first, then its descendants, and the first node with the name decides.
    // The result is null if no node matches, if the property has no entry, or if its entry is a
    // child node rather than a property info.
    if (objectName() == object_name)
        return qobject_cast<PropertyInfo *>(entry(property_name));
    const QList<SerializableClassInfo *> nodes = findChildren<SerializableClassInfo *>();
    for (SerializableClassInfo *node : nodes) {
        if (node->objectName() == object_name)
            return node->getPropertyInfo(property_name, object_name);
    }
    return nullptr;
}

void SerializableClassInfo::refreshOwnPropertyInfos()
{
    for (const QString &name : entryNames()) {
        if (PropertyInfo *info = qobject_cast<PropertyInfo *>(entry(name)))
            info->updateGUI();
    }
}

void SerializableClassInfo::updateGUIRecursively()
{
    // Each node once, its own infos included: a node with child nodes may
    // hold plain values too, which must be shown from the start.
    refreshOwnPropertyInfos();
    const QList<SerializableClassInfo *> children = findChildren<SerializableClassInfo *>(QString(), Qt::FindDirectChildrenOnly);
    for (SerializableClassInfo *child : children)
        child->updateGUIRecursively();
}

void SerializableClassInfo::setAllPropertiesValidRecursively(bool valid)
{
    // The source changes first, so that the refresh below already works with the new validity.
    if (m_source)
        m_source->setAllPropertiesValid(valid);
    refreshOwnPropertyInfos();
    // Direct children suffice because each call handles its own; a recursive search would visit
    // deeper nodes repeatedly.
    const QList<SerializableClassInfo *> children = findChildren<SerializableClassInfo *>(QString(), Qt::FindDirectChildrenOnly);
    for (SerializableClassInfo *child : children)
        child->setAllPropertiesValidRecursively(valid);
}
