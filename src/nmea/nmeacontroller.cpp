/*
 * Routes sentence groups by kind on the way in and by port on the way out. A standard send slot
 * gets its group from the external controller or builds it itself, marks network administration
 * traffic, shows the sentences to the port forwarder if that port is monitored, and emits the
 * group on the UDP or the serial signal. Settings texts go through the parser instead and leave
 * over UDP only. The standby send slots filter by formatter or by content and then call their
 * normal twins, so a change to normal sending also changes standby sending.
 */
#include "nmea/nmeacontroller.h"

#include "devices/communicationforwardingcontroller.h"
#include "logging/communicationslogging.h"
#include "logging/messagelogger.h"
#include "nmea/externalnmeacontroller.h"
#include "nmea/nmeaparserclass.h"
#include "settings/serializationcontroller.h"

#include <QDebug>

// ALC and HBT are on the output list only: in standby a received "$IIALC,..." is dropped, while a
// request to send type ALC goes out.
const QStringList NmeaController::standbyInputFormatters = {
    QStringLiteral("SLP"), QStringLiteral("ICM"), QStringLiteral("PAIR"), QStringLiteral("SFIACK"),
    QStringLiteral("EPV")};
// Matched exactly against the type the caller passes: "HBT" goes out, "IIHBT" would be dropped.
const QStringList NmeaController::standbyOutputFormatters = {
    QStringLiteral("SLP"), QStringLiteral("PAIR"), QStringLiteral("SFIACK"),
    QStringLiteral("ALC"), QStringLiteral("HBT"),  QStringLiteral("EPV")};

namespace {

const int StatusSent = 0;

// The formatter of a received sentence for the standby filter; false when its
// address fits no rule, and then the sentence passes.
bool standbyFormatter(const QString &sentence, QString *formatter)
{
    // Skips the start character and cuts at the first comma: "$GPICM,1,2" gives "GPICM". Without a
    // comma the whole rest counts as the address.
    const QString address = sentence.mid(1).section(QLatin1Char(','), 0, 0);
    if (address.startsWith(QLatin1String("PVRL")) || address.startsWith(QLatin1String("ALC"))) {
        *formatter = address.mid(4);
        return true;
    }
    if (address.size() == 5) {
        *formatter = address.mid(2);
        return true;
    }
    // The output argument is left untouched here, so callers must test the result before they use
    // it.
    return false;
}

// A case-sensitive search through the whole settings text. One of the two names anywhere in it is
// enough to let the complete text out, with whatever other settings it carries.
bool containsStandbySetting(const QString &data)
{
    return data.contains(QLatin1String("SystemInNormalOrStandbyMode")) || data.contains(QLatin1String("PollingTest"));
}

} // namespace

NmeaController::NmeaController(QObject *parent)
    : QObject(parent),
      m_externalController(new ExternalNmeaController(this)),
      m_parser(new NmeaParserClass(this))
{
    // Chained signal to signal, so groups the external controller emits on its own leave by the
    // same way as those sent from here and reach the log slot too.
    connect(m_externalController, &ExternalNmeaController::nmeaGroupReadyToBeSentOverSerialPort, this,
            &NmeaController::nmeaGroupReadyToBeSentOverSerialPort);
    // Made before any receiver outside, so a group is logged before it leaves.
    // What goes out over UDP is logged by the socket interface once the socket
    // has taken it: a unit that cannot send must not log its sentences as sent.
    connect(this, &NmeaController::nmeaGroupReadyToBeSentOverSerialPort, this,
            &NmeaController::logOutputMessageGroup);
}

void NmeaController::setCommunicationForwardingController(CommunicationForwardingController *forwarder)
{
    // Cuts every connection from the old forwarder to this object, so it can no longer send
    // through here, and setting the same forwarder twice does not send its sentences twice. The
    // old forwarder must still exist at this point.
    if (m_forwarder)
        disconnect(m_forwarder, nullptr, this, nullptr);
    m_forwarder = forwarder;
    // Both controllers must hold the same pointer, null included, or one would go on using a
    // forwarder the other has given up.
    m_externalController->setCommunicationForwardingController(forwarder);
    if (m_forwarder)
        connect(m_forwarder, &CommunicationForwardingController::cuPortOutMessagesToSend, this,
                &NmeaController::sendMessagesToCuPort);
}

void NmeaController::connectSettingsDispatcher(SerializationController *dispatcher)
{
    // The unique connections make a repeated call with the same dispatcher harmless; otherwise
    // each text would be applied twice. A different dispatcher is added, it does not replace the
    // first.
    connect(m_parser, &NmeaParserClass::dataReceived, dispatcher, &SerializationController::deserializeData,
            Qt::UniqueConnection);
    connect(m_parser, &NmeaParserClass::dataDropped, dispatcher, &SerializationController::receivedDataDropped,
            Qt::UniqueConnection);
}

void NmeaController::setHandlerContainer(NmeaHandlerContainer *container)
{
    m_externalController->setHandlerContainer(container);
}

bool NmeaController::isOutputMonitored(Port port) const
{
    // True implies that a forwarder is set; callers rely on this when they use m_forwarder without
    // a null test of their own.
    return m_forwarder && m_forwarder->isChannelOutputMonitored(port);
}

void NmeaController::monitorOutput(Port port, const QList<QString> &sentences)
{
    if (isOutputMonitored(port))
        m_forwarder->addCommunicationInformation(sentences, StatusSent, true);
}

void NmeaController::emitGroup(const NmeaGroupInfo &group, bool to_connected_devices,
                               const QStringList &destination_sfis)
{
    // The flag and the destinations matter for UDP only; a serial port gets the bare group.
    if (group.getPort() == UDP)
        emit nmeaGroupReadyToBeSentOverUdp(group, to_connected_devices, destination_sfis);
    else
        emit nmeaGroupReadyToBeSentOverSerialPort(group);
}

// Expects the bare formatter, so "SRP" matches and an address with a talker does not. Must run
// before the group is emitted, since receivers read the kind from it; other types keep the kind
// they have.
void NmeaController::markNetworkAdministration(NmeaGroupInfo &group, const QString &type)
{
    if (type == QLatin1String("SRP"))
        group.setMessageType(NetworkAdministrationMessage);
}

void NmeaController::handleMessagesFromCuPorts(QStringList msg_list)
{
    // Sentences from the CU ports all enter the receive pipeline as if they had arrived on
    // Add_Serial_1, without the test for internal groups.
    m_externalController->handleReceivedNmeaList(NmeaGroupInfo(msg_list, Add_Serial_1));
}

void NmeaController::sendMessagesToCuPort(QStringList msg_list, int port)
{
    // The forwarder's sentences bypass the external controller: they are reported if the port is
    // monitored, then sent unchanged as one standard group. The number must be a valid Port value,
    // as the cast does not check it.
    monitorOutput(Port(port), msg_list);
    emit nmeaGroupReadyToBeSentOverSerialPort(
        NmeaGroupInfo(QString(), QStringList(), msg_list, Port(port), StandardMessage));
}

void NmeaController::simDataReceived(QString data)
{
    Q_UNUSED(data)
}

void NmeaController::logOutputMessageGroup(NmeaGroupInfo group_info)
{
    CommunicationsLogging *logging = CommunicationsLogging::getInstance();
    // Without a logging instance sending still works, only the log lines are missing.
    if (!logging || group_info.isInternalType())
        return;
    MessageLogger *logger = logging->getOutputMessagesLogger();
    const QStringList sentences = group_info.getMessages();
    for (const QString &sentence : sentences)
        logger->logMessageToFile(group_info.getPort(), sentence);
}

void NmeaController::handleReceivedNmeaList(NmeaGroupInfo group_info)
{
    if (group_info.isInternalType())
        m_parser->nmeaListToData(group_info);
    else
        m_externalController->handleReceivedNmeaList(group_info);
}

void NmeaController::sendPreparedStandardNmeaMessageOverPort(QString type, QString complete_message, Port port,
                                                             bool to_connected_devices, QString id)
{
    if (isOutputMonitored(port))
        m_forwarder->addCommunicationInformation(complete_message, StatusSent, true);
    // The type only selects the network administration mark; the sentence itself is taken from
    // complete_message.
    NmeaGroupInfo group = m_externalController->sendPreparedNmeaMessageOverPort(complete_message, port, id);
    markNetworkAdministration(group, type);
    emitGroup(group, to_connected_devices, QStringList());
}

void NmeaController::sendStandardNmeaMessageOfTypeOverPort(QString type, Port port, QString id)
{
    NmeaGroupInfo group = m_externalController->sendNmeaMessageOfTypeOverPort(type, port, id);
    // The external controller returns an empty group when it cannot build the sentence; stopping
    // here keeps that out of the monitor and off the port.
    if (group.getMessageCount() == 0)
        return;
    markNetworkAdministration(group, type);
    // Possible only now, because the sentence text does not exist until the group has been built.
    monitorOutput(port, group.getMessages());
    emitGroup(group, false, QStringList());
}

void NmeaController::sendProprietaryNmeaList(QString data, QString formatter, QStringList destination_sfis)
{
    NmeaGroupInfo group = m_parser->dataToNmeaList(data, formatter);
    // The parser has said why; an empty group would reach the transport without a sentence.
    if (group.getMessageCount() == 0)
        return;
    // Set after the parser has built the group and before it is emitted, because the datagram
    // layer chooses its path by this kind.
    group.setMessageType(InternalMessage);
    emit nmeaGroupReadyToBeSentOverUdp(group, true, destination_sfis);
}

void NmeaController::sendPreparedStandardNmeaListWithCustomDestinationSFI(QString type,
                                                                          QList<QString> complete_messages,
                                                                          Port port, QString id,
                                                                          QString destination_sfi)
{
    Q_UNUSED(id)
    if (complete_messages.isEmpty()) {
        qDebug().noquote() << QStringLiteral("NmeaController: empty list of ") + type
                                  + QStringLiteral(" sentences; nothing sent");
        return;
    }
    const QStringList destinations = destination_sfi.isEmpty() ? QStringList() : QStringList{destination_sfi};
    // All sentences travel together in one group, in the order given. An empty destination SFI
    // becomes an empty list, not a list holding an empty name.
    NmeaGroupInfo group(QString(), destinations, complete_messages, port, StandardMessage);
    markNetworkAdministration(group, type);
    monitorOutput(port, complete_messages);
    emitGroup(group, false, destinations);
}

void NmeaController::sendPreparedAlertMessageOverPort(QString type, QList<QString> complete_messages, Port port,
                                                      QString id, QString destination_sfi)
{
    const QStringList destinations = destination_sfi.isEmpty() ? QStringList() : QStringList{destination_sfi};
    // Each sentence becomes a group of its own, so three sentences give three signals; an empty
    // list sends nothing.
    for (const QString &sentence : qAsConst(complete_messages)) {
        if (isOutputMonitored(port))
            m_forwarder->addCommunicationInformation(sentence, StatusSent, true);
        NmeaGroupInfo group = m_externalController->sendPreparedNmeaMessageOverPort(sentence, port, id);
        markNetworkAdministration(group, type);
        // Serial groups keep their kind and carry no destination.
        if (port != UDP) {
            emit nmeaGroupReadyToBeSentOverSerialPort(group);
            continue;
        }
        // On the network, alert sentences travel as alert datagrams to the
        // alert group, addressed to the alert SFI.
        if (group.getMessageType() == StandardMessage)
            group.setMessageType(AlertMessage);
        // The destinations are given both in the group and as a signal argument; keep the two
        // equal.
        group.setDestinationSfis(destinations);
        emit nmeaGroupReadyToBeSentOverUdp(group, false, destinations);
    }
}

void NmeaController::handleReceivedNmeaListInStandby(NmeaGroupInfo nmea_group_info)
{
    // Unit-to-unit groups pass unfiltered, so settings from other units still arrive in standby.
    if (nmea_group_info.isInternalType()) {
        m_parser->nmeaListToData(nmea_group_info);
        return;
    }
    QStringList passed;
    const QStringList sentences = nmea_group_info.getMessages();
    for (const QString &sentence : sentences) {
        QString formatter;
        // Sentences are judged one by one: of "$GPICM" and "$GPHDT" in one group, only the first
        // goes on. An unreadable address passes too, so the receive pipeline can still check that
        // sentence.
        if (!standbyFormatter(sentence, &formatter) || standbyInputFormatters.contains(formatter))
            passed.append(sentence);
    }
    if (passed.isEmpty())
        return;
    // Filtering comes before the pipeline, so dropped sentences are neither checked nor forwarded
    // there.
    nmea_group_info.setMessages(passed);
    m_externalController->handleReceivedNmeaList(nmea_group_info);
}

void NmeaController::sendPreparedStandardNmeaMessageOverPortInStandby(QString type, QString complete_message,
                                                                      Port port, bool to_connected_devices,
                                                                      QString id)
{
    // Other types are dropped without a message to the caller.
    if (standbyOutputFormatters.contains(type))
        sendPreparedStandardNmeaMessageOverPort(type, complete_message, port, to_connected_devices, id);
}

void NmeaController::sendStandardNmeaMessageOfTypeOverPortInStandby(QString type, Port port, QString id)
{
    if (standbyOutputFormatters.contains(type))
        sendStandardNmeaMessageOfTypeOverPort(type, port, id);
}

void NmeaController::sendProprietaryNmeaListInStandby(QString data, QString formatter,
                                                      QStringList destination_sfis)
{
    // The formatter plays no part here; only the content of the text decides.
    if (containsStandbySetting(data))
        sendProprietaryNmeaList(data, formatter, destination_sfis);
}

void NmeaController::sendPreparedStandardNmeaListWithCustomDestinationSFIInStandby(
    QString type, QList<QString> complete_messages, Port port, QString id, QString destination_sfi)
{
    if (standbyOutputFormatters.contains(type))
        sendPreparedStandardNmeaListWithCustomDestinationSFI(type, complete_messages, port, id, destination_sfi);
}

void NmeaController::sendPreparedAlertMessageOverPortInStandby(QString type, QList<QString> complete_messages,
                                                               Port port, QString id, QString destination_sfi)
{
    if (standbyOutputFormatters.contains(type))
        sendPreparedAlertMessageOverPort(type, complete_messages, port, id, destination_sfi);
}
