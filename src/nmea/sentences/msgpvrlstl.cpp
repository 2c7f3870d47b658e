/*
 * Registers "STL" and builds its sentence from two floats, the trip distance and then the total.
 */
#include "nmea/sentences/msgpvrlstl.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Proprietary, "STL",
                                           &NmeaMessageRegistration::create<MsgPvrlStl>);

} // namespace

// Proprietary sentences always carry the talker "PVRL".
MsgPvrlStl::MsgPvrlStl(const QString &, QObject *parent)
    : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("STL"), parent)
{
    // Neither field has a validator or a default, so the table puts no limits on the distances.
    static const NmeaFieldTable table{
        {"Trip", "type=float"},
        {"Total", "type=float"},
    };
    initializeFields(table);
}
