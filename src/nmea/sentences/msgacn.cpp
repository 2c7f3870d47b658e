/*
 * Defines the fields of the ACN alert command and registers the message under its formatter. The
 * constructor hands a shared static table to the base class, which sets up the fields from it.
 */
#include "nmea/sentences/msgacn.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "ACN",
                                           &NmeaMessageRegistration::create<MsgAcn>);

} // namespace

MsgAcn::MsgAcn(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("ACN"), parent)
{
    // Length and range agree: 9999999 is the largest identifier of seven digits. The command and
    // the status may not be empty.
    static const NmeaFieldTable table{
        {"Time", "type=string"},
        {"ManufacturerMnemonicCode", "type=string"},
        {"AlertIdentifier", "type=int maxFieldLength=7 validator=0;9999999"},
        {"AlertInstance", "type=int maxFieldLength=6 validator=0;999999"},
        {"AlertCommand", "type=string canBeNullField=false fixedLength=1 validator=[AQOS]{1,1}"},
        {"SentenceStatus", "type=string canBeNullField=false fixedLength=1 validator=[C]{1,1}"},
    };
    initializeFields(table);
}
