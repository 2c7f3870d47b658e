/*
 * Registers a handler for SFITKN with UDP as an extra output port; without a receive override, a
 * received sentence takes the base class's path.
 */
#include "nmea/sentences/handlerpvrlsfitkn.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/port.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "SFITKN",
                                           &NmeaHandlerRegistration::create<HandlerPvrlSfiTkn>);

} // namespace

HandlerPvrlSfiTkn::HandlerPvrlSfiTkn(QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("SFITKN"), false, parent, true)
{
    addExtraOutputPort(UDP);
}
