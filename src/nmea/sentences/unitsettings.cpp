/*
 * Gives the unit-to-unit sentences short ways to the setup objects and to message fields by name.
 * The setup getters walk the ESDataClass tree without null tests, so that tree must be built
 * before they are called. The readers text and number accept a null message; setText and sender
 * need a real one.
 */
#include "nmea/sentences/unitsettings.h"

#include "app/ratelimitedlog.h"
#include "instrument/cu_r550_setup.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esoptionssetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/esth35setup.h"
#include "net450/receivedtext.h"
#include "nmea/nmeamessage.h"
#include "settings/validatedintproperty.h"
#include "settings/validatedproperty.h"


namespace UnitSettings {

CU_R550_Setup *display()
{
    return ESDataClass::getInstance()->getESLocalSetup()->getDisplaySetup();
}

ESTH35Setup *junctionBox()
{
    return ESDataClass::getInstance()->getESSetup()->getTH35Setup();
}

ESOptionsSetup *options()
{
    return ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup();
}

QString text(NmeaMessage *message, const char *field)
{
    ValidatedProperty *property = message ? message->field(QByteArray(field)) : nullptr;
    return property && property->isValid() ? property->toString() : QString();
}

int number(NmeaMessage *message, const char *field)
{
    // The cast yields null for a missing field and for one that is not an integer, so both give 0.
    auto *property = qobject_cast<ValidatedIntProperty *>(message ? message->field(QByteArray(field)) : nullptr);
    return property ? property->value() : 0;
}

void setText(NmeaMessage *message, const char *field, const QString &value)
{
    ValidatedProperty *property = message->field(QByteArray(field));
    if (!property)
        return;
    // Invalidated before the write, so that an empty text does not leave the previous value to be
    // sent.
    property->setValid(false);
    // A refusal is only logged; the caller is not told.
    if (!value.isEmpty() && property->setValueFromString(value) != ValidatedProperty::Accepted)
        RateLimitedLog::instance()->report(
            QStringLiteral("Outgoing field refuses a value"), message->getFormatter() + QLatin1Char(' ')
                + QString::fromLatin1(field),
            QStringLiteral("%1 field %2 refuses \"%3\"; sent empty")
                .arg(message->getFormatter(), QString::fromLatin1(field), ReceivedText::excerpt(value)));
}

QString sender(NmeaMessage *received)
{
    const QString sfi = received->getSourceSfi();
    return ReceivedText::excerpt(sfi.isEmpty() ? received->getPort() : sfi);
}

} // namespace UnitSettings
