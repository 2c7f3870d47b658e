#include "nmea/sentences/handlerdpt.h"

#include "nmea/nmeamessage.h"
#include "settings/validatedproperty.h"

#include <QVariant>

HandlerDpt::HandlerDpt(QObject *dataObject, QObject *parent)
    : NmeaHandler(dataObject, QStringLiteral("DPT"), true, parent)
{
}

void HandlerDpt::handleReceivedMessage(NmeaMessage *received)
{
    if (!received || received->getTalker() != QLatin1String("II") || !getDataObject())
        return;
    ValidatedProperty *depth = received->field(QByteArrayLiteral("DepthBlwTransducerMeters"));
    if (!depth || !depth->isValid())
        return;
    auto *target = getDataObject()->property("DepthBlwTransducerMetersFromLOG").value<ValidatedProperty *>();
    if (target)
        target->copyValueFrom(depth);
}
