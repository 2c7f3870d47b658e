#pragma once

#include <QString>

// One GPIO line of the display board, named by its connector and its GPIO
// number. This unit leaves the line access out: the operations keep the
// structure and do nothing.
class GpioPin
{
public:
    // The mode is taken for the line set-up and not kept.
    GpioPin(const QString &name, const QString &number, int mode = 0);

    QString name() const { return m_name; }
    QString number() const { return m_number; }

    void turnOn();
    void turnOff();
    void toggle();
    bool isHigh() const { return false; }

    void exportLine();
    void setDirection(int output);
    void setValue(int value);
    void setEdge(const QString &edge);

private:
    QString m_name;
    QString m_number;
    QString m_valuePath;
    int m_descriptor = -1;
    bool m_isOutput = false;
    bool m_edgeEnabled = true;
};
