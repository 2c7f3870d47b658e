/*
 * Registers "RSTO" and builds its sentence around one string field that carries no setting.
 */
#include "nmea/sentences/msgpvrlrsto.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Proprietary, "RSTO",
                                           &NmeaMessageRegistration::create<MsgPvrlRsto>);

} // namespace

// Proprietary sentences always carry the talker "PVRL".
MsgPvrlRsto::MsgPvrlRsto(const QString &, QObject *parent)
    : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("RSTO"), parent)
{
    // RSTT has the same table, so the formatter alone tells a total reset from a trip reset.
    static const NmeaFieldTable table{
        {"DummyParameter", "type=string"},
    };
    initializeFields(table);
}
