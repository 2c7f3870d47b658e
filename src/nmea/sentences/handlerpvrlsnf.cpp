/*
 * Registers a handler for SNF that holds the options settings object and ignores what it receives.
 */
#include "nmea/sentences/handlerpvrlsnf.h"

#include "instrument/esdataclass.h"
#include "instrument/esoptionssetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "nmea/nmeahandlerregistration.h"

namespace {

// A factory of its own, since the constructor needs the settings object; it is looked up when a
// handler is created, not at registration.
NmeaHandler *create(QObject *parent)
{
    return new HandlerPvrlSnf(ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup(), parent);
}

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "SNF", &create);

} // namespace

HandlerPvrlSnf::HandlerPvrlSnf(ESOptionsSetup *options, QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("SNF"), false, parent, true), m_options(options)
{
}

void HandlerPvrlSnf::handleReceivedMessage(NmeaMessage *)
{
}
