/*
 * Registers "VBWF" and builds a ten-field speed sentence: speeds over water and ground, then the
 * transverse speeds of the stern, with a status letter after each group.
 */
#include "nmea/sentences/msgpvrlvbwf.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Proprietary, "VBWF",
                                           &NmeaMessageRegistration::create<MsgPvrlVbwf>);

} // namespace

// Proprietary sentences always carry the talker "PVRL".
MsgPvrlVbwf::MsgPvrlVbwf(const QString &, QObject *parent)
    : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("VBWF"), parent)
{
    // A status covers the speeds just before it: two for water, two for ground and one for each
    // stern field. In NMEA 0183 "A" marks valid data and "V" invalid, so with the default "V" a
    // speed does not count as valid until its status is set.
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
    };
    initializeFields(table);
}
