#include "presentation/setupmodelinterface.h"

#include "presentation/setuppropertyinfo.h"
#include "widgets/liftguard.h"
#include "widgets/passwordwidget.h"
#include "widgets/qvirtualkeyboard.h"

#include <QDebug>
#include <QPushButton>

SetupModelInterface::SetupModelInterface(QObject *parent) : AbstractModelInterface(parent) {}

void SetupModelInterface::requestLogin()
{
    if (!m_passwordWidget) {
        qWarning() << "SetupModelInterface::requestLogin: no password panel";
        return;
    }
    m_passwordWidget->show();
    m_passwordWidget->raise();
    if (QWidget *keyboard = m_passwordWidget->keyboard()) {
        keyboard->show();
        keyboard->raise();
    }
    raiseBrightnessAbove(m_passwordWidget);
}

void SetupModelInterface::setPasswordWidget(PasswordWidget *widget)
{
    m_passwordWidget = widget;
    if (!widget)
        return;
    connect(widget, &PasswordWidget::login, this, &SetupModelInterface::login);
    connect(widget, &PasswordWidget::logout, this, &SetupModelInterface::logout);
    connect(widget, &PasswordWidget::cancel, widget, &QWidget::hide);
}

void SetupModelInterface::setActiveProperty(PropertyInfo *property)
{
    m_activeProperty = property;
    auto *setup = qobject_cast<SetupPropertyInfo *>(property);
    m_activeButton = setup ? setup->button() : nullptr;
}

bool SetupModelInterface::loginRequiredFor(PropertyInfo *property)
{
    auto *setup = qobject_cast<SetupPropertyInfo *>(property);
    if (!setup || !setup->isProtected() || m_loggedIn)
        return false;
    requestLogin();
    return true;
}

bool SetupModelInterface::pressMayYetDrag(PropertyInfo *property)
{
    auto *setup = qobject_cast<SetupPropertyInfo *>(property);
    return setup && LiftGuard::pressMayYetDrag(setup->pressedButton());
}

void SetupModelInterface::login()
{
    if (m_passwordWidget)
        m_passwordWidget->hide();
    m_loggedIn = true;
}

void SetupModelInterface::logout()
{
    m_loggedIn = false;
}
