#include "setup/colorbar.h"

#include <QImage>
#include <QPainter>
#include <QPen>

ColorBar::ColorBar(QWidget *parent)
    : QWidget(parent)
    , m_pixelIndexes(new uchar[pixelCount])
{
    for (int i = 0; i < pixelCount; ++i)
        m_pixelIndexes[i] = static_cast<uchar>(i);
}

ColorBar::~ColorBar()
{
    delete[] m_pixelIndexes;
}

void ColorBar::setColorsVector(QVector<QRgb> colors_vector)
{
    m_colorsVector = colors_vector;
    update();
}

void ColorBar::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(80, 80, 80), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawRect(1, 1, width() - 2, height() - 2);

    if (m_colorsVector.isEmpty())
        return;

    // The row is 255 bytes, not a multiple of four: without the explicit
    // bytes-per-line QImage would assume a padded row and read past the buffer.
    QImage strip(m_pixelIndexes, pixelCount, 1, pixelCount, QImage::Format_Indexed8);
    strip.setColorTable(m_colorsVector);
    painter.drawImage(QRect(2, 2, width() - 4, height() - 4), strip);
}
