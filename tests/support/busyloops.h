#pragma once

#include <atomic>
#include <thread>
#include <vector>

// One busy loop per core at ordinary priority while alive: a machine under
// full load, as a unit running beside other work sees it.
class BusyLoops
{
public:
    BusyLoops();
    ~BusyLoops();
    BusyLoops(const BusyLoops &) = delete;
    BusyLoops &operator=(const BusyLoops &) = delete;

    int count() const { return int(m_threads.size()); }

private:
    std::atomic_bool m_stop{false};
    std::vector<std::thread> m_threads;
};
