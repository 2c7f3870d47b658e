/*
 * Declares a field that keeps an int and leaves validity, ageing, null and length handling to its
 * base class.
 */
#pragma once

#include "settings/validatedproperty.h"

// An integer field; with a fixed length it is sent zero-padded.
class ValidatedIntProperty : public ValidatedProperty
{
    Q_OBJECT

public:
    ValidatedIntProperty(QObject *parent, QValidator *validator, int fixedLength,
                         int maxFieldLength, bool canBeNull, int validityLimit);

    void copyFrom(ValidatedProperty *other) override;
    void copyValueFrom(ValidatedProperty *other) override;
    QVariant toVariant() override;
    int setFromVariant(const QVariant &value) override;
    QString toString() override;
    int setValueFromString(const QString &text) override;
    int setValueFromText(QStringView text) override;

    // Still gives the last number once the field is invalid; the validity flag has to be checked
    // separately.
    int value() const { return m_value; }
    void setValue(int value);

protected:
    // Resets the number alone, as resetState sets the flags.
    void clearValue() override { m_value = 0; }

private:
    int m_value = 0;
};
