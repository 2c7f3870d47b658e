/*
 * Registers the proprietary DPT sentence and takes its fields from a shared table.
 */
#include "nmea/sentences/msgpvrldpt.h"

#include "nmea/nmeamessageregistration.h"
#include "nmea/sentences/pvrldptdata.h"

namespace {

// The Proprietary kind keeps this apart from the standard DPT, which has only three fields.
const NmeaMessageRegistration registration(NmeaMessageRegistration::Proprietary, "DPT",
                                           &NmeaMessageRegistration::create<MsgPvrlDpt>);

} // namespace

// Proprietary sentences always carry the talker "PVRL".
MsgPvrlDpt::MsgPvrlDpt(const QString &, QObject *parent)
    : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("DPT"), parent)
{
    initializeFields(PvrlDptData::fields());
}
