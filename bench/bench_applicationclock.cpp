#include "app/applicationclock.h"

#include <benchmark/benchmark.h>

// The clock is read for every echo column, mark and log line.
static void BM_CurrentUtc(benchmark::State &state)
{
    ApplicationClock::setUtcValid(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(ApplicationClock::currentUtc());
}
BENCHMARK(BM_CurrentUtc);

static void BM_CurrentDisplayTime(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(ApplicationClock::currentDisplayTime());
}
BENCHMARK(BM_CurrentDisplayTime);
