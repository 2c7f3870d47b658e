/*
 * Registers a handler that has no data object and leaves reception to the base class; its
 * constructor adds UDP to the output ports.
 */
#include "nmea/sentences/handlerpvrlerrorcode.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/port.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "ERRORCODE",
                                           &NmeaHandlerRegistration::create<HandlerPvrlErrorcode>);

} // namespace

HandlerPvrlErrorcode::HandlerPvrlErrorcode(QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("ERRORCODE"), false, parent, true)
{
    addExtraOutputPort(UDP);
}
