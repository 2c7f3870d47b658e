/*
 * Turns a field's schema text into settings, a validator description and a shared prototype, and
 * builds field objects from them. parse splits the text and hands the validator part to
 * parseValidator, whose ValidatorSpec buildValidator turns into a Qt validator, at once for
 * createValidator or later through the function that the prototype holds. createField and
 * resetField both end in setDefault, so a reset field gets the same default as a new one. A schema
 * error writes a debug line and throws a const char *, so a catch clause has to name that type.
 */
#include "nmea/nmeafieldschema.h"

#include "nmea/nmeafieldcheck.h"
#include "nmea/nmeapatternvalidator.h"
#include "nmea/nmeavalidatorprototype.h"
#include "settings/validatedfloatproperty.h"
#include "settings/validatedintproperty.h"
#include "settings/validatedstringproperty.h"

#include <QDebug>
#include <QDoubleValidator>
#include <QIntValidator>
#include <QLocale>
#include <QStringList>

#include <cmath>
#include <limits>

namespace {

const char *const FieldErrorLog = "void NmeaMessage::initializeProperties(): classinfo field error: ";
const char *const FieldErrorThrow = "void NmeaMessage::initializeProperties(): classinfo field error!";
const char *const ValueErrorLog = "void NmeaMessage::initializeProperties(): classinfo error: ";
const char *const ValueErrorThrow = "void NmeaMessage::initializeProperties(): classinfo error!";
const char *const RangeErrorThrow = "QValidator *NmeaMessage::createValidator: classinfo error!";
const char *const TypeErrorLog = "QValidator *NmeaMessage::createValidator: classinfo type error: ";
const char *const TypeErrorThrow = "QValidator *NmeaMessage::createValidator: classinfo type error!";

// Fixed to English so that a real number's decimal separator is "." whatever locale the machine
// runs under.
const QLocale &validatorLocale()
{
    static const QLocale locale(QLocale::English, QLocale::AnyCountry);
    return locale;
}

[[noreturn]] void fieldError(const QByteArray &name, const QString &key)
{
    qDebug().noquote() << QLatin1String(FieldErrorLog) + QString::fromLatin1(name) << key;
    throw FieldErrorThrow;
}

// The whole value must be a decimal number that fits an int: "12" and "-1" pass, while an empty
// value, "2x" or an overflow throws.
int schemaInteger(const QByteArray &name, const QString &key, const QString &value)
{
    bool ok = false;
    const int number = value.toInt(&ok, 10);
    if (!ok) {
        qDebug().noquote() << QLatin1String(ValueErrorLog) + QString::fromLatin1(name) << key;
        throw ValueErrorThrow;
    }
    return number;
}

int clampToInt(double value)
{
    // Cuts toward zero, so 30.9 gives 30 and -2.5 gives -2. The limits are compared before the
    // cast, because casting a double outside int's range is undefined.
    const double cut = std::trunc(value);
    if (cut <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (cut >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(cut);
}

} // namespace

NmeaFieldSchema NmeaFieldSchema::parse(const QByteArray &name, const QString &schemaText)
{
    NmeaFieldSchema schema;
    schema.m_name = name;
    schema.m_schemaText = schemaText;
    QString type;
    QString validatorText;

    // Empty parts are kept so that a doubled, leading or trailing space gives an empty token,
    // which has no "=" and ends in fieldError. An empty schema text fails the same way.
    const QStringList tokens = schemaText.split(QLatin1Char(' '), Qt::KeepEmptyParts);
    for (const QString &token : tokens) {
        const QStringList parts = token.split(QLatin1Char('='), Qt::KeepEmptyParts);
        const QString key = parts.first();
        // A token without "=" or an empty one is outside the grammar.
        if (parts.size() < 2)
            fieldError(name, key);
        // A value can hold neither a space nor "=": from "a=b=c" the value taken is "b".
        const QString value = parts.at(1);
        // Keys may come in any order, and a repeated key overwrites the earlier value.
        // canBeNullField is known only with the value false; "canBeNullField=true" falls through
        // to fieldError.
        if (key == QLatin1String("type"))
            type = value;
        else if (key == QLatin1String("fixedLength"))
            schema.m_fixedLength = schemaInteger(name, key, value);
        else if (key == QLatin1String("maxFieldLength"))
            schema.m_maxFieldLength = schemaInteger(name, key, value);
        else if (key == QLatin1String("fixedDigitsBeforePoint"))
            schema.m_fixedDigitsBeforePoint = schemaInteger(name, key, value);
        else if (key == QLatin1String("leastDecimalsReceived"))
            schema.m_leastDecimalsReceived = schemaInteger(name, key, value);
        else if (key == QLatin1String("sendDecimals"))
            schema.m_sendDecimals = schemaInteger(name, key, value);
        else if (key == QLatin1String("validator"))
            validatorText = value;
        else if (key == QLatin1String("validityLimit"))
            schema.m_validityLimit = schemaInteger(name, key, value);
        else if (key == QLatin1String("canBeNullField") && value == QLatin1String("false"))
            schema.m_canBeNull = false;
        else if (key == QLatin1String("defaultValue")) {
            // The default is read as text, real and int at once, because the type may come later
            // in the text. Text that is no number gives 0 without an error. The real value passes
            // through float precision, so "0.1" is kept as about 0.100000001.
            schema.m_hasDefault = true;
            schema.m_defaultText = value;
            schema.m_defaultReal = double(value.toFloat());
            schema.m_defaultInt = value.toInt(nullptr, 10);
        } else
            fieldError(name, key);
    }

    // A missing or unknown type makes a string field here, but parseValidator gets the type text
    // itself and throws if such a field also has a validator text.
    if (type == QLatin1String("float"))
        schema.m_kind = FloatField;
    else if (type == QLatin1String("int"))
        schema.m_kind = IntField;
    else
        schema.m_kind = StringField;
    schema.m_validator = parseValidator(type, validatorText);
    if (schema.m_validator.kind != NoValidator) {
        const ValidatorSpec spec = schema.m_validator;
        NmeaFieldCheck check;
        switch (spec.kind) {
        case NoValidator:
            break;
        case IntRange:
            // The bounds are clamped just as buildValidator clamps them, so the quick check and
            // the real validator work with the same range.
            check = NmeaFieldCheck::intRange(clampToInt(spec.bottom), clampToInt(spec.top));
            break;
        case DoubleRange:
            check = NmeaFieldCheck::realRange(spec.bottom, spec.top);
            break;
        case Pattern:
            check = NmeaFieldCheck::pattern(spec.pattern.pattern());
            break;
        }
        // The function captures its own copy of the spec, not this schema, which is returned by
        // value and may be copied or destroyed. Copies of the schema share the one prototype.
        schema.m_prototype =
            std::make_shared<NmeaValidatorPrototype>([spec] { return buildValidator(spec); }, check);
    }
    return schema;
}

NmeaFieldSchema::ValidatorSpec NmeaFieldSchema::parseValidator(const QString &type,
                                                               const QString &validatorText)
{
    ValidatorSpec spec;
    // No validator text is allowed for any type, even an unknown one, and leaves the kind at
    // NoValidator.
    if (validatorText.isEmpty())
        return spec;
    const bool isFloat = type == QLatin1String("float");
    if (isFloat || type == QLatin1String("int")) {
        const QStringList bounds = validatorText.split(QLatin1Char(';'));
        bool bottomOk = false;
        bool topOk = false;
        // Both flags stay false unless there are exactly two parts, so "5" and "0;30;60" take the
        // same error path as "0;x". "0;30" gives bottom 0 and top 30.
        if (bounds.size() == 2) {
            spec.bottom = bounds.at(0).toDouble(&bottomOk);
            spec.top = bounds.at(1).toDouble(&topOk);
        }
        if (!bottomOk || !topOk) {
            qDebug().noquote() << (isFloat ? QStringLiteral("QValidator *NmeaMessage::createValidator: classinfo error : ")
                                           : QStringLiteral("QValidator *NmeaMessage::createValidator: classinfo error: "))
                                      + validatorText;
            throw RangeErrorThrow;
        }
        spec.kind = isFloat ? DoubleRange : IntRange;
        return spec;
    }
    if (type == QLatin1String("string")) {
        spec.kind = Pattern;
        spec.pattern = QRegularExpression(validatorText);
        // The anchored form matches the whole text only: "[AV]" finds a match inside "xAx", its
        // anchored form does not.
        spec.anchored = QRegularExpression(QRegularExpression::anchoredPattern(validatorText));
        return spec;
    }
    qDebug().noquote() << QLatin1String(TypeErrorLog) + validatorText;
    throw TypeErrorThrow;
}

// The validator is created without a parent, so whoever receives it has to delete it or give it
// one.
QValidator *NmeaFieldSchema::buildValidator(const ValidatorSpec &spec)
{
    QValidator *validator = nullptr;
    switch (spec.kind) {
    case NoValidator:
        return nullptr;
    case IntRange:
        validator = new QIntValidator(clampToInt(spec.bottom), clampToInt(spec.top));
        break;
    case DoubleRange: {
        // With 1000 decimals the count of decimals is in practice no limit. Standard notation is
        // set because the class otherwise also takes exponents such as "1e2".
        auto *real = new QDoubleValidator(spec.bottom, spec.top, 1000);
        real->setNotation(QDoubleValidator::StandardNotation);
        validator = real;
        break;
    }
    case Pattern:
        validator = new NmeaPatternValidator(spec.pattern, spec.anchored);
        break;
    }
    // A new validator starts with the application's default locale, under which "1.5" could be
    // refused where the decimal separator is a comma.
    validator->setLocale(validatorLocale());
    return validator;
}

QValidator *NmeaFieldSchema::createValidator(const QString &type, const QString &validatorText)
{
    return buildValidator(parseValidator(type, validatorText));
}

ValidatedProperty *NmeaFieldSchema::createField(QObject *parent) const
{
    ValidatedProperty *field = nullptr;
    switch (m_kind) {
    case FloatField:
        field = new ValidatedFloatProperty(parent, nullptr, m_fixedLength, m_maxFieldLength, m_canBeNull,
                                           m_validityLimit, m_fixedDigitsBeforePoint, m_leastDecimalsReceived,
                                           m_sendDecimals);
        break;
    case IntField:
        field = new ValidatedIntProperty(parent, nullptr, m_fixedLength, m_maxFieldLength, m_canBeNull,
                                         m_validityLimit);
        break;
    case StringField:
        field = new ValidatedStringProperty(parent, nullptr, m_fixedLength, m_maxFieldLength, m_canBeNull,
                                            m_validityLimit);
        break;
    }
    // Without a validator the schema has no prototype, and the field is left as its constructor
    // made it.
    if (m_prototype)
        field->setValidatorPrototype(m_prototype);
    setDefault(field);
    return field;
}

// The field must be of this schema's kind: the casts here and in setDefault follow m_kind and are
// not checked at run time.
void NmeaFieldSchema::resetField(ValidatedProperty *field) const
{
    field->resetState(m_fixedLength, m_maxFieldLength, m_canBeNull);
    // resetState takes just the settings common to the three kinds, so a float field's digit
    // settings are put back one by one.
    if (m_kind == FloatField) {
        auto *real = static_cast<ValidatedFloatProperty *>(field);
        real->setFixedDigitsBeforePoint(m_fixedDigitsBeforePoint);
        real->setLeastDecimalsReceived(m_leastDecimalsReceived);
        real->setSendDecimals(m_sendDecimals);
    }
    setDefault(field);
}

void NmeaFieldSchema::setDefault(ValidatedProperty *field) const
{
    // Without a default the field keeps the value that its constructor or resetState left.
    if (m_hasDefault) {
        switch (m_kind) {
        case FloatField:
            static_cast<ValidatedFloatProperty *>(field)->setValue(m_defaultReal);
            break;
        case IntField:
            static_cast<ValidatedIntProperty *>(field)->setValue(m_defaultInt);
            break;
        case StringField:
            static_cast<ValidatedStringProperty *>(field)->setValue(m_defaultText);
            break;
        }
        // The text is handed over as written, next to the typed value: for "007" an int field gets
        // the value 7 and the default text "007".
        field->setDefaultValue(m_defaultText);
    }
}
