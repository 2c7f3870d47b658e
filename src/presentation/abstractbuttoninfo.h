#pragma once

#include "widgets/runtimescreenbutton.h"

#include <QObject>
#include <QPointer>

class EnumPropertyInfo;
class PropertyInfo;
class SignalEmitter;

// Binds one runtime page button to the property its selector setting chooses,
// keeps its caption, value and integrity current and announces its presses
// on the button hub.
class AbstractButtonInfo : public QObject
{
    Q_OBJECT

public:
    AbstractButtonInfo(RuntimeScreenButton *button, EnumPropertyInfo *selector, QObject *parent = nullptr);

    void setPropertyInfo(PropertyInfo *property);
    PropertyInfo *propertyInfo() const { return m_property; }
    EnumPropertyInfo *selector() const { return m_selector; }
    RuntimeScreenButton *button() const { return m_button; }
    QString key() const { return m_key; }
    QString connector() const { return m_connector; }
    int lastButtonType() const { return m_lastButtonType; }

    static SignalEmitter *signalEmitter();
    // The third and fourth "_"-separated parts of an object name.
    static QString keyFromObjectName(const QString &objectName);

protected slots:
    virtual void changePropertyInfo(QString property_name) = 0;
    void changeValue(QString value);
    void changeDisplayedName(QString name_to_display);
    virtual void buttonPressed(ButtonType button_type) = 0;
    virtual void buttonReleased() = 0;
    void setCurrentButtonConnector(QString connector);
    void integrityOfPropertyChanged(bool integrity_ok);

protected:
    // The property the selector chooses for the current connector, or null.
    virtual PropertyInfo *resolveProperty() const = 0;
    // The fatal text and the debug line of the concrete kind.
    virtual void reportMissingProperty(const QString &item) const = 0;
    virtual const char *missingPropertyText() const = 0;
    // Resolves at construction; a missing property ends start-up.
    void bindInitialProperty();
    // Resolves again after a change of the selector or the connector; a
    // missing property is logged and the old binding stays.
    void rebind();
    void disconnectProperty();
    void connectProperty();
    void showProperty(bool arrowsHidden);
    QString sourceObjectName() const;

    int m_lastButtonType = SingleButton;

private:
    QString m_connector;
    QPointer<RuntimeScreenButton> m_button;
    QString m_key;
    PropertyInfo *m_property = nullptr;
    EnumPropertyInfo *m_selector = nullptr;
};
