/*
 * Registers "PAIR" and builds its sentence from three strings: the two units and the action.
 */
#include "nmea/sentences/msgpvrlpair.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Proprietary, "PAIR",
                                           &NmeaMessageRegistration::create<MsgPvrlPair>);

} // namespace

MsgPvrlPair::MsgPvrlPair(const QString &talker, QObject *parent)
    : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("PAIR"), parent)
{
    Q_UNUSED(talker)
    static const NmeaFieldTable table{
        {"SourceSfi", "type=string"},
        {"DestinationSfi", "type=string"},
        {"PairDevices", "type=string"},
    };
    // PairDevices has no validator, so telling "P" from "U" is left to the code that uses the
    // field.
    initializeFields(table);
}
