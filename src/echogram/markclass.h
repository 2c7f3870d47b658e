#pragma once

#include "settings/serializableclass.h"

// The event-mark message object: receives "Type_Mark" texts from the JB.
class MarkClass : public SerializableClass
{
    Q_OBJECT

public:
    explicit MarkClass(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));
    // Exists for value meta-type registration only.
    MarkClass(const MarkClass &other) : SerializableClass(other) {}
};
