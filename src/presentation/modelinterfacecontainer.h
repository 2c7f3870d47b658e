/*
 * Declares the single access point to the shared panels, the registered buttons and the four model
 * interfaces. The constructor fetches the interfaces, the setters and register calls fill in the
 * rest, and the getters hand it out. A panel getter returns null before its setter has run and
 * after the panel is destroyed, so callers have to check.
 */
#pragma once

#include "widgets/customdialog.h"
#include "widgets/keyboardscreen.h"
#include "widgets/longpressmenuscreen.h"
#include "widgets/passwordwidget.h"
#include "widgets/runtimescreenbutton.h"
#include "widgets/setuplongpressscreen.h"

class BottomBarsModelInterface;
class ManualMarkOrder;
class RuntimeModelInterface;
class SetupEnumInterface;
class SetupValueInterface;

#include <QList>
#include <QObject>
#include <QPointer>

// Hands the main window's shared panels to the model interfaces and binds the
// runtime buttons to their values.
class ModelInterfaceContainer : public QObject
{
    Q_OBJECT

public:
    static ModelInterfaceContainer *getInstance();

    // A setter passes the panel on at the moment of the call, and calling it again replaces the
    // pointer kept here.
    void setKeyBoardScreen(KeyBoardScreen *screen);
    void setPasswordWidget(PasswordWidget *widget);
    void setCustomDialog(CustomDialog *dialog);
    void setLongPressMenuScreen(LongPressMenuScreen *menu);
    void setSetupLongPressScreen(SetupLongPressScreen *screen);
    void registerRuntimeButtons(const QList<RuntimeScreenButton *> &buttons);
    void registerBottomBars(const QList<RuntimeScreenButton *> &buttons);

    KeyBoardScreen *keyBoardScreen() const { return m_keyBoardScreen; }
    PasswordWidget *passwordWidget() const { return m_passwordWidget; }
    CustomDialog *customDialog() const { return m_customDialog; }
    LongPressMenuScreen *longPressMenuScreen() const { return m_longPressMenuScreen; }
    SetupLongPressScreen *setupLongPressScreen() const { return m_setupLongPressScreen; }
    // Both lists are built anew for each call, in the order of registration and without destroyed
    // buttons.
    QList<RuntimeScreenButton *> runtimeButtons() const;
    QList<RuntimeScreenButton *> bottomBars() const;

    SetupEnumInterface *enumInterface() const { return m_enumInterface; }
    SetupValueInterface *valueInterface() const { return m_valueInterface; }
    RuntimeModelInterface *runtimeInterface() const { return m_runtimeInterface; }
    BottomBarsModelInterface *bottomBarsInterface() const { return m_bottomBarsInterface; }

private:
    explicit ModelInterfaceContainer(QObject *parent = nullptr);

    // Shared instances from their own getInstance, set in the constructor and not deleted here.
    SetupEnumInterface *m_enumInterface = nullptr;
    SetupValueInterface *m_valueInterface = nullptr;
    RuntimeModelInterface *m_runtimeInterface = nullptr;
    BottomBarsModelInterface *m_bottomBarsInterface = nullptr;
    ManualMarkOrder *m_manualMarkOrder = nullptr;

    // Guarded pointers, because this class does not own the widgets: each turns null when its
    // widget is destroyed.
    QPointer<KeyBoardScreen> m_keyBoardScreen;
    QPointer<PasswordWidget> m_passwordWidget;
    QPointer<CustomDialog> m_customDialog;
    QPointer<LongPressMenuScreen> m_longPressMenuScreen;
    QPointer<SetupLongPressScreen> m_setupLongPressScreen;
    QList<QPointer<RuntimeScreenButton>> m_runtimeButtons;
    QList<QPointer<RuntimeScreenButton>> m_bottomBars;
};
