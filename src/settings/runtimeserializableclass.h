#pragma once

#include "settings/serializableclass.h"

// Runtime values mirrored between the units: "Type_Runtime" texts carrying each
// value's validity (an empty value when invalid) and enabled mark; not stored.
class RuntimeSerializableClass : public SerializableClass
{
    Q_OBJECT

public:
    explicit RuntimeSerializableClass(QObject *parent = nullptr,
                                      const QString &objectName = QStringLiteral("UNINITIALIZED"));
    RuntimeSerializableClass(const RuntimeSerializableClass &other);

    QString serialize() override;
    bool deserializeSingleProperty(const QString &text) override;
    // Builds and emits; the one-argument form only builds.
    QString serializeSingleProperty(const QString &name, const QVariant &value) override;
    using SerializableClass::serializeSingleProperty;
    QString serializeAndSend(const QStringList &destinationSfis) override;
};
