/*
 * Turns a pixel size and a colour into style sheets, and a finger's slide across several buttons
 * into one click. No state is kept: scale and palette are read afresh at each call, so whoever
 * stores a finished style must build it again when either changes. The sliding relies on the
 * caller's event filter to pass in the events of the keys.
 */
#include "widgets/keyboardkeys.h"

#include "widgets/customlayout.h"
#include "widgets/panelstyle.h"
#include "widgets/themecolorsingleton.h"

#include <QMouseEvent>
#include <QPushButton>

namespace KeyboardKeys {

int fontPixelSize()
{
    // Cut, not rounded: a scale of 0.7 gives 16.8 and so 16 pixels.
    return static_cast<int>(CustomLayout::minScale() * 24);
}

using PanelStyle::rgb;
using PanelStyle::rgba;

QColor paletteColour()
{
    return ThemeColorSingleton::getInstance()->currentPaletteColor();
}

QColor groundColour()
{
    return Qt::black;
}

QString lineEditStyle(int pixels, const QColor &colour)
{
    // arg() fills the lowest marker left, so the size must come first; the colour then takes both
    // %2.
    return QStringLiteral("QLineEdit {color: %2; font: %1px; background-color: black; border: 1px solid %2;}")
        .arg(pixels)
        .arg(rgb(colour));
}

QString alternateLineEditStyle(int pixels, const QColor &colour)
{
    return QStringLiteral("QLineEdit {color: %2; font: %1px; background-color: black; border: 1px solid %2; }")
        .arg(pixels)
        .arg(rgb(colour));
}

QString keyStyle(int pixels, const QColor &colour)
{
    // Pressed, a key lights up only faintly: a finger on it is seen, and a
    // dark bridge stays dark.
    return QStringLiteral("QPushButton {color: %2; font: %1px; background-color: black; border: 1px solid %2;"
                          " border-radius: 3px;}"
                          "QPushButton:pressed {background-color: %3;}"
                          "QPushButton:disabled {color: %4; border-color: %4;}")
        .arg(pixels)
        .arg(rgb(colour), rgba(colour, 70), rgb(colour.darker(200)));
}

static bool isUnder(QPushButton *key, const QPoint &globalPos)
{
    return key->isVisible() && key->rect().contains(key->mapFromGlobal(globalPos));
}

bool slideOverKeys(const QList<QPushButton *> &keys, QObject *watched, QEvent *event)
{
    if (!keys.contains(qobject_cast<QPushButton *>(watched)))
        return false;
    if (event->type() == QEvent::MouseMove) {
        // Qt sends the moves of a held press to the key first pressed, so every key is tested
        // against the screen position.
        const QPoint globalPos = static_cast<QMouseEvent *>(event)->globalPos();
        for (QPushButton *key : keys)
            key->setDown(isUnder(key, globalPos));
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        const QPoint globalPos = static_cast<QMouseEvent *>(event)->globalPos();
        QPushButton *target = nullptr;
        for (QPushButton *key : keys) {
            // The key the finger landed on must not stay down when it lifts elsewhere.
            key->setDown(false);
            if (!target && isUnder(key, globalPos))
                target = key;
        }
        // Clicked once all keys are up; consuming the release keeps the first key from adding its
        // own click.
        if (target)
            target->click();
        return true;
    }
    return false;
}

} // namespace KeyboardKeys
