#pragma once

#include "widgets/customdialog.h"

#include <QObject>
#include <QPointer>


class ESDataInfoClass;
class EnumPropertyInfo;
class PropertyInfo;
class QAbstractButton;
class QTimer;
class QWidget;

// What every controller between bound buttons and their settings shares: the
// long-press timer, the active property and the auto-functions question.
class AbstractModelInterface : public QObject
{
    Q_OBJECT

public:
    explicit AbstractModelInterface(QObject *parent = nullptr);

    void setCustomDialog(CustomDialog *dialog);
    CustomDialog *customDialog() const { return m_customDialog; }
    void showAutoFunctionsDialog();

    QTimer *longPressTimer() const { return m_longPressTimer; }
    PropertyInfo *activeProperty() const { return m_activeProperty; }
    QWidget *activeButton() const { return m_activeButton; }

    virtual void openLongPressDialog() = 0;

    // Whether a change of the property waits for the setup login, which it
    // then asks for. Nothing here is protected.
    virtual bool loginRequiredFor(PropertyInfo *) { return false; }

    // Raises the dimming overlay of the main window holding the widget, so a
    // panel just shown stays under it.
    static void raiseBrightnessAbove(QWidget *widget);

protected slots:
    void slotOpenLongPressDialog();
    void turnAutoFunctionsOn();
    void turnAutoFunctionsOff();
    void destroyConnectionsToAutoFunctionsDialog();

protected:
    // The press guard: true when the press asked about the auto functions
    // and must go no further.
    bool askedAboutAutoFunctions(PropertyInfo *property);
    // What the pressed control showed as the finger came down.
    void notePress(PropertyInfo *property);
    // Whether a press coming to act now (its lift, or its hold running out)
    // acts as a tap on its control would at this moment. Where the auto
    // functions came on, or the login ran out, under the finger it asks what
    // a tap asks, and acts not. A step (`steps`) acts not either where the
    // value shown changed under the finger: a step from a value the operator
    // pressed on for a moment, or never saw, would overwrite what another
    // panel or the junction box just set.
    bool actsAsTapNow(PropertyInfo *property, bool steps);
    // Whether the press that started the long-press timer still holds its
    // button down where it pressed it: a press taken back (by a drag that
    // scrolls, or as the button's panel went), or one covered by what came
    // over it (the standby cover), opens nothing. True where no button is
    // known.
    virtual bool pressStillHeld() const { return true; }
    static bool holds(const QAbstractButton *button);

    QPointer<QWidget> m_activeButton;
    QTimer *m_longPressTimer = nullptr;
    ESDataInfoClass *m_dataInfo = nullptr;
    PropertyInfo *m_activeProperty = nullptr;
    QPointer<CustomDialog> m_customDialog;
    EnumPropertyInfo *m_autoFunctions = nullptr;

private:
    QPointer<PropertyInfo> m_pressedProperty;
    QString m_pressedText;
    int m_pressedIndex = -1;
};
