/*
 * Filters received RMC sentences and copies accepted ones into two data objects, the one for the
 * GNSS source and the shared NmeaData. The signal comes last, so its receivers find the new
 * values.
 */
#include "nmea/sentences/handlerrmc.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeamessage.h"
#include "nmea/sentences/nmeadata.h"
#include "nmea/sentences/rmcdata.h"
#include "settings/validatedstringproperty.h"

#include <QDebug>

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "RMC",
                                           &NmeaHandlerRegistration::create<HandlerRmc>);

QString textOf(NmeaMessage *message, const char *name)
{
    auto *field = qobject_cast<ValidatedStringProperty *>(message->field(QByteArray(name)));
    return field ? field->value() : QString();
}

bool isAccepted(NmeaMessage *received)
{
    if (textOf(received, "Status") == QLatin1String("V"))
        return false;
    // A missing status reads as empty text, which is not "V" and passes; the mode below has to be
    // present.
    if (textOf(received, "NavigationalStatus") == QLatin1String("V"))
        return false;
    const QString mode = textOf(received, "ModeIndicator");
    // The length test is needed because contains also accepts an empty text and runs such as "DF".
    return mode.size() == 1 && QStringLiteral("ADFPR").contains(mode);
}

} // namespace

HandlerRmc::HandlerRmc(QObject *parent)
    : NmeaHandler(NmeaData::getInstance(), QStringLiteral("RMC"), false, parent)
{
    setPassThrough();
}

void HandlerRmc::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    if (!isAccepted(received)) {
        setMessageValid(false);
        received->logReceived(QStringLiteral("RMC NOT valid"), QStringLiteral("RMC NOT valid!"));
        return;
    }
    setMessageValid(true);
    NmeaData *data = NmeaData::getInstance();
    setDataObject(data->gpsRmcData(NmeaData::gnssSource(received->getPort())));
    copyMessageToData(received);
    // copyMessageToData writes to the data object set at that moment. Setting the shared one again
    // directs the second copy and keeps the handler from staying on the source's object.
    setDataObject(data);
    copyMessageToData(received);
    emit data->rmcReceived(true);
}
