/*
 * Registers "REBOOT" and builds one layout for both directions of the exchange, with the sender
 * ahead of the letter.
 */
#include "nmea/sentences/msgpvrlreboot.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Proprietary, "REBOOT",
                                           &NmeaMessageRegistration::create<MsgPvrlReboot>);

} // namespace

MsgPvrlReboot::MsgPvrlReboot(const QString &talker, QObject *parent)
    : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("REBOOT"), parent)
{
    Q_UNUSED(talker)
    static const NmeaFieldTable table{
        {"SourceSfi", "type=string"},
        {"Description", "type=string"},
    };
    // Description has no validator, so the table does not itself limit it to "C" and "R".
    initializeFields(table);
}
