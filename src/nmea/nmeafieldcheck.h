#pragma once

#include <QString>
#include <QStringView>

// The validator check of one field schema for the texts that received
// sentences carry in practice, answered without building Qt's validator
// machinery (which makes and parses a byte-array copy of every text). It
// answers exactly as the schema's validator would, and gives up on anything
// outside the plain forms it knows:
// - int range: [+-] and decimal digits;
// - real range: [+-], digits, and "." with digits, at most 30 characters;
// - pattern: a single letter or digit, or a bracket of them, optionally
//   followed by {1,1} ("[AV]{1,1}", "M{1,1}", "[DKNO]").
class NmeaFieldCheck
{
public:
    enum Answer { Refused, Accepted, AskValidator };

    // A check that always asks the validator.
    NmeaFieldCheck() = default;
    // As QIntValidator (bottom, top).
    static NmeaFieldCheck intRange(int bottom, int top);
    // As QDoubleValidator (bottom, top, 1000 decimals) in standard notation.
    static NmeaFieldCheck realRange(double bottom, double top);
    // As a regular-expression validator of pattern, when the pattern is one of
    // the plain forms; else a check that always asks the validator.
    static NmeaFieldCheck pattern(const QString &pattern);

    // Whether the whole text is Acceptable to the validator, or AskValidator.
    Answer check(QStringView text) const;

    bool decidesAnything() const { return m_kind != None; }

private:
    enum Kind { None, IntRange, RealRange, CharacterSet };

    Kind m_kind = None;
    int m_intBottom = 0;
    int m_intTop = 0;
    double m_realBottom = 0.0;
    double m_realTop = 0.0;
    QString m_characters;
};
