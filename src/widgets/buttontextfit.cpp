#include "widgets/buttontextfit.h"

#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace {

// The smallest a text is written to fit its button.
constexpr int minimumPixels = 8;

} // namespace

ButtonTextFit::ButtonTextFit(QPushButton *button, int clearance)
    : QObject(button)
    , m_button(button)
    , m_clearance(clearance)
    , m_fullFont(button->font())
{
    button->installEventFilter(this);
}

ButtonTextFit *ButtonTextFit::of(const QPushButton *button)
{
    return button ? button->findChild<ButtonTextFit *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void ButtonTextFit::keep(QPushButton *button, int clearance)
{
    if (!button)
        return;
    ButtonTextFit *fit = of(button);
    if (!fit)
        fit = new ButtonTextFit(button, clearance);
    fit->m_clearance = clearance;
    fit->apply();
}

void ButtonTextFit::refit(QPushButton *button)
{
    if (ButtonTextFit *fit = of(button))
        fit->apply();
}

QFont ButtonTextFit::fontFor(const QPushButton *button, const QString &text)
{
    const ButtonTextFit *fit = of(button);
    return fit ? fit->fitted(text) : button->font();
}

QFont ButtonTextFit::fitted(const QString &text) const
{
    // Its frame as its style sheet draws it.
    m_button->ensurePolished();
    QStyleOptionButton option;
    option.initFrom(m_button);
    option.text = text;
    const int room =
        m_button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, m_button).width() - 2 * m_clearance;
    QFont font = m_fullFont;
    const auto width = [&text](const QFont &face) {
        return QFontMetrics(face).boundingRect(QRect(), Qt::AlignCenter | Qt::TextShowMnemonic, text.trimmed()).width();
    };
    int pixels = QFontInfo(font).pixelSize();
    while (room > 0 && width(font) > room && pixels > minimumPixels)
        font.setPixelSize(--pixels);
    return font;
}

void ButtonTextFit::apply()
{
    // A hidden button's size and style are not yet those it will be shown
    // with: it is fitted when it shows.
    if (!m_button || !m_button->isVisible())
        return;
    const QFont font = fitted(m_button->text());
    if (font == m_button->font())
        return;
    m_fitting = true;
    m_button->setFont(font);
    m_fitting = false;
}

bool ButtonTextFit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_button && !m_fitting) {
        switch (event->type()) {
        case QEvent::FontChange:
            // A font from outside is the text's full size from now on.
            m_fullFont = m_button->font();
            apply();
            break;
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::StyleChange:
            apply();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
