#pragma once

class QTimer;

// Makes a running QTimer fire now, through its own timer event, so that tests
// drive periodic work tick by tick instead of waiting for the period.
namespace TimerDriver {

// Returns false (and fires nothing) when the timer is null or not running.
bool fire(QTimer *timer, int times = 1);

} // namespace TimerDriver
