/*
 * Registers DAT as a standard sentence and lays out its nine numeric fields.
 */
#include "nmea/sentences/msgdat.h"

#include "nmea/nmeamessageregistration.h"

namespace {

// A proprietary sentence is registered under DAT as well; the kind given here keeps the two
// registrations apart.
const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "DAT",
                                           &NmeaMessageRegistration::create<MsgDat>);

} // namespace

MsgDat::MsgDat(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("DAT"), parent)
{
    // Every row is a plain float with no range, so the definitions would not reveal two swapped
    // rows.
    static const NmeaFieldTable table{
        {"DepthSurface", "type=float"},
        {"DepthKeel", "type=float"},
        {"DepthTransducer", "type=float"},
        {"SpeedGPS", "type=float"},
        {"SpeedSOGLog", "type=float"},
        {"SpeedSTWLog", "type=float"},
        {"Heading", "type=float"},
        {"ROT", "type=float"},
        {"LOGDepth", "type=float"},
    };
    initializeFields(table);
}
