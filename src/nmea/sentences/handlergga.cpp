/*
 * Filters received positions by their GPS quality before they reach the navigation data. Listeners
 * are told of each GGA first; the quality then decides both the handler's valid flag and whether
 * the fields are copied.
 */
#include "nmea/sentences/handlergga.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeamessage.h"
#include "nmea/sentences/nmeadata.h"
#include "settings/validatedintproperty.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "GGA",
                                           &NmeaHandlerRegistration::create<HandlerGga>);

} // namespace

HandlerGga::HandlerGga(QObject *parent)
    : NmeaHandler(NmeaData::getInstance(), QStringLiteral("GGA"), true, parent)
{
    setPassThrough();
}

void HandlerGga::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    // Emitted before the quality is looked at, so it reports that a GGA arrived, not that it holds
    // a usable position.
    emit NmeaData::getInstance()->ggaReceived();
    auto *qualityField = qobject_cast<ValidatedIntProperty *>(received->field(QByteArrayLiteral("GpsQualityIndicator")));
    // A missing quality field counts as 0 and is refused like "no fix"; 1 and 5 are the outermost
    // values accepted, 6 is not.
    const int quality = qualityField ? qualityField->value() : 0;
    const bool accepted = quality >= 1 && quality <= 5;
    setMessageValid(accepted);
    if (accepted)
        copyMessageToData(received);
}
