/*
 * Writes runtime objects as name=value=mark texts, reads single values back and hands finished
 * texts to the shared signal emitter. Reading and the single-property text are the base class's
 * work; the full text has its own form here because it also carries validity and the enabled mark.
 */
#include "settings/runtimeserializableclass.h"

#include "settings/signalemitter.h"

#include <QMetaProperty>

namespace {
int g_runtimeObjectsConstructed = 0;
}

RuntimeSerializableClass::RuntimeSerializableClass(QObject *parent, const QString &objectName)
    : SerializableClass(parent, objectName)
{
    id = 1001 + g_runtimeObjectsConstructed++;
    typeHeader = QStringLiteral("Type_Runtime");
}

RuntimeSerializableClass::RuntimeSerializableClass(const RuntimeSerializableClass &other)
    : SerializableClass(other)
{
}

QString RuntimeSerializableClass::serialize()
{
    QString result;
    const QMetaObject *meta = metaObject();
    for (int i = 1; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString name = QString::fromLatin1(property.name());
        const QVariant value = property.read(this);
        // The child's own serialize() runs here, so it keeps the runtime form; it leaves out the
        // type header if it has a settings parent.
        if (SerializableClass *child = objectFromValue(value)) {
            result += QStringLiteral("SerializableClass") + QString::number(nestingNumber()) + QLatin1Char('=')
                      + name + QLatin1Char(',') + child->serialize() + QLatin1Char(',');
            continue;
        }
        QString text;
        // An invalid value goes out empty, and the reader takes an empty value as invalid. A
        // valid, enabled 2.5 gives "name=2.50=T", an invalid, disabled one "name==F".
        if (isPropertyValid(name)) {
            text = valueText(value);
            if (text.isEmpty() && value.userType() != QMetaType::QString)
                listText(value, text);
        }
        result += name + QLatin1Char('=') + text + QLatin1Char('=')
                  + (isPropertyEnabled(name) ? QLatin1Char('T') : QLatin1Char('F')) + QLatin1Char(',');
    }
    result.chop(1);
    if (!hasSettingsParent())
        result.prepend(typeHeader + QLatin1Char(','));
    return result;
}

bool RuntimeSerializableClass::deserializeSingleProperty(const QString &text)
{
    bool set = false;
    // The caller learns whether the value was written, not which object took it.
    applySingleProperty(text, set);
    return set;
}

QString RuntimeSerializableClass::serializeSingleProperty(const QString &name, const QVariant &value)
{
    const QString text = buildSinglePropertyText(name, value);
    emit signalEmitter()->signalEmitString(text);
    return text;
}

QString RuntimeSerializableClass::serializeAndSend(const QStringList &destinationSfis)
{
    const QString text = serialize();
    emit signalEmitter()->signalSerializedSetupAndDestinationSfis(text, destinationSfis);
    return text;
}
