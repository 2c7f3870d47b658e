/*
 * Registers the proprietary DAT sentence and describes nine fields of sensor readings.
 */
#include "nmea/sentences/msgpvrldat.h"

#include "nmea/nmeamessageregistration.h"

namespace {

// The Proprietary kind separates this entry from the standard DAT sentence, which has quite
// different fields.
const NmeaMessageRegistration registration(NmeaMessageRegistration::Proprietary, "DAT",
                                           &NmeaMessageRegistration::create<MsgPvrlDat>);

} // namespace

// Proprietary sentences always carry the talker "PVRL".
MsgPvrlDat::MsgPvrlDat(const QString &, QObject *parent)
    : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("DAT"), parent)
{
    // Each speed is followed directly by its own signal quality, so the pairs must move together.
    // SystemId is the one field that may not be null.
    static const NmeaFieldTable table{
        {"SystemId", "type=int canBeNullField=false validator=1;4"},
        {"FwdSpeed", "type=float"},
        {"FwdSignalQuality", "type=int"},
        {"AftSpeed", "type=float"},
        {"AftSignalQuality", "type=int"},
        {"Temperature", "type=float"},
        {"TiltDegX", "type=float"},
        {"TiltDegY", "type=float"},
        {"TiltDegZ", "type=float"},
    };
    initializeFields(table);
}
