/*
 * Registers "ICM" and builds its sentence from two integers, the message version and the command
 * number, followed by one string for the parameters.
 */
#include "nmea/sentences/msgpvrlicm.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Proprietary, "ICM",
                                           &NmeaMessageRegistration::create<MsgPvrlIcm>);

} // namespace

MsgPvrlIcm::MsgPvrlIcm(const QString &talker, QObject *parent)
    : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("ICM"), parent)
{
    Q_UNUSED(talker)
    static const NmeaFieldTable table{
        {"MessageVersion", "type=int"},
        {"CommandId", "type=int"},
        {"Parameters", "type=string"},
    };
    // No field has a validator, so the table sets no range for version or command.
    initializeFields(table);
}
