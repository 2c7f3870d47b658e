/*
 * Matches a field's text against the shared anchored pattern until the field is given another
 * pattern; from then on m_shared stays false and the base class does the matching.
 */
#include "nmea/nmeapatternvalidator.h"

NmeaPatternValidator::NmeaPatternValidator(const QRegularExpression &pattern,
                                           const QRegularExpression &anchored, QObject *parent)
    : QRegularExpressionValidator(pattern, parent),
      m_anchored(anchored),
      m_emptyPattern(pattern.pattern().isEmpty())
{
    // A pattern set later is matched by the base class.
    connect(this, &QRegularExpressionValidator::regularExpressionChanged, this, [this] { m_shared = false; });
}

QValidator::State NmeaPatternValidator::validate(QString &input, int &pos) const
{
    if (!m_shared)
        return QRegularExpressionValidator::validate(input, pos);
    if (m_emptyPattern)
        return Acceptable;
    // A complete match wins over a partial one; text that could still grow into a match, such as
    // "C" for "C[0-9]", is Intermediate.
    const QRegularExpressionMatch match =
        m_anchored.match(input, 0, QRegularExpression::PartialPreferCompleteMatch);
    if (match.hasMatch())
        return Acceptable;
    if (input.isEmpty() || match.hasPartialMatch())
        return Intermediate;
    pos = input.size();
    return Invalid;
}
