/*
 * Defines the VTG sentence as course and speed pairs with a closing mode indicator, and registers
 * a creator for it under "VTG".
 */
#include "nmea/sentences/msgvtg.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "VTG",
                                           &NmeaMessageRegistration::create<MsgVtg>);

} // namespace

MsgVtg::MsgVtg(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("VTG"), parent)
{
    // The unit letters have no default here and are not barred from being null; only the mode
    // indicator is, and it starts as N. A speed outside 0 to 1000 fails its validator.
    static const NmeaFieldTable table{
        {"CourseOverGroundTrue", "type=float"},
        {"True", "type=string validator=T{1,1} fixedLength=1"},
        {"CourseOverGroundMagnetic", "type=float"},
        {"Magnetic", "type=string validator=M{1,1} fixedLength=1"},
        {"SpeedOverGroundKnots", "type=float validator=0;1000"},
        {"Knots", "type=string validator=N{1,1} fixedLength=1"},
        {"SpeedOverGroundKmPerH", "type=float validator=0;1000"},
        {"KmPerH", "type=string validator=K{1,1} fixedLength=1"},
        {"ModeIndicator", "type=string canBeNullField=false validator=[ADEMPSN]{1,1} fixedLength=1 defaultValue=N"},
    };
    initializeFields(table);
}
