/*
 * Stores headings received as THS when their mode letter is accepted and reports every verdict on
 * the navigation data. The base class is given the navigation data for reception and a separate
 * output object for sending. The verdict is recorded and signalled before the copy, so directly
 * connected listeners still find the previous heading.
 */
#include "nmea/sentences/handlerths.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeamessage.h"
#include "nmea/nmeaoutputdata.h"
#include "nmea/sentences/nmeadata.h"
#include "settings/validatedstringproperty.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "THS",
                                           &NmeaHandlerRegistration::create<HandlerThs>);

} // namespace

HandlerThs::HandlerThs(QObject *parent)
    : NmeaHandler(NmeaData::getInstance(), QStringLiteral("THS"), true, parent)
{
    setOutputDataObject(NmeaOutputData::getInstance());
}

void HandlerThs::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    auto *mode = qobject_cast<ValidatedStringProperty *>(received->field(QByteArrayLiteral("ModeIndicator")));
    // A missing mode field makes the message not valid, unlike the missing status of an ROT.
    const bool valid = mode && mode->value() == QLatin1String("A");
    setMessageValid(valid);
    // Other data objects (the runtime root of an echo sounder) are not reported.
    if (getDataObject() == NmeaData::getInstance())
        emit NmeaData::getInstance()->thsReceived(valid);
    if (valid)
        copyMessageToData(received);
}
