#pragma once

#include <QList>
#include <QObject>
#include <QString>

class PropertyInfo;
class SerializableClass;

// One node of a data-info tree: it mirrors one settings or data object and
// holds, per property, either a child node or the property info built from the
// property's description, as a dynamic property named after the property.
// Build errors throw a C string.
class SerializableClassInfo : public QObject
{
    Q_OBJECT

public:
    SerializableClassInfo();
    SerializableClassInfo(SerializableClass *source, QObject *parent);

    SerializableClass *source() const { return m_source; }
    QList<SerializableClassInfo *> childInfos() const { return m_childInfos; }
    bool hasChildInfos() const { return m_hasChildInfos; }

    virtual PropertyInfo *getPropertyInfo(const QString &property_name, const QString &object_name);

    void updateGUIRecursively();
    void setAllPropertiesValidRecursively(bool valid);

    static QString propertyInfoType(const QString &description);
    static QString descriptionWithoutType(const QString &description);

protected:
    virtual void createChildProperty(SerializableClass *child, const QString &property_name) = 0;
    virtual void createSimpleProperty(const QString &property_name) = 0;

    void createPropertyInfos();
    // The class-info description of a property of the source, empty when it has none.
    QString descriptionOf(const QString &property_name) const;
    void storeEntry(const QString &property_name, QObject *entry);
    // The entry stored under the name, null when there is none.
    QObject *entry(const QString &property_name) const;
    QStringList entryNames() const;
    void refreshOwnPropertyInfos();

private:
    SerializableClass *m_source = nullptr;
    QList<SerializableClassInfo *> m_childInfos;
    bool m_hasChildInfos = false;
};
