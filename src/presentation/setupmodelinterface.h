#pragma once

#include "presentation/abstractmodelinterface.h"
#include "widgets/passwordwidget.h"

class PasswordWidget;

// The setup interfaces' share: the access login of protected settings.
class SetupModelInterface : public AbstractModelInterface
{
    Q_OBJECT

public:
    explicit SetupModelInterface(QObject *parent = nullptr);

    virtual void requestLogin();
    virtual void setPasswordWidget(PasswordWidget *widget);
    virtual void setActiveProperty(PropertyInfo *property);
    virtual void openEditor(PropertyInfo *property) = 0;

    bool isLoggedIn() const { return m_loggedIn; }
    PasswordWidget *passwordWidget() const { return m_passwordWidget; }

    // The one guard of every path that changes a setting: a protected setting
    // while logged out requests the login and answers true (change nothing).
    bool loginRequiredFor(PropertyInfo *property) override;

private slots:
    void login();
    void logout();

protected:
    // A press on a button of a list that scrolls under the finger may yet
    // turn into a drag, however long it rested: what it asks or opens waits
    // for its lift as a tap, or for its hold to run out with the finger still.
    static bool pressMayYetDrag(PropertyInfo *property);

    bool m_loggedIn = false;
    // The press now down waits to tell a tap or a hold from a drag.
    bool m_pressUnsure = false;
    QPointer<PasswordWidget> m_passwordWidget;
};
