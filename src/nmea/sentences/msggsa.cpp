#include "nmea/sentences/msggsa.h"

#include "nmea/nmeamessageregistration.h"
#include "nmea/sentences/gsadata.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "GSA",
                                           &NmeaMessageRegistration::create<MsgGsa>);

} // namespace

MsgGsa::MsgGsa(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("GSA"), parent)
{
    // The per-source records keep this sentence under the same names.
    initializeFields(GsaData::fields());
}
