/*
 * Registers GLL and describes a position followed by its time, status and mode.
 */
#include "nmea/sentences/msggll.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "GLL",
                                           &NmeaMessageRegistration::create<MsgGll>);

} // namespace

MsgGll::MsgGll(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("GLL"), parent)
{
    // Time comes after the position here, while GGA puts it first, so the rows cannot be copied
    // across. Status and mode may not be null and default to V and N, so an object nobody has
    // filled does not claim a valid position.
    static const NmeaFieldTable table{
        {"Latitude", "type=float fixedDigitsBeforePoint=4"},
        {"NorthOrSouth", "type=string validator=[NS]{1,1} fixedLength=1"},
        {"Longitude", "type=float fixedDigitsBeforePoint=5"},
        {"EastOrWest", "type=string validator=[EW]{1,1} fixedLength=1"},
        {"UtcOfPosition", "type=float fixedDigitsBeforePoint=6"},
        {"Status", "type=string canBeNullField=false validator=[AV]{1,1} fixedLength=1 defaultValue=V"},
        {"ModeIndicator", "type=string canBeNullField=false validator=[ADEMSN]{1,1} fixedLength=1 defaultValue=N"},
    };
    initializeFields(table);
}
