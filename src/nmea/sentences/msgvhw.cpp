/*
 * Defines the VHW sentence as eight fields, four numbers each followed by its unit letter, and
 * registers a creator for it under the formatter "VHW". The registration object is built during
 * static initialisation, before any sentence is made.
 */
#include "nmea/sentences/msgvhw.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "VHW",
                                           &NmeaMessageRegistration::create<MsgVhw>);

} // namespace

MsgVhw::MsgVhw(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("VHW"), parent)
{
    // Built once, on the first construction, and shared by later ones. Each letter has a default
    // and may not be null.
    static const NmeaFieldTable table{
        {"HeadingTrue", "type=float"},
        {"HeadingTrueString", "type=string validator=T{1,1} fixedLength=1 defaultValue=T canBeNullField=false"},
        {"HeadingMagnetic", "type=float"},
        {"HeadingMagneticString", "type=string validator=M{1,1} fixedLength=1 defaultValue=M canBeNullField=false"},
        {"LongitudinalWaterSpeed", "type=float"},
        {"Knots", "type=string validator=N{1,1} fixedLength=1 defaultValue=N canBeNullField=false"},
        {"LongitudinalWaterSpeedKm", "type=float"},
        {"Kilometers", "type=string validator=K{1,1} fixedLength=1 defaultValue=K canBeNullField=false"},
    };
    initializeFields(table);
}
