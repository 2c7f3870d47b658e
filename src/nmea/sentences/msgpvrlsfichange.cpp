/*
 * Registers "SFICHANGE" and builds its sentence from two strings, the new SFI before the old one.
 */
#include "nmea/sentences/msgpvrlsfichange.h"

#include "nmea/nmeamessageregistration.h"

namespace {

const NmeaMessageRegistration registration(NmeaMessageRegistration::Proprietary, "SFICHANGE",
                                           &NmeaMessageRegistration::create<MsgPvrlSfiChange>);

} // namespace

MsgPvrlSfiChange::MsgPvrlSfiChange(const QString &talker, QObject *parent)
    : NmeaMessage(QStringLiteral("PVRL"), QStringLiteral("SFICHANGE"), parent)
{
    Q_UNUSED(talker)
    static const NmeaFieldTable table{
        {"NewSfi", "type=string"},
        {"OldSfi", "type=string"},
    };
    // Both fields have the same type and no validator, so the table cannot tell swapped values
    // apart.
    initializeFields(table);
}
