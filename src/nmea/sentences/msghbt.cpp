/*
 * Registers HBT and describes the three heartbeat fields.
 */
#include "nmea/sentences/msghbt.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "HBT",
                                           &NmeaMessageRegistration::create<MsgHbt>);

} // namespace

MsgHbt::MsgHbt(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("HBT"), parent)
{
    // The identifier is a single digit, so a sender that counts up has to return to 0 after 9. No
    // range is set for the interval.
    static const NmeaFieldTable table{
        {"RepeatInterval", "type=int"},
        {"Status", "type=string validator=[AV]{1,1} fixedLength=1"},
        {"SentenceIdentifier", "type=int fixedLength=1 validator=0;9"},
    };
    initializeFields(table);
}
