/*
 * Fills in the unit's periodic heartbeat just before it is sent. The handler has no data object to
 * draw values from, so prepareOutgoingMessage writes the interval, status and running identifier
 * itself.
 */
#include "nmea/sentences/handlerhbt.h"

#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeamessage.h"
#include "nmea/port.h"
#include "settings/validatedintproperty.h"
#include "settings/validatedstringproperty.h"

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "HBT",
                                           &NmeaHandlerRegistration::create<HandlerHbt>);

} // namespace

HandlerHbt::HandlerHbt(QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("HBT"), true, parent)
{
    setPeriod(30);
    addExtraOutputPort(UDP);
}

void HandlerHbt::prepareOutgoingMessage(NmeaMessage *message)
{
    if (!message)
        return;
    // Taken from the handler's own period, so the interval announced to receivers follows a change
    // made with setPeriod.
    if (auto *interval = qobject_cast<ValidatedIntProperty *>(message->field(QByteArrayLiteral("RepeatInterval"))))
        interval->setValue(getPeriod());
    if (auto *status = qobject_cast<ValidatedStringProperty *>(message->field(QByteArrayLiteral("Status"))))
        status->setValue(QStringLiteral("A"));
    if (auto *identifier = qobject_cast<ValidatedIntProperty *>(message->field(QByteArrayLiteral("SentenceIdentifier"))))
        identifier->setValue(m_sequenceIdentifier);
    // Moves on once per prepared message, after the current value has been written: 8 is followed
    // by 9, and 9 by 0, which keeps the identifier to one digit.
    m_sequenceIdentifier = m_sequenceIdentifier >= 9 ? 0 : m_sequenceIdentifier + 1;
}
