/*
 * Defines the VLW sentence as four distances, each followed by the letter N, and registers a
 * creator for it. The constructor hands the table to initializeFields, so the order of the rows is
 * the order of the fields.
 */
#include "nmea/sentences/msgvlw.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "VLW",
                                           &NmeaMessageRegistration::create<MsgVlw>);

// One schema shared by the four unit fields, so that they cannot drift apart: exactly one N.
const char *const nauticalMiles = "type=string validator=N{1,1} fixedLength=1 defaultValue=N canBeNullField=false";

} // namespace

MsgVlw::MsgVlw(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("VLW"), parent)
{
    static const NmeaFieldTable table{
        {"TotalCumulativeWaterDistance", "type=float"},
        {"TotalCumulativeWaterDistanceString", nauticalMiles},
        {"WaterDistanceSinceReset", "type=float"},
        {"WaterDistanceSinceResetString", nauticalMiles},
        {"TotalCumulativeGroundDistance", "type=float"},
        {"TotalCumulativeGroundDistanceString", nauticalMiles},
        {"GroundDistanceSinceReset", "type=float"},
        {"GroundDistanceSinceResetString", nauticalMiles},
    };
    initializeFields(table);
}
