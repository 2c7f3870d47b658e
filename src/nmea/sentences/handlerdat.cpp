/*
 * Registers the DAT handler and ties it to the runtime object that ESDataClass returns at the
 * moment the handler is built.
 */
#include "nmea/sentences/handlerdat.h"

#include "instrument/esdataclass.h"
#include "instrument/esruntime.h"
#include "nmea/nmeahandlerregistration.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "DAT",
                                           &NmeaHandlerRegistration::create<HandlerDat>);

} // namespace

HandlerDat::HandlerDat(QObject *parent)
    : NmeaHandler(ESDataClass::getInstance()->getESRuntime(), QStringLiteral("DAT"), false, parent)
{
}
