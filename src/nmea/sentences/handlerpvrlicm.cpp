/*
 * Acts on a received ICM only when its version and command number both match, then sets the
 * junction box's mode to 0 and serializes that property.
 */
#include "nmea/sentences/handlerpvrlicm.h"

#include "instrument/esth35setup.h"
#include "nmea/nmeahandlerregistration.h"
#include "nmea/sentences/unitsettings.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "ICM",
                                           &NmeaHandlerRegistration::create<HandlerPvrlIcm>);

} // namespace

HandlerPvrlIcm::HandlerPvrlIcm(QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("ICM"), false, parent, true)
{
}

void HandlerPvrlIcm::handleReceivedMessage(NmeaMessage *received)
{
    if (!received || UnitSettings::number(received, "MessageVersion") != 0
        || UnitSettings::number(received, "CommandId") != WakeUpCommand)
        return;
    ESTH35Setup *junctionBox = UnitSettings::junctionBox();
    junctionBox->setSystemInNormalOrStandbyMode(0);
    // Only the property's name is passed, so the new mode must already be set.
    junctionBox->serializeSingleProperty(QStringLiteral("SystemInNormalOrStandbyMode"));
}
