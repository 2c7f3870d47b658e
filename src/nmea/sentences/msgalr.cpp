/*
 * Makes ALR sentences creatable by formatter and gives each new object its five alarm fields.
 */
#include "nmea/sentences/msgalr.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "ALR",
                                           &NmeaMessageRegistration::create<MsgAlr>);

} // namespace

MsgAlr::MsgAlr(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("ALR"), parent)
{
    // Row order is wire order. Condition and acknowledge state accept the same letters, A or V, so
    // only their position tells them apart.
    static const NmeaFieldTable table{
        {"TimeOfLastChange", "type=float fixedDigitsBeforePoint=6"},
        {"UniqueAlarmNumber", "type=int"},
        {"AlarmCondition", "type=string fixedLength=1 validator=[AV]{1,1}"},
        {"AlarmAcknowledgeState", "type=string fixedLength=1 validator=[AV]{1,1}"},
        {"AlarmText", "type=string"},
    };
    initializeFields(table);
}
