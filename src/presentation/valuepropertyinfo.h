#pragma once

#include "presentation/setuppropertyinfo.h"

// A setting with a free value edited on the keyboard. The value is kept both
// in the stored unit (as the settings object holds it) and in the displayed
// unit; a numeric value is formatted by its validator's kind.
class ValuePropertyInfo : public SetupPropertyInfo
{
    Q_OBJECT

public:
    ValuePropertyInfo(const QString &description, QObject *source);

    QString text() const override;
    QString valueText() const { return displayedValue; }
    QString storedValueText() const { return storedValue; }
    bool isNumeric() const { return m_isNumeric; }
    bool isIp() const { return m_isIp; }

    void setValue(const QString &value);
    void setStoredValue(const QString &value);
    void setSourceObject(QObject *source) override;
    void updateGUI() override;

public slots:
    void buttonPressed() override;
    void buttonReleased() override;

protected slots:
    void readValueFromSourceProperty(QVariant variant) override;

protected:
    QString formatted(const QVariant &value) const;
    // Cuts "12.0" to "12" for whole-number kinds; a leading "." stays.
    QString cutUnlessFloat(const QString &value) const;
    bool hasFloatValidator() const;
    // A displayed value converted to the stored unit.
    QString storedText(const QString &displayed) const;
    // Writes the stored value to the object, sends or saves it and shows it.
    void commitValue();

    QString storedValue;
    QString displayedValue;

private:
    bool m_isNumeric = true;
    bool m_isIp = false;
};
