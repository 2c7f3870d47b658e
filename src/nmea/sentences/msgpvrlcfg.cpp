/*
 * Registers the proprietary CFG sentence and describes six integer settings of a speed sensor.
 */
#include "nmea/sentences/msgpvrlcfg.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Proprietary, "CFG",
                                           &NmeaMessageRegistration::create<MsgPvrlCfg>);

} // namespace

// Proprietary sentences always carry the talker "PVRL".
MsgPvrlCfg::MsgPvrlCfg(const QString &, QObject *parent)
    : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("CFG"), parent)
{
    // Each fixed length fits the largest value allowed: one digit for 3, two for 31, four for
    // 9999. Mode has a length but no range, so these definitions do not limit which digit it
    // holds.
    static const NmeaFieldTable table{
        {"SystemId", "type=int validator=1;2 fixedLength=1"},
        {"Mode", "type=int fixedLength=1"},
        {"PowerLevel", "type=int validator=0;3 fixedLength=1"},
        {"PulseLength", "type=int validator=0;3 fixedLength=1"},
        {"RangeOffset", "type=int validator=1;31 fixedLength=2"},
        {"OutputMessages", "type=int validator=0;9999 fixedLength=4"},
    };
    initializeFields(table);
}
