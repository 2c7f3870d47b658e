#pragma once

#include "widgets/runtimescreenbutton.h"

#include <QFont>
#include <QPointer>
#include <QSize>

class PropertyInfo;

// A runtime button bound straight to one property: caption and value follow
// its signals, its push buttons step it, and it scales from its design size.
class ExtendedRuntimeScreenButton : public RuntimeScreenButton
{
    Q_OBJECT

public:
    ExtendedRuntimeScreenButton(const QSize &size, QWidget *parent = nullptr);

    // A null property only detaches the previous one.
    void setPropertyInfo(PropertyInfo *info, bool followName, bool followValue);
    PropertyInfo *propertyInfo() const { return m_propertyInfo; }
    void freezeValue(bool freeze);

    QFont nameFont() const;
    QFont valueFont() const;
    void setNameFont(const QFont &font);
    void setValueFont(const QFont &font);

    // Scales the children by size / base size; the button itself keeps its geometry.
    void resizeToSize(const QSize &size);

private slots:
    void followName(const QString &name);
    void followValue(const QString &text);

private:
    void detach();

    QPointer<PropertyInfo> m_propertyInfo;
};
