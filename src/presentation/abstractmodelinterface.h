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
    // Whether the press that started the long-press timer still holds its
    // button down: a press taken back (by a drag that scrolls, or as the
    // button's panel went) opens nothing. True where no button is known.
    virtual bool pressStillHeld() const { return true; }
    static bool holds(const QAbstractButton *button);

    QPointer<QWidget> m_activeButton;
    QTimer *m_longPressTimer = nullptr;
    ESDataInfoClass *m_dataInfo = nullptr;
    PropertyInfo *m_activeProperty = nullptr;
    QPointer<CustomDialog> m_customDialog;
    EnumPropertyInfo *m_autoFunctions = nullptr;
};
