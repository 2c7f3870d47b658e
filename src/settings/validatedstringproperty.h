#pragma once

#include "settings/validatedproperty.h"

// A text field, sent as it is.
class ValidatedStringProperty : public ValidatedProperty
{
    Q_OBJECT

public:
    ValidatedStringProperty(QObject *parent, QValidator *validator, int fixedLength,
                            int maxFieldLength, bool canBeNull, int validityLimit);

    void copyFrom(ValidatedProperty *other) override;
    void copyValueFrom(ValidatedProperty *other) override;
    QVariant toVariant() override;
    int setFromVariant(const QVariant &value) override;
    QString toString() override;
    int setValueFromString(const QString &text) override;
    int setValueFromText(QStringView text) override;

    QString value() const { return m_value; }
    void setValue(const QString &value);

protected:
    void clearValue() override;

private:
    QString m_value;
    // The room of an earlier value that nobody else holds, kept for the next text.
    QString m_spare;
};
