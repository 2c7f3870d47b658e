/*
 * Defines the fields of an ALF sentence, which describes one alert with its category, priority,
 * state and text, and registers the message under its formatter. The constructor passes a shared
 * table to the base class.
 */
#include "nmea/sentences/msgalf.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "ALF",
                                           &NmeaMessageRegistration::create<MsgAlf>);

} // namespace

MsgAlf::MsgAlf(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("ALF"), parent)
{
    // The time is a number in the form hhmmss, so 01:02:03 is 10203 and needs the fixed six digits
    // to keep its leading zero. Unlike the revision counter, the escalation counter may be 0.
    static const NmeaFieldTable table{
        {"TotalNumberOfAlfSentences", "type=int"},
        {"SentenceNumber", "type=int"},
        {"SequentialMessageIdentifier", "type=int"},
        {"TimeOfLastChange", "type=float fixedDigitsBeforePoint=6"},
        {"AlertCategory", "type=string fixedLength=1 validator=[ABC]{1,1}"},
        {"AlertPriority", "type=string fixedLength=1 validator=[EAWC]{1,1}"},
        {"AlertState", "type=string fixedLength=1 validator=[ASNOUV]{1,1}"},
        {"ManufacturerMnemonicCode", "type=string"},
        {"AlertIdentifier", "type=int maxFieldLength=7 validator=0;9999999"},
        {"AlertInstance", "type=int maxFieldLength=6 validator=0;999999"},
        {"RevisionCounter", "type=int validator=1;99"},
        {"EscalationCounter", "type=int validator=0;9"},
        {"AlertText", "type=string"},
    };
    initializeFields(table);
}
