/*
 * Copies received VHW fields into the navigation data without testing them, and completes outgoing
 * ones from the output data. Preparation starts with the stored values and then adds what follows
 * from them or is constant.
 */
#include "nmea/sentences/handlervhw.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeamessage.h"
#include "nmea/nmeaoutputdata.h"
#include "nmea/sentences/nmeadata.h"
#include "settings/validatedfloatproperty.h"
#include "settings/validatedstringproperty.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "VHW",
                                           &NmeaHandlerRegistration::create<HandlerVhw>);

constexpr double KilometresPerNauticalMile = 1.852;

} // namespace

HandlerVhw::HandlerVhw(QObject *parent)
    : NmeaHandler(NmeaData::getInstance(), QStringLiteral("VHW"), true, parent)
{
    setOutputDataObject(NmeaOutputData::getInstance());
}

void HandlerVhw::handleReceivedMessage(NmeaMessage *received)
{
    copyMessageToData(received);
}

void HandlerVhw::prepareOutgoingMessage(NmeaMessage *message)
{
    if (!message)
        return;
    // This must come first: the conversion below reads the speed it puts into the message, and the
    // unit letters are set afterwards so that the copy cannot replace them.
    copyDataToMessage(message);
    if (auto *knots = qobject_cast<ValidatedStringProperty *>(message->field(QByteArrayLiteral("Knots"))))
        knots->setValue(QStringLiteral("N"));
    if (auto *kilometres = qobject_cast<ValidatedStringProperty *>(message->field(QByteArrayLiteral("Kilometers"))))
        kilometres->setValue(QStringLiteral("K"));
    auto *speed = qobject_cast<ValidatedFloatProperty *>(message->field(QByteArrayLiteral("LongitudinalWaterSpeed")));
    auto *speedKm = qobject_cast<ValidatedFloatProperty *>(message->field(QByteArrayLiteral("LongitudinalWaterSpeedKm")));
    // 10 knots give 10 * 1.852 = 18.52 km/h. Without a valid speed in knots no conversion is made,
    // though the unit letters are still set.
    if (speed && speedKm && speed->isValid())
        speedKm->setValue(speed->value() * KilometresPerNauticalMile);
}
