#include "devices/gpiointerrupt.h"

GpioInterrupt::GpioInterrupt(QObject *parent) : QThread(parent)
{
}

// Its parent may delete it while it runs; a running QThread deleted aborts.
GpioInterrupt::~GpioInterrupt()
{
    requestInterruption();
    wait();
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
