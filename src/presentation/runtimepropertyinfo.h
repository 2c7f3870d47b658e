#pragma once

#include "presentation/propertyinfo.h"

// A measured or received runtime value for the runtime screens: its text in the
// displayed unit, and whether it is valid and enabled (integrity) and within
// its validator's limits (valueOk).
class RuntimePropertyInfo : public PropertyInfo
{
    Q_OBJECT

public:
    RuntimePropertyInfo(const QString &description, QObject *source);

    QString text() const override;
    void updateGUI() override;
    void setValue(const QString &value);
    void setDisplayedValue(const QString &value);
    QString storedValueText() const { return storedValue; }
    QString displayedValueText() const { return displayedValue; }
    QString colorClass() const { return m_colorClass; }
    QString speedClass() const { return m_speedClass; }
    QString displayedNameWithUnit(bool withUnit) const;

public slots:
    void readValueFromSourceProperty(QVariant variant) override;

private:
    void writeAndAnnounce();
    QString positionText() const;

    QString storedValue = QStringLiteral("-/-");
    QString displayedValue = QStringLiteral("-/-");
    QString m_colorClass = QStringLiteral("DEFAULT");
    QString m_speedClass = QStringLiteral("NONE");
    bool m_unitInTitle = false;
};
