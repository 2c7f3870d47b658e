#pragma once

#include "nmea/nmeamessage.h"

// Enters one sentence class into a creator table during static initialisation:
//
//     static const NmeaMessageRegistration registration(
//         NmeaMessageRegistration::Standard, "DPT", &NmeaMessageRegistration::create<MsgDpt>);
//
// The table is made on first use, so the order of registrations does not matter;
// a formatter registered again replaces the earlier creator.
class NmeaMessageRegistration
{
public:
    enum Table { Standard, Proprietary };

    NmeaMessageRegistration(Table table, const char *formatter, MessageCreator creator);

    template<class Message>
    static NmeaMessage *create(const QString &talker)
    {
        return new Message(talker);
    }
};
