/*
 * Registers the DBK handler and passes the navigation data instance to NmeaHandler, which does all
 * the further work.
 */
#include "nmea/sentences/handlerdbk.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/sentences/nmeadata.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "DBK",
                                           &NmeaHandlerRegistration::create<HandlerDbk>);

} // namespace

HandlerDbk::HandlerDbk(QObject *parent)
    : NmeaHandler(NmeaData::getInstance(), QStringLiteral("DBK"), true, parent)
{
}
