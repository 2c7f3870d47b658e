#pragma once

#include "presentation/runtimepropertyinfo.h"

// A runtime value combined with a second one, its angle property, whose value
// and integrity changes it announces as its own.
class RuntimePropertyWithAngleInfo : public RuntimePropertyInfo
{
    Q_OBJECT

public:
    RuntimePropertyWithAngleInfo(const QString &description, QObject *source);

    QString anglePropertyName() const { return m_anglePropertyName; }
    RuntimePropertyInfo *angleProperty() const { return m_angleProperty; }
    void setAngleProperty(RuntimePropertyInfo *angle);

private:
    RuntimePropertyInfo *m_angleProperty = nullptr;
    QString m_anglePropertyName;
};
