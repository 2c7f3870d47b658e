/*
 * Registers "SFITKN" and builds its sentence from two strings, the source SFI and then the taken
 * one.
 */
#include "nmea/sentences/msgpvrlsfitkn.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Proprietary, "SFITKN",
                                           &NmeaMessageRegistration::create<MsgPvrlSfiTkn>);

} // namespace

MsgPvrlSfiTkn::MsgPvrlSfiTkn(const QString &talker, QObject *parent)
    : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("SFITKN"), parent)
{
    Q_UNUSED(talker)
    static const NmeaFieldTable table{
        {"SourceSfi", "type=string"},
        {"SfiTaken", "type=string"},
    };
    // The order matters, since both are plain strings that the table cannot tell apart.
    initializeFields(table);
}
