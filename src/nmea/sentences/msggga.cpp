/*
 * Registers GGA and builds its objects from a field table that is also open to other code.
 */
#include "nmea/sentences/msggga.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "GGA",
                                           &NmeaMessageRegistration::create<MsgGga>);

} // namespace

MsgGga::MsgGga(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("GGA"), parent)
{
    initializeFields(fields());
}

// One table serves all callers. It is created on first use, so a call during static initialization
// works as well.
const NmeaFieldTable &MsgGga::fields()
{
    // Fixed digits before the point keep leading zeros: time is hhmmss, latitude ddmm and
    // longitude dddmm, so 5 degrees 7.5 minutes is 0507.5 as latitude but 00507.5 as longitude.
    // Quality may not be null and defaults to 0, which means no fix.
    static const NmeaFieldTable table{
        {"UtcOfPosition", "type=float fixedDigitsBeforePoint=6"},
        {"Latitude", "type=float fixedDigitsBeforePoint=4"},
        {"NorthOrSouth", "type=string validator=[NS]{1,1} fixedLength=1"},
        {"Longitude", "type=float fixedDigitsBeforePoint=5"},
        {"EastOrWest", "type=string validator=[EW]{1,1} fixedLength=1"},
        {"GpsQualityIndicator", "type=int canBeNullField=false fixedLength=1 validator=0;8 defaultValue=0"},
        {"NumberOfSatellitesInUse", "type=int fixedLength=2 validator=0;30"},
        {"HorizontalDilutionOfPrecision", "type=float"},
        {"AntennaAltitude", "type=float"},
        {"UnitsOfAntennaAltitude", "type=string fixedLength=1 validator=M{1,1}"},
        {"GeoidalSeparation", "type=float"},
        {"UnitsOfGeoidalSeparation", "type=string fixedLength=1 validator=M{1,1}"},
        {"AgeOfDifferentialGpsData", "type=float"},
        {"DifferentialReferenceStationId", "type=int fixedLength=4 validator=0;1023"},
    };
    return table;
}
