/*
 * Registers the ARC formatter with its factory and describes the five fields of a refused alert
 * command.
 */
#include "nmea/sentences/msgarc.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Standard, "ARC",
                                           &NmeaMessageRegistration::create<MsgArc>);

} // namespace

MsgArc::MsgArc(const QString &talker, QObject *parent)
    : NmeaMessage(talker, QStringLiteral("ARC"), parent)
{
    // Length limits and ranges belong together: seven digits reach 9999999 and six reach 999999,
    // so widening a range means raising its maxFieldLength too.
    static const NmeaFieldTable table{
        {"ReleaseTimeOfARC", "type=string"},
        {"ManufacturerMnemonicCode", "type=string"},
        {"AlertIdentifier", "type=int maxFieldLength=7 validator=0;9999999"},
        {"AlertInstance", "type=int maxFieldLength=6 validator=0;999999"},
        {"RefusedAlertCommand", "type=string"},
    };
    initializeFields(table);
}
