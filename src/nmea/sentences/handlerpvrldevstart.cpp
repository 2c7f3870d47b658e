#include "nmea/sentences/handlerpvrldevstart.h"

#include "instrument/cu_r550_setup.h"
#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeamessage.h"
#include "nmea/port.h"
#include "nmea/sentences/unitsettings.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "DEVSTART",
                                           &NmeaHandlerRegistration::create<HandlerPvrlDevStart>);

} // namespace

HandlerPvrlDevStart::HandlerPvrlDevStart(QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("DEVSTART"), false, parent, true)
{
    // The UDP port setup has no DEVSTART switch.
    addExtraOutputPort(UDP);
}

void HandlerPvrlDevStart::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    const QString source = received->getSourceSfi();
    const QString started = UnitSettings::text(received, "LocalSfi");
    // A unit announces its own start; one naming another unit says nothing of
    // what its sender is sending.
    if (!source.isEmpty() && started == source)
        emit unitStarted(source);
    CU_R550_Setup *display = UnitSettings::display();
    const QString paired = display->getPairedSFI();
    if (started == paired)
        emit display->PairedSFIChanged(paired);
}

void HandlerPvrlDevStart::prepareOutgoingMessage(NmeaMessage *message)
{
    if (message)
        UnitSettings::setText(message, "LocalSfi", UnitSettings::display()->getLocalSFI());
}
