/*
 * Registers the DBS handler and passes the navigation data instance to NmeaHandler, which does all
 * the further work.
 */
#include "nmea/sentences/handlerdbs.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/sentences/nmeadata.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "DBS",
                                           &NmeaHandlerRegistration::create<HandlerDbs>);

} // namespace

HandlerDbs::HandlerDbs(QObject *parent)
    : NmeaHandler(NmeaData::getInstance(), QStringLiteral("DBS"), true, parent)
{
}
