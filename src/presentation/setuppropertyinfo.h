#pragma once

#include "presentation/propertyinfo.h"

#include <QList>
#include <QPointer>

class QAbstractButton;
class QPushButton;
class SignalEmitter;

// A setting the operator changes on the setup pages. Bound buttons do not act
// themselves: their presses and releases are announced on the property-info hub
// and the model interfaces decide what they do.
class SetupPropertyInfo : public PropertyInfo
{
    Q_OBJECT

public:
    SetupPropertyInfo(const QString &description, QObject *source);

    bool isProtected() const { return m_isProtected; }
    bool isLocal() const { return m_isLocal; }

    QPushButton *button() const;
    void setButton(QPushButton *button);
    // The bound button the last press came from; null for a press announced
    // without one.
    QAbstractButton *pressedButton() const;
    void addButton(QAbstractButton *button, bool followText);
    void removeButton(QAbstractButton *button);
    // Whether a press of the button is this setting's: it is bound to it.
    virtual bool isBoundTo(const QAbstractButton *button) const;

    static SignalEmitter *signalEmitter();

public slots:
    virtual void buttonPressed() = 0;
    virtual void buttonReleased() = 0;

protected:
    // Shows the current text on the bound button, if any.
    void refreshButtonText();
    void setLocal(bool local) { m_isLocal = local; }
    // Called from a press slot with its sender.
    void notePressedButton(QObject *sender);

private:
    bool m_isProtected = false;
    bool m_isLocal = false;
    // Held weakly: a screen may be torn down before the info.
    QPointer<QPushButton> m_button;
    QList<QPointer<QAbstractButton>> m_extraButtons;
    QPointer<QAbstractButton> m_pressedButton;
};
