/*
 * Holds the shared record, made on first use, and ignores 99999 when setting.
 */
#include "app/displayserialnumbers.h"

DisplaySerialNumbers *DisplaySerialNumbers::getInstance()
{
    static DisplaySerialNumbers instance;
    return &instance;
}

void DisplaySerialNumbers::setFirst(int number)
{
    if (isValidSerial(number))
        firstNumber = number;
}
