#include "nmea/sentences/handlervtg.h"

#include "nmea/nmeamessage.h"
#include "settings/validatedstringproperty.h"

HandlerVtg::HandlerVtg(QObject *dataObject, QObject *parent)
    : NmeaHandler(dataObject, QStringLiteral("VTG"), true, parent)
{
    setPassThrough();
}

void HandlerVtg::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    auto *modeField = qobject_cast<ValidatedStringProperty *>(received->field(QByteArrayLiteral("ModeIndicator")));
    const QString mode = modeField ? modeField->value() : QString();
    const bool valid = mode == QLatin1String("A") || mode == QLatin1String("D") || mode == QLatin1String("P");
    setMessageValid(valid);
    if (valid)
        copyMessageToData(received);
}
