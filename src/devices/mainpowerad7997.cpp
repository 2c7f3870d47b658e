/*
 * Answers each converter call with a constant: the set-up calls and limit checks succeed whatever
 * their arguments, and readings come from a small table.
 */
#include "devices/mainpowerad7997.h"

#include <QtGlobal>

bool MainPowerAD7997::openBus(int bus)
{
    Q_UNUSED(bus)
    return true;
}

bool MainPowerAD7997::setAddress(int address)
{
    Q_UNUSED(address)
    return true;
}

bool MainPowerAD7997::writeRegister(int reg, int value)
{
    Q_UNUSED(reg)
    Q_UNUSED(value)
    return true;
}

float MainPowerAD7997::reading(int channel, int samples)
{
    Q_UNUSED(samples)
    static const float nominal[] = {24.0f, 24.0f};
    // Channels count from 1, so channel 2 reads nominal[1]; a number outside 1 to 2 gives 0 V.
    return channel >= 1 && channel <= int(sizeof(nominal) / sizeof(nominal[0])) ? nominal[channel - 1] : 0.0f;
}

bool MainPowerAD7997::check(float limit)
{
    Q_UNUSED(limit)
    return true;
}
