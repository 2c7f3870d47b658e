/*
 * Registers "SCF" and builds its sentence from eight fields, four of which hold the parts of the
 * IP address.
 */
#include "nmea/sentences/msgpvrlscf.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Proprietary, "SCF",
                                           &NmeaMessageRegistration::create<MsgPvrlScf>);

} // namespace

MsgPvrlScf::MsgPvrlScf(const QString &talker, QObject *parent)
    : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("SCF"), parent)
{
    Q_UNUSED(talker)
    static const NmeaFieldTable table{
        {"SystemName", "type=string"},
        {"IP1", "type=string"},
        {"IP2", "type=string"},
        {"IP3", "type=string"},
        {"IP4", "type=string"},
        {"LocalSfi", "type=string"},
        {"PairedSfi", "type=string"},
        {"Group", "type=int validator=1;8"},
    };
    // Group is the one integer and the one field with a validator; the address parts are strings,
    // so the table sets no number range for them.
    initializeFields(table);
}
