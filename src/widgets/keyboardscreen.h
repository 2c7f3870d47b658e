#pragma once

#include <QWidget>

class QLabel;
class QVirtualKeyboard;

// The full-window panel in which a free setting value is typed: a prompt
// band naming the setting across the window, above the on-screen keyboard,
// bottom left; around them the page stays in sight, shaded.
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
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void placePrompt(int width, int height);
    void setPromptColour();

    QLabel *m_prompt = nullptr;
    QVirtualKeyboard *m_keyboard = nullptr;
};
