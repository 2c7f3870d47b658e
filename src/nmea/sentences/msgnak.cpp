/*
 * Registers NAK and describes the five fields that identify a rejected sentence and the reason.
 */
#include "nmea/sentences/msgnak.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "NAK",
                                           &NmeaMessageRegistration::create<MsgNak>);

} // namespace

MsgNak::MsgNak(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("NAK"), parent)
{
    // The first two fields name the rejected sentence's talker and formatter, not those of the NAK
    // itself. They may not be null and have no default, so the sender supplies both.
    static const NmeaFieldTable table{
        {"TalkerIdentifier", "type=string canBeNullField=false"},
        {"AffectedSentenceFormatter", "type=string canBeNullField=false"},
        {"UniqueIdentifier", "type=string"},
        {"ReasonCode", "type=int validator=0;9999999"},
        {"DescriptiveText", "type=string"},
    };
    initializeFields(table);
}
