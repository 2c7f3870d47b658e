/*
 * Registers the CUR handler and gives it two objects: the navigation data through the base
 * constructor and the output data through a separate call.
 */
#include "nmea/sentences/handlercur.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeaoutputdata.h"
#include "nmea/sentences/nmeadata.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "CUR",
                                           &NmeaHandlerRegistration::create<HandlerCur>);

} // namespace

HandlerCur::HandlerCur(QObject *parent)
    : NmeaHandler(NmeaData::getInstance(), QStringLiteral("CUR"), true, parent)
{
    setOutputDataObject(NmeaOutputData::getInstance());
}
