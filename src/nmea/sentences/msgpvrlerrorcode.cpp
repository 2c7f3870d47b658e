/*
 * Registers "ERRORCODE" and builds its sentence from two integers, the error id first and then its
 * count.
 */
#include "nmea/sentences/msgpvrlerrorcode.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Proprietary, "ERRORCODE",
                                           &NmeaMessageRegistration::create<MsgPvrlErrorcode>);

} // namespace

MsgPvrlErrorcode::MsgPvrlErrorcode(const QString &talker, QObject *parent)
    : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("ERRORCODE"), parent)
{
    Q_UNUSED(talker)
    static const NmeaFieldTable table{
        {"ErrorId", "type=int"},
        {"ErrorCount", "type=int"},
    };
    // The table is static, so it is built on the first construction and reused by later ones.
    initializeFields(table);
}
