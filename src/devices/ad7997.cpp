/*
 * Answers without touching a bus: set-up calls and limit checks succeed, and readings come from a
 * fixed table.
 */
#include "devices/ad7997.h"

#include <QtGlobal>

bool AD7997::openBus(int bus)
{
    Q_UNUSED(bus)
    return true;
}

bool AD7997::setAddress(int address)
{
    Q_UNUSED(address)
    return true;
}

bool AD7997::writeRegister(int reg, int value)
{
    Q_UNUSED(reg)
    Q_UNUSED(value)
    return true;
}

float AD7997::reading(int channel, int samples)
{
    Q_UNUSED(samples)
    static const float nominal[] = {24.0f, 5.5f, 5.0f, 5.0f, 3.3f, 0.0f, 0.0f, 0.0f};
    // Channels count from 1, so channel 2 reads nominal[1], 5.5; numbers outside 1 to 8 read 0.
    return channel >= 1 && channel <= int(sizeof(nominal) / sizeof(nominal[0])) ? nominal[channel - 1] : 0.0f;
}

bool AD7997::check(float limit)
{
    Q_UNUSED(limit)
    return true;
}
