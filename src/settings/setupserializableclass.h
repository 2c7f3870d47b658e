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

private:
    QString emitted(const QString &text);

    QHash<QString, qint64> m_receivedTimestamps;
};
