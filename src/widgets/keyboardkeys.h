#pragma once

#include <QColor>
#include <QList>
#include <QString>

class QEvent;
class QObject;
class QPushButton;

// What both pages of the on-screen keyboard share: the style texts at the
// current screen scale and in the palette's colour, and the sliding of a
// finger over the keys.
namespace KeyboardKeys {

// Font size of keys and entry line in pixels at the current screen scale.
int fontPixelSize();
// Keys and entry line are drawn as the pages are, in the palette's colour
// on black: at night they are no brighter than the page around them.
QColor paletteColour();
QString lineEditStyle(int pixels, const QColor &colour);
QString alternateLineEditStyle(int pixels, const QColor &colour);
QString keyStyle(int pixels, const QColor &colour);
// The panels' own ground under and between the keys.
QColor groundColour();

// Mouse moves set down the key under the finger and up all others; a release
// clicks the key under the finger, if any. Both are consumed.
bool slideOverKeys(const QList<QPushButton *> &keys, QObject *watched, QEvent *event);

} // namespace KeyboardKeys
