/*
 * Takes in rate-of-turn sentences and lets the Status field decide whether their content reaches
 * the handler's data object. The static registration makes the class available under "ROT" without
 * any explicit call. For a received message the verdict is recorded first, then signalled, then
 * the fields are copied, so a directly connected listener runs before the new rate is stored.
 */
#include "nmea/sentences/handlerrot.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeamessage.h"
#include "nmea/nmeaoutputdata.h"
#include "nmea/sentences/nmeadata.h"
#include "settings/validatedstringproperty.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "ROT",
                                           &NmeaHandlerRegistration::create<HandlerRot>);

} // namespace

HandlerRot::HandlerRot(QObject *parent)
    : NmeaHandler(NmeaData::getInstance(), QStringLiteral("ROT"), true, parent)
{
    setOutputDataObject(NmeaOutputData::getInstance());
}

void HandlerRot::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    // The cast gives null for a missing field as well as for one of another type, and both count
    // as valid.
    auto *status = qobject_cast<ValidatedStringProperty *>(received->field(QByteArrayLiteral("Status")));
    // An empty status has no value of its own and counts as valid.
    const bool valid = !(status && status->isValid() && status->value() == QLatin1String("V"));
    setMessageValid(valid);
    if (getDataObject() == NmeaData::getInstance())
        emit NmeaData::getInstance()->rotReceived(valid);
    if (valid)
        copyMessageToData(received);
}
