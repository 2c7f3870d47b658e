/*
 * Registers "MACA" and builds its sentence from one required string that is checked against a
 * pattern.
 */
#include "nmea/sentences/msgpvrlmaca.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Proprietary, "MACA",
                                           &NmeaMessageRegistration::create<MsgPvrlMaca>);

} // namespace

MsgPvrlMaca::MsgPvrlMaca(const QString &talker, QObject *parent)
    : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("MACA"), parent)
{
    Q_UNUSED(talker)
    static const NmeaFieldTable table{
        {"MacAddress", "type=string validator=([0-9A-F]{2}[:-]){5}([0-9A-F]{2}) canBeNullField=false"},
    };
    // The pattern takes five hex pairs with a separator after each and a sixth without one, 17
    // characters in all.
    initializeFields(table);
}
