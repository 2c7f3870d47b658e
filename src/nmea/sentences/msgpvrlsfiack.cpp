/*
 * Registers "SFIACK" and builds its sentence from four strings: the two units, the acknowledged
 * formatter and a further detail.
 */
#include "nmea/sentences/msgpvrlsfiack.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Proprietary, "SFIACK",
                                           &NmeaMessageRegistration::create<MsgPvrlSfiAck>);

} // namespace

MsgPvrlSfiAck::MsgPvrlSfiAck(const QString &talker, QObject *parent)
    : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("SFIACK"), parent)
{
    Q_UNUSED(talker)
    static const NmeaFieldTable table{
        {"SourceSfi", "type=string"},
        {"DestinationSfi", "type=string"},
        {"MessageTypeToAck", "type=string"},
        {"OptionalDescription", "type=string"},
    };
    // To acknowledge an unpairing, MessageTypeToAck holds "PAIR" and OptionalDescription holds
    // "U".
    initializeFields(table);
}
