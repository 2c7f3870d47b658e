#pragma once

#include "presentation/valuepropertyinfo.h"

// A value setting driven by a choice setting, its partner: when the partner's
// value moves by more than 0.1 the value follows and writes itself.
class ValueFromEnumPropertyInfo : public ValuePropertyInfo
{
    Q_OBJECT

public:
    ValueFromEnumPropertyInfo(const QString &description, QObject *source);

    PropertyInfo *enumPartner() const { return m_enumPartner; }
    void setEnumPartner(PropertyInfo *partner);
    // Unit changes reach this info through its partner only.
    void updateGUI() override {}

private slots:
    void partnerValueChanged(QString value);

private:
    PropertyInfo *m_enumPartner = nullptr;
};
