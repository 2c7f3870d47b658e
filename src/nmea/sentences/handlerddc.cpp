/*
 * Applies received dimming commands to the remote dimming settings and sends commands when the
 * local brightness changes, as the operation mode allows. One hold-off timer serves both
 * directions: sending or handling a command starts it, and while it runs further received commands
 * are answered but not applied. A reply is the received message with its status turned from "C" to
 * "R".
 */
#include "nmea/sentences/handlerddc.h"

#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/remotedimmingsetup.h"
#include "nmea/nmeahandlerregistration.h"
#include "nmea/port.h"
#include "nmea/sentences/msgddc.h"
#include "settings/validatedintproperty.h"
#include "settings/validatedstringproperty.h"

#include <QTimer>

#include <memory>

namespace {

const NmeaHandlerRegistration registration(NmeaHandlerRegistration::Standard, "DDC",
                                           &NmeaHandlerRegistration::create<HandlerDdc>);

// Compared with the number that the settings return, so the values must stay as they are.
enum OperationMode { Receive = 0, ReceiveAndTransmit = 1, Transmit = 2, Off = 3 };
// Zero means yes: 0 discards the percentage of a received command, any other value uses it.
constexpr int IgnorePercentageYes = 0;

RemoteDimmingSetup *localRemoteDimming()
{
    ESLocalSetup *local = ESDataClass::getInstance()->getESLocalSetup();
    return local ? local->getDimmingSetup() : nullptr;
}

// Gives an empty text alike for a missing field, one of another type and an invalid one.
QString textOf(NmeaMessage *message, const char *name)
{
    auto *field = qobject_cast<ValidatedStringProperty *>(message->field(QByteArray(name)));
    return field && field->isValid() ? field->value() : QString();
}

} // namespace

HandlerDdc::HandlerDdc(QObject *parent, RemoteDimmingSetup *settings)
    : NmeaHandler(settings ? settings : localRemoteDimming(), QStringLiteral("DDC"), false, parent),
      m_settings(qobject_cast<RemoteDimmingSetup *>(getDataObject())),
      m_holdOffTimer(new QTimer(this))
{
    // Port setups do not switch DDC on anywhere; the network always carries it.
    addExtraOutputPort(UDP);
    if (m_settings)
        connect(m_settings, &RemoteDimmingSetup::CurrentBrightnessPercentageChanged, this,
                &HandlerDdc::currentBrightnessChanged);
    m_holdOffTimer->setSingleShot(true);
    m_holdOffTimer->setInterval(m_holdOffMs);
}

// Connected only when m_settings exists, so it is used here without a check.
void HandlerDdc::currentBrightnessChanged(int percentage)
{
    const int mode = m_settings->getOperationMode();
    if (mode == ReceiveAndTransmit || mode == Transmit)
        sendDdcCommand(percentage);
}

// A percentage of -1 stands for the brightness now in the settings.
void HandlerDdc::sendDdcCommand(int percentage)
{
    if (!m_settings)
        return;
    // A running hold-off neither blocks sending nor is extended by it: in a burst of commands it
    // counts from the first.
    if (!m_holdOffTimer->isActive())
        m_holdOffTimer->start();
    MsgDdc command(getTalker());
    // These casts are unchecked and rely on MsgDdc declaring the fields with exactly these types.
    static_cast<ValidatedStringProperty *>(command.field(QByteArrayLiteral("DimmingPreset")))
        ->setValue(m_settings->getDimmingPreset());
    static_cast<ValidatedIntProperty *>(command.field(QByteArrayLiteral("BrightnessPercentage")))
        ->setValue(percentage == -1 ? m_settings->getCurrentBrightnessPercentage() : percentage);
    static_cast<ValidatedStringProperty *>(command.field(QByteArrayLiteral("ColorPalette")))
        ->setValue(m_settings->getColorPalette());
    static_cast<ValidatedStringProperty *>(command.field(QByteArrayLiteral("Status")))->setValue(QStringLiteral("C"));
    send(&command);
}

void HandlerDdc::sendDdcReply(NmeaMessage *received)
{
    if (!received)
        return;
    MsgDdc report(getTalker());
    report.copyFieldsFrom(received);
    // Must follow the copy, which would otherwise bring the "C" of the command back.
    static_cast<ValidatedStringProperty *>(report.field(QByteArrayLiteral("Status")))->setValue(QStringLiteral("R"));
    send(&report);
}

void HandlerDdc::send(NmeaMessage *message)
{
    sendPreparedMessageOverEnabledPorts(message->getCompleteSentence());
}

void HandlerDdc::handleReceivedMessage(NmeaMessage *received)
{
    // Replies carry "R" and stop here; answering them would let two units reply to each other
    // without end.
    if (!received || textOf(received, "Status") != QLatin1String("C"))
        return;
    if (m_holdOffTimer->isActive()) {
        sendDdcReply(received);
        return;
    }
    // Started before anything is applied, so a command arriving soon after this one only gets a
    // reply.
    m_holdOffTimer->start();
    if (!m_settings) {
        sendDdcReply(received);
        return;
    }

    ValidatedProperty *percentage = received->field(QByteArrayLiteral("BrightnessPercentage"));
    // This marks the field in the received message itself, so the copy and the reply below both
    // work from the changed message.
    if (percentage && m_settings->getIgnorePercentageInDdc() == IgnorePercentageYes)
        percentage->setValid(false);
    // Read by the dimming screen while the preset is written: a command without a
    // usable percentage takes the preset's own brightness.
    const QString brightness = QStringLiteral("BrightnessPercentage");
    m_settings->setPropertyValid(brightness, percentage && percentage->isValid());
    switch (m_settings->getOperationMode()) {
    case Receive:
    case ReceiveAndTransmit:
        copyMessageToData(received);
        break;
    // Nothing is taken over in this mode; a command from a port other than UDP is met with this
    // unit's own values instead.
    case Transmit:
        if (received->getPort() != QLatin1String("UDP"))
            sendDdcCommand(-1);
        break;
    default:
        break;
    }
    // Undoes the mark set before the switch, which would otherwise outlast a command without a
    // percentage.
    m_settings->setPropertyValid(brightness, true);
    // Sent in every mode, also when the command changed nothing.
    sendDdcReply(received);
}

void HandlerDdc::setHoldOffMs(int value)
{
    m_holdOffMs = value;
    // On a running QTimer this begins the wait anew with the new length.
    m_holdOffTimer->setInterval(value);
}
