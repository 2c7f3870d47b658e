/*
 * Turns groups of sentences into datagrams made of TAG-block lines and hands them out by signal,
 * while received datagrams go to the output buffer as acknowledgements or to the input buffer as
 * text. Numbering and sending happen in packUdp, where packSerializedString and sendAck both end.
 * The shared state is the last group id and one line counter per key, and both move on as groups
 * are packed. Texts that need an acknowledgement are also put into the output buffer, whose
 * waiting groups in turn decide which ids nextGroupId may give out.
 */
#include "net450/nmeaoverudpcontroller.h"

#include "app/ratelimitedlog.h"
#include "net450/nmeadatagramgroup.h"
#include "net450/nmeainputbuffer.h"
#include "net450/nmeaoutputbuffer.h"
#include "net450/receivedtext.h"
#include "net450/udpparserclass.h"
#include "nmea/nmeaframing.h"
#include "nmea/nmeaparserclass.h"
#include "settings/listofsfisonnetwork.h"

#include <QDebug>

namespace {

const int BufferPeriod = 1000;
const int MaxGroupId = 99;
const int MaxLineCount = 999;
const QString SetupTextTag = QStringLiteral("pvrlsetup");
const QString RuntimeTextTag = QStringLiteral("pvrlruntime");
const QString AlertCluster = QStringLiteral("Nav");

} // namespace

NmeaOverUdpController::NmeaOverUdpController(int otherTypeKey, int receivedTypeKey,
                                             int unitToUnitKey)
    : m_receivedTypeKey(receivedTypeKey),
      m_unitToUnitKey(unitToUnitKey),
      m_otherTypeKey(otherTypeKey)
{
    m_outputBuffer = new NmeaOutputBuffer(BufferPeriod, this);
    m_inputBuffer = new NmeaInputBuffer(BufferPeriod, this);
    // A counter holds the last count used, so 0 makes the first line number 1. A key without an
    // entry reads as 0 in nextLineCount and gets its entry there.
    for (int key = 1; key <= 17; ++key)
        m_lineCounters.insert(key, 0);
    m_lineCounters.insert(m_otherTypeKey, 0);
    connect(m_inputBuffer, &NmeaInputBuffer::emitAckSignal, this, &NmeaOverUdpController::sendAck);
}

// Counters belong to keys, not to message types: after a change a type goes on from the count its
// new key has reached, and types that share a key share one sequence.
void NmeaOverUdpController::setGroupKeys(int receivedTypeKey, int unitToUnitKey)
{
    m_receivedTypeKey = receivedTypeKey;
    m_unitToUnitKey = unitToUnitKey;
}

int NmeaOverUdpController::keyOf(MessageType type) const
{
    switch (type) {
    case InternalMessage:
        return m_unitToUnitKey;
    case StandardMessage:
        return m_receivedTypeKey;
    default:
        return m_otherTypeKey;
    }
}

// Counts run from 1 to 999 for each key: after 998 comes 999, after 999 comes 1. The result goes
// both into the key's counter and into m_lineCount, which packUdp writes into the TAG blocks.
int NmeaOverUdpController::nextLineCount(MessageType type)
{
    const int key = keyOf(type);
    int next = m_lineCounters.value(key, 0) + 1;
    if (next > MaxLineCount)
        next = 1;
    m_lineCount = next;
    m_lineCounters.insert(key, next);
    return next;
}

bool NmeaOverUdpController::hasRoomForHeldText() const
{
    return m_outputBuffer->groupCount() < MaxHeldGroups;
}

int NmeaOverUdpController::nextGroupId() const
{
    // The step id % 99 + 1 goes from 98 to 99 and from 99 to 1. Ninety-nine tries visit each id
    // once, the last used id at the very end.
    int id = m_groupId;
    for (int tries = 0; tries < MaxGroupId; ++tries) {
        id = id % MaxGroupId + 1;
        if (!m_outputBuffer->waitsUnder(id))
            return id;
    }
    // Never reached: held groups leave an id free.
    return m_groupId % MaxGroupId + 1;
}

void NmeaOverUdpController::packUdp(QStringList messages,
                                    MessageType message_is_for_internal_communication,
                                    bool to_internal_interface, QString text_tag,
                                    QStringList dest_sfi, QString source_sfi)
{
    const MessageType type = message_is_for_internal_communication;
    // Nothing to send must not use up a group id or reach the resend buffer.
    if (messages.isEmpty()) {
        qDebug() << "No sentences to send; nothing packed";
        return;
    }

    // A held text under a reused id would be replaced, or mixed into, by the
    // newer group at a receiver still assembling it.
    const bool held = text_tag == SetupTextTag;
    // Refused before an id or a line count is taken, so a refused text leaves no gap in either
    // numbering.
    if (held && !hasRoomForHeldText()) {
        const QString text = NmeaParserClass::textOf(messages);
        RateLimitedLog::instance()->report(
            QStringLiteral("Settings text not sent, too many wait"), QStringLiteral("this unit"),
            QStringLiteral("Settings text not sent, %1 texts wait for their acknowledgement already: %2")
                .arg(m_outputBuffer->groupCount())
                .arg(ReceivedText::excerpt(text, 80)));
        emit heldTextRefused(messages);
        return;
    }
    m_groupId = nextGroupId();
    // Takes the count for the first line. The loop moves it on after each line, so it ends one
    // past the last line handled.
    nextLineCount(type);

    QString source = source_sfi;
    if (source.isEmpty()) {
        ListOfSfisOnNetwork *sfis = ListOfSfisOnNetwork::getInstance();
        source = to_internal_interface ? sfis->sourceSfi() : sfis->pairedSourceSfi();
    }

    NmeaDatagramGroup group;
    group.setGroupId(QString::number(m_groupId));
    group.setSourceSfi(source);
    group.setDestinationSfis(dest_sfi);
    QByteArrayList datagrams;
    const int count = messages.size();
    int i = 1;
    // Each pass of the outer loop fills one datagram; i and the line count run on across
    // datagrams, so the sentences of a group stay numbered 1 to count however they are split.
    while (i <= count) {
        QByteArray datagram;
        datagram.reserve(UdpParserClass::MaxDatagramSize);
        UdpParserClass::addHeader(datagram, UdpParserClass::headerText());
        while (i <= count) {
            const QString tag = type == AlertMessage
                ? UdpParserClass::formatTagBlockWithClusters(source, dest_sfi, i, count, text_tag,
                                                             m_groupId, m_lineCount, AlertCluster,
                                                             AlertCluster)
                : UdpParserClass::formatTagBlock(source, dest_sfi, i, count, text_tag, m_groupId,
                                                 m_lineCount);
            // Latin-1, as receivers read it and as sentence checksums are taken.
            const QByteArray line
                = (tag + QLatin1Char('*') + calculateNmeaChecksum(QStringView(tag).mid(1))
                   + QLatin1Char('\\') + messages.at(i - 1))
                      .toLatin1();
            if (UdpParserClass::HeaderSize + line.size() > UdpParserClass::MaxDatagramSize) {
                // It would fit no datagram at all; waiting for room would never end.
                qDebug().noquote()
                    << "Sentence line of" << line.size()
                    << "bytes does not fit a datagram; dropped:" << messages.at(i - 1).left(40);
                // The dropped sentence uses up its number and its line count: if the second of
                // three is too long, the lines sent are 1 and 3 of 3.
                nextLineCount(type);
                ++i;
                continue;
            }
            // Neither i nor the line count has moved, so the same line is formatted again as the
            // first of the next datagram, where the check above has shown that it fits.
            if (datagram.size() + line.size() > UdpParserClass::MaxDatagramSize)
                break;
            datagram += line;
            nextLineCount(type);
            ++i;
        }
        // Holds the header alone when the sentences left over were all dropped; i is then past
        // count and the outer loop ends.
        if (datagram.size() == UdpParserClass::HeaderSize)
            continue;
        datagrams.append(datagram);
        NmeaDatagram record(datagram, dest_sfi);
        record.setUnitToUnit(type == InternalMessage);
        record.setInternalInterface(to_internal_interface);
        group.appendSentDatagram(record);
    }
    group.setComplete(true);

    // Gives back the count taken for a line that never came, so that the next group follows
    // without a gap. If the last line had 999, the count has wrapped to 1 and becomes 0 here, and
    // the next group starts at 1.
    m_lineCount -= 1;
    m_lineCounters.insert(keyOf(type), m_lineCount);

    if (datagrams.isEmpty())
        return;
    // Held before the signal goes out, so that the group is already waiting when its
    // acknowledgement arrives.
    if (held)
        m_outputBuffer->addGroup(NmeaDatagramGroup(group));

    switch (type) {
    case InternalMessage:
    case StandardMessage:
        emit sendDatagrams(datagrams, to_internal_interface);
        break;
    case AlertMessage:
        emit sendAlertDatagrams(datagrams);
        break;
    default:
        emit sendNetworkAdministrationDatagrams(datagrams);
        break;
    }
}

void NmeaOverUdpController::processReceivedDatagram(QByteArray datagram,
                                                    bool message_is_from_internal_communication,
                                                    bool from_internal_interface)
{
    // An acknowledgement ends here and is not assembled as text. The input buffer supplies its
    // place in the sender's order, which goes to the output buffer with the acknowledged tag.
    if (UdpParserClass::isAcknowledgement(datagram)) {
        acknowledgeAlreadySentDatagram(UdpParserClass::getAcknowledgedMessageTag(datagram),
                                       UdpParserClass::getSourceSfi(datagram),
                                       m_inputBuffer->placeOfAcknowledgement(datagram));
        return;
    }
    NmeaDatagram record(datagram, QStringList());
    if (!record.isValid())
        return;
    record.setUnitToUnit(message_is_from_internal_communication);
    record.setInternalInterface(from_internal_interface);
    m_inputBuffer->addDatagram(record);
}

void NmeaOverUdpController::packSerializedString(NmeaGroupInfo message, bool to_connected_devices,
                                                 QStringList destination_sfis)
{
    const QStringList sentences = message.getMessages();
    if (message.getMessageType() == NetworkAdministrationMessage) {
        packUdp(sentences, NetworkAdministrationMessage, false, QString(), destination_sfis,
                message.getSourceSfi());
        return;
    }
    if (sentences.isEmpty()) {
        qDebug() << "Empty sentence group; nothing to send";
        return;
    }

    // The second comma-separated field of the first sentence picks the tag, and with it whether
    // packUdp holds the text: "$X,Type_Mark,5" gives "Type_Mark" and is held. NoAck is tested
    // first, so a field with both words goes out unheld.
    QString textTag;
    if (message.getMessageType() == InternalMessage) {
        const QString settingsStart = sentences.first().section(QLatin1Char(','), 1, 1);
        if (settingsStart.contains(QLatin1String("NoAck")))
            textTag = RuntimeTextTag;
        else if (settingsStart.contains(QLatin1String("Type_Setup"))
                 || settingsStart.contains(QLatin1String("Type_Mark")))
            textTag = SetupTextTag;
        else
            textTag = RuntimeTextTag;
    }
    // For connected devices an empty list means all connected units, so their SFIs are named
    // explicitly; a list given by the caller stays as it is.
    if (to_connected_devices && destination_sfis.isEmpty())
        destination_sfis = ListOfSfisOnNetwork::getInstance()->connectedSfis();
    packUdp(sentences, message.getMessageType(), false, textTag, destination_sfis,
            message.getSourceSfi());
}

void NmeaOverUdpController::acknowledgeAlreadySentDatagram(QString msg_tag, QString s_sfi, qint64 place)
{
    m_outputBuffer->acknowledge(msg_tag, s_sfi, place);
}

// The acknowledged tag travels in the text tag, directly behind "pvrlack"; the sentence is the
// same each time. As this is not the setup tag, an acknowledgement is neither held for resending
// nor refused when too many texts wait.
void NmeaOverUdpController::sendAck(QString msg_tag, QString s_sfi)
{
    const bool internal = s_sfi == ListOfSfisOnNetwork::getInstance()->localSfi();
    packUdp({QStringLiteral("$PVRLAVG,ackmessage\r\n")}, InternalMessage, internal,
            QStringLiteral("pvrlack") + msg_tag, {s_sfi});
}
