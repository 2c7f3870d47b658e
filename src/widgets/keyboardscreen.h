#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QVirtualKeyboard;

// The panel in which a free setting value is typed: a prompt over the keyboard.
class KeyBoardScreen : public QWidget
{
    Q_OBJECT

public:
    explicit KeyBoardScreen(QWidget *parent = nullptr);

    QVirtualKeyboard *keyboard() const { return m_keyboard; }
    void setPropertyName(const QString &name);

private:
    QLabel *m_propertyLabel;
    QVirtualKeyboard *m_keyboard;
};
