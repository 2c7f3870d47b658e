/*
 * Keeps received water temperatures out of the navigation data: the override writes a log entry
 * and never calls copyMessageToData. Outgoing sentences draw on the output data object set in the
 * constructor.
 */
#include "nmea/sentences/handlermtw.h"

#include "net450/receivedtext.h"
#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeamessage.h"
#include "nmea/nmeaoutputdata.h"
#include "nmea/sentences/nmeadata.h"

#include <QDebug>

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "MTW",
                                           &NmeaHandlerRegistration::create<HandlerMtw>);

} // namespace

HandlerMtw::HandlerMtw(QObject *parent)
    : NmeaHandler(NmeaData::getInstance(), QStringLiteral("MTW"), true, parent)
{
    setOutputDataObject(NmeaOutputData::getInstance());
}

void HandlerMtw::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    // Logs an excerpt of the fields only, not the complete sentence as the EPV handler does.
    received->logReceived(QStringLiteral("MSG MTW"), QStringLiteral("MSG MTW : ")
                                                         + ReceivedText::excerpt(received->getFieldsText()));
}
