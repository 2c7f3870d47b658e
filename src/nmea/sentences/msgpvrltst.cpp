/*
 * Registers "TST" and builds a sentence of five fixed-length fields, the last two reserved and
 * filled by defaults.
 */
#include "nmea/sentences/msgpvrltst.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Proprietary, "TST",
                                           &NmeaMessageRegistration::create<MsgPvrlTst>);

} // namespace

// Proprietary sentences always carry the talker "PVRL".
MsgPvrlTst::MsgPvrlTst(const QString &, QObject *parent)
    : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("TST"), parent)
{
    // The switch is coded as 2 or 3, so a boolean's 0 or 1 falls outside its range. The reserved
    // defaults fit their lengths: "00" has two characters and "1000" has four.
    static const NmeaFieldTable table{
        {"SystemId", "type=int validator=1;2 fixedLength=1"},
        {"SimulationOnOff", "type=int validator=2;3 fixedLength=1"},
        {"SimulatedSpeed", "type=string fixedLength=5"},
        {"Reserved1", "type=string fixedLength=2 defaultValue=00"},
        {"Reserved2", "type=string fixedLength=4 defaultValue=1000"},
    };
    initializeFields(table);
}
