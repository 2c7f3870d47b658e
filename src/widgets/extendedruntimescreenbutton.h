#pragma once

#include "widgets/runtimescreenbutton.h"

#include <QFont>
#include <QList>
#include <QPointer>
#include <QRect>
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

    // Scales the children from their design geometry and fonts by size / base
    // size, so repeated calls do not compound; the button keeps its geometry.
    void resizeToSize(const QSize &size);

private slots:
    void followName(const QString &name);
    void followValue(const QString &text);

private:
    void detach();

    struct DesignLook
    {
        QPointer<QWidget> widget;
        QRect geometry;
        int pointSize;
    };

    QPointer<PropertyInfo> m_propertyInfo;
    QList<DesignLook> m_design;
};
