/*
 * Makes the shared object on the first call and keeps it.
 */
#include "app/shownclock.h"

ShownClock *ShownClock::instance()
{
    static ShownClock *const clock = new ShownClock();
    return clock;
}
