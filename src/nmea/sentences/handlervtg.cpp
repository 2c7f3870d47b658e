/*
 * Admits course and speed over ground into the navigation data only under three mode letters. Each
 * message that arrives gets a recorded verdict and a signal, and only an accepted one is copied
 * afterwards. Pass-through is switched on in the constructor instead of setting an output data
 * object.
 */
#include "nmea/sentences/handlervtg.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeamessage.h"
#include "nmea/sentences/nmeadata.h"
#include "settings/validatedstringproperty.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "VTG",
                                           &NmeaHandlerRegistration::create<HandlerVtg>);

} // namespace

HandlerVtg::HandlerVtg(QObject *parent)
    : NmeaHandler(NmeaData::getInstance(), QStringLiteral("VTG"), true, parent)
{
    setPassThrough();
}

void HandlerVtg::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    auto *modeField = qobject_cast<ValidatedStringProperty *>(received->field(QByteArrayLiteral("ModeIndicator")));
    // A missing mode field becomes an empty string, which matches none of the letters and so makes
    // the message not valid.
    const QString mode = modeField ? modeField->value() : QString();
    const bool valid = mode == QLatin1String("A") || mode == QLatin1String("D") || mode == QLatin1String("P");
    setMessageValid(valid);
    // Receivers of the signal still see the previous values.
    emit NmeaData::getInstance()->vtgReceived(valid);
    if (valid)
        copyMessageToData(received);
}
