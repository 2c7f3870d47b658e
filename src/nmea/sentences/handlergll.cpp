#include "nmea/sentences/handlergll.h"

#include "nmea/nmeamessage.h"
#include "settings/validatedstringproperty.h"

namespace {

QString textOf(NmeaMessage *message, const char *name)
{
    auto *field = qobject_cast<ValidatedStringProperty *>(message->field(QByteArray(name)));
    return field ? field->value() : QString();
}

} // namespace

HandlerGll::HandlerGll(QObject *dataObject, QObject *parent)
    : NmeaHandler(dataObject, QStringLiteral("GLL"), true, parent)
{
    setPassThrough();
}

void HandlerGll::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    const QString mode = textOf(received, "ModeIndicator");
    const bool accepted = textOf(received, "Status") != QLatin1String("V")
        && (mode == QLatin1String("A") || mode == QLatin1String("D"));
    setMessageValid(accepted);
    if (accepted)
        copyMessageToData(received);
}
