/*
 * Defines the fields of an ALC alert list sentence and registers the message under its formatter.
 * The table is created once and passed to the base class by each constructed message.
 */
#include "nmea/sentences/msgalc.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "ALC",
                                           &NmeaMessageRegistration::create<MsgAlc>);

} // namespace

MsgAlc::MsgAlc(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("ALC"), parent)
{
    // The first four fields describe the sentence and its series, the last four the alert. A
    // revision counter of 0 is out of range, since counting starts at 1.
    static const NmeaFieldTable table{
        {"TotalNumberOfAlcSentences", "type=int"},
        {"SentenceNumber", "type=int"},
        {"SequentialMessageIdentifier", "type=int"},
        {"NumberOfAlertEntries", "type=int"},
        {"ManufacturerMnemonicCode", "type=string"},
        {"AlertIdentifier", "type=int maxFieldLength=7 validator=0;9999999"},
        {"AlertInstance", "type=int maxFieldLength=6 validator=0;999999"},
        {"RevisionCounter", "type=int validator=1;99"},
    };
    initializeFields(table);
}
