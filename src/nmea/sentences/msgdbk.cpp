/*
 * Registers DBK and describes one keel depth as three pairs of value and unit letter.
 */
#include "nmea/sentences/msgdbk.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "DBK",
                                           &NmeaMessageRegistration::create<MsgDbk>);

} // namespace

MsgDbk::MsgDbk(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("DBK"), parent)
{
    // Case matters in the unit letters: f is feet and F is fathoms. A depth of 10 m reads
    // 32.8,f,10.0,M,5.5,F, and nothing here converts one value into another.
    static const NmeaFieldTable table{
        {"DepthBlwKeelFeet", "type=float"},
        {"Feet", "type=string validator=f{1,1} fixedLength=1 defaultValue=f canBeNullField=false"},
        {"DepthBlwKeelMeters", "type=float"},
        {"Meters", "type=string validator=M{1,1} fixedLength=1 defaultValue=M canBeNullField=false"},
        {"DepthBlwKeelFathoms", "type=float"},
        {"Fathoms", "type=string validator=F{1,1} fixedLength=1 defaultValue=F canBeNullField=false"},
    };
    initializeFields(table);
}
