/*
 * Registers "SYC" and builds its sentence from a single command number.
 */
#include "nmea/sentences/msgpvrlsyc.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Proprietary, "SYC",
                                           &NmeaMessageRegistration::create<MsgPvrlSyc>);

} // namespace

// Proprietary sentences always carry the talker "PVRL".
MsgPvrlSyc::MsgPvrlSyc(const QString &, QObject *parent)
    : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("SYC"), parent)
{
    // Range and length belong together: commands up to 9 still fit the one character, while 10
    // would need a longer field too.
    static const NmeaFieldTable table{
        {"CommandId", "type=int validator=0;3 fixedLength=1"},
    };
    initializeFields(table);
}
