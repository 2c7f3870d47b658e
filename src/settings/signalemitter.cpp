/*
 * Creates each hub on the first call to its function, so other static initialisers can use it in
 * any order.
 */
#include "settings/signalemitter.h"

SignalEmitter::SignalEmitter(QObject *parent)
    : QObject(parent)
{
}

SignalEmitter *propertyInfoSignalEmitter()
{
    static SignalEmitter *const hub = new SignalEmitter();
    return hub;
}

SignalEmitter *buttonSignalEmitter()
{
    static SignalEmitter *const hub = new SignalEmitter();
    return hub;
}

namespace {
// Creates the hubs during static initialisation, before main runs.
[[maybe_unused]] SignalEmitter *const g_propertyInfoHub = propertyInfoSignalEmitter();
// Later calls return this same object, so connections stay valid.
[[maybe_unused]] SignalEmitter *const g_buttonHub = buttonSignalEmitter();
} // namespace
