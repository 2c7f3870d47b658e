/*
 * Registers GST and describes its time and seven error figures.
 */
#include "nmea/sentences/msggst.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "GST",
                                           &NmeaMessageRegistration::create<MsgGst>);

} // namespace

MsgGst::MsgGst(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("GST"), parent)
{
    // The time is text here, unlike the float times of GGA and GLL, so no digit count is set for
    // it. The ellipse rows (major, minor, orientation) come before the latitude, longitude and
    // altitude deviations.
    static const NmeaFieldTable table{
        {"GST_UTCtime", "type=string"},
        {"GST_RMS", "type=float"},
        {"GST_SmajorStDeviation", "type=float"},
        {"GST_SminorStDeviation", "type=float"},
        {"GST_SmajorOrientation", "type=float"},
        {"GST_LatitudeStDeviation", "type=float"},
        {"GST_LongitudeStDeviation", "type=float"},
        {"GST_AltitudeStDeviation", "type=float"},
    };
    initializeFields(table);
}
