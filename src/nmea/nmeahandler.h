#pragma once

#include <QObject>

class SignalEmitter;

// Base of every sentence handler.
class NmeaHandler : public QObject
{
    Q_OBJECT

public:
    // The sentence hub: handlers ask for output through its signals.
    static SignalEmitter *getSignalEmitter();
};
