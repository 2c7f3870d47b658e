/*
 * Answers cheaply whether a field text fits an integer range, a real range or a set of single
 * characters, and hands every doubtful form to the full validator. The factories fix the kind and
 * limits, and check() then reads the text. An Accepted or Refused must therefore agree with what
 * the validator would say; when unsure, the answer has to be AskValidator.
 */
#include "nmea/nmeafieldcheck.h"

#include <QLocale>

#include <limits>

namespace {

// Longer real texts go to the validator, so no text here can overflow or
// underflow a double, nor reach the validator's 1000 decimals.
const int MaxRealLength = 30;

// ASCII only, unlike QChar::isDigit, because check() computes digit values by subtracting '0'.
bool isDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

bool isLetterOrDigit(QChar c)
{
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}

// The number a string converts to, as QString::toDouble reads it.
const QLocale &plainNumbers()
{
    static const QLocale locale = [] {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        return c;
    }();
    return locale;
}

} // namespace

NmeaFieldCheck NmeaFieldCheck::intRange(int bottom, int top)
{
    NmeaFieldCheck check;
    check.m_kind = IntRange;
    check.m_intBottom = bottom;
    check.m_intTop = top;
    return check;
}

NmeaFieldCheck NmeaFieldCheck::realRange(double bottom, double top)
{
    NmeaFieldCheck check;
    check.m_kind = RealRange;
    check.m_realBottom = bottom;
    check.m_realTop = top;
    return check;
}

// Understands one letter or digit, or a bracketed list of them, with or without "{1,1}":
// "[AV]{1,1}" yields the set "AV". Ranges such as "[A-Z]" and negations such as "[^A]" contain
// other characters and get a default check.
NmeaFieldCheck NmeaFieldCheck::pattern(const QString &pattern)
{
    QStringView rest(pattern);
    if (rest.endsWith(QLatin1String("{1,1}")))
        rest.chop(5);
    QStringView characters;
    if (rest.size() == 1)
        characters = rest;
    else if (rest.size() > 2 && rest.front() == QLatin1Char('[') && rest.back() == QLatin1Char(']'))
        characters = rest.mid(1, rest.size() - 2);
    if (characters.isEmpty())
        return NmeaFieldCheck();
    for (const QChar c : characters) {
        if (!isLetterOrDigit(c))
            return NmeaFieldCheck();
    }
    NmeaFieldCheck check;
    check.m_kind = CharacterSet;
    // Copied, because the view points into the caller's string.
    check.m_characters = characters.toString();
    return check;
}

NmeaFieldCheck::Answer NmeaFieldCheck::check(QStringView text) const
{
    switch (m_kind) {
    case None:
        return AskValidator;
    case CharacterSet:
        // The size test comes first, since an empty text has no front character. For the set "AV",
        // "A" is accepted; "", "a" and "AV" are refused.
        return text.size() == 1 && m_characters.contains(text.front()) ? Accepted : Refused;
    case IntRange:
    case RealRange:
        break;
    }

    const int size = int(text.size());
    int at = 0;
    const bool minus = size > 0 && text.front() == QLatin1Char('-');
    const bool plus = size > 0 && text.front() == QLatin1Char('+');
    if (minus || plus)
        ++at;
    const int digitsFrom = at;
    // Magnitudes past the int range are outside every range of an int check.
    const qint64 beyondInt = qint64(std::numeric_limits<int>::max()) + 2;
    qint64 magnitude = 0;
    while (at < size && isDigit(text[at])) {
        // Stops growing at 2147483649 or above, so long digit runs cannot overflow, while
        // 2147483648, needed for the lowest int, stays exact.
        if (magnitude < beyondInt)
            magnitude = magnitude * 10 + (text[at].unicode() - '0');
        ++at;
    }
    // Catches "", "-" and ".5".
    if (at == digitsFrom)
        return AskValidator;

    if (m_kind == IntRange) {
        if (at != size)
            return AskValidator;
        // Both validators refuse a sign that the range cannot take, even on zero.
        if ((minus && m_intBottom >= 0) || (plus && m_intTop < 0))
            return Refused;
        const qint64 value = minus ? -magnitude : magnitude;
        return value >= m_intBottom && value <= m_intTop ? Accepted : Refused;
    }

    if (at < size) {
        if (text[at] != QLatin1Char('.'))
            return AskValidator;
        const int decimalsFrom = ++at;
        while (at < size && isDigit(text[at]))
            ++at;
        // "5." and "1.5e3" are left to the validator.
        if (at == decimalsFrom || at != size)
            return AskValidator;
    }
    if (size > MaxRealLength)
        return AskValidator;
    // With a range from 0 to 360, "-0.0" is refused although its value lies inside.
    if ((minus && m_realBottom >= 0) || (plus && m_realTop < 0))
        return Refused;
    bool ok = false;
    const double value = plainNumbers().toDouble(text, &ok);
    if (!ok)
        return AskValidator;
    return value >= m_realBottom && value <= m_realTop ? Accepted : Refused;
}
