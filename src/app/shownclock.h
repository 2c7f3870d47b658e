#pragma once

#include <QObject>

// Tells that the status clock shows times otherwise from now on: the
// network's first time came, a time a second or more off the one kept was
// given, or the zone shown changed. What names a moment as the status clock
// shows times names it anew then. Told on the thread that sets the
// application clock, the GUI thread, once the event loop turns after the
// setting: a network text sets the clock's parts one by one.
class ShownClock : public QObject
{
    Q_OBJECT

public:
    static ShownClock *instance();

signals:
    void changed();

private:
    ShownClock() = default;
};
