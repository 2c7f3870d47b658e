/*
 * Files a received datum sentence by turning the handler's data object to the record of its GNSS
 * source, chosen by arrival port, copying, and turning it back. The signal comes last, when the
 * record is already filled.
 */
#include "nmea/sentences/handlerdtm.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeamessage.h"
#include "nmea/sentences/dtmdata.h"
#include "nmea/sentences/nmeadata.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "DTM",
                                           &NmeaHandlerRegistration::create<HandlerDtm>);

} // namespace

HandlerDtm::HandlerDtm(QObject *parent)
    : NmeaHandler(NmeaData::getInstance(), QStringLiteral("DTM"), true, parent)
{
    setPassThrough();
}

void HandlerDtm::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    NmeaData *data = NmeaData::getInstance();
    setMessageValid(true);
    setDataObject(data->gpsDtmData(NmeaData::gnssSource(received->getPort())));
    copyMessageToData(received);
    // Must follow the copy on every path: a return put in between would leave the handler pointing
    // at one source's record.
    setDataObject(data);
    emit data->dtmReceived(true);
}
