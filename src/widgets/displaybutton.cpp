/*
 * Paints a tile in layers: the picture for its state, the name, then the frame. Both ways of
 * changing the selection ask for a repaint, and the picture is chosen while painting.
 */
#include "widgets/displaybutton.h"

#include "widgets/customlayout.h"

#include <QPainter>

DisplayButton::DisplayButton(QWidget *parent, const QSize &size)
    : QWidget(parent), m_name(QStringLiteral("CU-R550"))
{
    resize(size);
    setBaseSize(size);
}

void DisplayButton::setSelected(bool selected)
{
    m_selected = selected;
    update();
}

void DisplayButton::changeSelected()
{
    m_selected = !m_selected;
    update();
}

void DisplayButton::mouseReleaseEvent(QMouseEvent *)
{
    // A click only reports; the selection stays as it is until setSelected() or changeSelected()
    // is called.
    emit clicked();
}

void DisplayButton::resizeEvent(QResizeEvent *)
{
}

void DisplayButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawPixmap(rect(), QPixmap(m_selected ? QStringLiteral(":/Resources/display_selected.png")
                                                  : QStringLiteral(":/Resources/display_not_selected.png")));
    QFont font = painter.font();
    // The factor is read at each paint, so the text follows the window: 23 at 1.5 gives 34 pixels,
    // and never less than 1.
    font.setPixelSize(qMax(1, static_cast<int>(m_fontPixelSize * CustomLayout::minScale())));
    painter.setFont(font);
    painter.setPen(QPen(QBrush(Qt::white), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawText(rect(), Qt::AlignCenter, m_name);
    painter.setPen(QPen(QBrush(QColor(200, 200, 200)), 4, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawRect(rect());
}
