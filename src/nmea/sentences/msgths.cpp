/*
 * Registers "THS" and builds its sentence from the true heading and a required mode letter.
 */
#include "nmea/sentences/msgths.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "THS",
                                           &NmeaMessageRegistration::create<MsgThs>);

} // namespace

MsgThs::MsgThs(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("THS"), parent)
{
    // The default mode "V" means invalid data in NMEA 0183, so a heading needs its mode set to
    // count.
    static const NmeaFieldTable table{
        {"HeadingTrue", "type=float"},
        {"ModeIndicator", "type=string canBeNullField=false validator=[AEMSV]{1,1} fixedLength=1 defaultValue=V"},
    };
    initializeFields(table);
}
