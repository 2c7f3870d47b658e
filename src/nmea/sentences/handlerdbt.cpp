/*
 * Registers the DBT handler and passes the navigation data instance to NmeaHandler, which does all
 * the further work.
 */
#include "nmea/sentences/handlerdbt.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/sentences/nmeadata.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "DBT",
                                           &NmeaHandlerRegistration::create<HandlerDbt>);

} // namespace

HandlerDbt::HandlerDbt(QObject *parent)
    : NmeaHandler(NmeaData::getInstance(), QStringLiteral("DBT"), true, parent)
{
}
