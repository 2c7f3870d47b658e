/*
 * Registers the standard sentence "RMC" and builds it with the caller's talker, where the
 * proprietary sentences fix their own. The constructor takes its layout from the same static
 * method that others can call without an object.
 */
#include "nmea/sentences/msgrmc.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "RMC",
                                           &NmeaMessageRegistration::create<MsgRmc>);

} // namespace

MsgRmc::MsgRmc(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("RMC"), parent)
{
    initializeFields(fields());
}

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const NmeaFieldTable &MsgRmc::fields()
{
    // The fixed digits keep the leading zeros of the NMEA layouts: six for hhmmss, four for ddmm
    // and five for dddmm. A latitude of 5 degrees 7 minutes thus starts with "0507".
    static const NmeaFieldTable table{
        {"UtcOfPosition", "type=float fixedDigitsBeforePoint=6"},
        {"Status", "type=string canBeNullField=false validator=[AV]{1,1} fixedLength=1 defaultValue=V"},
        {"Latitude", "type=float fixedDigitsBeforePoint=4"},
        {"NorthOrSouth", "type=string validator=[NS]{1,1} fixedLength=1"},
        {"Longitude", "type=float fixedDigitsBeforePoint=5"},
        {"EastOrWest", "type=string validator=[EW]{1,1} fixedLength=1"},
        {"SpeedOverGroundKnots", "type=float validator=0;1000"},
        {"CourseOverGroundTrue", "type=float"},
        {"Date", "type=int fixedLength=6"},
        {"MagneticVariation", "type=float"},
        {"VariationEasterlyOrWesterly", "type=string validator=[EW]{1,1} fixedLength=1"},
        {"ModeIndicator", "type=string canBeNullField=false validator=[ADEFMNPRS]{1,1} fixedLength=1 defaultValue=S"},
        {"NavigationalStatus", "type=string canBeNullField=false validator=[SCUV]{1,1} fixedLength=1 defaultValue=V"},
    };
    return table;
}
