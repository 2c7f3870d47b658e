/*
 * Registers "SLP" and builds its sentence from the addressed SFI and an integer flag.
 */
#include "nmea/sentences/msgpvrlslp.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Proprietary, "SLP",
                                           &NmeaMessageRegistration::create<MsgPvrlSlp>);

} // namespace

MsgPvrlSlp::MsgPvrlSlp(const QString &talker, QObject *parent)
    : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("SLP"), parent)
{
    Q_UNUSED(talker)
    static const NmeaFieldTable table{
        {"TargetSfi", "type=string"},
        {"SetToSleep", "type=int validator=0;1"},
    };
    // The validator of an integer gives its lowest and highest value, so 0;1 leaves just the two
    // values of a flag.
    initializeFields(table);
}
