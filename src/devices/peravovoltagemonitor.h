#pragma once

#include "devices/voltagemonitor.h"

// The supply monitor of the satellite speed-log systems, which measure one
// further supply; this unit leaves that reading out.
class PeravoVoltageMonitor : public VoltageMonitor
{
    Q_OBJECT

public:
    PeravoVoltageMonitor(SupplyVoltageChannels *channels, ESRuntime *runtime, SimpleConditionEvaluator *condition,
                         QObject *parent = nullptr);

protected:
    void measureAdditional() override {}

private:
    int m_additionalReading = 0;
};
