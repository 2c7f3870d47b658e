/*
 * Builds single-property texts as the base class does and saves the object's file after each one,
 * so a change announced through either form is stored without a further call.
 */
#include "settings/localserializableclass.h"

namespace {
int g_localObjectsConstructed = 0;
}

LocalSerializableClass::LocalSerializableClass(QObject *parent, const QString &objectName)
    : SerializableClass(parent, objectName)
{
    id = 2001 + g_localObjectsConstructed++;
    typeHeader = QStringLiteral("Type_LocalSetup");
    fileName = QStringLiteral("CU_") + objectName + QStringLiteral(".txt");
}

LocalSerializableClass::LocalSerializableClass(const LocalSerializableClass &other)
    : SerializableClass(other)
{
}

QString LocalSerializableClass::serializeSingleProperty(const QString &name, const QVariant &value)
{
    const QString text = buildSinglePropertyText(name, value);
    // The file holds what the properties are now, not the value passed in.
    saveToFile();
    return text;
}

QString LocalSerializableClass::serializeSingleProperty(const QString &name)
{
    const QString text = buildSinglePropertyText(name, property(name.toLatin1().constData()));
    saveToFile();
    return text;
}
