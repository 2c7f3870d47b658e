/*
 * Stores water and ground speeds from VBW while filtering them by four independent status letters.
 * A rule table links each letter to the speeds it governs; the handler walks it, marks the
 * affected fields not valid in the received message itself, and then copies that message. The copy
 * therefore has to come after the walk.
 */
#include "nmea/sentences/handlervbw.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeamessage.h"
#include "nmea/nmeaoutputdata.h"
#include "nmea/sentences/nmeadata.h"
#include "settings/validatedstringproperty.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "VBW",
                                           &NmeaHandlerRegistration::create<HandlerVbw>);

struct StatusRule
{
    const char *status;
    QList<QByteArray> speeds;
};

// With StatusGroundSpeed "V" and the others "A", both ground speeds are dropped while the water
// and stern speeds are still stored.
const StatusRule statusRules[] = {
    {"StatusWaterSpeed", {"LongitudinalWaterSpeed", "TransverseWaterSpeed"}},
    {"StatusGroundSpeed", {"LongitudinalGroundSpeed", "TransverseGroundSpeed"}},
    {"StatusSternWaterSpeed", {"SternTransverseWaterSpeed"}},
    {"StatusSternGroundSpeed", {"SternTransverseGroundSpeed"}},
};

} // namespace

HandlerVbw::HandlerVbw(QObject *parent)
    : HandlerVbw(QStringLiteral("VBW"), false, parent)
{
}

HandlerVbw::HandlerVbw(const QString &formatter, bool noTalker, QObject *parent)
    : NmeaHandler(NmeaData::getInstance(), formatter, true, parent, false, noTalker)
{
    setOutputDataObject(NmeaOutputData::getInstance());
}

void HandlerVbw::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    bool valid = true;
    for (const StatusRule &rule : statusRules) {
        auto *status = qobject_cast<ValidatedStringProperty *>(received->field(QByteArray(rule.status)));
        // A missing status field leaves its speeds as they were received and does not spoil the
        // verdict.
        if (!status || status->value() != QLatin1String("V"))
            continue;
        for (const QByteArray &speed : rule.speeds) {
            if (ValidatedProperty *field = received->field(speed))
                field->setValid(false);
        }
        valid = false;
    }
    setMessageValid(valid);
    if (getDataObject() == NmeaData::getInstance())
        emit NmeaData::getInstance()->vbwReceived(valid);
    // The copy is not tied to the verdict, because one bad group must not hold back the good
    // speeds of the same sentence.
    copyMessageToData(received);
}
