/*
 * Keeps the legend's entries and paints them as rows of a coloured dash and a white name.
 * fittingSize and paintEvent use the same scale, fonts and row height, so a change to one must be
 * made in the other.
 */
#include "history/plotlegendwidget.h"

#include "widgets/customlayout.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

PlotLegendWidget::PlotLegendWidget(QWidget *parent)
    : QWidget(parent)
{
}

void PlotLegendWidget::addEntry(const QString &text, const QColor &color)
{
    // A name already there only changes its colour. The widget is repainted but not resized; the
    // new size has to be asked from fittingSize.
    m_entries.insert(text, color);
    update();
}

void PlotLegendWidget::removeEntry(const QString &text)
{
    m_entries.remove(text);
    update();
}

QFont PlotLegendWidget::entryFont(int pixelSize, int weight) const
{
    QFont font;
    // Qt takes only pixel sizes above 0, while the item height starts at 0 and a small scale can
    // round down to it.
    font.setPixelSize(qMax(1, pixelSize));
    font.setWeight(weight);
    // As the painter resolves it, so that measuring and painting agree.
    return font.resolve(this->font());
}

// With scale 1, item height 20 and a widest name of 100.3 pixels, a row is 40 high and the width
// is 50 + 101 + 10 = 161; two entries give a height of 10 + 80 = 90.
QSize PlotLegendWidget::fittingSize() const
{
    const double s = CustomLayout::minScale();
    const int markSize = int(2 * m_itemHeight * s);
    const QFontMetricsF metrics(entryFont(int(m_itemHeight * s), QFont::Normal));
    qreal widest = 0;
    for (auto it = m_entries.constBegin(); it != m_entries.constEnd(); ++it)
        widest = qMax(widest, metrics.horizontalAdvance(it.key()));
    // The names begin after the dash and keep the margin free on the right too.
    const int width = int(markSize + m_horizontalMargin * s) + int(std::ceil(widest)) + int(m_horizontalMargin * s);
    const int height = int(m_verticalMargin * s) + int(m_entries.size()) * markSize;
    return QSize(width, height);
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
        painter.setFont(entryFont(markSize, QFont::Bold));
        painter.setPen(it.value());
        painter.drawText(QRect(int(m_horizontalMargin * s), int(y + m_verticalMargin * s), markSize, markSize),
                         Qt::AlignCenter, QStringLiteral("- "));

        painter.setFont(entryFont(textSize, QFont::Normal));
        painter.setPen(Qt::white);
        painter.drawText(QRect(int(markSize + m_horizontalMargin * s), int(y + m_verticalMargin * s),
                               int(w - markSize - m_horizontalMargin * s), markSize),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, it.key());
        // Rows follow each other by the dash's square, twice the text height, the same step that
        // fittingSize counts.
        y += markSize;
    }
}
