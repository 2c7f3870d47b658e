/*
 * Flashes a panel's frame through a chain of single-shot timers, each calling step() again until
 * the count is reached.
 */
#include "frameflash.h"

#include <QTimer>
#include <QVariant>
#include <QWidget>

void FrameFlash::step(QWidget *owner, QWidget *panel, int &counter, int flashes, const int &stepMs)
{
    if (counter < flashes) {
        if (panel->property("frameColored").toBool()) {
            panel->setProperty("frameColored", false);
        } else {
            // Only lit phases count. From a dark frame, two flashes run lit (1), dark, lit (2),
            // and the next call clears the frame.
            ++counter;
            panel->setProperty("frameColored", true);
        }
        panel->setStyleSheet(panel->styleSheet());
        // One timer per step: a touch during a flash runs a chain of its own beside it.
        auto *timer = new QTimer(owner);
        timer->setObjectName(QStringLiteral("flash_step_timer"));
        timer->setSingleShot(true);
        // With the owner as context the chain ends with it; the panel must last as long as the
        // chain.
        QObject::connect(timer, &QTimer::timeout, owner, [owner, panel, &counter, flashes, &stepMs, timer] {
            timer->deleteLater();
            step(owner, panel, counter, flashes, stepMs);
        });
        timer->start(stepMs);
        return;
    }
    counter = 0;
    panel->setProperty("frameColored", false);
    panel->setStyleSheet(panel->styleSheet());
}
