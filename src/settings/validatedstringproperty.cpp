/*
 * Holds one text and gives it out only while it is valid; otherwise toString falls back on the
 * base's text for an invalid field. Incoming text passes the empty check and then checkText before
 * it is stored, and the field is marked valid only after the store. Pieces of longer texts go
 * through setValueFromText, which juggles two buffers, m_value and m_spare, to write into room
 * already allocated.
 */
#include "settings/validatedstringproperty.h"

#include <QDebug>
#include <QRegularExpressionValidator>

#include <algorithm>

ValidatedStringProperty::ValidatedStringProperty(QObject *parent, QValidator *validator,
                                                 int fixedLength, int maxFieldLength,
                                                 bool canBeNull, int validityLimit)
    : ValidatedProperty(parent, validator, fixedLength, maxFieldLength, canBeNull, validityLimit)
{
}

void ValidatedStringProperty::copyFrom(ValidatedProperty *other)
{
    auto *source = qobject_cast<ValidatedStringProperty *>(other);
    if (!source) {
        qDebug() << "ValidatedStringProperty::copyFrom: source is not a text field, ignored";
        return;
    }
    ValidatedProperty::copyFrom(source);
    m_value = source->m_value;
    // validator() gives this field its own validator, building it from the prototype if needed, so
    // the new expression never reaches a shared one. The source is only read, through
    // checkingValidator, which builds nothing.
    auto *own = qobject_cast<QRegularExpressionValidator *>(validator());
    auto *theirs = qobject_cast<const QRegularExpressionValidator *>(source->checkingValidator());
    if (own && theirs)
        own->setRegularExpression(theirs->regularExpression());
    emit valueChanged();
}

void ValidatedStringProperty::copyValueFrom(ValidatedProperty *other)
{
    auto *source = qobject_cast<ValidatedStringProperty *>(other);
    if (!source) {
        qDebug() << "ValidatedStringProperty::copyValueFrom: source is not a text field, ignored";
        return;
    }
    // An invalid source leaves the old text in place, but its flags are still taken over, so
    // toString no longer shows that text.
    if (source->isValid())
        m_value = source->m_value;
    setNotNull(source->isNotNull());
    setValid(source->isValid());
}

QVariant ValidatedStringProperty::toVariant()
{
    return QVariant(toString());
}

int ValidatedStringProperty::setFromVariant(const QVariant &value)
{
    return setValueFromString(value.toString());
}

QString ValidatedStringProperty::toString()
{
    return isValid() ? m_value : textWhenInvalid();
}

int ValidatedStringProperty::setValueFromString(const QString &text)
{
    if (text.isEmpty())
        return emptyTextResult();
    const int checked = checkText(text);
    if (checked != Accepted)
        return checked;
    m_value = text;
    setValid(true);
    return Accepted;
}

int ValidatedStringProperty::setValueFromText(QStringView text)
{
    if (text.isEmpty())
        return emptyTextResult();
    const int checked = checkText(text);
    if (checked != Accepted)
        return checked;
    // A text still shared with a reader can't be overwritten without a new allocation, so the
    // spare takes its place. The shared one waits in m_spare and is usable again once the other
    // holders let go.
    if (!m_value.isDetached() && m_spare.isDetached())
        m_value.swap(m_spare);
    const int size = int(text.size());
    // With room for 10 characters a text of 6 is copied in place; one of 12 gets a new buffer.
    if (m_value.isDetached() && m_value.capacity() >= size) {
        m_value.resize(size);
        std::copy(text.begin(), text.end(), m_value.data());
    } else {
        m_value = text.toString();
    }
    setValid(true);
    return Accepted;
}

void ValidatedStringProperty::clearValue()
{
    // Only room held by this field alone is worth keeping; a shared text is simply let go.
    if (m_value.isDetached())
        m_spare.swap(m_value);
    m_value = QString();
}

// Skips the checks of received text, so even an empty text becomes a valid value.
void ValidatedStringProperty::setValue(const QString &value)
{
    m_value = value;
    setValid(true);
}
