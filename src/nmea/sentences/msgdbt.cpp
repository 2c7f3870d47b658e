/*
 * Registers DBT and describes one depth below the transducer as three value and unit pairs.
 */
#include "nmea/sentences/msgdbt.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "DBT",
                                           &NmeaMessageRegistration::create<MsgDbt>);

} // namespace

MsgDbt::MsgDbt(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("DBT"), parent)
{
    // The three depths are independent fields: whoever fills the sentence supplies feet, metres
    // and fathoms itself, for example 16.4, 5.0 and 2.7. The letters f and F differ only in case.
    static const NmeaFieldTable table{
        {"DepthBlwTransducerFeet", "type=float"},
        {"Feet", "type=string validator=f{1,1} fixedLength=1 defaultValue=f canBeNullField=false"},
        {"DepthBlwTransducerMeters", "type=float"},
        {"Meters", "type=string validator=M{1,1} fixedLength=1 defaultValue=M canBeNullField=false"},
        {"DepthBlwTransducerFathoms", "type=float"},
        {"Fathoms", "type=string validator=F{1,1} fixedLength=1 defaultValue=F canBeNullField=false"},
    };
    initializeFields(table);
}
