/*
 * Declares a field that keeps a double under the validity, null and length handling of its base
 * class. It adds digit rules of its own: two judge received text, and the number of decimals to
 * send shapes what goes out.
 */
#pragma once

#include "settings/validatedproperty.h"

// A real-number field with the digit rules of NMEA positions and measurements.
class ValidatedFloatProperty : public ValidatedProperty
{
    Q_OBJECT

public:
    ValidatedFloatProperty(QObject *parent, QValidator *validator, int fixedLength,
                           int maxFieldLength, bool canBeNull, int validityLimit,
                           int fixedDigitsBeforePoint, int leastDecimalsReceived,
                           int sendDecimals);

    void copyFrom(ValidatedProperty *other) override;
    void copyValueFrom(ValidatedProperty *other) override;
    QVariant toVariant() override;
    int setFromVariant(const QVariant &value) override;
    QString toString() override;
    int setValueFromString(const QString &text) override;
    int setValueFromText(QStringView text) override;

    // Returns the stored number even after the field has aged to invalid, so check isValid()
    // before relying on it.
    double value() const { return m_value; }
    void setValue(double value);
    // Stores the value only when it is valid; the flag also becomes not-null.
    void setValue(float value, bool valid);

    // 0 switches the rule off. Otherwise received text needs exactly this many digits, and sent
    // text is zero-padded to it unless a fixed length is set, which takes precedence.
    int fixedDigitsBeforePoint() const { return m_fixedDigitsBeforePoint; }
    void setFixedDigitsBeforePoint(int digits) { m_fixedDigitsBeforePoint = digits; }
    int leastDecimalsReceived() const { return m_leastDecimalsReceived; }
    void setLeastDecimalsReceived(int decimals) { m_leastDecimalsReceived = decimals; }
    int sendDecimals() const { return m_sendDecimals; }
    void setSendDecimals(int decimals) { m_sendDecimals = decimals; }

protected:
    // Called by resetState, which resets the flags itself; the digit rules keep their settings.
    void clearValue() override { m_value = 0.0; }

private:
    int checkDigits(QStringView text) const;

    double m_value = 0.0;
    int m_fixedDigitsBeforePoint;
    int m_leastDecimalsReceived;
    int m_sendDecimals;
};
