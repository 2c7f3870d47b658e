/*
 * Holds one whole-number field and moves it between text and an int. Received text goes through
 * the length and validator checks of the base class and then the parse, and is stored only if both
 * succeed. Sending reverses this, with zero padding when a fixed length is set.
 */
#include "settings/validatedintproperty.h"

#include <QDebug>
#include <QIntValidator>
#include <QLocale>

ValidatedIntProperty::ValidatedIntProperty(QObject *parent, QValidator *validator,
                                           int fixedLength, int maxFieldLength, bool canBeNull,
                                           int validityLimit)
    : ValidatedProperty(parent, validator, fixedLength, maxFieldLength, canBeNull, validityLimit)
{
}

void ValidatedIntProperty::copyFrom(ValidatedProperty *other)
{
    auto *source = qobject_cast<ValidatedIntProperty *>(other);
    if (!source) {
        qDebug() << "ValidatedIntProperty::copyFrom: source is not an integer field, ignored";
        return;
    }
    ValidatedProperty::copyFrom(source);
    m_value = source->m_value;
    // Asking for the own validator creates a private one where only a prototype exists, so
    // setRange does not alter the validator shared with other fields.
    auto *own = qobject_cast<QIntValidator *>(validator());
    auto *theirs = qobject_cast<const QIntValidator *>(source->checkingValidator());
    if (own && theirs)
        own->setRange(theirs->bottom(), theirs->top());
    emit valueChanged();
}

void ValidatedIntProperty::copyValueFrom(ValidatedProperty *other)
{
    auto *source = qobject_cast<ValidatedIntProperty *>(other);
    if (!source) {
        qDebug() << "ValidatedIntProperty::copyValueFrom: source is not an integer field, ignored";
        return;
    }
    // The old number is kept when the source is invalid; only the flags follow it.
    if (source->isValid())
        m_value = source->m_value;
    setNotNull(source->isNotNull());
    setValid(source->isValid());
}

QVariant ValidatedIntProperty::toVariant()
{
    return QVariant(toString());
}

int ValidatedIntProperty::setFromVariant(const QVariant &value)
{
    return setValueFromString(value.toString());
}

QString ValidatedIntProperty::toString()
{
    if (!isValid())
        return textWhenInvalid();
    if (fixedLength() == 0)
        return QString::number(m_value);
    // Widened so that the magnitude of the smallest int is representable.
    const qint64 wide = m_value;
    // With a fixed length of 3, -7 is padded to 007 and sent as -007. Nothing is cut, so 1234 goes
    // out in full.
    const QString digits = QString::number(wide < 0 ? -wide : wide)
                               .rightJustified(fixedLength(), QLatin1Char('0'));
    return wide < 0 ? QLatin1Char('-') + digits : digits;
}

int ValidatedIntProperty::setValueFromString(const QString &text)
{
    return setValueFromText(text);
}

int ValidatedIntProperty::setValueFromText(QStringView text)
{
    if (text.isEmpty())
        return emptyTextResult();
    const int checked = checkText(text);
    if (checked != Accepted)
        return checked;
    bool ok = false;
    // Fails also on a number beyond the int range, such as 3000000000, and on group separators,
    // which this locale rejects.
    const int value = plainNumbers().toInt(text, &ok);
    // A garbled number must not become a valid 0.
    if (!ok)
        return InvalidValue;
    // Must precede setValid, which emits valueChanged and restarts the ageing counter.
    m_value = value;
    setValid(true);
    return Accepted;
}

void ValidatedIntProperty::setValue(int value)
{
    m_value = value;
    setValid(true);
}
