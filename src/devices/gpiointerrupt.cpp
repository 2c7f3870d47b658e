#include "devices/gpiointerrupt.h"

GpioInterrupt::GpioInterrupt(QObject *parent) : QThread(parent)
{
}

void GpioInterrupt::addLine(int number)
{
    Q_UNUSED(number)
}

void GpioInterrupt::removeLine(int number)
{
    Q_UNUSED(number)
}

void GpioInterrupt::run()
{
}
