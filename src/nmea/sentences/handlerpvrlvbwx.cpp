/*
 * Takes a VBWX sentence into the shared NmeaData object, using the VBWF handler's static check to
 * drop speeds with status "V". The message is changed before it is copied, so the checks must stay
 * ahead of the copy.
 */
#include "nmea/sentences/handlerpvrlvbwx.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeamessage.h"
#include "nmea/nmeaoutputdata.h"
#include "nmea/sentences/nmeadata.h"
#include "nmea/sentences/handlerpvrlvbwf.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "VBWX",
                                           &NmeaHandlerRegistration::create<HandlerPvrlVbwx>);

} // namespace

HandlerPvrlVbwx::HandlerPvrlVbwx(QObject *parent)
    : NmeaHandler(NmeaData::getInstance(), QStringLiteral("VBWX"), true, parent, true)
{
    setOutputDataObject(NmeaOutputData::getInstance());
}

void HandlerPvrlVbwx::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    // Every status counts here; no early exit, so each pair is checked.
    const bool water =
        HandlerPvrlVbwf::dropSpeedsOfStatusV(received, "StatusWaterSpeed", "LongitudinalWaterSpeed", "TransverseWaterSpeed");
    const bool ground =
        HandlerPvrlVbwf::dropSpeedsOfStatusV(received, "StatusGroundSpeed", "LongitudinalGroundSpeed", "TransverseGroundSpeed");
    const bool sternWater =
        HandlerPvrlVbwf::dropSpeedsOfStatusV(received, "StatusSternWaterSpeed", "SternTransverseWaterSpeed");
    const bool sternGround =
        HandlerPvrlVbwf::dropSpeedsOfStatusV(received, "StatusSternGroundSpeed", "SternTransverseGroundSpeed");
    // This status covers one speed, so the second name is left at its null default.
    const bool wx7Water =
        HandlerPvrlVbwf::dropSpeedsOfStatusV(received, "Wx7StatusWaterSpeed", "Wx7LongitudinalWaterSpeed");
    // One "V" is enough: if only the Wx7 status has it, the sentence counts as not valid.
    const bool valid = !(water || ground || sternWater || sternGround || wx7Water);
    setMessageValid(valid);
    // Also runs for a sentence that is not valid, so the speeds of the other statuses still
    // arrive. Unlike VBWF, speeds already held are not marked afterwards.
    copyMessageToData(received);
}
