#pragma once

#include <QWidget>

class QVirtualKeyboard;

// The login panel of the protected settings.
class PasswordWidget : public QWidget
{
    Q_OBJECT

public:
    explicit PasswordWidget(QWidget *parent = nullptr);

    QVirtualKeyboard *keyboard() const { return m_keyboard; }

signals:
    void login();
    void logout();
    void cancel();

private:
    QVirtualKeyboard *m_keyboard;
};
