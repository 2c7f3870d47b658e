#pragma once

#include "settings/serializableclass.h"

#include <QHash>

// Settings shared with the junction box: "Type_Setup" texts, "JB_" files, sent
// to the peer, with a received time stamp per property.
class SetupSerializableClass : public SerializableClass
{
    Q_OBJECT

public:
    explicit SetupSerializableClass(QObject *parent = nullptr,
                                    const QString &objectName = QStringLiteral("UNINITIALIZED"));
    SetupSerializableClass(const SetupSerializableClass &other);

    qint64 receivedTimestamp(const QString &name) const override;
    void setReceivedTimestamp(const QString &name, qint64 stamp) override;
    bool deserializeSingleProperty(const QString &text) override;
    QString serializeSingleProperty(const QString &name, const QVariant &value) override;
    QString serializeSingleProperty(const QString &name) override;
    QString serializeAndSend(const QStringList &destinationSfis) override;

    void initReceivedTimestampHash();
    QString serializeSinglePropertyNoAck(const QString &name, const QVariant &value);
    QString serializeSinglePropertyNoAck(const QString &name);

    // The value of the setting that the junction box holds as far as this
    // unit knows: the last one taken from the box's texts, from this unit's
    // own texts that the box acknowledged, from a settings file or the
    // default. Invalid while none is known.
    QVariant valueInForce(const QString &name) const { return m_inForce.value(name); }
    // The box holds this value of the setting from now on.
    void noteInForce(const QString &name, const QVariant &value) const;
    // Whether the value in force is the one a settings text gives.
    bool holdsInForce(const QString &name, const QString &valueText) const;
    // Writes the value in force back over an own change the box did not take;
    // false when the setting holds it already or none is known.
    bool putBackInForce(const QString &name);

protected:
    void valueTaken(const QString &name) override;

private:
    QString emitted(const QString &text);
    // Own single-property texts that the box must acknowledge go out here.
    QString sent(const QString &name, const QString &text);

    QHash<QString, qint64> m_receivedTimestamps;
    // Bookkeeping of what the box holds, kept also where only the object's
    // address is at hand.
    mutable QHash<QString, QVariant> m_inForce;
};
