/*
 * Builds texts from setup properties and emits them for the junction box, keeping per object two
 * tables keyed by property name: the stamps of received values and the values in force.
 * Single-property texts that want an answer are registered with UnconfirmedChanges before they are
 * emitted; NoAck texts and whole setups bypass it. UnconfirmedChanges later compares a text's
 * value with the one in force and puts the latter back when a change fails.
 */
#include "settings/setupserializableclass.h"

#include "app/ratelimitedlog.h"
#include "settings/signalemitter.h"
#include "settings/unconfirmedchanges.h"

#include <QMetaProperty>

namespace {
int g_setupObjectsConstructed = 0;
}

SetupSerializableClass::SetupSerializableClass(QObject *parent, const QString &objectName)
    : SerializableClass(parent, objectName)
{
    // Ids follow construction order: the first object gets 3001, the second 3002.
    id = 3001 + g_setupObjectsConstructed++;
    typeHeader = QStringLiteral("Type_Setup");
    fileName = QStringLiteral("JB_") + objectName + QStringLiteral(".txt");
    // The object is still only this class here, so metaObject() does not yet list a derived
    // class's properties; they read as -1 by default.
    initReceivedTimestampHash();
}

SetupSerializableClass::SetupSerializableClass(const SetupSerializableClass &other)
    : SerializableClass(other)
{
}

void SetupSerializableClass::initReceivedTimestampHash()
{
    // Run again at every pairing, which a received text can start.
    if (!qobject_cast<SerializableClass *>(parent()))
        RateLimitedLog::instance()->report(QStringLiteral("initReceivedTimestampHash"), objectName(),
                                           QStringLiteral("SetupSerializableClass::initReceivedTimestampHash()"));
    const QList<SetupSerializableClass *> descendants = findChildren<SetupSerializableClass *>();
    // Only leaves hold stamps. findChildren also returns grandchildren, so a deep leaf is reset
    // more than once, with the same result.
    if (!descendants.isEmpty()) {
        for (SetupSerializableClass *child : descendants)
            child->initReceivedTimestampHash();
        return;
    }
    const QMetaObject *meta = metaObject();
    // Property 0 is QObject's own objectName. Inserting overwrites, so stamps received earlier are
    // forgotten.
    for (int i = 1; i < meta->propertyCount(); ++i)
        m_receivedTimestamps.insert(QString::fromLatin1(meta->property(i).name()), -1);
}

qint64 SetupSerializableClass::receivedTimestamp(const QString &name) const
{
    return m_receivedTimestamps.value(name, -1);
}

void SetupSerializableClass::setReceivedTimestamp(const QString &name, qint64 stamp)
{
    m_receivedTimestamps.insert(name, stamp);
}

bool SetupSerializableClass::deserializeSingleProperty(const QString &text)
{
    bool set = false;
    applySingleProperty(text, set);
    return set;
}

QString SetupSerializableClass::emitted(const QString &text)
{
    emit signalEmitter()->signalEmitString(text);
    return text;
}

QString SetupSerializableClass::sent(const QString &name, const QString &text)
{
    // Must come before the emit: UnconfirmedChanges gives the sequence of an outgoing text to the
    // waiting entry that holds the same text.
    UnconfirmedChanges::instance()->sending(this, name, text);
    return emitted(text);
}

QString SetupSerializableClass::serializeSingleProperty(const QString &name, const QVariant &value)
{
    return sent(name, buildSinglePropertyText(name, value));
}

QString SetupSerializableClass::serializeSingleProperty(const QString &name)
{
    return sent(name, buildSinglePropertyText(name, property(name.toLatin1().constData())));
}

void SetupSerializableClass::valueTaken(const QString &name)
{
    // Reads the property back, so the new value must already be written.
    m_inForce.insert(name, property(name.toLatin1().constData()));
}

void SetupSerializableClass::noteInForce(const QString &name, const QVariant &value) const
{
    const QVariant current = property(name.toLatin1().constData());
    // Stored in the property's own type: "12" for an int setting is kept as 12. An unknown
    // property or a failed conversion leaves the old entry.
    QVariant typed(value);
    if (current.isValid() && typed.convert(current.userType()))
        m_inForce.insert(name, typed);
}

bool SetupSerializableClass::holdsInForce(const QString &name, const QString &valueText) const
{
    const auto found = m_inForce.constFind(name);
    if (found == m_inForce.constEnd())
        return false;
    // Compared as typed values, not as text: for an int in force of 7, "07" matches.
    QVariant typed(valueText);
    return typed.convert(found->userType()) && typed == *found;
}

bool SetupSerializableClass::putBackInForce(const QString &name)
{
    const auto found = m_inForce.constFind(name);
    if (found == m_inForce.constEnd())
        return false;
    const QByteArray key = name.toLatin1();
    if (property(key.constData()) == *found)
        return false;
    return setProperty(key.constData(), *found);
}

QString SetupSerializableClass::serializeAndSend(const QStringList &destinationSfis)
{
    const QString text = serialize();
    emit signalEmitter()->signalSerializedSetupAndDestinationSfis(text, destinationSfis);
    return text;
}

QString SetupSerializableClass::serializeSinglePropertyNoAck(const QString &name, const QVariant &value)
{
    QString text = buildSinglePropertyText(name, value);
    // Marks the first field: "A,b=1" becomes "ANoAck,b=1". It skips sent(), since an entry for it
    // would wait for an answer.
    text.insert(text.indexOf(QLatin1Char(',')), QLatin1String("NoAck"));
    return emitted(text);
}

QString SetupSerializableClass::serializeSinglePropertyNoAck(const QString &name)
{
    return serializeSinglePropertyNoAck(name, property(name.toLatin1().constData()));
}
