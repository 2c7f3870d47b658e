/*
 * Stores received headings in the handler's data object and takes outgoing ones from a separate
 * output object, so what is sent need not equal what was received.
 */
#include "nmea/sentences/handlerhdt.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeaoutputdata.h"
#include "nmea/sentences/nmeadata.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "HDT",
                                           &NmeaHandlerRegistration::create<HandlerHdt>);

} // namespace

HandlerHdt::HandlerHdt(QObject *parent)
    : NmeaHandler(NmeaData::getInstance(), QStringLiteral("HDT"), true, parent)
{
    setOutputDataObject(NmeaOutputData::getInstance());
}

void HandlerHdt::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    setMessageValid(true);
    // The heading signal, shared with THS, belongs to the navigation data; a handler given another
    // data object stores the heading without raising it.
    if (getDataObject() == NmeaData::getInstance())
        emit NmeaData::getInstance()->thsReceived(true);
    copyMessageToData(received);
}
