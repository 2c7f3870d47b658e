/*
 * Registers "VMPCGTER" and builds a request whose single integer selects what is asked for.
 */
#include "nmea/sentences/msgpvrlvmpcgter.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Proprietary, "VMPCGTER",
                                           &NmeaMessageRegistration::create<MsgPvrlVmpcgter>);

} // namespace

MsgPvrlVmpcgter::MsgPvrlVmpcgter(const QString &talker, QObject *parent)
    : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("VMPCGTER"), parent)
{
    Q_UNUSED(talker)
    static const NmeaFieldTable table{
        {"Command", "type=int"},
    };
    // Command has no validator, so the table does not itself limit it to 0, 1 and 9.
    initializeFields(table);
}
