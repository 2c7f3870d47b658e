#include "history/plotlegendwidget.h"

#include "widgets/customlayout.h"

#include <QPainter>

PlotLegendWidget::PlotLegendWidget(QWidget *parent)
    : QWidget(parent)
{
}

void PlotLegendWidget::addEntry(const QString &text, const QColor &color)
{
    m_entries.insert(text, color);
    update();
}

void PlotLegendWidget::removeEntry(const QString &text)
{
    m_entries.remove(text);
    update();
}

void PlotLegendWidget::paintEvent(QPaintEvent *)
{
    const double s = CustomLayout::minScale();
    const int h = m_itemHeight;
    const int markSize = int(2 * h * s);
    const int textSize = int(h * s);
    const int w = width();

    QPainter painter(this);
    painter.fillRect(rect(), QColor(80, 80, 80, 220));
    painter.setPen(QPen(QColor(160, 160, 160), int(4 * s)));
    painter.drawRect(0, 0, w, height());

    int y = 0;
    for (auto it = m_entries.constBegin(); it != m_entries.constEnd(); ++it) {
        QFont font;
        font.setPixelSize(qMax(1, markSize));
        font.setWeight(QFont::Bold);
        painter.setFont(font);
        painter.setPen(it.value());
        painter.drawText(QRect(int(m_horizontalMargin * s), int(y + m_verticalMargin * s), markSize, markSize),
                         Qt::AlignCenter, QStringLiteral("- "));

        font.setPixelSize(qMax(1, textSize));
        font.setWeight(QFont::Normal);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(int(markSize + m_horizontalMargin * s), int(y + m_verticalMargin * s),
                               int(w - markSize - m_horizontalMargin * s), markSize),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, it.key());
        y += markSize;
    }
}
