/*
 * Registers DDC and describes its four display dimming fields.
 */
#include "nmea/sentences/msgddc.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "DDC",
                                           &NmeaMessageRegistration::create<MsgDdc>);

} // namespace

MsgDdc::MsgDdc(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("DDC"), parent)
{
    // Preset and palette take the same letters, D, K, N or O, and differ only by position.
    // Brightness has at most two digits, so its top value is 99, not 100.
    static const NmeaFieldTable table{
        {"DimmingPreset", "type=string validator=[DKNO]{1,1} validityLimit=-1 fixedLength=1"},
        {"BrightnessPercentage", "type=int maxFieldLength=2 validityLimit=-1 validator=0;99"},
        {"ColorPalette", "type=string validator=[DKNO]{1,1} validityLimit=-1 fixedLength=1"},
        {"Status", "type=string validator=[RC]{1,1} validityLimit=-1 fixedLength=1"},
    };
    initializeFields(table);
}
