/*
 * Holds one real-number field and moves it between text and a double. Incoming text passes the
 * digit rules, then the length and validator checks of the base class, then the number parse. The
 * value is stored only after all of these agree, so refused text that is not empty leaves the
 * earlier value and flags alone. Outgoing text is formatted from the value while it is valid;
 * otherwise the base class supplies it. Copying has two depths: the value with its rules and
 * limits, or the value and flags alone.
 */
#include "settings/validatedfloatproperty.h"

#include <QDebug>
#include <QDoubleValidator>
#include <QLocale>

#include <cmath>

namespace {

// A plain decimal ("-12.345") read as the C locale reads it, without its
// conversions: with at most 15 significant digits and 22 decimals both the
// digits and the power of ten are exact doubles, so their quotient is the
// correctly rounded value. false for anything else, which the locale reads.
bool readPlainDecimal(QStringView text, double *value)
{
    static const double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const int size = int(text.size());
    int i = 0;
    const bool negative = size > 0 && text[0] == QLatin1Char('-');
    if (negative)
        i = 1;
    qint64 digits = 0;
    int significant = 0;
    int before = 0;
    int decimals = 0;
    bool point = false;
    for (; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            // Leading zeros do not count: 0.00123 has three significant digits but five decimals,
            // and is read as 123 / 100000.
            if (digits != 0 || c != u'0')
                ++significant;
            // Leaving before the digit is added keeps digits below 10 to the 15th, so it neither
            // overflows nor loses exactness as a double.
            if (significant > 15)
                return false;
            digits = digits * 10 + (c - u'0');
            if (point)
                ++decimals;
            else
                ++before;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // Forms such as ".5", "5." and a lone "-" are left to the locale. The limit of 22 is also the
    // last index of the table used next.
    if (before == 0 || (point && decimals == 0) || decimals > 22)
        return false;
    // For "-12.345" digits is 12345 and decimals is 3, giving 12.345 before the sign is put back.
    // The sign is kept apart because an integer 0 could not carry that of "-0.0".
    const double magnitude = double(digits) / powers[decimals];
    *value = negative ? -magnitude : magnitude;
    return true;
}

} // namespace

ValidatedFloatProperty::ValidatedFloatProperty(QObject *parent, QValidator *validator,
                                               int fixedLength, int maxFieldLength,
                                               bool canBeNull, int validityLimit,
                                               int fixedDigitsBeforePoint,
                                               int leastDecimalsReceived, int sendDecimals)
    : ValidatedProperty(parent, validator, fixedLength, maxFieldLength, canBeNull, validityLimit),
      m_fixedDigitsBeforePoint(fixedDigitsBeforePoint),
      m_leastDecimalsReceived(leastDecimalsReceived),
      m_sendDecimals(sendDecimals)
{
}

void ValidatedFloatProperty::copyFrom(ValidatedProperty *other)
{
    auto *source = qobject_cast<ValidatedFloatProperty *>(other);
    if (!source) {
        qDebug() << "ValidatedFloatProperty::copyFrom: source is not a real-number field, ignored";
        return;
    }
    // The base class copies flags and lengths without a signal, so valueChanged is emitted once at
    // the end, when value and rules are all in place.
    ValidatedProperty::copyFrom(source);
    m_value = source->m_value;
    m_fixedDigitsBeforePoint = source->m_fixedDigitsBeforePoint;
    m_leastDecimalsReceived = source->m_leastDecimalsReceived;
    m_sendDecimals = source->m_sendDecimals;
    // validator() builds a private validator from the prototype if there is none yet, so the new
    // limits do not reach the shared one. The source is only read, so its shared validator will
    // do.
    auto *own = qobject_cast<QDoubleValidator *>(validator());
    auto *theirs = qobject_cast<const QDoubleValidator *>(source->checkingValidator());
    if (own && theirs) {
        own->setBottom(theirs->bottom());
        own->setTop(theirs->top());
    }
    emit valueChanged();
}

void ValidatedFloatProperty::copyValueFrom(ValidatedProperty *other)
{
    auto *source = qobject_cast<ValidatedFloatProperty *>(other);
    if (!source) {
        qDebug() << "ValidatedFloatProperty::copyValueFrom: source is not a real-number field, ignored";
        return;
    }
    // An invalid source passes on its flags but not its number; the old number stays here.
    if (source->isValid())
        m_value = source->m_value;
    setNotNull(source->isNotNull());
    // Comes last because it emits valueChanged, and listeners should find the value and the null
    // flag already updated. It also restarts the ageing counter.
    setValid(source->isValid());
}

QVariant ValidatedFloatProperty::toVariant()
{
    return QVariant(toString());
}

int ValidatedFloatProperty::setFromVariant(const QVariant &value)
{
    return setValueFromString(value.toString());
}

QString ValidatedFloatProperty::toString()
{
    if (!isValid())
        return textWhenInvalid();
    // The sign is taken off first so that zeros go between it and the digits: -5.5 with two digits
    // before the point and one decimal becomes -05.5.
    const bool negative = m_value < 0;
    const QString magnitude = QString::number(std::fabs(m_value), 'f', m_sendDecimals);
    if (fixedLength() != 0) {
        // The last argument also cuts longer text at its right end. With a length of 5, 1.5 sent
        // with one decimal becomes 001.5, while 12.3456 sent with three is rounded to 12.346 and
        // cut to 12.34.
        const QString cut = magnitude.rightJustified(fixedLength(), QLatin1Char('0'), true);
        return negative ? QLatin1Char('-') + cut : cut;
    }
    if (m_fixedDigitsBeforePoint != 0) {
        // The extra 1 is the place of the point. Unlike the fixed length, this width only pads, so
        // a longer number goes out whole.
        const QString padded = magnitude.rightJustified(m_fixedDigitsBeforePoint + m_sendDecimals + 1,
                                                        QLatin1Char('0'));
        return negative ? QLatin1Char('-') + padded : padded;
    }
    return QString::number(m_value, 'f', m_sendDecimals);
}

int ValidatedFloatProperty::checkDigits(QStringView text) const
{
    // The digits before the first point and between it and any second one.
    const int sign = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    const int size = int(text.size());
    const int point = int(text.indexOf(QLatin1Char('.')));
    const int before = point < 0 ? size : point;
    // A minus comes on top of the digits: with two digits required, 05.5 and -05.5 pass and 5.5 is
    // refused.
    if (m_fixedDigitsBeforePoint != 0 && before != m_fixedDigitsBeforePoint + sign)
        return WrongLength;
    if (point < 0) {
        if (m_leastDecimalsReceived != 0)
            return WrongLength;
    } else {
        const int nextPoint = int(text.indexOf(QLatin1Char('.'), point + 1));
        const int decimals = (nextPoint < 0 ? size : nextPoint) - point - 1;
        if (decimals < m_leastDecimalsReceived)
            return WrongLength;
    }
    return Accepted;
}

int ValidatedFloatProperty::setValueFromString(const QString &text)
{
    return setValueFromText(text);
}

int ValidatedFloatProperty::setValueFromText(QStringView text)
{
    // Handled before the digit rules, which could otherwise refuse an empty field as WrongLength.
    if (text.isEmpty())
        return emptyTextResult();
    // The digit rules go first, so text that breaks both them and the validator reports
    // WrongLength.
    int checked = checkDigits(text);
    if (checked == Accepted)
        checked = checkText(text);
    if (checked != Accepted)
        return checked;
    double value = 0.0;
    bool ok = readPlainDecimal(text, &value);
    // Reads what the quick path declines, such as an exponent or more than 15 significant digits.
    if (!ok)
        value = plainNumbers().toDouble(text, &ok);
    // A garbled number must not become a valid 0, nor "nan" or "inf" a valid reading.
    if (!ok || !std::isfinite(value))
        return InvalidValue;
    // Stored before setValid, whose signal makes listeners read the new value.
    m_value = value;
    setValid(true);
    return Accepted;
}

// Leaves the null flag as it is, unlike the overload that takes a validity.
void ValidatedFloatProperty::setValue(double value)
{
    m_value = value;
    setValid(true);
}

void ValidatedFloatProperty::setValue(float value, bool valid)
{
    // With valid false the old number stays, both flags are cleared and valueChanged is still
    // emitted through setValid.
    if (valid)
        m_value = value;
    setNotNull(valid);
    setValid(valid);
}
