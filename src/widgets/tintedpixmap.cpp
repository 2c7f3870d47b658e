/*
 * Uses each pixel's alpha as an index into a 256-entry colour table that holds the wanted colour
 * at that opacity.
 */
#include "widgets/tintedpixmap.h"

#include <QVector>

QPixmap tintedAlphaPixmap(const QImage &image, const QColor &colour)
{
    if (image.isNull())
        return QPixmap();
    const QImage source = image.convertToFormat(QImage::Format_ARGB32);
    QImage alpha(source.size(), QImage::Format_Indexed8);
    QVector<QRgb> table(256);
    for (int i = 0; i < table.size(); ++i)
        table[i] = qRgb(i, i, i);
    for (int y = 0; y < source.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        uchar *out = alpha.scanLine(y);
        for (int x = 0; x < source.width(); ++x)
            out[x] = uchar(qAlpha(in[x]));
    }
    // Entry i is still grey i here, so qGray gives i back as its alpha; the alpha of colour itself
    // is not used.
    for (QRgb &entry : table)
        entry = qRgba(colour.red(), colour.green(), colour.blue(), qGray(entry));
    alpha.setColorTable(table);
    return QPixmap::fromImage(alpha);
}
