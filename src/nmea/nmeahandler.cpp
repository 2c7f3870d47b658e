/*
 * Links one sentence type with the data object that holds its field values. On the way in,
 * handleReceivedMessage copies a sentence's valid fields to the data object or, with alert
 * forwarding on, passes the sentence on by signal. On the way out, getSentencesToSend fills the
 * handler's own message from the output data object, or from the stored sentence in pass-through
 * mode, and returns its text. The send methods pick the ports by the shared port setup and the
 * extra ports, and emit through one SignalEmitter that all handlers share.
 */
#include "nmea/nmeahandler.h"

#include "app/ratelimitedlog.h"
#include "app/systeminformation.h"
#include "instrument/tmpportssetupadapter.h"
#include "net450/receivedtext.h"
#include "nmea/nmeaframing.h"
#include "nmea/nmeamessage.h"
#include "nmea/port.h"
#include "settings/signalemitter.h"
#include "settings/validatedobject.h"
#include "settings/validatedproperty.h"

#include <QDebug>
#include <QEvent>
#include <QHash>
#include <QPair>
#include <QThread>
#include <QVariant>
#include <QVector>

// Shared by all handlers and not owned here. While it is null, numberOfPorts returns 0 and the
// loops over ports send nothing.
TmpPortsSetupAdapter *NmeaHandler::s_portSentenceSetup = nullptr;

namespace {

const QString proprietaryTalker = QStringLiteral("PVRL");

// The field object a holder keeps under name, or null when it has none there.
ValidatedProperty *holderField(QObject *holder, const char *name)
{
    // A name the holder does not know gives an invalid variant. A property of some other type
    // gives null too, through the failed conversion.
    const QVariant value = holder->property(name);
    if (!value.isValid())
        return nullptr;
    return value.value<ValidatedProperty *>();
}

ValidatedProperty *holderField(QObject *holder, const QString &name)
{
    return holderField(holder, name.toLatin1().constData());
}

// The field objects a holder keeps as dynamic properties, as holderField
// finds them. Finding one by name costs a scan of the holder's names and a
// copy of the name; received sentences are copied field by field many times a
// second. Any change of a dynamic property, a field written over or a name
// added or removed, empties the cache, so it always answers as holderField.
class HolderFieldCache : public QObject
{
public:
    // Finds or creates the holder's cache. Null tells the caller to look the fields up itself.
    static HolderFieldCache *of(QObject *holder)
    {
        // The holder's own thread only: its events reach no filter elsewhere.
        if (holder->thread() != QThread::currentThread())
            return nullptr;
        // A reference to the hash slot, null for a new holder, so the assignment below stores the
        // new cache. The constructor leaves the hash alone, which keeps the reference valid.
        HolderFieldCache *&cache = caches()[holder];
        if (!cache)
            cache = new HolderFieldCache(holder);
        // A holder moved to another thread since: its filter no longer hears it.
        return cache->thread() == holder->thread() ? cache : nullptr;
    }

    // Where field i of a table goes: the holder's field under the prefixed
    // name, else under the plain one. Kept per list of prefixed names, so a
    // copy finds each target without hashing its names.
    ValidatedProperty *target(const QVector<QByteArray> &prefixed, const NmeaFieldTable *table, int i)
    {
        // Keyed by the address of the name list, not by its contents, so a list must stay in place
        // while the cache lives. prefixedNames gives out lists that it keeps in a static hash.
        QVector<Target> &row = m_targets[&prefixed];
        if (row.size() != prefixed.size())
            row = QVector<Target>(prefixed.size());
        // known separates a target looked up and found missing, which is kept as null, from one
        // not looked up yet.
        if (row.at(i).known)
            return row.at(i).field;
        ValidatedProperty *found = field(prefixed.at(i));
        // A declared property can change without the event that empties this cache, so a result
        // that involved one is not kept. That holds even when the prefixed name is declared but
        // null and the plain name supplied the field.
        bool declared = isDeclared(prefixed.at(i));
        if (!found) {
            found = field(table->nameAt(i));
            declared = declared || isDeclared(table->nameAt(i));
        }
        // The lookups may have emptied the cache; the row is looked up anew.
        if (!declared) {
            // If the cache was emptied meanwhile, this is a new row of size 0, the sizes differ
            // and nothing is stored.
            QVector<Target> &kept = m_targets[&prefixed];
            if (kept.size() == prefixed.size())
                kept[i] = {true, found};
        }
        return found;
    }

    ValidatedProperty *field(const QByteArray &name)
    {
        // A dynamic name that the holder lacks is kept as a null field. Adding the property later
        // raises the change event, which drops that entry.
        auto found = m_fields.constFind(name);
        if (found == m_fields.constEnd()) {
            Entry entry;
            entry.declared = m_holder->metaObject()->indexOfProperty(name.constData()) >= 0;
            if (!entry.declared)
                entry.field = holderField(m_holder, name.constData());
            found = m_fields.insert(name, entry);
        }
        // Properties the class declares are read each time, as they always were.
        return found->declared ? holderField(m_holder, name.constData()) : found->field;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt delivers this event within setProperty itself, so the cache is already empty when
        // setProperty returns to its caller.
        if (watched == m_holder && event->type() == QEvent::DynamicPropertyChange) {
            m_fields.clear();
            m_targets.clear();
        }
        // False lets the event go on to the holder.
        return false;
    }

private:
    explicit HolderFieldCache(QObject *holder) : m_holder(holder)
    {
        holder->installEventFilter(this);
        // The entry must go with the holder, or a new object at the same address would find the
        // old cache. deleteLater is used because the cache is still the context of the running
        // slot.
        connect(holder, &QObject::destroyed, this, [this] {
            caches().remove(m_holder);
            deleteLater();
        });
    }

    static QHash<QObject *, HolderFieldCache *> &caches()
    {
        static QHash<QObject *, HolderFieldCache *> all;
        return all;
    }

    struct Entry
    {
        // True for a property of the holder's class; field then stays null, as the value is read
        // from the holder at each call.
        bool declared = false;
        ValidatedProperty *field = nullptr;
    };
    struct Target
    {
        bool known = false;
        ValidatedProperty *field = nullptr;
    };

    bool isDeclared(const QByteArray &name) const
    {
        // A name no longer in the cache counts as declared, so target does not keep a result when
        // the cache was emptied during its lookups.
        const auto found = m_fields.constFind(name);
        return found == m_fields.constEnd() || found->declared;
    }

    QObject *m_holder;
    QHash<QByteArray, Entry> m_fields;
    QHash<const QVector<QByteArray> *, QVector<Target>> m_targets;
};


// The names formatter "_" field of a table's fields, built once: received
// sentences are copied field by field, each looked up by these names.
const QVector<QByteArray> &prefixedNames(const QString &formatter, const NmeaFieldTable *table)
{
    static QHash<QPair<const NmeaFieldTable *, QString>, QVector<QByteArray>> names;
    // The key holds the table's address, so a table must not be destroyed and its address reused
    // by another. For formatter "GGA" and a field "time" the name built is "GGA_time".
    const QPair<const NmeaFieldTable *, QString> key(table, formatter);
    auto found = names.constFind(key);
    if (found == names.constEnd()) {
        QVector<QByteArray> built;
        built.reserve(table->size());
        for (int i = 0; i < table->size(); ++i)
            built.append(formatter.toLatin1() + '_' + table->nameAt(i));
        found = names.insert(key, built);
    }
    return *found;
}

// The prefixed name first, so one holder can serve several sentences that
// share a field name.
ValidatedProperty *holderFieldByEitherName(QObject *holder, const QString &prefixed, const QString &plain)
{
    ValidatedProperty *field = holderField(holder, prefixed);
    return field ? field : holderField(holder, plain);
}

} // namespace

NmeaHandler::NmeaHandler(QObject *dataObject, const QString &formatter, bool periodicOutput,
                         QObject *parent, bool proprietary, bool noTalker)
    : QObject(parent),
      m_dataObject(dataObject),
      m_outputDataObject(dataObject),
      m_formatter(formatter),
      m_noTalker(noTalker),
      m_periodicOutput(periodicOutput),
      m_proprietary(proprietary)
{
    // Proprietary wins over noTalker. The talker has to be settled before the message is created,
    // because createMessage is given it.
    if (m_proprietary)
        m_talker = proprietaryTalker;
    else if (!m_noTalker)
        m_talker = SystemInformation::getInstance()->talker;
    // May be null: receiving works without it, and getSentencesToSend then returns an empty list.
    m_message = NmeaMessage::createMessage(m_talker, m_formatter);
    if (!m_message)
        qDebug().noquote() << QStringLiteral("NmeaHandler: no sentence class for ") + m_talker + m_formatter
                                  + QStringLiteral("; the handler can receive but produces no sentences");
}

NmeaHandler::~NmeaHandler()
{
    delete m_message;
}

void NmeaHandler::setPassThrough()
{
    m_passThrough = true;
}

// Does nothing outside pass-through mode. A new sentence also restarts the validity count, so it
// lasts a full period however old the one before it was.
void NmeaHandler::keepReceivedSentence(NmeaMessage *received)
{
    if (!m_passThrough)
        return;
    m_storedSentence = received->getSentence();
    m_validityCounter = 0;
}

void NmeaHandler::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    // Without alert forwarding the fields go to the data object and nothing is sent on. With it,
    // the data object is left alone.
    if (!m_alertForwarding) {
        copyMessageToData(received);
        return;
    }
    // Stored before any signal goes out, so that a receiver asking at once for the sentence to
    // send gets this one.
    keepReceivedSentence(received);
    const QString formatter = received->getFormatter();
    const bool isAcn = formatter == QLatin1String("ACN");
    // For other formatters the signal names just the type, port and talker; the received text
    // itself is not in it.
    if (!isAcn && formatter != QLatin1String("ACK")) {
        sendMessageOfTypeOverEnabledPorts();
        return;
    }
    const QString cluster = received->getSourceCluster();
    // An ACN goes on when its source cluster is empty or "Nav" and is dropped otherwise. An ACK is
    // not checked for its cluster.
    if (isAcn && !cluster.isEmpty() && cluster != QLatin1String("Nav"))
        return;
    const QString port = received->getPort();
    // The first two serial ports are named as the source by port name; any other port, Serial_3
    // included, by the sender's SFI.
    const QString source = port == QLatin1String("Serial_1") || port == QLatin1String("Serial_2")
        ? port
        : received->getSourceSfi();
    emit forwardMessage(received->getCompleteSentence(), source);
}

void NmeaHandler::copyMessageToData(NmeaMessage *received)
{
    if (!received)
        return;
    // Comes before the data object test, so a pass-through handler needs no data object.
    keepReceivedSentence(received);
    if (!m_dataObject)
        return;
    // Two kinds of target: a ValidatedObject takes plain values through its properties, any other
    // object holds ValidatedProperty objects that are copied into.
    auto *settings = qobject_cast<ValidatedObject *>(m_dataObject);
    const NmeaFieldTable *table = received->fieldTable();
    HolderFieldCache *cache = settings ? nullptr : HolderFieldCache::of(m_dataObject);
    const QVector<QByteArray> *names = nullptr;
    for (int i = 0; i < received->fieldCount(); ++i) {
        ValidatedProperty *field = received->field(i);
        // An empty or refused field is skipped, so the target keeps its earlier value and
        // validity.
        if (!field || !field->isValid())
            continue;
        if (settings) {
            const QString prefix = m_formatter + QLatin1Char('_');
            const QString plain = QString::fromLatin1(received->fieldName(i));
            const QString prefixed = prefix + plain;
            // A name the object does not declare becomes a dynamic property.
            const QString target = settings->isPropertyValid(prefixed) ? prefixed : plain;
            settings->setPropertyValid(target, true);
            settings->setProperty(target.toLatin1().constData(), field->toVariant());
            continue;
        }
        // Fetched at the first valid field and reused for the rest of the sentence.
        if (!names)
            names = &prefixedNames(m_formatter, table);
        ValidatedProperty *target = nullptr;
        if (cache) {
            target = cache->target(*names, table, i);
        } else {
            // The same order as the cache uses, prefixed name first, for a holder that has no
            // usable cache.
            target = holderField(m_dataObject, names->at(i).constData());
            if (!target)
                target = holderField(m_dataObject, table->nameAt(i).constData());
        }
        if (target)
            target->copyValueFrom(field);
    }
}

// The reverse of copyMessageToData, with the same two kinds of object and the same preference for
// the prefixed name.
void NmeaHandler::copyDataToMessage(NmeaMessage *message)
{
    if (!message || !m_outputDataObject)
        return;
    const QString prefix = m_formatter + QLatin1Char('_');
    auto *settings = qobject_cast<ValidatedObject *>(m_outputDataObject);
    for (int i = 0; i < message->fieldCount(); ++i) {
        ValidatedProperty *field = message->field(i);
        if (!field)
            continue;
        const QString plain = QString::fromLatin1(message->fieldName(i));
        const QString prefixed = prefix + plain;
        if (settings) {
            QString source;
            if (settings->isPropertyValid(prefixed))
                source = prefixed;
            else if (settings->isPropertyValid(plain))
                source = plain;
            if (source.isEmpty()) {
                // The handler's message is reused from one sending to the next, so without this
                // the field would go out with its previous value.
                field->setValid(false);
                continue;
            }
            const QVariant value = settings->property(source.toLatin1().constData());
            // A value the field refuses must not go out as valid with the old one.
            if (field->setFromVariant(value) == ValidatedProperty::Accepted) {
                field->setValid(true);
            } else {
                // Settings values come from other units too, as often as they send them.
                RateLimitedLog::instance()->report(
                    QStringLiteral("Outgoing field refuses a value"), m_formatter + QLatin1Char(' ') + plain,
                    QStringLiteral("NmeaHandler: ") + m_formatter + QStringLiteral(" field ") + plain
                        + QStringLiteral(" refuses the value \"") + ReceivedText::excerpt(value.toString())
                        + QStringLiteral("\" of ") + source + QStringLiteral("; sent empty"));
                field->setValid(false);
            }
            continue;
        }
        // When the holder has neither name, the field keeps what it already holds.
        ValidatedProperty *source = holderFieldByEitherName(m_outputDataObject, prefixed, plain);
        if (source)
            field->copyValueFrom(source);
    }
}

void NmeaHandler::prepareOutgoingMessage(NmeaMessage *message)
{
    if (!message)
        return;
    // In pass-through mode the data object is not read. Once validityTimerTimeout has cleared the
    // stored sentence, an empty text is set here.
    if (m_passThrough)
        message->setFieldsText(m_storedSentence);
    else
        copyDataToMessage(message);
}

QStringList NmeaHandler::getSentencesToSend()
{
    if (!m_message) {
        qDebug().noquote() << QStringLiteral("NmeaHandler: ") + m_talker + m_formatter
                                  + QStringLiteral(" has no sentence object; nothing to send");
        return {};
    }
    prepareOutgoingMessage(m_message);
    // The text is made anew at each call from the values held at that moment.
    return {m_message->getCompleteSentence()};
}

QStringList NmeaHandler::getGroupSentences()
{
    qDebug() << "Should not be called on non multi-sentence handler!!!";
    // Falls back to the handler's single sentence, so a caller still gets a usable list.
    return getSentencesToSend();
}

int NmeaHandler::numberOfPorts() const
{
    if (!s_portSentenceSetup) {
        qDebug().noquote() << QStringLiteral("NmeaHandler: no port sentence setup yet; ") + m_formatter
                                  + QStringLiteral(" not sent");
        // Zero makes the callers' port loops do nothing, so they need no null test of their own.
        return 0;
    }
    return s_portSentenceSetup->getNumberOfPorts();
}

bool NmeaHandler::isEnabledOnPort(int port) const
{
    // An extra output port sends even where the setup has the formatter switched off, and also
    // while there is no setup.
    if (s_portSentenceSetup && s_portSentenceSetup->isMessageEnabledOnPort(m_formatter, port))
        return true;
    return m_extraOutputPorts.contains(port);
}

// Emits no sentence text, unlike the methods for prepared sentences below; the receiver has to
// obtain the sentence itself.
void NmeaHandler::sendMessageOfTypeOverEnabledPorts()
{
    const int ports = numberOfPorts();
    for (int port = 0; port < ports; ++port) {
        if (isEnabledOnPort(port))
            emit getSignalEmitter()->signalNmeaMessageTypeAndPortAndId(m_formatter, static_cast<Port>(port), m_talker);
    }
}

// The text goes out as given: neither the data object nor the stored sentence is used, and no
// checksum is added.
void NmeaHandler::sendPreparedMessageOverEnabledPorts(const QString &completeSentence)
{
    const int ports = numberOfPorts();
    for (int port = 0; port < ports; ++port) {
        if (isEnabledOnPort(port))
            emit getSignalEmitter()->signalTypeAndCompleteNmeaMessageAndPort(m_formatter, completeSentence,
                                                                             static_cast<Port>(port), false);
    }
}

// Emits one signal per enabled port with the whole list, so the sentences of a group stay together
// and in order.
void NmeaHandler::sendPreparedMessageListWithCustomDestinationSfi(const QList<QString> &completeSentences)
{
    const int ports = numberOfPorts();
    for (int port = 0; port < ports; ++port) {
        if (isEnabledOnPort(port))
            emit getSignalEmitter()->signalTypeAndCompleteNmeaMessageListWithCustomDestinationSFI(
                m_formatter, completeSentences, static_cast<Port>(port), QString(), QString());
    }
}

void NmeaHandler::sendPreparedMessageToConnectedDevices(const QString &completeSentence)
{
    // Goes to UDP without asking the port setup or the extra ports; the last argument is true here
    // and false in sendPreparedMessageOverEnabledPorts.
    emit getSignalEmitter()->signalTypeAndCompleteNmeaMessageAndPort(m_formatter, completeSentence, UDP, true);
}

void NmeaHandler::sendAlertMessageContents(QList<QString> messages_contents, QString alert_sfi)
{
    QList<QString> sentences;
    sentences.reserve(messages_contents.size());
    for (const QString &contents : qAsConst(messages_contents)) {
        // The contents follow the formatter directly, so they must bring their own leading comma.
        // The checksum covers this body, without "$" and "*".
        const QString body = m_talker + m_formatter + contents;
        sentences.append(QLatin1Char('$') + body + QLatin1Char('*') + calculateNmeaChecksum(body)
                         + QLatin1String("\r\n"));
    }
    // Without a setup the count is 0, which is what keeps the unguarded pointer in the loop from
    // being used while null. Extra output ports play no part here.
    const int ports = numberOfPorts();
    for (int port = 0; port < ports; ++port) {
        // Alert sentences follow the port's alarm switch, not the formatter's.
        if (s_portSentenceSetup->isMessageEnabledOnPort(QStringLiteral("Alarm"), port))
            emit getSignalEmitter()->signalTypeAndCompleteAlertMessageListWithCustomDestinationSFI(
                m_formatter, sentences, static_cast<Port>(port), QString(), alert_sfi);
    }
}

void NmeaHandler::validityTimerTimeout()
{
    // One call is one step of age. With a limit of 3, the third call without a newly kept sentence
    // clears the text, so stale data is not repeated.
    ++m_validityCounter;
    if (m_validityCounter >= m_validityLimit)
        m_storedSentence.clear();
}

void NmeaHandler::addExtraOutputPort(int port)
{
    // Keeps the list free of duplicates, so the single removal in removeExtraOutputPort is enough
    // to switch a port off.
    if (!m_extraOutputPorts.contains(port))
        m_extraOutputPorts.append(port);
}

void NmeaHandler::removeExtraOutputPort(int port)
{
    m_extraOutputPorts.removeOne(port);
}

void NmeaHandler::setExtraOutputPorts(const QList<int> &ports)
{
    // Replaces the old list. Adding through addExtraOutputPort drops repeats: 1, 1, 2 gives 1, 2.
    m_extraOutputPorts.clear();
    for (int port : ports)
        addExtraOutputPort(port);
}

SignalEmitter *NmeaHandler::getSignalEmitter()
{
    // Never deleted: handlers and the wiring may use it until the process ends.
    static SignalEmitter *const hub = new SignalEmitter();
    return hub;
}

void NmeaHandler::setPortSentenceSetup(TmpPortsSetupAdapter *setup)
{
    // Keeps the bare pointer, so the setup must outlive its use by the handlers or be replaced
    // with null first. It takes effect for existing handlers at once.
    s_portSentenceSetup = setup;
}

TmpPortsSetupAdapter *NmeaHandler::getPortSentenceSetup()
{
    return s_portSentenceSetup;
}

namespace {
// Creates the hub during static initialisation, before main runs.
[[maybe_unused]] SignalEmitter *const g_sentenceHub = NmeaHandler::getSignalEmitter();
} // namespace
