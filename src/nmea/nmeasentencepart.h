#pragma once

#include <QString>

class NmeaMessage;

// One stored part of a multi-sentence group. The handler that keeps the
// record owns its sentence object.
struct NmeaSentencePart
{
    NmeaMessage *sentence = nullptr;
    QString key;
    int age = 0;
    int lifetime = 0;
};
