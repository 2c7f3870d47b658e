/*
 * Registers CUR and builds its eleven fields, two of which share one definition.
 */
#include "nmea/sentences/msgcur.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "CUR",
                                           &NmeaMessageRegistration::create<MsgCur>);

// Used by both DirectionRef and HeadingRef, so an edit here changes the two together; T (true) is
// the default and R (relative) the other accepted letter.
const char *const trueOrRelative = "type=string fixedLength=1 defaultValue=T validator=[TR]{1,1}";

} // namespace

MsgCur::MsgCur(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("CUR"), parent)
{
    // The ranges follow the digit counts: one digit gives data sets 0 to 9, two digits give layers
    // 0 to 99.
    static const NmeaFieldTable table{
        {"Validity", "type=string validator=V{1,1} fixedLength=1 defaultValue=V"},
        {"DataSetNR", "type=int maxFieldLength=1 validityLimit=-1 validator=0;9"},
        {"LayerNR", "type=int maxFieldLength=2 validityLimit=-1 validator=0;99"},
        {"CurrentDptM", "type=float"},
        {"CurrentDirectionD", "type=float"},
        {"DirectionRef", trueOrRelative},
        {"CurrentSpeedKnots", "type=float"},
        {"RefLayerDptM", "type=float"},
        {"Heading", "type=float"},
        {"HeadingRef", trueOrRelative},
        {"SpeedRef", "type=string fixedLength=1 defaultValue=B validator=[BWP]{1,1}"},
    };
    initializeFields(table);
}
