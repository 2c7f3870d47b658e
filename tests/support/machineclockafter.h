#pragma once

// While alive a test sets the process-wide application clock as it likes;
// at the end the clock shows the machine's own time again: no local offset,
// no UTC offset beyond the half minute the clock lets pass, neither local
// time nor UTC in force, no network time given in the run, and the system
// clock unstepped.
class MachineClockAfter
{
public:
    MachineClockAfter() = default;
    ~MachineClockAfter();
    MachineClockAfter(const MachineClockAfter &) = delete;
    MachineClockAfter &operator=(const MachineClockAfter &) = delete;
};
