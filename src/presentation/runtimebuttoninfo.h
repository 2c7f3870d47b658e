#pragma once

#include "presentation/abstractbuttoninfo.h"

// An information button of a runtime page: shows a runtime value or a setting.
class RuntimeButtonInfo : public AbstractButtonInfo
{
    Q_OBJECT

public:
    RuntimeButtonInfo(RuntimeScreenButton *button, EnumPropertyInfo *selector, QObject *parent = nullptr);

protected slots:
    void changePropertyInfo(QString property_name) override;
    void buttonPressed(ButtonType button_type) override;
    void buttonReleased() override;

protected:
    PropertyInfo *resolveProperty() const override;
    void reportMissingProperty(const QString &item) const override;
    const char *missingPropertyText() const override;
};
