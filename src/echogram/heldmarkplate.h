#pragma once

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QRect>
#include <QString>

// The label of a mark on a printed strip, kept out of the strip's picture and
// drawn with its page: one whose time the unit's own clock stamped, the
// junction box's time not yet known as the strip was cut, takes the box's
// time if that is known by then, else says it is the unit's clock.
struct HeldMarkPlate
{
    // Where the mark's box stands in its strip, and the areas its plate keeps clear of.
    QRect box;
    QList<QRect> keepOut;
    QString label;
    // The box's UTC; the unit's own clock where that stamped it.
    QDateTime time;
    // The instant of ApplicationClock::monotonicMs() the unit's own clock
    // stamped it at; -1 for a time of the box's.
    qint64 ownClockMs = -1;
    int fontPixelSize = 10;
    QColor textColor;
    QColor backgroundColor;
};
