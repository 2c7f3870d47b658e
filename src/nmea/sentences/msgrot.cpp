/*
 * Registers "ROT" and builds its sentence from the rate and a status letter, under the caller's
 * talker.
 */
#include "nmea/sentences/msgrot.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "ROT",
                                           &NmeaMessageRegistration::create<MsgRot>);

} // namespace

MsgRot::MsgRot(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("ROT"), parent)
{
    // Unlike the status fields of VBW, this one has no default and is not marked as required.
    static const NmeaFieldTable table{
        {"ROT", "type=float"},
        {"Status", "type=string validator=[AV]{1,1} fixedLength=1"},
    };
    initializeFields(table);
}
