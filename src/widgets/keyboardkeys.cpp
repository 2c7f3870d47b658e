#include "widgets/keyboardkeys.h"

#include "widgets/customlayout.h"

#include <QMouseEvent>
#include <QPushButton>

namespace KeyboardKeys {

int fontPixelSize()
{
    return static_cast<int>(CustomLayout::minScale() * 24);
}

QString lineEditStyle(int pixels)
{
    return QStringLiteral("QLineEdit {color:black; font: %1px; background-color: rgb(240, 255, 255)}").arg(pixels);
}

QString alternateLineEditStyle(int pixels)
{
    return QStringLiteral("QLineEdit {color:black; font: %1px; background-color: rgb(240, 255, 255) }").arg(pixels);
}

QString keyStyle(int pixels)
{
    return QStringLiteral("QPushButton {color: black; font: %1px; background-color: rgb(240, 255, 255);}"
                          "QPushButton:hover {background-color: rgb(210, 233, 245);}"
                          "QPushButton:pressed {background-color: rgb(135, 206, 235);}")
        .arg(pixels);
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
        if (target)
            target->click();
        return true;
    }
    return false;
}

} // namespace KeyboardKeys
