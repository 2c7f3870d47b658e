/*
 * Connects the VLW sentence to the navigation data for reception and to the output data for
 * sending; the copying itself is left to the base class.
 */
#include "nmea/sentences/handlervlw.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeaoutputdata.h"
#include "nmea/sentences/nmeadata.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "VLW",
                                           &NmeaHandlerRegistration::create<HandlerVlw>);

} // namespace

HandlerVlw::HandlerVlw(QObject *parent)
    : NmeaHandler(NmeaData::getInstance(), QStringLiteral("VLW"), true, parent)
{
    setOutputDataObject(NmeaOutputData::getInstance());
}
