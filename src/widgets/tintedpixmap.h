#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>

// The shape of an image (its alpha channel) filled with one colour, so one
// drawn arrow serves every palette.
QPixmap tintedAlphaPixmap(const QImage &image, const QColor &colour);
