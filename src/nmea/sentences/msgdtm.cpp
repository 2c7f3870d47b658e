/*
 * Registers DTM and builds its objects from a field table that other code can read too.
 */
#include "nmea/sentences/msgdtm.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "DTM",
                                           &NmeaMessageRegistration::create<MsgDtm>);

} // namespace

MsgDtm::MsgDtm(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("DTM"), parent)
{
    initializeFields(fields());
}

// The table is built on the first call and lives until the program ends, so callers can keep the
// reference and need no MsgDtm object. A changed row reaches everyone who uses it.
const NmeaFieldTable &MsgDtm::fields()
{
    static const NmeaFieldTable table{
        {"LocalDatum", "type=string fixedLength=3"},
        {"LocalDatumSubdivCode", "type=string fixedLength=1"},
        {"LatitudeOffset", "type=string"},
        {"NorthOrSouth", "type=string validator=[NS]{1,1} fixedLength=1"},
        {"LongitudeOffset", "type=string"},
        {"EastOrWest", "type=string validator=[EW]{1,1} fixedLength=1"},
        {"AltitudeOffset", "type=string"},
        {"ReferenceDatum", "type=string fixedLength=3"},
    };
    return table;
}
