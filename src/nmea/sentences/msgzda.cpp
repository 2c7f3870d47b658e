/*
 * Defines the ZDA sentence, time, date and local zone, and registers a creator for it.
 */
#include "nmea/sentences/msgzda.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "ZDA",
                                           &NmeaMessageRegistration::create<MsgZda>);

} // namespace

MsgZda::MsgZda(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("ZDA"), parent)
{
    // The time needs six digits before the point, so leading zeros count. The minutes run from 0
    // to 59 without a sign; the hours carry it.
    static const NmeaFieldTable table{
        {"Utc", "type=float fixedDigitsBeforePoint=6"},
        {"Day", "type=int fixedLength=2 validator=1;31"},
        {"Month", "type=int fixedLength=2 validator=1;12"},
        {"Year", "type=int fixedLength=4"},
        {"LocalHoursOffset", "type=int validator=-13;13"},
        {"LocalMinutesOffset", "type=int validator=0;59"},
    };
    initializeFields(table);
}
