/*
 * Keeps received times in two records and builds outgoing ZDA sentences from the application
 * clock. A received message is first cleared of a meaningless zone, then copied to the record of
 * its GNSS source and to the current record, and only then announced. Sending takes time and date
 * from the clock but the zone from the current record, so reception affects what goes out later.
 */
#include "nmea/sentences/handlerzda.h"

#include "app/applicationclock.h"
#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeamessage.h"
#include "nmea/sentences/nmeadata.h"
#include "nmea/sentences/zdadata.h"
#include "settings/validatedfloatproperty.h"
#include "settings/validatedintproperty.h"

#include <QDateTime>

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "ZDA",
                                           &NmeaHandlerRegistration::create<HandlerZda>);

template<class Field>
Field *fieldOf(NmeaMessage *message, const char *name)
{
    return qobject_cast<Field *>(message->field(QByteArray(name)));
}

} // namespace

HandlerZda::HandlerZda(QObject *parent)
    : NmeaHandler(NmeaData::getInstance()->zdaData(), QStringLiteral("ZDA"), true, parent)
{
}

void HandlerZda::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    auto *hours = fieldOf<ValidatedIntProperty>(received, "LocalHoursOffset");
    auto *minutes = fieldOf<ValidatedIntProperty>(received, "LocalMinutesOffset");
    // Both parts must be zero: an offset of 5 hours and 0 minutes is kept. Marking the fields not
    // valid before the copies is what protects the stored zone.
    if (hours && minutes && hours->value() == 0 && minutes->value() == 0) {
        hours->setValid(false);
        minutes->setValid(false);
    }
    NmeaData *data = NmeaData::getInstance();
    ZdaData *current = data->zdaData();
    // copyMessageToData writes to whichever data object is set, so the handler is pointed at the
    // source's record for one copy and then back at the current one. Leaving out the second switch
    // would send later messages to the wrong record.
    setDataObject(data->gpsZdaData(NmeaData::gnssSource(received->getPort())));
    copyMessageToData(received);
    setDataObject(current);
    copyMessageToData(received);
    emit current->signalDateTimeUpdated();
}

void HandlerZda::prepareOutgoingMessage(NmeaMessage *message)
{
    // Without a valid UTC the message is left untouched, zone included.
    if (!message || !ApplicationClock::isUtcValid())
        return;
    const QDateTime utc = ApplicationClock::currentUtc().toUTC();
    const QTime time = utc.time();
    // The time is packed as decimal hhmmss: 12:34:56 gives 120000 + 3400 + 56 = 123456. Fractions
    // of a second are dropped.
    if (auto *field = fieldOf<ValidatedFloatProperty>(message, "Utc"))
        field->setValue(double(time.hour() * 10000 + time.minute() * 100 + time.second()));
    // The date has a stricter condition than the time: until a time has been received, the time of
    // day goes out without day, month and year.
    if (ApplicationClock::isTimeReceived()) {
        const QDate date = utc.date();
        if (auto *field = fieldOf<ValidatedIntProperty>(message, "Day"))
            field->setValue(date.day());
        if (auto *field = fieldOf<ValidatedIntProperty>(message, "Month"))
            field->setValue(date.month());
        if (auto *field = fieldOf<ValidatedIntProperty>(message, "Year"))
            field->setValue(date.year());
    }
    // The zone goes out only while the last received one is still valid.
    const ZdaData *current = NmeaData::getInstance()->zdaData();
    if (auto *field = fieldOf<ValidatedIntProperty>(message, "LocalHoursOffset"))
        field->copyValueFrom(current->getLocalHoursOffset());
    if (auto *field = fieldOf<ValidatedIntProperty>(message, "LocalMinutesOffset"))
        field->copyValueFrom(current->getLocalMinutesOffset());
}
