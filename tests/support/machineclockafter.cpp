#include "support/machineclockafter.h"

#include "app/applicationclock.h"

MachineClockAfter::~MachineClockAfter()
{
    ApplicationClock::setLocalTimeValid(false);
    ApplicationClock::setUtcValid(false);
    ApplicationClock::setSystemClockStepForTests(0);
    // A correction left would let the next test's network time pass untaken.
    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), false);
    ApplicationClock::forgetNetworkTimeForTests();
}
