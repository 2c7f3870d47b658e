/*
 * Turns the button presses into optionClicked. Restart and Cancel are reported at once, while a
 * restore travels as a member pointer through askRestore and loginRequired. Logged in, it goes
 * straight to the question; logged out, it waits in m_afterLogin until loggedIn sends it through
 * askRestore again. The option is emitted only once the question is answered with yes.
 */
#include "widgets/systemresetdialog.h"

#include "presentation/modelinterfacecontainer.h"
#include "presentation/setupvalueinterface.h"
#include "screens/basescreen.h"
#include "widgets/customdialog.h"
#include "widgets/panelstyle.h"
#include "widgets/passwordwidget.h"

#include "ui_systemresetdialog.h"

#include <QDebug>

#include <utility>

SystemResetDialog::SystemResetDialog(QWidget *parent) : QWidget(parent), ui(new Ui::SystemResetDialog)
{
    qRegisterMetaType<SystemResetOption>("SystemResetOption");
    ui->setupUi(this);
    PanelStyle::follow(this, [this](const QColor &colour) {
        ui->framed_dialog->setStyleSheet(PanelStyle::panelSheet(QStringLiteral("QFrame#framed_dialog"), colour));
    });
    // The box of the window this dialog sits in comes first; the container's is the fallback.
    if (auto *window = qobject_cast<BaseScreen *>(parent ? parent->window() : nullptr))
        m_customDialog = window->getCustomDialog();
    ModelInterfaceContainer *container = ModelInterfaceContainer::getInstance();
    if (!m_customDialog)
        m_customDialog = container->customDialog();
    m_login = container->valueInterface();
}

SystemResetDialog::~SystemResetDialog()
{
    delete ui;
}

void SystemResetDialog::on_restart_btn_clicked()
{
    emit optionClicked(SystemResetOption::Restart);
}

void SystemResetDialog::on_cancel_btn_clicked()
{
    emit optionClicked(SystemResetOption::Cancel);
}

void SystemResetDialog::on_restore_except_io_btn_clicked()
{
    askRestore(&SystemResetDialog::restoreFactorySettings_ExceptIO);
}

void SystemResetDialog::on_restore_all_btn_clicked()
{
    askRestore(&SystemResetDialog::restoreFactorySettings);
}

void SystemResetDialog::restoreFactorySettings_ExceptIO()
{
    emit optionClicked(SystemResetOption::RestoreAllExceptIo);
    destroyConnection();
}

void SystemResetDialog::restoreFactorySettings()
{
    emit optionClicked(SystemResetOption::RestoreAll);
    destroyConnection();
}

void SystemResetDialog::destroyConnection()
{
    // The box runs each answer at most once; all that can be left is a
    // question of ours still on show.
    if (m_customDialog)
        m_customDialog->withdraw(this);
}

bool SystemResetDialog::loginRequired(Restore restore)
{
    // A new press replaces a restore still waiting, so one login never leads to two questions.
    m_afterLogin = nullptr;
    if (m_login && m_login->isLoggedIn())
        return false;
    if (!m_login) {
        qWarning() << "SystemResetDialog: no login state, restore refused";
        // True stops askRestore, so without a login state nothing is restored.
        return true;
    }
    // Connected before the login is requested, so that an answer during the call is not missed.
    // UniqueConnection keeps repeated presses from running the slots several times per login.
    // Without a panel the login is still requested, but no restore is remembered.
    if (PasswordWidget *panel = m_login->passwordWidget()) {
        m_afterLogin = restore;
        connect(panel, &PasswordWidget::login, this, &SystemResetDialog::loggedIn, Qt::UniqueConnection);
        connect(panel, &PasswordWidget::cancel, this, &SystemResetDialog::loginGivenUp, Qt::UniqueConnection);
    }
    m_login->requestLogin();
    return true;
}

void SystemResetDialog::loggedIn()
{
    // Emptied before askRestore runs, because that may store a restore again.
    const Restore restore = std::exchange(m_afterLogin, nullptr);
    // The login interfaces take it first: they were told of the panel before
    // this window was made.
    if (restore && isVisible() && m_login && m_login->isLoggedIn())
        askRestore(restore);
}

void SystemResetDialog::loginGivenUp()
{
    m_afterLogin = nullptr;
}

void SystemResetDialog::askRestore(Restore onYes)
{
    if (loginRequired(onYes))
        return;
    // The object must outlive close(), since the question and its answers still use it.
    close();
    if (!m_customDialog) {
        qWarning() << "SystemResetDialog: no message box, restore not asked";
        return;
    }
    // The first answer runs the chosen restore; the second only withdraws the question and emits
    // no option.
    m_customDialog->ask(this, QStringLiteral("Are you sure to want to restore system?"), QStringLiteral("q"), 0,
                        [this, onYes] { (this->*onYes)(); }, [this] { destroyConnection(); });
}
