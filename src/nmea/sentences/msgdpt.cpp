/*
 * Registers the standard DPT sentence and describes its three depth fields.
 */
#include "nmea/sentences/msgdpt.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "DPT",
                                           &NmeaMessageRegistration::create<MsgDpt>);

} // namespace

MsgDpt::MsgDpt(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("DPT"), parent)
{
    // The two distances keep their decimals, while sendDecimals=0 asks for a whole-number range
    // scale, such as 100 instead of 100.0.
    static const NmeaFieldTable table{
        {"DepthBlwTransducerMeters", "type=float"},
        {"OffsetFromTransducerMeters", "type=float"},
        {"MaximumRangeScale", "type=float sendDecimals=0"},
    };
    initializeFields(table);
}
