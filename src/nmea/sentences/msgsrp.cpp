/*
 * Registers "SRP" and builds one layout that serves both the request and the answer.
 */
#include "nmea/sentences/msgsrp.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "SRP",
                                           &NmeaMessageRegistration::create<MsgSrp>);

} // namespace

MsgSrp::MsgSrp(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("SRP"), parent)
{
    // MACA requires its MAC address, but here no field is marked as required, because a request
    // leaves them empty.
    static const NmeaFieldTable table{
        {"InstanceNumber", "type=int"},
        {"MacAddress", "type=string validator=([0-9A-F]{2}[:-]){5}([0-9A-F]{2})"},
        {"IpAddress", "type=string"},
    };
    initializeFields(table);
}
