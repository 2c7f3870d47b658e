/*
 * Stores a sentence class's creator in the standard or the proprietary table, keyed by the
 * formatter alone, without a talker.
 */
#include "nmea/nmeamessageregistration.h"

NmeaMessageRegistration::NmeaMessageRegistration(Table table, const char *formatter, MessageCreator creator)
{
    auto &creators = table == Proprietary ? NmeaMessage::proprietaryMessageCreators()
                                          : NmeaMessage::standardMessageCreators();
    creators.insert(QString::fromLatin1(formatter), creator);
}
