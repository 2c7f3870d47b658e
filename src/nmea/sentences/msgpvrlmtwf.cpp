/*
 * Registers "MTWF" and builds its sentence from a temperature and the unit letter that goes with
 * it.
 */
#include "nmea/sentences/msgpvrlmtwf.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Proprietary, "MTWF",
                                           &NmeaMessageRegistration::create<MsgPvrlMtwf>);

} // namespace

// Proprietary sentences always carry the talker "PVRL".
MsgPvrlMtwf::MsgPvrlMtwf(const QString &, QObject *parent)
    : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("MTWF"), parent)
{
    // The unit takes a single "C", may not be null and has "C" as its default, so the temperature
    // is the one value without a default.
    static const NmeaFieldTable table{
        {"WaterTemperature", "type=float"},
        {"Celsius", "type=string validator=C{1,1} fixedLength=1 defaultValue=C canBeNullField=false"},
    };
    initializeFields(table);
}
