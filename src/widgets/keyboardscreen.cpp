#include "widgets/keyboardscreen.h"

#include "widgets/keyboardkeys.h"
#include "widgets/pageshade.h"
#include "widgets/qvirtualkeyboard.h"
#include "widgets/themecolorsingleton.h"

#include <QLabel>
#include <QPaintEvent>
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
    // The band is all the prompt's: nothing of the page beneath shows beside
    // it and reads on as the prompt's words, and the page is not painted
    // again for it.
    m_prompt->setAttribute(Qt::WA_OpaquePaintEvent);
    m_prompt->installEventFilter(this);
    setPromptColour();
    connect(ThemeColorSingleton::getInstance(), &ThemeColorSingleton::colorChanged, this,
            &KeyBoardScreen::setPromptColour);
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

void KeyBoardScreen::setPromptColour()
{
    // In the palette's colour, as the keys: at night as dim as the page.
    m_prompt->setStyleSheet(QStringLiteral("QLabel{background-color:black; font: 14 pt; color: ")
                            + KeyboardKeys::paletteColour().name() + QStringLiteral(";}"));
    m_prompt->setAttribute(Qt::WA_OpaquePaintEvent);
}

void KeyBoardScreen::placePrompt(int width, int height)
{
    m_prompt->setGeometry(0, static_cast<int>(0.9 * height - m_keyboard->height()), width,
                          static_cast<int>(0.1 * height));
}

bool KeyBoardScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Its own ground first, the words on it after.
    if (watched == m_prompt && event->type() == QEvent::Paint) {
        QPainter painter(m_prompt);
        painter.fillRect(static_cast<QPaintEvent *>(event)->rect(), KeyboardKeys::groundColour());
    }
    return QWidget::eventFilter(watched, event);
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
