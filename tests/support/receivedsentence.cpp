/*
 * Builds parsed sentences for tests directly from text: the one-string form is split into talker,
 * formatter and fields and passed to receivedSentence. validFields then tells which fields of a
 * result are usable.
 */
#include "support/receivedsentence.h"

#include "nmea/nmeaerrortype.h"
#include "nmea/nmeamessage.h"
#include "settings/validatedproperty.h"

std::unique_ptr<NmeaMessage> receivedSentence(const QString &talker, const QString &formatter,
                                              const QString &fields, const QString &port)
{
    std::unique_ptr<NmeaMessage> message(NmeaMessage::createMessage(talker, formatter));
    if (!message || message->deserializeParamaters(fields) != SentenceOk)
        return nullptr;
    message->setPort(port);
    return message;
}

std::unique_ptr<NmeaMessage> receivedSentenceText(const QString &sentence, const QString &port)
{
    // "$SDDBT,12.3" gives the address SDDBT, split into SD and DBT; the fields start at position
    // 7, past the $ and the comma: 12.3.
    const QString address = sentence.section(QLatin1Char(','), 0, 0).mid(1);
    return receivedSentence(address.left(2), address.mid(2), sentence.mid(address.size() + 2), port);
}

QStringList validFields(const QObject *holder)
{
    QStringList names;
    for (const QByteArray &name : holder->dynamicPropertyNames()) {
        // A dynamic property of another type yields null and is passed over.
        auto *field = holder->property(name.constData()).value<ValidatedProperty *>();
        if (field && field->isValid())
            names.append(QString::fromLatin1(name));
    }
    names.sort();
    return names;
}
