/*
 * Registers "RSTT" and builds its sentence around one string field without validator, length or
 * default.
 */
#include "nmea/sentences/msgpvrlrstt.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Proprietary, "RSTT",
                                           &NmeaMessageRegistration::create<MsgPvrlRstt>);

} // namespace

// Proprietary sentences always carry the talker "PVRL".
MsgPvrlRstt::MsgPvrlRstt(const QString &, QObject *parent)
    : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("RSTT"), parent)
{
    // Built on the first construction and reused by later ones, as the table is static.
    static const NmeaFieldTable table{
        {"DummyParameter", "type=string"},
    };
    initializeFields(table);
}
