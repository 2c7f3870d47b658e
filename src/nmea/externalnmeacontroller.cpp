/*
 * Takes received groups of NMEA sentences from the port to their handlers and builds outgoing
 * groups. A received group is first forwarded raw and then goes through two passes: the first
 * cleans, classifies and parses the sentences and keeps them, the second gives them to handlers
 * and the message log, and runs just when no sentence was found bad. Creating messages and calling
 * handlers happens inside runGuarded, so a throw there becomes a log line and the group goes on.
 * Where no handler container or SFI list has been set, a shared instance is used.
 */
#include "nmea/externalnmeacontroller.h"

#include "alerts/heartbeatreceiver.h"
#include "app/ratelimitedlog.h"
#include "app/systeminformation.h"
#include "devices/communicationforwardingcontroller.h"
#include "devices/serialsensorcommunication.h"
#include "instrument/tmpportssetupadapter.h"
#include "logging/communicationslogging.h"
#include "logging/inputerrorlogger.h"
#include "logging/messagelogger.h"
#include "net450/errorlogger.h"
#include "net450/receivedtext.h"
#include "nmea/nmeaframing.h"
#include "nmea/nmeahandler.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/nmeamessage.h"
#include "nmea/nmeamessagepool.h"
#include "settings/listofsfisonnetwork.h"

#include <QDebug>

#include <exception>
#include <memory>
#include <vector>

namespace {

const int StatusNotRecognised = 1;
const int StatusFaulty = 2;
const QString ProprietaryTalker = QStringLiteral("PVRL");

// Cuts what came before the first "$" and what stands between the two
// checksum digits and CR LF; the result is the text every log entry shows.
QString cleanedSentence(QString text)
{
    // "ab$GPGGA,1*5Cxy" with CR LF becomes "$GPGGA,1*5C" with CR LF. A text without "$" keeps its
    // beginning.
    const int dollar = text.indexOf(QLatin1Char('$'));
    if (dollar > 0)
        text.remove(0, dollar);
    const int star = text.indexOf(QLatin1Char('*'));
    if (star >= 0) {
        const int lineEnd = text.indexOf(QLatin1String("\r\n"));
        if (lineEnd > star + 3)
            text.remove(star + 3, lineEnd - star - 3);
    }
    return text;
}

bool splitAddress(QStringView address, QStringView *talker, QStringView *formatter)
{
    // The proprietary talker is tried first, since PVRLX also has five characters and would
    // otherwise split into PV and RLX. PVRLABC gives PVRL and ABC, GPGGA gives GP and GGA. The
    // results are views into address.
    if (address.startsWith(ProprietaryTalker)) {
        *talker = address.left(ProprietaryTalker.size());
        *formatter = address.mid(ProprietaryTalker.size());
        return true;
    }
    if (address.size() == 5) {
        *talker = address.left(2);
        *formatter = address.mid(2);
        return true;
    }
    return false;
}

// A system on one of the first two serial ports is known by the port's name.
QString heartbeatSource(const NmeaGroupInfo &group)
{
    const Port port = group.getPort();
    return port == Serial_1 || port == Serial_2 ? group.getPortName() : group.getSourceSfi();
}

// Who sent a received group, as its error lines name it: the SFI on the
// network, the port on a serial line.
QString senderOf(const NmeaGroupInfo &group)
{
    if (group.getPort() != UDP)
        return group.getPortName();
    const QString sfi = group.getSourceSfi();
    // The name must not be empty here: runGuarded takes an empty sender to mean that no received
    // data is involved and then logs without a limit.
    return sfi.isEmpty() ? QLatin1String(RateLimitedLog::UnknownSource) : sfi;
}

// Sentence classes throw on a broken schema and catalogue code may throw;
// nothing reached from received data may end the program. False after a throw.
// what() names the action, built only for the debug line; with a sender the
// action ran on received data, and its line is limited per action and sender.
template<class What, class Action>
bool runGuarded(What what, Action action, const QString &sender = QString())
{
    QString error;
    // A thrown C string and a std::exception both end as text for the log line.
    try {
        action();
        return true;
    } catch (const char *text) {
        error = QString::fromLatin1(text);
    } catch (const std::exception &exception) {
        error = QString::fromLatin1(exception.what());
    }
    const QString failed = QStringLiteral("ExternalNmeaController: ") + what() + QStringLiteral(" failed");
    const QString line = failed + QStringLiteral(": ") + error;
    // The first argument leaves out the error text, so a changing error from the same action and
    // sender does not count as a new kind.
    if (sender.isEmpty())
        qDebug().noquote() << line;
    else
        RateLimitedLog::instance()->report(failed, sender, line);
    return false;
}

// A parsed sentence waiting for the second pass. Holding the lease keeps the message available
// until then; text is the cleaned sentence for monitor and log.
struct ReceivedSentence
{
    NmeaMessagePool::Lease message;
    QString text;
};

} // namespace

ExternalNmeaController::ExternalNmeaController(QObject *parent)
    : QObject(parent), m_pool(std::make_unique<NmeaMessagePool>())
{
}

// Defined here because destroying the unique_ptr member needs the complete NmeaMessagePool type.
ExternalNmeaController::~ExternalNmeaController() = default;

void ExternalNmeaController::setCommunicationForwardingController(CommunicationForwardingController *forwarder)
{
    m_forwarder = forwarder;
}

void ExternalNmeaController::setSerialSensor(SerialSensorCommunication *sensor)
{
    m_serialSensor = sensor;
}

void ExternalNmeaController::setHandlerContainer(NmeaHandlerContainer *container)
{
    m_handlerContainer = container;
}

NmeaHandlerContainer *ExternalNmeaController::handlerContainer() const
{
    // Looked up at each use, so a container set later takes effect at once and setting null goes
    // back to the shared instance.
    return m_handlerContainer ? m_handlerContainer : NmeaHandlerContainer::getInstance();
}

// Gives null after a throw. The caller owns the message; sendNmeaMessageOfTypeOverPort puts it
// into a unique_ptr.
NmeaMessage *ExternalNmeaController::createMessage(const QString &talker, const QString &formatter)
{
    NmeaMessage *message = nullptr;
    runGuarded([&] { return QStringLiteral("sentence class of ") + talker + formatter; },
               [&] { message = NmeaMessage::createMessage(talker, formatter); });
    return message;
}

// The counterpart for received data: the message comes from the pool, and the lease is empty after
// a throw. Talker and formatter are the sender's characters, so they pass through excerpt before
// they reach a log line.
NmeaMessagePool::Lease ExternalNmeaController::receivedMessage(QStringView talker, QStringView formatter,
                                                               const QString &sender)
{
    NmeaMessagePool::Lease message;
    const auto what = [&] {
        return QStringLiteral("sentence class of ") + ReceivedText::excerpt(talker.toString() + formatter.toString());
    };
    runGuarded(what, [&] { message = m_pool->acquire(talker, formatter); }, sender);
    return message;
}

void ExternalNmeaController::forwardRawSentences(const NmeaGroupInfo &group)
{
    const Port port = group.getPort();
    if (!m_forwarder || !m_forwarder->isPortForwarded(port))
        return;
    const int target = m_forwarder->getForwardingTarget(port);
    // Checked before the cast to Port below, which would accept any number.
    if (target < Serial_1 || target > Add_Serial_3) {
        qDebug() << "ExternalNmeaController: forwarding target" << target << "of port" << group.getPortName()
                 << "is no port; nothing forwarded";
        return;
    }
    const QStringList sentences = group.getMessages();
    // The sentences go out as received, neither cleaned nor checked, one group per sentence.
    for (const QString &sentence : sentences)
        emit nmeaGroupReadyToBeSentOverSerialPort(sendPreparedNmeaMessageOverPort(sentence, Port(target)));
}

void ExternalNmeaController::monitorInput(Port port, const QString &sentence, int status)
{
    if (m_forwarder && m_forwarder->isChannelInputMonitored(port))
        m_forwarder->addCommunicationInformation(sentence, status, false);
}

// Notes a faulty sentence in the error counter, in the file if logging exists, and in the input
// monitor. Used for bad framing and for fields that do not parse.
void ExternalNmeaController::recordError(NmeaErrorType kind, Port port, const QString &sentence)
{
    ErrorLogger::getInstance()->logNmeaError(kind, port);
    if (CommunicationsLogging *logging = CommunicationsLogging::getInstance())
        logging->getInputErrorLogger()->logNmeaMessageErrorToFile(kind, port, sentence);
    monitorInput(port, sentence, StatusFaulty);
}

void ExternalNmeaController::logInputMessage(Port port, const QString &sentence)
{
    if (CommunicationsLogging *logging = CommunicationsLogging::getInstance())
        logging->getInputMessagesLogger()->logMessageToFile(port, sentence);
}

void ExternalNmeaController::handleReceivedNmeaList(NmeaGroupInfo nmea_group_info)
{
    const Port port = nmea_group_info.getPort();
    forwardRawSentences(nmea_group_info);

    std::vector<ReceivedSentence> received;
    // One bad sentence keeps the whole group from the handlers, yet the loop goes on so that
    // errors in the other sentences are recorded too.
    bool badGroup = false;
    const QStringList sentences = nmea_group_info.getMessages();
    received.reserve(size_t(sentences.size()));
    const QString portName = nmea_group_info.getPortName();
    const QString sender = senderOf(nmea_group_info);
    for (const QString &raw : sentences) {
        const QString sentence = cleanedSentence(raw);
        const NmeaErrorType kind = classifyNmeaSentence(sentence);
        if (kind != SentenceOk) {
            if (kind == FramingError && holdsControlCharacters(sentence))
                RateLimitedLog::instance()->report(
                    QStringLiteral("Sentence with control characters refused"), sender,
                    QStringLiteral("Sentence with control characters refused (NMEA 0183 damage) from ")
                        + ReceivedText::excerpt(sender) + QStringLiteral(": ") + ReceivedText::excerpt(sentence));
            recordError(kind, port, sentence);
            badGroup = true;
            continue;
        }

        const int star = sentence.indexOf(QLatin1Char('*'));
        QStringView text = star < 0 ? QStringView(sentence) : QStringView(sentence).left(star);
        // Declared outside the branch because text may point into it for the rest of this round.
        QString systemId;
        // The sensor on this port gets the sentence first. If it then has no system id, the
        // sentence is finished here, monitored and logged; otherwise the id takes the sentence's
        // place and is parsed further.
        if (m_serialSensor && m_serialSensor->getPort() == int(port)) {
            m_serialSensor->handleSensorSentence(text.toString());
            if (!m_serialSensor->hasSystemId()) {
                monitorInput(port, sentence, m_serialSensor->getMessageStatus());
                logInputMessage(port, sentence);
                continue;
            }
            systemId = m_serialSensor->getSystemId();
            text = systemId;
        }
        // Drops the start character. qMin keeps the position inside an empty text, where 1 would
        // lie past the end.
        text = text.mid(qMin<qsizetype>(1, text.size()));

        // "GPGGA,12,N" has its comma at 5: the address is "GPGGA", and "12,N" goes to
        // deserializeFields.
        const int comma = int(text.indexOf(QLatin1Char(',')));
        const QStringView address = comma < 0 ? text : text.left(comma);
        QStringView talker;
        QStringView formatter;
        if (!splitAddress(address, &talker, &formatter)) {
            RateLimitedLog::instance()->report(
                QStringLiteral("address neither proprietary nor 5 characters long"), sender,
                QStringLiteral("ExternalNmeaController: address ") + ReceivedText::excerpt(address.toString())
                    + QStringLiteral(" is neither proprietary nor 5 characters long; dropped"));
            continue;
        }
        NmeaMessagePool::Lease message = receivedMessage(talker, formatter, sender);
        // A sentence without a class is shown as not recognised but does not make the group bad;
        // the same holds for an address that could not be split.
        if (!message) {
            monitorInput(port, sentence, StatusNotRecognised);
            continue;
        }
        // Before the fields: a field that fails names its sender.
        message->setPort(portName);
        message->setSourceSfi(nmea_group_info.getSourceSfi());
        const int result = comma < 0 ? message->deserializeParamaters(QString())
                                     : message->deserializeFields(text.mid(comma + 1));
        message->setDestinationCluster(nmea_group_info.getDestinationCluster());
        message->setSourceCluster(nmea_group_info.getSourceCluster());
        if (result != SentenceOk) {
            recordError(NmeaErrorType(result), port, sentence);
            badGroup = true;
            continue;
        }
        // Reported in the first pass, so a heartbeat counts even when another sentence keeps the
        // group from the handlers.
        if (formatter == QLatin1String("HBT"))
            HeartbeatReceiver::getInstance()->heartbeatReceived(talker.toString(), heartbeatSource(nmea_group_info));
        received.push_back({std::move(message), sentence});
    }

    if (!badGroup) {
        const bool onJb = SystemInformation::getInstance()->softwareIsJb;
        for (ReceivedSentence &entry : received) {
            NmeaMessage *message = entry.message.get();
            NmeaHandler *handler = handlerContainer()->getHandler(message->getTalker(), message->getFormatter());
            // In this mode a sentence without a handler is shown as not recognised and one
            // disabled for the port is skipped, and neither reaches the message log. Otherwise a
            // sentence without a handler is still logged.
            if (onJb) {
                if (!handler) {
                    monitorInput(port, entry.text, StatusNotRecognised);
                    continue;
                }
                TmpPortsSetupAdapter *setup = NmeaHandler::getPortSentenceSetup();
                if (setup && !setup->isInputMessageEnabled(message->getFormatter(), port))
                    continue;
            }
            // The result is not used: after a throw the sentence is still logged and the next one
            // handled.
            if (handler)
                runGuarded([&] { return QStringLiteral("handler of ") + message->getTalker() + message->getFormatter(); },
                           [&] { handler->handleReceivedMessage(message); }, sender);
            logInputMessage(port, entry.text);
        }
    }

    // Stands after both passes and also runs for a bad group, since monitorInput may have added
    // entries on the way.
    if (m_forwarder)
        m_forwarder->flushInformationBuffer();
}

NmeaGroupInfo ExternalNmeaController::sendPreparedNmeaMessageOverPort(QString complete_message, Port port, QString id)
{
    Q_UNUSED(id)
    return NmeaGroupInfo(QString(), QStringList(), QStringList{complete_message}, port, StandardMessage);
}

// Creates the message, lets the handler fill it and wraps its text. A missing class or handler or
// a throw gives a group without sentences, so the caller can tell failure by the empty list.
NmeaGroupInfo ExternalNmeaController::sendNmeaMessageOfTypeOverPort(QString type, Port port, QString id)
{
    const QString talker = id.isEmpty() ? ownTalker() : id;
    std::unique_ptr<NmeaMessage> message(createMessage(talker, type));
    NmeaHandler *handler = handlerContainer()->getHandler(talker, type);
    if (!message || !handler) {
        qDebug().noquote() << QStringLiteral("ExternalNmeaController: no ")
                                  + (message ? QStringLiteral("handler") : QStringLiteral("sentence class"))
                                  + QStringLiteral(" for ") + talker + type + QStringLiteral("; nothing sent");
        return NmeaGroupInfo(QString(), QStringList(), QStringList(), port, StandardMessage);
    }
    // No sender is passed because nothing received is involved; a failure goes straight to the
    // debug output.
    if (!runGuarded([&] { return QStringLiteral("handler of ") + talker + type; },
                    [&] { handler->prepareOutgoingMessage(message.get()); }))
        return NmeaGroupInfo(QString(), QStringList(), QStringList(), port, StandardMessage);
    return NmeaGroupInfo(QString(), QStringList(), QStringList{message->getCompleteSentence()}, port, StandardMessage);
}

void ExternalNmeaController::setListOfSfis(ListOfSfisOnNetwork *sfis)
{
    m_sfis = sfis;
}

QString ExternalNmeaController::ownTalker() const
{
    const ListOfSfisOnNetwork *sfis = m_sfis ? m_sfis : ListOfSfisOnNetwork::getInstance();
    // The talker is the first two characters of the paired SFI: AB0001 gives AB.
    return sfis->pairedSourceSfi().left(2);
}
