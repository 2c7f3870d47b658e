/*
 * Receives into one object and sends from another: the constructor binds NmeaData for reception,
 * then sets NmeaOutputData as the output data object.
 */
#include "nmea/sentences/handlerpvrlmtwf.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeaoutputdata.h"
#include "nmea/sentences/nmeadata.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "MTWF",
                                           &NmeaHandlerRegistration::create<HandlerPvrlMtwf>);

} // namespace

HandlerPvrlMtwf::HandlerPvrlMtwf(QObject *parent)
    : NmeaHandler(NmeaData::getInstance(), QStringLiteral("MTWF"), true, parent, true)
{
    setOutputDataObject(NmeaOutputData::getInstance());
}

void HandlerPvrlMtwf::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    setMessageValid(true);
    if (auto *data = qobject_cast<NmeaData *>(getDataObject()))
        emit data->mtwfReceived(true);
    // The copy comes after mtwfReceived, so slots connected directly run before the new values are
    // copied.
    copyMessageToData(received);
}
