#pragma once

#include <QList>
#include <QString>

class QEvent;
class QObject;
class QPushButton;

// What both pages of the on-screen keyboard share: the style texts at the
// current screen scale and the sliding of a finger over the keys.
namespace KeyboardKeys {

// Font size of keys and entry line in pixels at the current screen scale.
int fontPixelSize();
QString lineEditStyle(int pixels);
QString alternateLineEditStyle(int pixels);
QString keyStyle(int pixels);

// Mouse moves set down the key under the finger and up all others; a release
// clicks the key under the finger, if any. Both are consumed.
bool slideOverKeys(const QList<QPushButton *> &keys, QObject *watched, QEvent *event);

} // namespace KeyboardKeys
