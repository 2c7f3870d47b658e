/*
 * Lets a received position into the navigation data only after a test of its status and mode. The
 * outcome is also set as the handler's valid flag, so a refused sentence clears the flag that an
 * earlier one had set.
 */
#include "nmea/sentences/handlergll.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeamessage.h"
#include "nmea/sentences/nmeadata.h"
#include "settings/validatedstringproperty.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "GLL",
                                           &NmeaHandlerRegistration::create<HandlerGll>);

// A field that is missing or not a string reads as empty text.
QString textOf(NmeaMessage *message, const char *name)
{
    auto *field = qobject_cast<ValidatedStringProperty *>(message->field(QByteArray(name)));
    return field ? field->value() : QString();
}

} // namespace

HandlerGll::HandlerGll(QObject *parent)
    : NmeaHandler(NmeaData::getInstance(), QStringLiteral("GLL"), true, parent)
{
    setPassThrough();
}

void HandlerGll::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    const QString mode = textOf(received, "ModeIndicator");
    // On the status only "V" refuses; any other text, even an empty one, leaves the decision to
    // the mode. An empty mode is refused, as are "E" and "N".
    const bool accepted = textOf(received, "Status") != QLatin1String("V")
        && (mode == QLatin1String("A") || mode == QLatin1String("D"));
    setMessageValid(accepted);
    if (accepted)
        copyMessageToData(received);
}
