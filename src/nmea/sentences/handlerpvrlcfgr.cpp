/*
 * Registers the proprietary CFGR handler and gives it UDP as an extra output port from
 * construction, so code that sends a report need not choose the port.
 */
#include "nmea/sentences/handlerpvrlcfgr.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/port.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "CFGR",
                                           &NmeaHandlerRegistration::create<HandlerPvrlCfgr>);

} // namespace

HandlerPvrlCfgr::HandlerPvrlCfgr(QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("CFGR"), false, parent, true)
{
    addExtraOutputPort(UDP);
}
