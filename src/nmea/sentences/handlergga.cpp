#include "nmea/sentences/handlergga.h"

#include "nmea/nmeamessage.h"
#include "settings/validatedintproperty.h"

HandlerGga::HandlerGga(QObject *dataObject, QObject *parent)
    : NmeaHandler(dataObject, QStringLiteral("GGA"), true, parent)
{
    setPassThrough();
}

void HandlerGga::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    auto *qualityField = qobject_cast<ValidatedIntProperty *>(received->field(QByteArrayLiteral("GpsQualityIndicator")));
    const int quality = qualityField ? qualityField->value() : 0;
    const bool accepted = quality >= 1 && quality <= 5;
    setMessageValid(accepted);
    if (accepted)
        copyMessageToData(received);
}
