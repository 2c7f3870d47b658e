/*
 * Reads the supply channels on a timer, publishes the values to the runtime and judges the 24 V
 * reading. The two counters and the supply state carry the decision from one cycle to the next.
 * Without a condition the values are still published, but the check and report are skipped and the
 * supply state stays true.
 */
#include "devices/voltagemonitor.h"

#include "alerts/simpleconditionevaluator.h"
#include "devices/supplyvoltagechannels.h"
#include "instrument/esruntime.h"

namespace {

const float LowThreshold = 11.5f;
const float HighThreshold = 12.0f;

} // namespace

VoltageMonitor::VoltageMonitor(SupplyVoltageChannels *channels, ESRuntime *runtime,
                               SimpleConditionEvaluator *condition, QObject *parent)
    : QObject(parent),
      m_timer(new QTimer(this)),
      m_channels(channels),
      m_runtime(runtime),
      m_condition(condition)
{
    m_timer->setInterval(2000);
    connect(m_timer, &QTimer::timeout, this, &VoltageMonitor::measureReportAndCheck);
    m_startTimer.setSingleShot(true);
    m_startTimer.setInterval(10000);
    // The first sample comes 12 s after construction: 10 s of delay, then one full 2 s interval.
    connect(&m_startTimer, &QTimer::timeout, m_timer, QOverload<>::of(&QTimer::start));
    m_startTimer.start();
}

void VoltageMonitor::measureReportAndCheck()
{
    m_channels->update();
    m_voltage3V3 = m_channels->voltage3V3();
    m_voltage5V = m_channels->voltage5V();
    m_voltage24V = m_channels->voltage24V();

    // The setters announce every value, changed or not.
    m_runtime->setCu3V3(double(m_voltage3V3));
    m_runtime->setCu5V(double(m_voltage5V));
    m_runtime->setCu24V(double(m_voltage24V));
    m_runtime->setPropertyValid(QStringLiteral("Cu3V3"), true);
    m_runtime->setPropertyValid(QStringLiteral("Cu5V"), true);
    m_runtime->setPropertyValid(QStringLiteral("Cu24V"), true);

    measureAdditional();
    if (m_condition)
        check();
    // Both additional hooks run even without a condition; this one comes before report, so an
    // override of report can use its outcome.
    checkAdditional();
    if (m_condition)
        report();
}

void VoltageMonitor::check()
{
    // Readings of 11.0, 11.8, 11.2 and 11.4 count 1, 1, 2, 3 and turn the supply bad; a reading
    // above 12.0 among them would restart the count.
    if (m_voltage24V < LowThreshold) {
        m_highCount = 0;
        if (++m_lowCount >= m_readingsNeeded) {
            m_supplyOk = false;
            m_lowCount = 0;
        }
    } else if (m_voltage24V > HighThreshold) {
        m_lowCount = 0;
        if (++m_highCount >= m_readingsNeeded) {
            m_supplyOk = true;
            m_highCount = 0;
        }
    }
}

void VoltageMonitor::report()
{
    if (!m_condition)
        return;
    // The state is handed over in every cycle, not only when it changes.
    if (m_supplyOk) {
        m_condition->setConditionStateNormal(true);
        return;
    }
    m_condition->updateAlertText(QStringLiteral("Display Voltage"));
    m_condition->setConditionStateNormal(false);
}
