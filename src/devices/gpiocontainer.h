#pragma once

#include "devices/gpiopin.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// The display board's GPIO lines: the two auxiliary inputs, a third line and
// the alarm, sounder-test and button-beep outputs. This unit leaves the line
// access out: the outputs do nothing, the queries answer fixed values and no
// input change is ever announced.
class GpioContainer : public QObject
{
    Q_OBJECT

public:
    explicit GpioContainer(QObject *parent = nullptr);
    ~GpioContainer() override;

    GpioPin *getAuxInput1() { return &m_auxInput1; }
    GpioPin *getAuxInput2() { return &m_auxInput2; }
    GpioPin *getThirdPin() { return &m_thirdPin; }
    // The auxiliary inputs by name, or an extra pin; the third pin is not
    // searched.
    GpioPin *findPin(const QString &name, const QString &number);

    void switchOnAlarmOutput();
    void switchOffAlarmOutput();
    void switchOnSounderTestOutput();
    void buttonBeep();

    int auxInputState(int input) const;
    QString auxInputName(int input) const;
    QString auxInputFunction(int input) const;
    QStringList auxInputList() const { return {}; }

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    int period() const { return m_period; }
    void setPeriod(int period) { m_period = period; }

signals:
    void signalAuxInterrupt(QString source, bool new_state);

private:
    GpioPin m_auxInput1{QStringLiteral("E24"), QStringLiteral("152")};
    GpioPin m_auxInput2{QStringLiteral("E23"), QStringLiteral("151")};
    GpioPin m_thirdPin{QStringLiteral("D18"), QStringLiteral("114")};
    QList<GpioPin *> m_extraPins;
    bool m_enabled = true;
    bool m_secondFlag = false;
    int m_period = 500;
    int m_values[4] = {600, 400, 7000, 0};
    bool m_lastFlag = false;
};
