/*
 * Registers the proprietary CFG handler through a factory of its own, because the constructor
 * needs a settings object besides the parent.
 */
#include "nmea/sentences/handlerpvrlcfg.h"

#include "instrument/esdataclass.h"
#include "instrument/esoptionssetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "nmea/nmeahandlerregistration.h"

namespace {

NmeaHandler *create(QObject *parent)
{
    // The settings are looked up when a handler is created, not at registration, which runs during
    // static initialisation.
    return new HandlerPvrlCfg(ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup(), parent);
}

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Proprietary, "CFG", &create);

} // namespace

HandlerPvrlCfg::HandlerPvrlCfg(ESOptionsSetup *options, QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("CFG"), false, parent, true), m_options(options)
{
}

// Left empty on purpose of the override: it replaces the base class's preparation, so the
// message's fields stay untouched.
void HandlerPvrlCfg::prepareOutgoingMessage(NmeaMessage *)
{
}
