/*
 * Takes the speeds of a VBWF sentence into the shared NmeaData object. Speeds with status "V" are
 * first marked not valid in the message itself, then the signal is emitted, and only then is the
 * message copied.
 */
#include "nmea/sentences/handlerpvrlvbwf.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeamessage.h"
#include "nmea/nmeaoutputdata.h"
#include "nmea/sentences/nmeadata.h"
#include "settings/validatedstringproperty.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "VBWF",
                                           &NmeaHandlerRegistration::create<HandlerPvrlVbwf>);

} // namespace

HandlerPvrlVbwf::HandlerPvrlVbwf(QObject *parent)
    : NmeaHandler(NmeaData::getInstance(), QStringLiteral("VBWF"), true, parent, true)
{
    // Two data objects are in use: received values go to NmeaData, sent ones come from
    // NmeaOutputData.
    setOutputDataObject(NmeaOutputData::getInstance());
}

void HandlerPvrlVbwf::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    // Only the water status decides whether the sentence counts as valid.
    const bool waterValid =
        !dropSpeedsOfStatusV(received, "StatusWaterSpeed", "LongitudinalWaterSpeed", "TransverseWaterSpeed");
    // The results of these three calls are not used; they matter only for the speeds they mark.
    dropSpeedsOfStatusV(received, "StatusGroundSpeed", "LongitudinalGroundSpeed", "TransverseGroundSpeed");
    dropSpeedsOfStatusV(received, "StatusSternWaterSpeed", "SternTransverseWaterSpeed");
    dropSpeedsOfStatusV(received, "StatusSternGroundSpeed", "SternTransverseGroundSpeed");
    setMessageValid(waterValid);

    // Receivers of the signal still read the previous sentence's values.
    auto *data = qobject_cast<NmeaData *>(getDataObject());
    if (data)
        emit data->vbwfReceived(waterValid);
    copyMessageToData(received);
    // Has to follow the copy: a dropped speed is not taken over, so the held water speeds would
    // otherwise go on counting as valid.
    if (!waterValid && data) {
        data->field("LongitudinalWaterSpeed")->setValid(false);
        data->field("TransverseWaterSpeed")->setValid(false);
    }
}

bool HandlerPvrlVbwf::dropSpeedsOfStatusV(NmeaMessage *received, const char *status, const char *speed,
                                          const char *otherSpeed)
{
    // A missing field, an empty one or any other letter, "v" included, leaves the speeds as they
    // are and returns false.
    auto *letter = qobject_cast<ValidatedStringProperty *>(received->field(QByteArray(status)));
    if (!letter || letter->value() != QLatin1String("V"))
        return false;
    // The stern statuses cover a single speed; their second name is null and skipped.
    for (const char *name : {speed, otherSpeed}) {
        if (!name)
            continue;
        if (ValidatedProperty *field = received->field(QByteArray(name)))
            field->setValid(false);
    }
    return true;
}
