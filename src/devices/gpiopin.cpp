/*
 * Stores the name and number given at construction; the line operations have empty bodies, so
 * calling them in any order changes no state.
 */
#include "devices/gpiopin.h"

GpioPin::GpioPin(const QString &name, const QString &number, int mode)
    : m_name(name), m_number(number)
{
    Q_UNUSED(mode)
    setEdge(QStringLiteral("both"));
}

void GpioPin::turnOn()
{
}

void GpioPin::turnOff()
{
}

void GpioPin::toggle()
{
}

void GpioPin::exportLine()
{
}

void GpioPin::setDirection(int output)
{
    Q_UNUSED(output)
}

void GpioPin::setValue(int value)
{
    Q_UNUSED(value)
}

void GpioPin::setEdge(const QString &edge)
{
    Q_UNUSED(edge)
}
