/*
 * Registers "GCF" and builds its sentence with a single string field, for which the table sets no
 * validator, length or default.
 */
#include "nmea/sentences/msgpvrlgcf.h"

#include "nmea/nmeamessageregistration.h"

namespace {

// The unnamed namespace keeps this name local, so other sentence files can use it too.
const NmeaMessageRegistration registration(NmeaMessageRegistration::Proprietary, "GCF",
                                           &NmeaMessageRegistration::create<MsgPvrlGcf>);

} // namespace

MsgPvrlGcf::MsgPvrlGcf(const QString &talker, QObject *parent)
    : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("GCF"), parent)
{
    Q_UNUSED(talker)
    static const NmeaFieldTable table{
        {"DummyParameter", "type=string"},
    };
    initializeFields(table);
}
