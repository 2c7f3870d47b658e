/*
 * Switches the system mode on a received SLP whose target matches the junction box's SFI. That SFI
 * is the unit's own on a JB and the paired one on a CU, but the mode is set on the ESTH35Setup
 * object in both cases.
 */
#include "nmea/sentences/handlerpvrlslp.h"

#include "app/systeminformation.h"
#include "instrument/cu_r550_setup.h"
#include "instrument/esth35setup.h"
#include "nmea/nmeahandlerregistration.h"
#include "nmea/sentences/unitsettings.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "SLP",
                                           &NmeaHandlerRegistration::create<HandlerPvrlSlp>);

} // namespace

HandlerPvrlSlp::HandlerPvrlSlp(QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("SLP"), false, parent, true)
{
}

void HandlerPvrlSlp::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    const SystemInformation *identity = SystemInformation::getInstance();
    ESTH35Setup *junctionBox = UnitSettings::junctionBox();
    const QString target = UnitSettings::text(received, "TargetSfi");
    if (identity->softwareIsJb && target != junctionBox->getLocalSFI())
        return;
    if (identity->softwareIsCu && target != UnitSettings::display()->getPairedSFI())
        return;
    // Reduces the number to the two modes: 0 stays 0, while 1 or 5 gives 1.
    junctionBox->setSystemInNormalOrStandbyMode(UnitSettings::number(received, "SetToSleep") != 0 ? 1 : 0);
    // Must follow the setter, so that the new mode is the one sent.
    junctionBox->serializeSingleProperty(QStringLiteral("SystemInNormalOrStandbyMode"));
}
