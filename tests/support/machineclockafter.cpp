#include "support/machineclockafter.h"

#include "app/applicationclock.h"

MachineClockAfter::~MachineClockAfter()
{
    ApplicationClock::setLocalTimeValid(false);
    ApplicationClock::setUtcValid(false);
    ApplicationClock::setSystemClockStepForTests(0);
    ApplicationClock::forgetNetworkTimeForTests();
}
