/*
 * Answers property commands sent to this unit. A received sentence passes a chain of checks
 * (status, addressee, property), is handed on as a signal and then echoed by sendReply. sendReply
 * and sendNak share a pattern: find the arrival port, fill a temporary message, point the sending
 * handler at that port and send the finished text. The fields are set here by hand, since the
 * handler is built without a data object.
 */
#include "nmea/sentences/handlerepv.h"

#include "app/systeminformation.h"
#include "instrument/cu_r550_setup.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "net450/receivedtext.h"
#include "nmea/nmeagroupinfo.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeamessage.h"
#include "nmea/sentences/msgepv.h"
#include "nmea/sentences/msgnak.h"
#include "settings/signalemitter.h"
#include "settings/validatedintproperty.h"
#include "settings/validatedstringproperty.h"

#include <QDebug>

#include <memory>

namespace {

// A namespace-scope object, so its constructor runs during static initialisation without being
// called from elsewhere. It gets only a pointer to the factory function; no handler is built at
// this point.
const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "EPV",
                                           &NmeaHandlerRegistration::create<HandlerEpv>);

const int StandbyModeProperty = 2;

// Null both when the message has no such field and when the field is not a string, as qobject_cast
// passes null through; callers have to test the result.
ValidatedStringProperty *stringField(NmeaMessage *message, const char *name)
{
    return qobject_cast<ValidatedStringProperty *>(message->field(QByteArray(name)));
}

// Missing, wrongly typed and invalid fields all read as an empty string, so the comparisons in
// handleReceivedMessage need no null checks of their own.
QString fieldText(NmeaMessage *message, const char *name)
{
    ValidatedStringProperty *field = stringField(message, name);
    return field && field->isValid() ? field->value() : QString();
}

// The command's arrival port; false (with a debug line) for a port name that is none.
bool arrivalPort(NmeaMessage *command, const char *what, Port *port)
{
    // The conversion result is stored in *port even on failure, so callers must go by the return
    // value; both return before anything is built or sent.
    bool ok = false;
    *port = stringToPort(command->getPort(), &ok);
    if (!ok)
        qDebug().noquote() << QStringLiteral("HandlerEpv: the command came in on no known port (\"")
                                  + command->getPort() + QStringLiteral("\"); no ") + QLatin1String(what) + QStringLiteral(" sent");
    return ok;
}

} // namespace

HandlerEpv::HandlerEpv(QObject *parent)
    : NmeaHandler(nullptr, QStringLiteral("EPV"), false, parent)
{
}

void HandlerEpv::setDisplaySetup(CU_R550_Setup *displaySetup)
{
    m_displaySetup = displaySetup;
}

CU_R550_Setup *HandlerEpv::displaySetup()
{
    // The QPointer turns null when the setup it watches is destroyed, so the next call fetches the
    // data root's setup instead of using a dangling pointer. Setting a null setup has the same
    // effect.
    if (!m_displaySetup)
        m_displaySetup = ESDataClass::getInstance()->getESLocalSetup()->getDisplaySetup();
    return m_displaySetup;
}

void HandlerEpv::handleReceivedMessage(NmeaMessage *received)
{
    if (!received)
        return;
    received->logReceived(QStringLiteral("EPV"), QStringLiteral("EPV ::: ")
                                                     + ReceivedText::excerpt(received->getCompleteSentence()));

    if (fieldText(received, "SentenceStatus") != QLatin1String("C"))
        return;
    // The SFI arrives split over two fields and is joined for the comparison: "EI" and "0001" give
    // "EI0001". If one half is unreadable, the shortened text does not match a full SFI.
    const QString addressee = fieldText(received, "EquipmentType") + fieldText(received, "UniqueIdentifier");
    CU_R550_Setup *display = displaySetup();
    if (!display || addressee != display->getLocalSFI())
        return;
    // The identifier has to be an integer field, valid and equal to 2; a command for property 3,
    // for example, ends here unanswered.
    auto *property = qobject_cast<ValidatedIntProperty *>(received->field(QByteArrayLiteral("PropertyIdentifier")));
    if (!property || !property->isValid() || property->value() != StandbyModeProperty)
        return;

    // The signal brings back no result, so the reply that follows confirms that the command was
    // passed on, not that it took effect.
    emit getSignalEmitter()->signalForwardEpvCommand(StandbyModeProperty, fieldText(received, "ValueOfProperty"));
    sendReply(received);
}

void HandlerEpv::sendReply(NmeaMessage *command)
{
    if (!command)
        return;
    Port port = Serial_1;
    if (!arrivalPort(command, "reply", &port))
        return;
    const std::unique_ptr<MsgEpv> reply(new MsgEpv(SystemInformation::getInstance()->talker));
    // The copy has to come before the status is set: done the other way round, it would overwrite
    // the "R" with the command's own "C".
    reply->copyFieldsFrom(command);
    if (ValidatedStringProperty *status = stringField(reply.get(), "SentenceStatus"))
        status->setValue(QStringLiteral("R"));

    // The reply goes back only where the command came from.
    const QList<int> ports = getExtraOutputPorts();
    // The port list is replaced only when the command came in on another port than the last one
    // answered, so repeated commands from one port leave the setting alone.
    if (ports.isEmpty() || ports.first() != int(port))
        setExtraOutputPorts({int(port)});
    sendPreparedMessageOverEnabledPorts(reply->getCompleteSentence());
}

// Builds a NAK naming the refused sentence, its sender and the reason, and sends it through
// another handler than this one. Without a command, a known arrival port or a NAK handler nothing
// is sent; the last two cases leave a debug line.
void HandlerEpv::sendNak(int reason_code, const QString &descriptive_text, NmeaMessage *command)
{
    if (!command)
        return;
    Port port = Serial_1;
    if (!arrivalPort(command, "NAK", &port))
        return;
    const QString ownTalker = SystemInformation::getInstance()->talker;
    NmeaHandler *nakHandler = NmeaHandlerContainer::getInstance()->getHandler(ownTalker, QStringLiteral("NAK"));
    if (!nakHandler) {
        qDebug() << "HandlerEpv: the unit has no NAK handler; no NAK sent";
        return;
    }
    // The message is made with the unit's own talker, while its TalkerIdentifier field below names
    // the talker of the refused command; the two must not be mixed up.
    const std::unique_ptr<MsgNak> nak(new MsgNak(ownTalker));
    if (ValidatedStringProperty *field = stringField(nak.get(), "TalkerIdentifier"))
        field->setValue(command->getTalker());
    if (ValidatedStringProperty *field = stringField(nak.get(), "AffectedSentenceFormatter"))
        field->setValue(QStringLiteral("EPV"));
    // Drops the two-letter type at the front of the sender's SFI: "EI0001" becomes "0001". A
    // source of two characters or fewer gives an empty identifier.
    if (ValidatedStringProperty *field = stringField(nak.get(), "UniqueIdentifier"))
        field->setValue(command->getSourceSfi().mid(2));
    if (auto *field = qobject_cast<ValidatedIntProperty *>(nak->field(QByteArrayLiteral("ReasonCode"))))
        field->setValue(reason_code);
    if (ValidatedStringProperty *field = stringField(nak.get(), "DescriptiveText"))
        field->setValue(descriptive_text);

    // A copy of the list, so ports.first() still names the old port while the handler's own list
    // is being changed.
    const QList<int> ports = nakHandler->getExtraOutputPorts();
    if (ports.isEmpty() || ports.first() != int(port)) {
        // The NAK handler comes from the registry and is not owned here, so just its first extra
        // port is exchanged for the arrival port.
        if (!ports.isEmpty())
            nakHandler->removeExtraOutputPort(ports.first());
        nakHandler->addExtraOutputPort(int(port));
    }
    nakHandler->sendPreparedMessageOverEnabledPorts(nak->getCompleteSentence());
}
