/*
 * Registers the proprietary DEVSTART sentence and gives it a single text field.
 */
#include "nmea/sentences/msgpvrldevstart.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Proprietary, "DEVSTART",
                                           &NmeaMessageRegistration::create<MsgPvrlDevStart>);

} // namespace

MsgPvrlDevStart::MsgPvrlDevStart(const QString &talker, QObject *parent)
    : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("DEVSTART"), parent)
{
    // The talker passed in has no effect, since the base already received PVRL; the macro just
    // silences the unused parameter warning.
    Q_UNUSED(talker)
    static const NmeaFieldTable table{
        {"LocalSfi", "type=string"},
    };
    initializeFields(table);
}
