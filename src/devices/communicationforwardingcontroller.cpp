/*
 * Does three jobs: it reports the traffic of one monitored channel, exchanges whole sentences for
 * the control unit's ports, and keeps the table of forwarded ports. Entries collect in buffers
 * until a flush joins them with "|" and sends them as one property of the source; on the control
 * unit, monitor entries go straight out as a signal instead. Texts from the peer arrive through
 * the connections made in setSource, are split and decoded, and leave as signals.
 */
#include "devices/communicationforwardingcontroller.h"

#include "app/systeminformation.h"
#include "instrument/escommunicationinformation.h"
#include "instrument/escommunicationssetup.h"
#include "nmea/nmeaframing.h"
#include "settings/explicitwrite.h"

#include <QDebug>

namespace {

const int OutputOnly = 0;
const int InputOnly = 1;
const int FullSentences = 1;
const int UdpPort = 3;
// The control unit's own serial ports are the system's additional serial ports.
const int ControlUnitChannelOffset = 4;
// On the display build every question about forwarding is one about Serial_1.
const int DisplayForwardedPort = 0;

const QLatin1Char EntrySeparator('|');
const QLatin1Char EncodedComma('<');

// The texts travel inside settings messages, where a "," would end the value:
// the start character, the checksum star and CR LF go, "," becomes "<".
QString encodeFullSentence(QString sentence)
{
    // The line end has to go first, so that the star is third from the end. "$AB,1*2F" with CR LF
    // becomes "AB<12F"; the checksum digits travel unchanged.
    if (sentence.endsWith(QLatin1String("\r\n")))
        sentence.chop(2);
    if (sentence.size() >= 3 && sentence.at(sentence.size() - 3) == QLatin1Char('*'))
        sentence.remove(sentence.size() - 3, 1);
    sentence.replace(QLatin1Char(','), EncodedComma);
    return sentence.mid(1);
}

// Reverses encodeFullSentence except for the line end: "AB<12F" becomes "$AB,1*2F". The star goes
// before the last two characters whatever they are, so the text must have at least two.
QString decodeFullSentence(QString text)
{
    text.replace(EncodedComma, QLatin1Char(','));
    text.prepend(QLatin1Char('$'));
    text.insert(text.size() - 2, QLatin1Char('*'));
    return text;
}

} // namespace

// Without an identity given, the process-wide one answers which build this is.
CommunicationForwardingController::CommunicationForwardingController(QObject *parent,
                                                                     const SystemInformation *identity)
    : QObject(parent),
      m_identity(identity ? identity : SystemInformation::getInstance())
{
}

void CommunicationForwardingController::setSource(ESCommunicationInformation *source)
{
    // Cuts the old source off first, so setting a source again does not deliver each text twice.
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (!m_source)
        return;
    // Each text the peer sends singly is one batch of messages; a whole object
    // carries the last batch again, which was passed on already.
    if (m_identity->softwareIsCu) {
        ExplicitWrite::connectCommand(m_source, &ESCommunicationInformation::CommsDataChanged, this,
                                      [this](const QString &data) { comsInformationChanged(data); });
        // Ports count from 0 inside this class, so port 1 is passed on as 0 and port 3 as 2.
        ExplicitWrite::connectCommand(m_source, &ESCommunicationInformation::CuPort1OutChanged, this,
                                      [this](const QString &data) { processReceivedCuPortData(data, 0); });
        ExplicitWrite::connectCommand(m_source, &ESCommunicationInformation::CuPort3OutChanged, this,
                                      [this](const QString &data) { processReceivedCuPortData(data, 2); });
    } else {
        // The text mixes the sentences of several ports and does not say which, so the port is
        // given as -1.
        ExplicitWrite::connectCommand(m_source, &ESCommunicationInformation::CuPortsInChanged, this,
                                      [this](const QString &data) { processReceivedCuPortData(data, -1); });
    }
}

void CommunicationForwardingController::setCommunicationsSetup(ESCommunicationsSetup *setup)
{
    m_communicationsSetup = setup;
}

ESPortSetup *CommunicationForwardingController::getPortSetup(int port) const
{
    // Callers get null before a set-up is installed, and also for a port outside 0 to 6.
    if (!m_communicationsSetup)
        return nullptr;
    switch (port) {
    case 0:
        return m_communicationsSetup->getNmeaPort1Setup();
    case 1:
        return m_communicationsSetup->getNmeaPort2Setup();
    case 2:
        return m_communicationsSetup->getNmeaPort3Setup();
    case 3:
        return m_communicationsSetup->getUdpPortSetup();
    case 4:
        return m_communicationsSetup->getAdditionalNmeaPort1Setup();
    case 5:
        return m_communicationsSetup->getAdditionalNmeaPort2Setup();
    case 6:
        return m_communicationsSetup->getAdditionalNmeaPort3Setup();
    default:
        return nullptr;
    }
}

bool CommunicationForwardingController::isChannelMonitored(int port, int excludedDirection) const
{
    if (!m_source)
        return false;
    int channel = port;
    // Port 1 is channel 5 on the control unit and channel 1 elsewhere. The display build has only
    // ports 0 to 2 to monitor, and off the control unit the channels end at 3.
    if (m_identity->softwareIsCu) {
        if (m_identity->isTarnScreen && port > 2)
            return false;
        channel = port + ControlUnitChannelOffset;
    } else if (port > 3) {
        return false;
    }
    // The direction is tested by exclusion: a setting that is neither OutputOnly nor InputOnly
    // passes both the output and the input question.
    return m_source->getCommsInfoOn() != 0 && m_source->getChannelNumber() == channel
        && m_source->getDataDirection() != excludedDirection;
}

bool CommunicationForwardingController::isChannelOutputMonitored(int port) const
{
    return isChannelMonitored(port, InputOnly);
}

bool CommunicationForwardingController::isChannelInputMonitored(int port) const
{
    return isChannelMonitored(port, OutputOnly);
}

bool CommunicationForwardingController::fullSentences() const
{
    return m_source && m_source->getDataFormat() == FullSentences;
}

void CommunicationForwardingController::appendEntry(const QString &sentence, int status)
{
    // "$AB,1*2F" with CR LF is kept as "$AB,1*2F" in full format and as "$AB" otherwise. The full
    // form cuts two characters unchecked, so sentences must come with their line end.
    m_entries.append(fullSentences() ? sentence.left(sentence.size() - 2)
                                     : sentence.section(QLatin1Char(','), 0, 0));
    // Entries and statuses are parallel lists: the same index belongs together, so they must grow
    // and be cleared together.
    m_statuses.append(status);
}

void CommunicationForwardingController::addCommunicationInformation(QString sentence, int status,
                                                                    bool flush_instantly)
{
    appendEntry(sentence, status);
    if (flush_instantly)
        flushInformationBuffer();
}

void CommunicationForwardingController::addCommunicationInformation(QList<QString> sentence_list, int status,
                                                                    bool flush_instantly)
{
    for (const QString &sentence : qAsConst(sentence_list))
        appendEntry(sentence, status);
    if (flush_instantly)
        flushInformationBuffer();
}

void CommunicationForwardingController::flushInformationBuffer()
{
    if (m_identity->softwareIsCu) {
        if (m_entries.isEmpty())
            return;
        // Copied and cleared before the signal, so a slot that adds entries or flushes again
        // neither disturbs this batch nor sends it twice.
        const QList<QString> entries = m_entries;
        const QList<int> statuses = m_statuses;
        m_entries.clear();
        m_statuses.clear();
        emit comsInformationReceived(entries, statuses);
        return;
    }

    // The junction box publishes its entries to the control unit, which
    // decodes them in comsInformationChanged.
    const bool full = fullSentences();
    for (int i = 0; i < m_entries.size(); ++i) {
        QString entry = m_entries.at(i);
        if (full) {
            entry = encodeFullSentence(entry);
        } else {
            entry.remove(0, 1);
            // A sentence without a comma was kept whole by appendEntry, line end included.
            entry.remove(QLatin1Char('\r'));
            entry.remove(QLatin1Char('\n'));
        }
        if (!m_monitorText.isEmpty())
            m_monitorText.append(EntrySeparator);
        // The status follows the text with no separator: "$AB" with status 2 becomes "AB2". The
        // receiver reads one digit only, so a status must lie between 0 and 9.
        m_monitorText.append(entry + QString::number(m_statuses.at(i)));
    }
    m_entries.clear();
    m_statuses.clear();
    if (m_monitorText.isEmpty())
        return;
    // Without a source the text is discarded, not kept for a later flush.
    if (m_source) {
        m_source->assignCommsDataWithoutSignal(m_monitorText);
        m_source->serializeSinglePropertyNoAck(QStringLiteral("CommsData"));
    }
    m_monitorText.clear();
}

void CommunicationForwardingController::comsInformationChanged(QString coms_info)
{
    // The entries do not say which format they are in. The format set on this side decides, so it
    // has to match the sender's.
    const bool full = fullSentences();
    QList<QString> sentences;
    QList<int> statuses;
    const QStringList parts = coms_info.split(EntrySeparator, Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        bool digit = false;
        // The last character is the status and the rest is the text: "AB2" gives "$AB" with status
        // 2.
        const int status = part.right(1).toInt(&digit);
        QString body = part.left(part.size() - 1);
        // A full sentence needs two characters for its checksum, or decodeFullSentence would put
        // the star in the wrong place.
        if (!digit || (full && body.size() < 2)) {
            qDebug().noquote() << "Communication monitor: malformed entry dropped:" << part;
            continue;
        }
        sentences.append(full ? decodeFullSentence(body) : QLatin1Char('$') + body);
        statuses.append(status);
    }
    if (!sentences.isEmpty())
        emit comsInformationReceived(sentences, statuses);
}

void CommunicationForwardingController::appendCuPortEntry(const QString &msg, int port)
{
    if (port == UdpPort)
        return;
    // Only a framed sentence with its checksum survives the text form.
    const int size = msg.size();
    // The star, two checksum digits, CR and LF take five characters, so a sentence has at least
    // six. The size test must come first, as it keeps the index size - 5 in range.
    if (size < 6 || !msg.endsWith(QLatin1String("\r\n")) || msg.at(size - 5) != QLatin1Char('*')) {
        qDebug().noquote() << "Control-unit port exchange: not a whole sentence, dropped:" << msg;
        return;
    }
    if (!m_cuPortText.isEmpty())
        m_cuPortText.append(EntrySeparator);
    m_cuPortText.append(encodeFullSentence(msg));
}

void CommunicationForwardingController::addCuPortMessage(QString msg, int port, bool flush_instantly)
{
    appendCuPortEntry(msg, port);
    if (flush_instantly)
        flushCuPortBuffer(port);
}

void CommunicationForwardingController::addCuPortMessages(QStringList msg_list, int port, bool flush_instantly)
{
    for (const QString &msg : qAsConst(msg_list))
        appendCuPortEntry(msg, port);
    if (flush_instantly)
        flushCuPortBuffer(port);
}

// The port is ignored: all ports share one buffer, so a flush for one also sends what waits for
// the others.
void CommunicationForwardingController::flushCuPortBuffer(int)
{
    if (m_cuPortText.isEmpty())
        return;
    if (m_source) {
        m_source->assignCuPortsInWithoutSignal(m_cuPortText);
        m_source->serializeSinglePropertyNoAck(QStringLiteral("CuPortsIn"));
    }
    m_cuPortText.clear();
}

void CommunicationForwardingController::processReceivedCuPortData(QString data, int port)
{
    QStringList sentences;
    const QStringList parts = data.split(EntrySeparator);
    for (const QString &part : parts) {
        QString sentence;
        // The line end was cut off for the transfer and is put back here, since the sentence goes
        // out on a port. Parts too short to decode stay empty and are dropped below.
        if (part.size() >= 2)
            sentence = decodeFullSentence(part) + QLatin1String("\r\n");
        // The check gets a copy, so the sentence passed on is exactly the decoded one.
        QString checked = sentence;
        if (sentence.isEmpty() || checkNmeaSentence(checked) != SentenceOk) {
            qDebug().noquote() << "Control-unit port exchange: received part dropped:" << part;
            continue;
        }
        sentences.append(sentence);
    }
    if (!sentences.isEmpty())
        emit cuPortOutMessagesToSend(sentences, port);
}

bool CommunicationForwardingController::isPortForwarded(int port) const
{
    return m_forwardedPorts.contains(m_identity->isTarnScreen ? DisplayForwardedPort : port);
}

int CommunicationForwardingController::getForwardingTarget(int port) const
{
    // The display build reports target 0 whatever target was stored; -1 means not forwarded.
    if (m_identity->isTarnScreen)
        return m_forwardedPorts.contains(DisplayForwardedPort) ? 0 : -1;
    const int index = m_forwardedPorts.indexOf(port);
    return index < 0 ? -1 : m_forwardingTargets.at(index);
}

void CommunicationForwardingController::setPortForwarding(int port, int target, bool enable)
{
    // Removing the old pair first keeps each port in the list at most once, with its target at the
    // same index. Enabling port 2 to target 5 and then to 6 leaves only 2 to 6; disabling an
    // unknown port changes nothing.
    const int index = m_forwardedPorts.indexOf(port);
    if (index >= 0) {
        m_forwardedPorts.removeAt(index);
        m_forwardingTargets.removeAt(index);
    }
    if (enable) {
        m_forwardedPorts.append(port);
        m_forwardingTargets.append(target);
    }
}
