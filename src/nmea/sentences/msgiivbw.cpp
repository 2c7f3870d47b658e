/*
 * Registers the complete address IIVBW as a formatter and leaves the fields to MsgVbw, so the
 * constructor body is empty.
 */
#include "nmea/sentences/msgiivbw.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "IIVBW",
                                           &NmeaMessageRegistration::create<MsgIivbw>);

} // namespace

MsgIivbw::MsgIivbw(const QString &, QObject *parent)
    : MsgVbw(QString(), QStringLiteral("IIVBW"), parent)
{
}
