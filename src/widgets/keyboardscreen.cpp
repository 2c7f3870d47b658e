#include "widgets/keyboardscreen.h"

#include "widgets/pageshade.h"
#include "widgets/qvirtualkeyboard.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>

KeyBoardScreen::KeyBoardScreen(QWidget *parent) : QWidget(parent)
{
    const int w = width();
    const int h = height();
    m_prompt = new QLabel(QString(), this);
    m_keyboard = new QVirtualKeyboard(this);
    m_keyboard->resize(static_cast<int>(0.59 * w), static_cast<int>(0.55 * h));
    m_keyboard->move(0, h - m_keyboard->height());
    m_prompt->setStyleSheet(QStringLiteral("QLabel{background-color:black; font: 14 pt;}"));
    // The style names no text colour; white reads on the black strip.
    QPalette promptPalette = m_prompt->palette();
    promptPalette.setColor(QPalette::WindowText, Qt::white);
    m_prompt->setPalette(promptPalette);
    placePrompt(w, h);
    // A setting named by its property is one long word: it takes the band's
    // second line instead of running past the band's end.
    m_prompt->setWordWrap(true);
    m_prompt->setFocusPolicy(Qt::NoFocus);
    m_prompt->show();
    m_keyboard->show();
}

void KeyBoardScreen::setPropertyName(const QString &name)
{
    m_prompt->setText(QStringLiteral("Enter ") + name + QStringLiteral(":"));
}

void KeyBoardScreen::placePrompt(int width, int height)
{
    Q_UNUSED(width)
    m_prompt->setGeometry(0, static_cast<int>(0.9 * height - m_keyboard->height()), m_keyboard->width(),
                          static_cast<int>(0.1 * height));
}

void KeyBoardScreen::resizeEvent(QResizeEvent *event)
{
    const int w = event->size().width();
    const int h = event->size().height();
    const double scale = baseSize().width() > 0 ? double(w) / baseSize().width() : 1.0;
    m_keyboard->move(0, static_cast<int>(0.45 * h));
    m_keyboard->setFixedSize(static_cast<int>(0.59 * w), static_cast<int>(0.55 * h));
    placePrompt(w, h);
    QFont font;
    font.setPointSizeF(scale * 14);
    m_prompt->setFont(font);
    QWidget::resizeEvent(event);
}

// Around the prompt and the keys the page stays in sight, shaded: the depth
// and the alarms are read while a value is typed, and a dark bridge is not
// lit up by the panel.
void KeyBoardScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), pageShade());
}
