#pragma once

// Returns the navigation data of the process to "nothing received": every
// field of the holder and of the records it owns or keeps per GNSS source is
// made not valid (values stay). Tests call it before each case, since the
// holder is a process-wide singleton.
class NavigationDataReset
{
public:
    static void invalidateAll();
};
