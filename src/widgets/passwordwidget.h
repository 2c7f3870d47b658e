#pragma once

#include "widgets/keyeventinfo.h"

#include <QPointer>
#include <QWidget>

class AccessPasswordSetup;
class CustomDialog;
class QLabel;
class QLineEdit;
class QTimer;
class QVirtualKeyboard;

// The login panel of protected settings: collects the typed password behind
// the on-screen keyboard and compares it with the stored hash on Enter. A
// login lasts four hours, then logout() is emitted.
class PasswordWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PasswordWidget(QWidget *parent = nullptr);

    QVirtualKeyboard *keyboard() const { return m_keyboard; }
    static bool isLoggedIn();

    // The shared message box for "Wrong password!"; without one the panel
    // looks for a message box below its window.
    void setCustomDialog(CustomDialog *dialog);
    AccessPasswordSetup *passwordSetup() const { return m_setup; }
    QTimer *loginTimer() const { return m_loginTimer; }
    int loginPeriodMs() const { return m_loginPeriodMs; }
    void setLoginPeriodMs(int ms) { m_loginPeriodMs = ms; }

    void checkPassword();

signals:
    void login();
    void logout();
    void cancel();

private slots:
    void reset();
    void slotKeyPressed(KeyEventInfo event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    CustomDialog *customDialog() const;
    void setTitleColour(int palette);
    // The box over the keys has gone: their quiet spell starts.
    void keysUncovered();

    static bool s_loggedIn;
    AccessPasswordSetup *m_setup = nullptr;
    QLabel *m_title = nullptr;
    QLineEdit *m_buffer = nullptr;
    QVirtualKeyboard *m_keyboard = nullptr;
    QTimer *m_loginTimer = nullptr;
    QPointer<CustomDialog> m_dialog;
    // The box that took the place of "Wrong password!" over the keys.
    QPointer<CustomDialog> m_coveringBox;
    int m_loginPeriodMs = 14400000;
};
