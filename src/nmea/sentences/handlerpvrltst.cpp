/*
 * Registers a handler for TST that holds the diagnostics settings object.
 */
#include "nmea/sentences/handlerpvrltst.h"

#include "diagnostics/esdiagnosticssetup.h"
#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "nmea/nmeahandlerregistration.h"

namespace {

// The constructor takes the settings object, so this factory fetches it when the handler is
// created.
NmeaHandler *create(QObject *parent)
{
    return new HandlerPvrlTst(ESDataClass::getInstance()->getESSetup()->getDiagnosticsSetup(), parent);
}

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "TST", &create);

} // namespace

HandlerPvrlTst::HandlerPvrlTst(ESDiagnosticsSetup *diagnostics, QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("TST"), false, parent, true), m_diagnostics(diagnostics)
{
}

// Replaces the base class's preparation with nothing, so no field is filled in here.
void HandlerPvrlTst::prepareOutgoingMessage(NmeaMessage *)
{
}
