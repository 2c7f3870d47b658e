#pragma once

#include "settings/serializableclass.h"

// Settings of this control unit only: "Type_LocalSetup" texts and "CU_" files.
// Nothing is sent; building a single-property text saves the object's file.
class LocalSerializableClass : public SerializableClass
{
    Q_OBJECT

public:
    explicit LocalSerializableClass(QObject *parent = nullptr,
                                    const QString &objectName = QStringLiteral("UNINITIALIZED"));
    LocalSerializableClass(const LocalSerializableClass &other);

    QString serializeSingleProperty(const QString &name, const QVariant &value) override;
    QString serializeSingleProperty(const QString &name) override;
};
