/*
 * Copies each received sentence twice by switching the handler's data object: first into the
 * record of the GNSS source the port stands for, then into the navigation data.
 */
#include "nmea/sentences/handlergsa.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeamessage.h"
#include "nmea/sentences/gsadata.h"
#include "nmea/sentences/nmeadata.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "GSA",
                                           &NmeaHandlerRegistration::create<HandlerGsa>);

} // namespace

HandlerGsa::HandlerGsa(QObject *parent)
    : NmeaHandler(NmeaData::getInstance(), QStringLiteral("GSA"), true, parent)
{
    setPassThrough();
}

void HandlerGsa::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    NmeaData *data = NmeaData::getInstance();
    setDataObject(data->gpsGsaData(NmeaData::gnssSource(received->getPort())));
    copyMessageToData(received);
    // Needed before the second copy, and it also leaves the handler on the navigation data, where
    // the constructor had put it.
    setDataObject(data);
    copyMessageToData(received);
}
