/*
 * Passes its arguments on to VoltageMonitor unchanged; the added measurement step does nothing.
 */
#include "devices/peravovoltagemonitor.h"

PeravoVoltageMonitor::PeravoVoltageMonitor(SupplyVoltageChannels *channels, ESRuntime *runtime,
                                           SimpleConditionEvaluator *condition, QObject *parent)
    : VoltageMonitor(channels, runtime, condition, parent)
{
}
