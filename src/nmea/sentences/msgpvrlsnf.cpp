/*
 * Registers "SNF" and builds a sentence of nine fixed-length fields, with the sensor's identity
 * and versions ahead of its calibration values.
 */
#include "nmea/sentences/msgpvrlsnf.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Proprietary, "SNF",
                                           &NmeaMessageRegistration::create<MsgPvrlSnf>);

} // namespace

// Proprietary sentences always carry the talker "PVRL".
MsgPvrlSnf::MsgPvrlSnf(const QString &, QObject *parent)
    : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("SNF"), parent)
{
    // The upper limits of the calibration values fill their lengths exactly: 9999 takes four
    // characters, 999 three and 99 two. To raise such a limit, fixedLength has to grow as well.
    static const NmeaFieldTable table{
        {"SystemId", "type=int validator=1;2 fixedLength=1"},
        {"SerialNumber", "type=string fixedLength=6"},
        {"HwVersion", "type=string fixedLength=2"},
        {"FwVersion", "type=string fixedLength=3"},
        {"ScalingFactorBeam1", "type=int validator=0;9999 fixedLength=4"},
        {"ScalingFactorBeam2", "type=int validator=0;9999 fixedLength=4"},
        {"TemperatureSensorOffset", "type=int validator=0;99 fixedLength=2"},
        {"ScalingFactorTempSpeedCor", "type=int validator=0;999 fixedLength=3"},
        {"FrequencyNumber", "type=int validator=0;99 fixedLength=2"},
    };
    initializeFields(table);
}
