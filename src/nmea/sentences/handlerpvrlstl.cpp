/*
 * Turns the distances of a received STL sentence into signals of the shared NmeaData object,
 * without storing them here. Trip and total are handled separately, so either can come alone.
 */
#include "nmea/sentences/handlerpvrlstl.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeamessage.h"
#include "nmea/sentences/nmeadata.h"
#include "settings/validatedfloatproperty.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "STL",
                                           &NmeaHandlerRegistration::create<HandlerPvrlStl>);

} // namespace

HandlerPvrlStl::HandlerPvrlStl(QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("STL"), false, parent, true)
{
}

void HandlerPvrlStl::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    NmeaData *data = NmeaData::getInstance();
    // The cast gives null for a missing field and for one of another type, hence the test before
    // reading.
    auto *trip = qobject_cast<ValidatedFloatProperty *>(received->field(QByteArrayLiteral("Trip")));
    if (trip && trip->isValid())
        emit data->tripSetSignal(float(trip->value()));
    auto *total = qobject_cast<ValidatedFloatProperty *>(received->field(QByteArrayLiteral("Total")));
    // A float keeps about seven significant digits: 123456.78 leaves as 123456.78125.
    if (total && total->isValid())
        emit data->totalSetSignal(float(total->value()));
}
