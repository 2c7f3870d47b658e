/*
 * Registers MTW and describes a temperature with its unit letter.
 */
#include "nmea/sentences/msgmtw.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "MTW",
                                           &NmeaMessageRegistration::create<MsgMtw>);

} // namespace

MsgMtw::MsgMtw(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("MTW"), parent)
{
    // The unit accepts only C, defaults to it and may not be null, so a reading in another unit
    // must be converted before it is stored.
    static const NmeaFieldTable table{
        {"WaterTemperature", "type=float"},
        {"Celsius", "type=string validator=C{1,1} fixedLength=1 defaultValue=C canBeNullField=false"},
    };
    initializeFields(table);
}
