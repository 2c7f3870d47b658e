/*
 * Registers a handler without a data object under the key "ERRORTABLE". Reception stays with the
 * base class, and the constructor adds UDP as an output port.
 */
#include "nmea/sentences/handlerpvrlerrortable.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/port.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "ERRORTABLE",
                                           &NmeaHandlerRegistration::create<HandlerPvrlErrortable>);

} // namespace

HandlerPvrlErrortable::HandlerPvrlErrortable(QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("ERRORTABLE"), false, parent, true)
{
    addExtraOutputPort(UDP);
}
