/*
 * Registers EPV and describes the five fields that set or report a property.
 */
#include "nmea/sentences/msgepv.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "EPV",
                                           &NmeaMessageRegistration::create<MsgEpv>);

} // namespace

MsgEpv::MsgEpv(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("EPV"), parent)
{
    // SentenceStatus may not be null and has no default here, so the sender has to choose C or R.
    // The property value is text, whichever property is meant.
    static const NmeaFieldTable table{
        {"SentenceStatus", "type=string canBeNullField=false fixedLength=1 validator=[CR]{1,1}"},
        {"EquipmentType", "type=string"},
        {"UniqueIdentifier", "type=string"},
        {"PropertyIdentifier", "type=int validator=0;9999999"},
        {"ValueOfProperty", "type=string"},
    };
    initializeFields(table);
}
