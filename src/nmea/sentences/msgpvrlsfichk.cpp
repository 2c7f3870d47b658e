/*
 * Registers "SFICHK" and builds its sentence from the two fields of SFICHANGE, in the same order,
 * plus a confirmation.
 */
#include "nmea/sentences/msgpvrlsfichk.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Proprietary, "SFICHK",
                                           &NmeaMessageRegistration::create<MsgPvrlSfiChk>);

} // namespace

MsgPvrlSfiChk::MsgPvrlSfiChk(const QString &talker, QObject *parent)
    : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("SFICHK"), parent)
{
    Q_UNUSED(talker)
    static const NmeaFieldTable table{
        {"NewSfi", "type=string"},
        {"OldSfi", "type=string"},
        {"Confirmation", "type=string"},
    };
    // Confirmation has no validator or default, so the table does not fix which values it takes.
    initializeFields(table);
}
