/*
 * Registers HDT and describes a heading with its reference letter.
 */
#include "nmea/sentences/msghdt.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "HDT",
                                           &NmeaMessageRegistration::create<MsgHdt>);

} // namespace

MsgHdt::MsgHdt(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("HDT"), parent)
{
    // The second field accepts only T, its default, so a sender needs to set just the heading. The
    // heading itself has no range here.
    static const NmeaFieldTable table{
        {"HeadingTrue", "type=float"},
        {"HeadingTrueString", "type=string validator=T{1,1} fixedLength=1 defaultValue=T"},
    };
    initializeFields(table);
}
