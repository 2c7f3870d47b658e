/*
 * Registers "PARA" and builds its sentence from one string field, the system type, which may not
 * be null.
 */
#include "nmea/sentences/msgpvrlpara.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Proprietary, "PARA",
                                           &NmeaMessageRegistration::create<MsgPvrlPara>);

} // namespace

// Proprietary sentences always carry the talker "PVRL".
MsgPvrlPara::MsgPvrlPara(const QString &, QObject *parent)
    : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("PARA"), parent)
{
    // No defaultValue backs the required field, so the table supplies no system type of its own.
    static const NmeaFieldTable table{
        {"SystemType", "type=string canBeNullField=false"},
    };
    initializeFields(table);
}
