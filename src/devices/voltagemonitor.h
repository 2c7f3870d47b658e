#pragma once

#include <QObject>
#include <QTimer>

class ESRuntime;
class SimpleConditionEvaluator;
class SupplyVoltageChannels;

// Samples the display's supplies every two seconds, publishes them as runtime
// values and drives the "Display Voltage" condition: three readings in a row
// below 11.5 V of the 24 V supply make it abnormal, three above 12.0 V normal
// again; a reading in between breaks neither run.
class VoltageMonitor : public QObject
{
    Q_OBJECT

public:
    // Neither the channels, the runtime data nor the condition are owned; the
    // condition may be null.
    VoltageMonitor(SupplyVoltageChannels *channels, ESRuntime *runtime, SimpleConditionEvaluator *condition,
                   QObject *parent = nullptr);

    float voltage24V() const { return m_voltage24V; }
    float voltage5V() const { return m_voltage5V; }
    float voltage3V3() const { return m_voltage3V3; }
    bool isSupplyOk() const { return m_supplyOk; }

    QTimer *samplingTimer() { return m_timer; }
    // Starts the sampling once the board has settled after start-up.
    QTimer *startDelayTimer() { return &m_startTimer; }

protected:
    virtual void report();
    virtual void measureAdditional() {}
    virtual void checkAdditional() {}

private slots:
    void measureReportAndCheck();

private:
    void check();

    QTimer *m_timer;
    SupplyVoltageChannels *m_channels;
    ESRuntime *m_runtime;
    SimpleConditionEvaluator *m_condition;
    float m_voltage24V = 24.0f;
    float m_voltage5V = 5.0f;
    float m_voltage3V3 = 3.3f;
    int m_lowCount = 0;
    int m_highCount = 0;
    int m_readingsNeeded = 3;
    bool m_supplyOk = true;
    QTimer m_startTimer;
};
