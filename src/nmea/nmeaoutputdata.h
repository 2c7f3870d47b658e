#pragma once

#include <QObject>

class ValidatedProperty;

// The values that the heading, rate-of-turn, speed, distance, depth and
// temperature handlers send, one field object per property, declared with the
// sentence classes' schemas so that fields copy between them by name.
class NmeaOutputData : public QObject
{
    Q_OBJECT

public:
    static NmeaOutputData *getInstance();

    // Null for a name that is not one of its fields.
    ValidatedProperty *field(const char *name) const;

private:
    NmeaOutputData();
};
