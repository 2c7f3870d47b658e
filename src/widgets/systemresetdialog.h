#pragma once

#include "presentation/setupmodelinterface.h"

#include <QPointer>
#include <QWidget>

namespace Ui {
class SystemResetDialog;
}
class CustomDialog;

enum class SystemResetOption { Restart = 0, RestoreAllExceptIo = 1, RestoreAll = 2, Cancel = 3 };
Q_DECLARE_METATYPE(SystemResetOption)

// The system options window of the echo-sounder setup: restart, the two factory
// restores (confirmed in the shared message box) and cancel. It only reports
// the choice; the owner acts on it and deletes the window.
class SystemResetDialog : public QWidget
{
    Q_OBJECT

public:
    // The message box and the login state default to the main window's.
    explicit SystemResetDialog(QWidget *parent = nullptr);
    ~SystemResetDialog() override;

    void setCustomDialog(CustomDialog *dialog) { m_customDialog = dialog; }
    void setLoginInterface(SetupModelInterface *login) { m_login = login; }

signals:
    void optionClicked(SystemResetOption option);

public slots:
    void on_restart_btn_clicked();
    void on_restore_except_io_btn_clicked();
    void on_restore_all_btn_clicked();
    void on_cancel_btn_clicked();
    void restoreFactorySettings();
    void restoreFactorySettings_ExceptIO();
    void destroyConnection();

private slots:
    // The login asked for by a restore: its question follows.
    void loggedIn();
    // The login given up: a later one, asked for by anything else, asks
    // nothing of the restore.
    void loginGivenUp();

private:
    using Restore = void (SystemResetDialog::*)();

    // A restore wipes the junction box's setups: logged out, it asks for the
    // login first, and its question follows the login.
    bool loginRequired(Restore restore);
    void askRestore(Restore onYes);

    Ui::SystemResetDialog *ui;
    QPointer<CustomDialog> m_customDialog;
    QPointer<SetupModelInterface> m_login;
    // The restore whose question waits for the login; null when none does.
    Restore m_afterLogin = nullptr;
};
