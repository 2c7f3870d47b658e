/*
 * Registers "VBWX" and builds a twelve-field speed sentence: the ten fields of VBWF and then one
 * more water speed with its status.
 */
#include "nmea/sentences/msgpvrlvbwx.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Proprietary, "VBWX",
                                           &NmeaMessageRegistration::create<MsgPvrlVbwx>);

} // namespace

// Proprietary sentences always carry the talker "PVRL".
MsgPvrlVbwx::MsgPvrlVbwx(const QString &, QObject *parent)
    : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("VBWX"), parent)
{
    // The first ten entries repeat the VBWF table in a copy of their own, so a change to one table
    // must be made in the other to keep them aligned. The added pair stands at the end, which
    // leaves the positions of those ten as they are.
    static const NmeaFieldTable table{
        {"LongitudinalWaterSpeed", "type=float"},
        {"TransverseWaterSpeed", "type=float"},
        {"StatusWaterSpeed", "type=string canBeNullField=false validator=[AV]{1,1} fixedLength=1 defaultValue=V"},
        {"LongitudinalGroundSpeed", "type=float"},
        {"TransverseGroundSpeed", "type=float"},
        {"StatusGroundSpeed", "type=string canBeNullField=false validator=[AV]{1,1} fixedLength=1 defaultValue=V"},
        {"SternTransverseWaterSpeed", "type=float"},
        {"StatusSternWaterSpeed", "type=string canBeNullField=false validator=[AV]{1,1} fixedLength=1 defaultValue=V"},
        {"SternTransverseGroundSpeed", "type=float"},
        {"StatusSternGroundSpeed", "type=string canBeNullField=false validator=[AV]{1,1} fixedLength=1 defaultValue=V"},
        {"Wx7LongitudinalWaterSpeed", "type=float"},
        {"Wx7StatusWaterSpeed", "type=string canBeNullField=false validator=[AV]{1,1} fixedLength=1 defaultValue=V"},
    };
    // The added speed has its own status, so it can be invalid while the first water speed is
    // valid.
    initializeFields(table);
}
