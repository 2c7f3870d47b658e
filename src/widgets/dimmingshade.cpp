/*
 * Dims a parent widget by painting half-transparent black over it. setBrightness() turns the
 * brightness into an opacity and shows or hides the shade, while the filter on the parent keeps it
 * at full size and on top.
 */
#include "widgets/dimmingshade.h"

#include <QChildEvent>
#include <QEvent>
#include <QPainter>

#include <algorithm>

int DimmingShade::alphaFor(int brightness)
{
    if (brightness >= UnshadedFrom)
        return 0;
    // Brightness 0 gives 210 and 49 gives 4; a negative value is held at 255.
    const int alpha = std::clamp(int(210 - 4.2 * brightness), 0, 255);
    return alpha == 1 ? 2 : alpha;
}

DimmingShade::DimmingShade(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dimming_shade"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // The parent is used at once here, so it must not be null.
    setGeometry(parent->rect());
    parent->installEventFilter(this);
    raise();
    hide();
}

void DimmingShade::setBrightness(int brightness)
{
    m_alpha = alphaFor(brightness);
    // At opacity 0 the shade is hidden rather than painted clear.
    setVisible(m_alpha > 0);
    raise();
    update();
}

bool DimmingShade::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent()) {
        switch (event->type()) {
        case QEvent::Resize:
            setGeometry(parentWidget()->rect());
            break;
        case QEvent::ChildAdded:
            // A part added later would lie above the shade, undimmed.
            if (static_cast<QChildEvent *>(event)->child() != this)
                raise();
            break;
        default:
            break;
        }
    }
    // The base class lets the event pass, so the parent still handles it.
    return QWidget::eventFilter(watched, event);
}

void DimmingShade::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, m_alpha));
}
