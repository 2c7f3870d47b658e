/*
 * Turns the comma-separated field text of a sentence into typed field objects and back, driven by
 * a field table. initializeFields has to run before parsing, since it creates the fields and sets
 * the table that naming, reset and event() rely on. Parsing fills the fields in table order and
 * also keeps the raw text, which serialize prefers to the field values until resetToConstruction
 * clears it. Two creator tables, standard and proprietary, let createMessage make a sentence
 * object from talker and formatter.
 */
#include "nmea/nmeamessage.h"

#include "app/ratelimitedlog.h"
#include "nmea/nmeaframing.h"
#include "settings/validatedproperty.h"

#include <QDebug>
#include <QDynamicPropertyChangeEvent>
#include <QVariant>

#include <algorithm>

NmeaMessage::NmeaMessage(const QString &talker, const QString &formatter, QObject *parent)
    : QObject(parent), m_talker(talker), m_formatter(formatter)
{
}

QVector<ValidatedProperty *> NmeaMessage::initializeProperties(QObject *object, const NmeaFieldTable &table)
{
    return table.createFields(object);
}

QValidator *NmeaMessage::createValidator(const QString &type, const QString &validatorText)
{
    return NmeaFieldSchema::createValidator(type, validatorText);
}

void NmeaMessage::initializeFields(const NmeaFieldTable &table)
{
    // The table is set afterwards, so event() does not look up each new field.
    m_fields = table.createFields(this);
    // Both lists share one buffer until event() replaces an element and so detaches m_fields;
    // resetToConstruction relies on this.
    m_builtFields = m_fields;
    m_table = &table;
}

void NmeaMessage::resetToConstruction()
{
    if (m_table) {
        // Equal data pointers mean that no field object was swapped since construction, so the
        // comparison of single fields can be skipped.
        if (m_fields.constData() != m_builtFields.constData()) {
            for (int i = 0; i < m_builtFields.size(); ++i) {
                if (m_fields.at(i) != m_builtFields.at(i))
                    setProperty(m_table->nameAt(i).constData(), QVariant::fromValue(m_builtFields.at(i)));
            }
            // Shares the buffer again, so the next reset can take the short path.
            m_fields = m_builtFields;
        }
        for (int i = 0; i < m_fields.size(); ++i)
            m_table->at(i).resetField(m_fields.at(i));
    }
    // Null is the reset state, so a text that is empty but not null is replaced as well.
    for (QString *text : {&m_port, &m_sourceSfi, &m_destinationCluster, &m_sourceCluster}) {
        if (!text->isNull())
            *text = QString();
    }
    if (!m_fieldsText.isNull())
        m_fieldsText = QString();
    resetOwnValues();
}

QString NmeaMessage::senderName() const
{
    return !m_sourceSfi.isEmpty() ? m_sourceSfi : m_port;
}

bool NmeaMessage::logReceived(const QString &kind, const QString &line) const
{
    return RateLimitedLog::instance()->report(kind, senderName(), line);
}

void NmeaMessage::logFieldError(const char *what, int index) const
{
    // The fields come from a sender: its lines are limited per sentence and sender.
    const QString line = QLatin1String(what) + QStringLiteral(" \"") + QString::fromLatin1(fieldName(index))
        + QLatin1Char('"');
    // The kind is formatter plus error text, such as "DPT invalid value", without the field name,
    // so errors in different fields of one sentence type count as the same kind.
    if (logReceived(m_formatter + QLatin1Char(' ') + QLatin1String(what), line))
        qDebug().noquote() << m_formatter + QStringLiteral("  error in NmeaMessage::deserializeParamaters");
}

// Stops at the first bad field: fields before it already hold new values, later ones keep their
// old ones. Text with too few fields also leaves the rest untouched and still counts as ok;
// surplus fields are ignored.
int NmeaMessage::deserializeParamaters(const QString &fields)
{
    m_fieldsText = fields;
    const int count = m_fields.size();
    const QChar *text = fields.constData();
    const int size = fields.size();
    int from = 0;
    for (int i = 0; i < count; ++i) {
        // Fields are short: a plain scan beats a search call.
        int comma = from;
        while (comma < size && text[comma] != QLatin1Char(','))
            ++comma;
        // For "12.5,,3" the three fields get "12.5", an empty view and "3"; an empty text still
        // hands one empty view to the first field.
        const int parsed = m_fields.at(i)->setValueFromText(QStringView(text + from, comma - from));
        if (parsed == ValidatedProperty::InvalidValue || parsed == ValidatedProperty::WrongLength) {
            logFieldError(parsed == ValidatedProperty::InvalidValue ? "invalid value" : "wrong field length", i);
            return parsed == ValidatedProperty::InvalidValue ? InvalidValueError : FieldLengthError;
        }
        if (comma >= size)
            break;
        from = comma + 1;
    }
    return SentenceOk;
}

int NmeaMessage::deserializeFields(QStringView fields)
{
    // The class parses the copy as it parses any text handed to it.
    const int size = int(fields.size());
    // After a parse m_fieldsText shares this buffer, so it can be overwritten in place only once
    // that copy is dropped, as resetToConstruction does. Otherwise a new string is made and the
    // kept text stays intact.
    if (m_fieldsBuffer.isDetached() && m_fieldsBuffer.capacity() >= size) {
        m_fieldsBuffer.resize(size);
        std::copy(fields.begin(), fields.end(), m_fieldsBuffer.data());
    } else {
        m_fieldsBuffer = fields.toString();
    }
    return deserializeParamaters(m_fieldsBuffer);
}

QString NmeaMessage::serialize()
{
    // Received text goes out as it came in; field values changed after a parse show up only once
    // this text is cleared.
    if (!m_fieldsText.isEmpty())
        return m_fieldsText;
    QString text;
    text.reserve(m_fields.size() * 8);
    for (int i = 0; i < m_fields.size(); ++i) {
        if (i > 0)
            text += QLatin1Char(',');
        text += m_fields.at(i)->toString();
    }
    return text;
}

QString NmeaMessage::getSentence()
{
    return m_fieldsText.isEmpty() ? serialize() : m_fieldsText;
}

QString NmeaMessage::getCompleteSentence()
{
    const QString fields = serialize();
    QString sentence;
    // The 7 covers '$', ',', '*', two checksum digits, CR and LF.
    sentence.reserve(m_talker.size() + m_formatter.size() + fields.size() + 7);
    sentence += QLatin1Char('$');
    sentence += m_talker;
    sentence += m_formatter;
    sentence += QLatin1Char(',');
    sentence += fields;
    // Has to be taken before '*' is appended, and skips '$': for "$GPDPT,1.5" it covers
    // "GPDPT,1.5".
    const QString checksum = calculateNmeaChecksum(QStringView(sentence).mid(1));
    sentence += QLatin1Char('*');
    sentence += checksum;
    sentence += QLatin1String("\r\n");
    return sentence;
}

void NmeaMessage::copyFieldsFrom(NmeaMessage *other)
{
    // The same table means that equal indexes name the same field, which the copy by index below
    // depends on.
    if (!other || other->m_table != m_table) {
        qDebug() << "NmeaMessage::copyFieldsFrom: not a sentence of the same class, nothing copied";
        return;
    }
    const int count = qMin(m_fields.size(), other->m_fields.size());
    // Copies values into this sentence's own field objects; the kept raw text is not touched.
    for (int i = 0; i < count; ++i)
        m_fields.at(i)->copyValueFrom(other->m_fields.at(i));
}

void NmeaMessage::setAllFieldsNotNull(bool notNull)
{
    for (ValidatedProperty *f : qAsConst(m_fields))
        f->setNotNull(notNull);
}

QByteArray NmeaMessage::fieldName(int index) const
{
    return m_table && index >= 0 && index < m_table->size() ? m_table->nameAt(index) : QByteArray();
}

ValidatedProperty *NmeaMessage::field(const QByteArray &name) const
{
    // An index outside the list yields null here, so an unknown name needs no check of its own.
    return m_table ? m_fields.value(m_table->indexOf(name)) : nullptr;
}

// Keeps m_fields in step with the dynamic properties: writing a field object to a property named
// in the table makes it the one that parsing and serializing use.
bool NmeaMessage::event(QEvent *event)
{
    if (event->type() == QEvent::DynamicPropertyChange && m_table) {
        const QByteArray name = static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName();
        const int index = m_table->indexOf(name);
        if (index >= 0 && index < m_fields.size()) {
            ValidatedProperty *current = m_fields.at(index);
            auto *written = property(name.constData()).value<ValidatedProperty *>();
            // The class has to match exactly; even a subclass of the current field's class is
            // refused.
            if (written && written->metaObject() == current->metaObject()) {
                m_fields[index] = written;
            } else if (written != current) {
                qDebug() << "NmeaMessage: field" << name << "of" << m_formatter
                         << "takes only a field object of its own kind; write ignored";
                // This write triggers event() once more, but then the written object is the
                // current one, so the recursion ends there.
                setProperty(name.constData(), QVariant::fromValue(current));
            }
        }
    }
    return QObject::event(event);
}

QHash<QString, MessageCreator> &NmeaMessage::standardMessageCreators()
{
    // Allocated on first call and not deleted, so the table exists for whichever static
    // initialiser asks first.
    static auto *creators = new QHash<QString, MessageCreator>();
    return *creators;
}

QHash<QString, MessageCreator> &NmeaMessage::proprietaryMessageCreators()
{
    static auto *creators = new QHash<QString, MessageCreator>();
    return *creators;
}

MessageCreator NmeaMessage::creatorFor(const QString &talker, const QString &formatter)
{
    const QHash<QString, MessageCreator> &creators =
        talker == QLatin1String("PVRL") ? proprietaryMessageCreators() : standardMessageCreators();
    return creators.value(formatter, nullptr);
}

NmeaMessage *NmeaMessage::createMessage(const QString &talker, const QString &formatter)
{
    const MessageCreator creator = creatorFor(talker, formatter);
    return creator ? creator(talker) : nullptr;
}
