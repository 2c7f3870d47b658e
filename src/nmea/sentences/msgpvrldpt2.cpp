/*
 * Registers the depth sentence under the key "DPT2" but gives it the formatter "DPT", so the two
 * names must not be taken for one another.
 */
#include "nmea/sentences/msgpvrldpt2.h"

#include "nmea/nmeamessageregistration.h"
#include "nmea/sentences/pvrldptdata.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Proprietary, "DPT2",
                                           &NmeaMessageRegistration::create<MsgPvrlDpt2>);

} // namespace

// Proprietary sentences always carry the talker "PVRL".
MsgPvrlDpt2::MsgPvrlDpt2(const QString &, QObject *parent)
    : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("DPT"), parent)
{
    // The fields come from PvrlDptData, so a change there changes this sentence too.
    initializeFields(PvrlDptData::fields());
}
