/*
 * Registers DBS and describes one depth below the surface as three value and unit pairs.
 */
#include "nmea/sentences/msgdbs.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "DBS",
                                           &NmeaMessageRegistration::create<MsgDbs>);

} // namespace

MsgDbs::MsgDbs(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("DBS"), parent)
{
    // Each unit field accepts a single letter, has it as default and may not be null, so a unit is
    // present even where its depth is empty. Lower-case f is feet, upper-case F fathoms.
    static const NmeaFieldTable table{
        {"DepthBlwSurfaceFeet", "type=float"},
        {"Feet", "type=string validator=f{1,1} fixedLength=1 defaultValue=f canBeNullField=false"},
        {"DepthBlwSurfaceMeters", "type=float"},
        {"Meters", "type=string validator=M{1,1} fixedLength=1 defaultValue=M canBeNullField=false"},
        {"DepthBlwSurfaceFathoms", "type=float"},
        {"Fathoms", "type=string validator=F{1,1} fixedLength=1 defaultValue=F canBeNullField=false"},
    };
    initializeFields(table);
}
