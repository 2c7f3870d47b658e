#pragma once

#include <QWidget>

class QLabel;
class QVirtualKeyboard;

// The full-window panel in which a free setting value is typed: a prompt
// strip naming the setting above the on-screen keyboard, bottom left.
class KeyBoardScreen : public QWidget
{
    Q_OBJECT

public:
    explicit KeyBoardScreen(QWidget *parent = nullptr);

    QVirtualKeyboard *keyboard() const { return m_keyboard; }
    // The prompt becomes "Enter " + name + ":".
    void setPropertyName(const QString &name);
    QLabel *promptLabel() const { return m_prompt; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void placePrompt(int width, int height);

    QLabel *m_prompt = nullptr;
    QVirtualKeyboard *m_keyboard = nullptr;
};
