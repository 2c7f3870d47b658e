/*
 * Registers DPT1 as a further proprietary depth sentence without defining fields of its own.
 */
#include "nmea/sentences/msgpvrldpt1.h"

#include "nmea/nmeamessageregistration.h"
#include "nmea/sentences/pvrldptdata.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Proprietary, "DPT1",
                                           &NmeaMessageRegistration::create<MsgPvrlDpt1>);

} // namespace

// Proprietary sentences always carry the talker "PVRL".
MsgPvrlDpt1::MsgPvrlDpt1(const QString &, QObject *parent)
    : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("DPT"), parent)
{
    // MsgPvrlDpt uses this table too, so a row changed in PvrlDptData affects both classes.
    initializeFields(PvrlDptData::fields());
}
