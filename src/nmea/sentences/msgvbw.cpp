/*
 * Registers "VBW" and builds the ten-field speed sentence; the registered constructor hands "VBW"
 * to a second one, which takes any formatter and sets up the fields.
 */
#include "nmea/sentences/msgvbw.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "VBW",
                                           &NmeaMessageRegistration::create<MsgVbw>);

// One rule for the four status fields, so they cannot drift apart: a single "A" or "V", not null,
// "V" by default.
const char *const status = "type=string canBeNullField=false validator=[AV]{1,1} fixedLength=1 defaultValue=V";

} // namespace

MsgVbw::MsgVbw(const QString &talker, QObject *parent)
    : MsgVbw(talker, QStringLiteral("VBW"), parent)
{
}

MsgVbw::MsgVbw(const QString &talker, const QString &formatter, QObject *parent)
    : NmeaMessage(talker, formatter, parent)
{
    // The table does not depend on the formatter, so objects with different formatters share this
    // one copy.
    static const NmeaFieldTable table{
        {"LongitudinalWaterSpeed", "type=float"},
        {"TransverseWaterSpeed", "type=float"},
        {"StatusWaterSpeed", status},
        {"LongitudinalGroundSpeed", "type=float"},
        {"TransverseGroundSpeed", "type=float"},
        {"StatusGroundSpeed", status},
        {"SternTransverseWaterSpeed", "type=float"},
        {"StatusSternWaterSpeed", status},
        {"SternTransverseGroundSpeed", "type=float"},
        {"StatusSternGroundSpeed", status},
    };
    initializeFields(table);
}
