#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

#include <memory>

class QObject;
class QValidator;
class ValidatedProperty;
class ValidatorPrototype;

// One field's schema text ("type=int fixedLength=2 validator=0;30"), parsed
// once per sentence class and then used to build that field in every object.
class NmeaFieldSchema
{
public:
    enum Kind { StringField, IntField, FloatField };

    // Throws the grammar's C strings on a schema error, after a debug line.
    static NmeaFieldSchema parse(const QByteArray &name, const QString &schemaText);

    // A validator for a "validator=" text of a field type: nullptr for an empty
    // text; throws on a bad range or a type that takes no validator.
    static QValidator *createValidator(const QString &type, const QString &validatorText);

    // A new field object, child of parent. It checks with the schema's shared
    // validator and gets its own, as its child, when it asks for it.
    ValidatedProperty *createField(QObject *parent) const;
    // Returns a field that createField built to the state it was built in.
    void resetField(ValidatedProperty *field) const;

    // A validator equal to the one the schema's fields check with; nullptr
    // when the schema has none.
    QValidator *createValidator() const { return buildValidator(m_validator); }
    // What the fields check with; null when the schema has no validator.
    const ValidatorPrototype *validatorPrototype() const { return m_prototype.get(); }

    QByteArray name() const { return m_name; }
    Kind kind() const { return m_kind; }
    QString schemaText() const { return m_schemaText; }

private:
    enum ValidatorKind { NoValidator, IntRange, DoubleRange, Pattern };

    struct ValidatorSpec
    {
        ValidatorKind kind = NoValidator;
        double bottom = 0.0;
        double top = 0.0;
        QRegularExpression pattern;
        QRegularExpression anchored;
    };

    // Gives a new or reset field the schema's default value, if it has one.
    void setDefault(ValidatedProperty *field) const;

    static ValidatorSpec parseValidator(const QString &type, const QString &validatorText);
    static QValidator *buildValidator(const ValidatorSpec &spec);

    QByteArray m_name;
    QString m_schemaText;
    Kind m_kind = StringField;
    ValidatorSpec m_validator;
    std::shared_ptr<const ValidatorPrototype> m_prototype;
    int m_fixedLength = 0;
    int m_maxFieldLength = 0;
    int m_fixedDigitsBeforePoint = 0;
    int m_leastDecimalsReceived = 0;
    int m_sendDecimals = 1;
    int m_validityLimit = 10;
    bool m_canBeNull = true;
    bool m_hasDefault = false;
    QString m_defaultText;
    // The default text as a real field and an int field read it.
    double m_defaultReal = 0.0;
    int m_defaultInt = 0;
};
