#pragma once

#include <QString>

// The last received ACN alert command. Starts handled, so nothing runs
// before the first well-formed command.
struct AcnCommandData
{
    QString time;
    QString manufacturerMnemonic;
    int alertIdentifier = 0;
    // -1 when the instance field is empty.
    int alertInstance = 0;
    QString command;
    QString sentenceStatus;
    QString source;
    QString talker;
    bool handled = true;
};
