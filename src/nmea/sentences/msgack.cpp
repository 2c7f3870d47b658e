/*
 * Defines ACK as a message with one integer field and registers it, so that it can be created from
 * its formatter.
 */
#include "nmea/sentences/msgack.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "ACK",
                                           &NmeaMessageRegistration::create<MsgAck>);

} // namespace

MsgAck::MsgAck(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("ACK"), parent)
{
    // Built on first construction and shared by later messages.
    static const NmeaFieldTable table{
        {"UniqueAlarmNumber", "type=int"},
    };
    initializeFields(table);
}
