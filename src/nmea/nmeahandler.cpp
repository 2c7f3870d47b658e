#include "nmea/nmeahandler.h"

#include "settings/signalemitter.h"

SignalEmitter *NmeaHandler::getSignalEmitter()
{
    // Never deleted: handlers and the wiring may use it until the process ends.
    static SignalEmitter *const hub = new SignalEmitter();
    return hub;
}

namespace {
// Creates the hub during static initialisation, before main runs.
[[maybe_unused]] SignalEmitter *const g_sentenceHub = NmeaHandler::getSignalEmitter();
}
