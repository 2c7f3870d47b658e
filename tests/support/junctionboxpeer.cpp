/*
 * Plays the box at the other end of the unit's multicast link: it builds tagged, checksummed
 * sentences, packs them into datagrams and reacts to what the unit sends. Outgoing sentences go
 * through write(), which numbers them and can drop, delay or pace datagrams. Incoming ones go from
 * read() through arrive(), which records them, to answer(), which acknowledges, applies changes
 * and answers pairings. A datagram is known by its message tag, and the waiting methods compare
 * the tags sent with those the unit acknowledged. listen() comes first, and an event loop must run
 * for reading and for delayed sends.
 */
#include "support/junctionboxpeer.h"

#include "support/unitprogram.h"

#include <QNetworkInterface>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <utility>

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/time.h>

namespace {

const QHostAddress Group(QStringLiteral("239.192.0.4"));
const quint16 Port = 60004;
const QHostAddress ImageGroup(QStringLiteral("239.192.0.24"));
const quint16 ImagePort = 60024;
const int MaxDatagramSize = 1460;
const int ImageHeaderSize = 38;
// "$PVRLAVG," + 68 characters + "*hh" + CR LF is the longest sentence.
const int PayloadLength = 68;

QNetworkInterface loopback()
{
    return QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
}

// The n least significant bytes of value, most significant first.
QByteArray bigEndian(quint32 value, int n)
{
    // For example, 60021 in 2 bytes gives 0xEA, 0x75.
    QByteArray bytes;
    for (int i = n - 1; i >= 0; --i)
        bytes += char((value >> (8 * i)) & 0xff);
    return bytes;
}

// An SFI field: the text and zero bytes up to six bytes.
QByteArray sfiField(const QString &sfi)
{
    QByteArray field = sfi.toLatin1().left(6);
    field.append(QByteArray(6 - field.size(), '\0'));
    return field;
}

// How long ago the system received the datagram last read from the socket;
// 0 when it cannot tell.
qint64 receivedAgoMs(qintptr socket)
{
    timeval received{};
    timeval now{};
    if (ioctl(int(socket), SIOCGSTAMP, &received) != 0 || gettimeofday(&now, nullptr) != 0)
        return 0;
    // Received at 10.900 s and asked at 11.050 s gives 1000 - 850 = 150 ms; the microsecond part
    // may be negative.
    const qint64 ago = (qint64(now.tv_sec) - received.tv_sec) * 1000 + (qint64(now.tv_usec) - received.tv_usec) / 1000;
    // A wall clock set back in between would give a negative age, which counts as 0.
    return ago > 0 ? ago : 0;
}

QString withoutChecksum(const QString &tag)
{
    const int star = tag.lastIndexOf(QLatin1Char('*'));
    return star < 0 ? tag : tag.left(star);
}

} // namespace

JunctionBoxPeer::JunctionBoxPeer(const QString &sfi, const QString &unit, QObject *parent)
    : QObject(parent)
    , m_sfi(sfi)
    , m_unit(unit)
{
    m_clock.start();
    connect(&m_socket, &QUdpSocket::readyRead, this, &JunctionBoxPeer::read);
    // Port 0 takes any free port; sending has a socket of its own, apart from the one bound to the
    // group's port.
    m_out.bind(QHostAddress(QHostAddress::LocalHost), 0);
    m_out.setMulticastInterface(loopback());
    // A time to live of 0 keeps the multicast datagrams on this machine.
    m_out.setSocketOption(QAbstractSocket::MulticastTtlOption, 0);
}

bool JunctionBoxPeer::listen(const QString &interfaceName)
{
    const QNetworkInterface networkInterface = QNetworkInterface::interfaceFromName(interfaceName);
    if (interfaceName != QLatin1String("lo")) {
        // Its datagrams leave from that interface's own address, as from a
        // box on that network.
        m_out.close();
        if (!m_out.bind(QHostAddress(QHostAddress::AnyIPv4), 0))
            return false;
        // The options went with the socket closed above, so they are set again, and only after the
        // bind, when there is a socket to carry them.
        m_out.setMulticastInterface(networkInterface);
        m_out.setSocketOption(QAbstractSocket::MulticastTtlOption, 0);
    }
    // The shared address lets another program on this machine, such as the unit itself, bind the
    // same port.
    if (!m_socket.bind(QHostAddress::AnyIPv4, Port, QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)
        || !m_socket.joinMulticastGroup(Group, networkInterface))
        return false;
    // The first asking has the system date the datagrams from then on.
    receivedAgoMs(m_socket.socketDescriptor());
    return true;
}

void JunctionBoxPeer::restart()
{
    // The next group and the next lines are numbered 1 again. Forgetting the taken tags lets a
    // datagram whose tag was seen before be applied once more. The recorded traffic and the held
    // setup stay as they are.
    m_groupId = 0;
    m_lineCounts[UnitToUnit] = 0;
    m_lineCounts[Other] = 0;
    m_taken.clear();
}

QString JunctionBoxPeer::checksum(const QString &text)
{
    // XOR of the characters as two upper-case hex digits: "AB" is 0x41 ^ 0x42, written "03".
    uchar sum = 0;
    for (const QChar character : text)
        sum ^= uchar(character.toLatin1());
    return QStringLiteral("%1").arg(sum, 2, 16, QLatin1Char('0')).toUpper();
}

QString JunctionBoxPeer::sentence(const QString &body)
{
    return QLatin1Char('$') + body + QLatin1Char('*') + checksum(body) + QStringLiteral("\r\n");
}

void JunctionBoxPeer::announceStart()
{
    // Sent without a destination field, so it is meant for whoever listens, and without a text
    // tag, so it is not among the settings awaiting acknowledgement.
    write({sentence(QStringLiteral("PVRLDEVSTART,") + m_sfi)}, Other, QString(), false);
}

void JunctionBoxPeer::sendImage(const QByteArray &image, const QString &information, int channel)
{
    for (const QByteArray &datagram : imageDatagrams(image, information, channel))
        sendImageDatagram(datagram);
}

void JunctionBoxPeer::sendImageDatagram(const QByteArray &datagram)
{
    // Images have a group and port of their own, apart from the sentences.
    m_out.writeDatagram(datagram, ImageGroup, ImagePort);
}

QByteArrayList JunctionBoxPeer::imageDatagrams(const QByteArray &image, const QString &information, int channel)
{
    // Only builds the datagrams, so a test can drop or reorder them before handing them to
    // sendImageDatagram(). Each call uses up one block number, shared by all the datagrams of that
    // image.
    const QByteArray dataType("application/octet-stream");
    const QByteArray text = information.toLatin1();
    // The lengths count the zero byte that ends each text.
    const int typeLength = dataType.size() + 1;
    const int informationLength = text.size() + 1;
    QByteArray descriptor;
    // The 15 is the size of the fixed fields: 4 + 4 + 2 + 2 + 1 + 2. Adding or resizing a field
    // here means changing it too.
    descriptor += bigEndian(quint32(15 + typeLength + informationLength), 4);
    descriptor += bigEndian(quint32(image.size()), 4);
    descriptor += bigEndian(0, 2); // status of acquisition
    descriptor += bigEndian(60021, 2); // acknowledgement port
    descriptor += bigEndian(quint32(typeLength), 1);
    descriptor += dataType + '\0';
    descriptor += bigEndian(quint32(informationLength), 2);
    descriptor += text + '\0';

    const QByteArray payload = descriptor + image;
    const int payloadSize = MaxDatagramSize - ImageHeaderSize;
    // Rounds up: with 1422 bytes of payload in each, 3000 bytes take (3000 + 1421) / 1422 = 3
    // datagrams.
    const int count = qMax(1, (payload.size() + payloadSize - 1) / payloadSize);
    // The length 6 keeps the zero byte. The fields in common make 28 bytes and the four added per
    // datagram 10, which together must equal ImageHeaderSize.
    QByteArray common("RaUdP\0", 6);
    common += bigEndian(2, 2); // version
    common += bigEndian(ImageHeaderSize, 2);
    common += sfiField(m_sfi);
    common += sfiField(QStringLiteral("XXXXXX"));
    common += bigEndian(1, 2); // type
    common += bigEndian(m_blockId++, 4);
    QByteArrayList datagrams;
    for (int n = 1; n <= count; ++n) {
        QByteArray datagram = common;
        datagram += bigEndian(quint32(n), 4);
        datagram += bigEndian(quint32(count), 4);
        datagram += bigEndian(1, 1); // device
        datagram += bigEndian(quint32(channel), 1);
        // Datagrams are numbered from 1, so number n starts at (n - 1) payloads; the last one is
        // simply shorter.
        datagram += payload.mid((n - 1) * payloadSize, payloadSize);
        datagrams << datagram;
    }
    return datagrams;
}

QString JunctionBoxPeer::echogramColumnInformation(const QDateTime &utc, double depthBelowTransducer, int bufferRange,
                                                   int bottomIndex)
{
    // A transducer 6.50 m below the surface and 1.50 m above the keel: the
    // three depths lie well apart.
    const QString depth = QString::number(depthBelowTransducer, 'f', 2);
    return QStringLiteral("KVD410_C1Ech0") + utc.toString(QStringLiteral("dd-MM-yyyy,hh-mm-ss-zzz")) + QLatin1Char(',')
           + depth + QLatin1Char(',') + QString::number(depthBelowTransducer - 1.5, 'f', 2) + QLatin1Char(',')
           + QString::number(depthBelowTransducer + 6.5, 'f', 2) + QLatin1Char(',') + QString::number(bufferRange)
           + QStringLiteral(",12,10,24.5,310.2,") + QString::number(bottomIndex)
           + QStringLiteral(",1.5,6.0,12.7,20,") + QString::number(bottomIndex) + QStringLiteral(",11");
}

void JunctionBoxPeer::sendSentences(const QStringList &sentences)
{
    write(sentences, Other, QString(), true);
}

void JunctionBoxPeer::sendSettingsText(const QString &text, int unsent)
{
    QStringList sentences;
    // Cuts the text into payloads of 68 characters: 150 characters become 68, 68 and 14. An empty
    // text gives no sentences, and write() then sends nothing.
    for (int from = 0; from < text.size(); from += PayloadLength)
        sentences << sentence(QStringLiteral("PVRLAVG,") + text.mid(from, PayloadLength));
    // Turns the part to be held back into the sentences it touches, since it may straddle a cut:
    // 10 characters from position 130 lie in sentences 130 / 68 = 1 to 139 / 68 = 2, counted from
    // 0.
    const int part = m_holdBackPart.isEmpty() ? -1 : text.indexOf(m_holdBackPart);
    m_partSentences[0] = part < 0 ? -1 : part / PayloadLength;
    m_partSentences[1] = part < 0 ? -1 : (part + m_holdBackPart.size() - 1) / PayloadLength;
    // When the part is not in this text, sending only the part is called off too, so the text goes
    // out whole.
    m_onlyPart = m_onlyPart && part >= 0;
    m_holdBackPart.clear();
    // Settings and marks are acknowledged by their receiver; a "NoAck" text and
    // everything else is not.
    const QString header = text.section(QLatin1Char(','), 0, 0);
    const bool acknowledged = !header.contains(QLatin1String("NoAck"))
                              && (header.contains(QLatin1String("Type_Setup")) || header.contains(QLatin1String("Type_Mark")));
    // The text tag decides more than the label: write() records, holds back and expects
    // acknowledgement only for "pvrlsetup".
    write(sentences, UnitToUnit, acknowledged ? QStringLiteral("pvrlsetup") : QStringLiteral("pvrlruntime"), true,
          unsent);
}

void JunctionBoxPeer::resend(const QByteArrayList &datagrams)
{
    // The bytes go out unchanged, with their old tags and counts, so they are true repeats; they
    // are not recorded as sent a second time.
    for (const QByteArray &datagram : datagrams)
        m_out.writeDatagram(datagram, Group, Port);
}

void JunctionBoxPeer::write(const QStringList &sentences, CounterKey key, const QString &textTag, bool toUnit,
                            int unsent)
{
    // Returning here uses up no group number.
    if (sentences.isEmpty())
        return;
    // Group numbers run from 1 to 99 and then start at 1 again; all the sentences of one call
    // share one.
    m_groupId = m_groupId % 99 + 1;
    const int count = sentences.size();
    QByteArrayList datagrams;
    QByteArray datagram;
    // The sentence (from 0) each datagram begins with.
    QList<int> firstSentences;
    for (int i = 0; i < count; ++i) {
        int &line = m_lineCounts[key];
        // Line numbers run from 1 to 999, with a separate count for each key.
        line = line % 999 + 1;
        QString tag = QStringLiteral("g:%1-%2-%3,s:").arg(i + 1).arg(count).arg(m_groupId) + m_sfi;
        if (toUnit)
            tag += QStringLiteral(",d:") + m_unit;
        tag += QStringLiteral(",n:") + QString::number(line);
        if (!textTag.isEmpty())
            tag += QStringLiteral(",t:") + textTag;
        // The tag block stands between backslashes and has its own checksum, apart from the one in
        // the sentence that follows.
        const QByteArray bytes =
            (QLatin1Char('\\') + tag + QLatin1Char('*') + checksum(tag) + QLatin1Char('\\') + sentences.at(i)).toLatin1();
        // A sentence is not split over two datagrams: one that would pass the limit begins the
        // next, and the 6 header bytes count towards the size.
        if (!datagram.isEmpty() && datagram.size() + bytes.size() > MaxDatagramSize) {
            datagrams << datagram;
            datagram.clear();
        }
        if (datagram.isEmpty()) {
            datagram = QByteArray("UdPbC\0", 6);
            firstSentences << i;
        }
        datagram += bytes;
    }
    datagrams << datagram;
    // Drops datagrams from the end after numbering, so the tags of the rest still announce the
    // full count and the group stays incomplete.
    datagrams = datagrams.mid(0, qMax(0, datagrams.size() - unsent));
    // Taken before anything is held back, so that answer() can find the tag of a datagram not yet
    // sent.
    if (textTag == QLatin1String("pvrlsetup"))
        m_lastSettingsDatagrams = datagrams;
    if (textTag == QLatin1String("pvrlsetup") && m_partSentences[0] >= 0) {
        QList<int> others;
        for (int d = 0; d < datagrams.size(); ++d) {
            // A datagram ends just before the sentence that begins the next one. If datagrams
            // begin at sentences 0, 10 and 20 and the part covers 9 to 10, the first two carry it.
            const int last = d + 1 < firstSentences.size() ? firstSentences.at(d + 1) - 1 : count - 1;
            const bool carries = firstSentences.at(d) <= m_partSentences[1] && last >= m_partSentences[0];
            (carries ? m_holdBack : others) << d + 1;
        }
        // Turns the choice round: the datagrams without the part are held back, and the negative
        // delay means they are not sent at all.
        if (m_onlyPart) {
            m_holdBack = others;
            m_holdBackMs = -1;
        }
        // The marked part is good for one text only, so the next one is not affected.
        m_partSentences[0] = m_partSentences[1] = -1;
        m_onlyPart = false;
    }
    QByteArrayList late;
    if (textTag == QLatin1String("pvrlsetup") && !m_holdBack.isEmpty()) {
        for (int number : qAsConst(m_holdBack)) {
            // Numbers count from 1, and negative ones from the end: with 5 datagrams, 5 and -1
            // both mean index 4. Numbers outside the list are passed over.
            const int index = number < 0 ? datagrams.size() + number : number - 1;
            if (index >= 0 && index < datagrams.size())
                late << datagrams.at(index);
        }
        // Removal goes by content, which is enough because the tags make each datagram of a text
        // differ from the others.
        for (const QByteArray &each : qAsConst(late))
            datagrams.removeOne(each);
        m_holdBack.clear();
    }
    // Tags are recorded only as a datagram really goes out, so held back ones are not listed until
    // their time comes. The lambda has its own copy of the text tag because the timer below may
    // run it after this method has returned.
    const auto send = [this, textTag](const QByteArrayList &list) {
        for (int i = 0; i < list.size(); ++i) {
            const QByteArray &each = list.at(i);
            if (textTag == QLatin1String("pvrlsetup"))
                settingsTagsSent << messageTag(each);
            m_out.writeDatagram(each, Group, Port);
            // The pause blocks the thread, so nothing is read meanwhile. With 4 datagrams to a
            // burst it comes after the 4th, the 8th and so on.
            if (m_pacedDatagrams > 0 && (i + 1) % m_pacedDatagrams == 0)
                QThread::msleep(ulong(m_pacingPauseMs));
        }
    };
    send(datagrams);
    if (late.isEmpty() || m_holdBackMs < 0)
        return;
    // Keeps notAcknowledgedByUnit() from reporting an empty list while datagrams are still waiting
    // for the timer.
    m_heldBack += late.size();
    // Never early: a coarse timer may fire a twentieth of a long hold before
    // its time, which could put the resend back inside the unit's window.
    QTimer::singleShot(m_holdBackMs, Qt::PreciseTimer, this, [this, send, late] {
        // Sending records the tags before the count falls, so at no moment do the late datagrams
        // look settled, and the signal finds both up to date.
        send(late);
        m_heldBack -= late.size();
        emit heldBackSent();
    });
}

void JunctionBoxPeer::acknowledgePair(const QString &unit)
{
    // An empty name stands for the unit this peer was made for.
    const QString acknowledged = unit.isEmpty() ? m_unit : unit;
    sendSentences({sentence(QStringLiteral("PVRLSFIACK,") + m_sfi + QLatin1Char(',') + acknowledged
                            + QStringLiteral(",PAIR,P"))});
}

QStringList JunctionBoxPeer::tagBlocks(const QByteArray &datagram)
{
    QStringList tags;
    if (datagram.size() < 6 || !datagram.startsWith("UdPbC"))
        return tags;
    const QStringList parts = QString::fromLatin1(datagram.mid(6)).split(QLatin1Char('\\'));
    // Split at the backslashes, the pieces are empty, tag, sentence, tag, sentence and so on, so
    // the tags are at the odd places. Bytes without the header give an empty list, which callers
    // take as not being a sentence datagram.
    for (int i = 1; i < parts.size(); i += 2)
        tags << withoutChecksum(parts.at(i));
    return tags;
}

QString JunctionBoxPeer::tagField(const QString &tag, const QString &code)
{
    // Looking for "g" in "g:1-2-5,n:41" gives "1-2-5". The first match counts, and a missing field
    // looks the same as an empty one.
    const QString start = code + QLatin1Char(':');
    for (const QString &field : tag.split(QLatin1Char(','))) {
        if (field.startsWith(start))
            return field.mid(start.size());
    }
    return QString();
}

QString JunctionBoxPeer::messageTag(const QByteArray &datagram)
{
    const QStringList tags = tagBlocks(datagram);
    if (tags.isEmpty())
        return QString();
    // The group comes from the last sentence and the line number from the first: a datagram that
    // begins with n:41 and ends with g:3-3-7 has the tag "3-3-7-41". Acknowledgements are matched
    // on this text, so both directions must form it alike.
    const QString group = tagField(tags.last(), QStringLiteral("g"));
    return (group.isEmpty() ? QStringLiteral("1-1-1") : group) + QLatin1Char('-')
           + tagField(tags.first(), QStringLiteral("n"));
}

int JunctionBoxPeer::groupIdOf(const QByteArray &datagram)
{
    const QStringList tags = tagBlocks(datagram);
    // The third part of the group field, so "1-2-5" gives 5; without tags or a group the answer is
    // 0, a number write() does not use.
    return tags.isEmpty() ? 0 : tagField(tags.last(), QStringLiteral("g")).section(QLatin1Char('-'), 2, 2).toInt();
}

QString JunctionBoxPeer::lastTextTag(const QByteArray &datagram)
{
    const QStringList tags = tagBlocks(datagram);
    return tags.isEmpty() ? QString() : tagField(tags.last(), QStringLiteral("t"));
}

QStringList JunctionBoxPeer::sentencesIn(const QByteArray &datagram, const QString &start)
{
    QStringList found;
    // The whole datagram: the header's NUL would end a conversion of the array.
    const QString text = QString::fromLatin1(datagram.constData(), datagram.size());
    // Each sentence is returned without its line end; one with no line end runs to the end of the
    // datagram.
    for (int at = text.indexOf(start); at >= 0; at = text.indexOf(start, at + 1)) {
        const int end = text.indexOf(QStringLiteral("\r\n"), at);
        found << text.mid(at, end < 0 ? -1 : end - at);
    }
    return found;
}

bool JunctionBoxPeer::isAddressedToMe(const QByteArray &datagram) const
{
    const QStringList tags = tagBlocks(datagram);
    if (tags.isEmpty())
        return false;
    const QString destination = tagField(tags.first(), QStringLiteral("d"));
    // No destination means the datagram is for everyone. Looking through all the fields also finds
    // this peer when the tag names several destinations.
    return destination.isEmpty() || tags.first().split(QLatin1Char(',')).contains(QStringLiteral("d:") + m_sfi);
}

void JunctionBoxPeer::read()
{
    while (m_socket.hasPendingDatagrams()) {
        QByteArray datagram(int(m_socket.pendingDatagramSize()), Qt::Uninitialized);
        QHostAddress sender;
        m_socket.readDatagram(datagram.data(), datagram.size(), &sender);
        const QStringList tags = tagBlocks(datagram);
        // The group is shared, so this peer may also hear itself or others; only what carries the
        // unit's name as source goes on.
        if (tags.isEmpty() || tagField(tags.last(), QStringLiteral("s")) != m_unit)
            continue;
        if (m_cut || m_lost.contains(messageTag(datagram))) {
            // Treated as lost: kept for the test to inspect, but neither recorded as arrived nor
            // answered.
            cutOff << datagram;
            continue;
        }
        // The age belongs to the datagram last read, so it is asked before the next one is read.
        const qint64 ago = receivedAgoMs(m_socket.socketDescriptor());
        const bool swapped = !m_overtakenCarries.isEmpty() && lastTextTag(datagram) == QLatin1String("pvrlsetup")
                             && settingsTextOf(datagram).contains(m_overtakenCarries);
        if (!swapped) {
            arrive(datagram, sender, ago);
            continue;
        }
        // The first matching datagram is parked; the second is delivered ahead of it and then
        // releases it, which swaps the two. Others pass straight through in the meantime.
        if (m_overtaken.isEmpty()) {
            m_overtaken = datagram;
            m_overtakenSender = sender;
            continue;
        }
        // Cleared before delivery, so one request swaps one pair.
        m_overtakenCarries.clear();
        m_loseNextAcknowledgement = m_overtakerAcknowledgementLost;
        arrive(datagram, sender, ago);
        // If nothing was acknowledged the flag is still up; lowering it keeps the loss from
        // falling on the overtaken datagram.
        m_loseNextAcknowledgement = false;
        // The age 0 dates it now, after its overtaker, as if it had really come late.
        arrive(std::exchange(m_overtaken, QByteArray()), m_overtakenSender, 0);
    }
}

void JunctionBoxPeer::overtakeNextSettingsDatagram(const QString &carrying, bool firstAcknowledgementLost)
{
    m_overtakenCarries = carrying;
    m_overtakerAcknowledgementLost = firstAcknowledgementLost;
    // An empty text calls the swap off, and a datagram already parked is delivered rather than
    // forgotten.
    if (carrying.isEmpty() && !m_overtaken.isEmpty())
        arrive(std::exchange(m_overtaken, QByteArray()), m_overtakenSender, 0);
}

void JunctionBoxPeer::arrive(const QByteArray &datagram, const QHostAddress &sender, qint64 agoMs)
{
    // The three lists run in parallel, one entry each per datagram, and are filled before the
    // answer, so that anything the answer sets off finds the datagram already recorded.
    fromUnit << datagram;
    // Dates the arrival at the system, not the moment the event loop got round to reading: read at
    // 5000 ms with an age of 120 ms gives 4880 ms.
    fromUnitAtMs << m_clock.elapsed() - agoMs;
    fromUnitSenders << sender;
    answer(datagram);
}

void JunctionBoxPeer::acknowledge(const QByteArray &datagram)
{
    const QString tag = QStringLiteral("pvrlack") + messageTag(datagram);
    // With a loss every 3, the 3rd and the 6th acknowledgement are lost. One lost on request skips
    // the second test and is not counted in that rhythm.
    if (std::exchange(m_loseNextAcknowledgement, false)
        || (m_ackLossEvery > 0 && ++m_acksWritten % m_ackLossEvery == 0)) {
        // Lost on its way: it used its counts all the same.
        acknowledgementsLost << messageTag(datagram);
        // The same steps write() makes for a single sentence, so the next datagram shows a gap in
        // the numbers.
        m_groupId = m_groupId % 99 + 1;
        m_lineCounts[UnitToUnit] = m_lineCounts[UnitToUnit] % 999 + 1;
        return;
    }
    write({QStringLiteral("$PVRLAVG,ackmessage\r\n")}, UnitToUnit, tag, true);
}

QString JunctionBoxPeer::withValue(const QString &text, const QStringList &path, const QString &value)
{
    QStringList tokens = text.split(QLatin1Char(','));
    // The objects the token being read lies in, below the top one.
    QStringList objects;
    for (QString &token : tokens) {
        const QString key = token.section(QLatin1Char('='), 0, 0);
        // The number after the 17 characters of "SerializableClass" is the depth of the object
        // that opens. Depth n keeps the n - 1 names outside it and adds its own: A at 1, B at 2
        // and then C at 1 gives A, then A and B, then C alone.
        if (key.startsWith(QLatin1String("SerializableClass"))) {
            objects = objects.mid(0, key.mid(17).toInt() - 1);
            objects << token.section(QLatin1Char('='), 1, 1);
        } else if (objects + QStringList{key} == path) {
            // Any token at this path is replaced; if there is none, the text comes back unchanged.
            token = key + QLatin1Char('=') + value;
        }
    }
    return tokens.join(QLatin1Char(','));
}

QString JunctionBoxPeer::valueIn(const QString &text, const QStringList &path)
{
    QStringList objects;
    for (const QString &token : text.split(QLatin1Char(','))) {
        const QString key = token.section(QLatin1Char('='), 0, 0);
        if (key.startsWith(QLatin1String("SerializableClass"))) {
            objects = objects.mid(0, key.mid(17).toInt() - 1);
            objects << token.section(QLatin1Char('='), 1, 1);
        } else if (objects + QStringList{key} == path) {
            // Takes everything after the first equals sign, so a value that contains one stays
            // whole.
            return token.section(QLatin1Char('='), 1);
        }
    }
    return QString();
}

QString JunctionBoxPeer::heldValue(const QString &path) const
{
    // The first name is the top object, which the walk through the text does not list, so it is
    // left off the path.
    return valueIn(m_completeSetup, path.split(QLatin1Char(',')).mid(1));
}

void JunctionBoxPeer::changeSetting(const QString &path, const QString &value)
{
    // The held setup changes along with the text sent, so a setup sent at a later pairing already
    // contains the new value.
    if (!m_completeSetup.isEmpty())
        m_completeSetup = withValue(m_completeSetup, path.split(QLatin1Char(',')).mid(1), value);
    sendSettingsText(QStringLiteral("Type_Setup,SingleProperty,") + path + QLatin1Char('=') + value);
}

QString JunctionBoxPeer::manualMarkText(const QDateTime &madeAt)
{
    return QStringLiteral("Type_Mark,Date=") + madeAt.toString(QStringLiteral("dd-MM-yyyy")) + QStringLiteral(",Time=")
           + madeAt.toString(QStringLiteral("hh-mm-ss")) + QStringLiteral(",Depth=12.40,MarkData=ManualMark");
}

void JunctionBoxPeer::anotherPanelMarks(const QString &panel)
{
    anotherPanelOrders(panel);
    markForAnotherPanel();
}

void JunctionBoxPeer::anotherPanelOrders(const QString &panel)
{
    // The other panel has counts of its own, so its orders leave no gaps in this peer's numbers.
    // The tag names the panel as source, and read() would pass over the datagram if it came back.
    m_panelGroupId = m_panelGroupId % 99 + 1;
    m_panelLineCount = m_panelLineCount % 999 + 1;
    const QString tag = QStringLiteral("g:1-1-%1,s:%2,d:%3,n:%4,t:pvrlsetup")
                            .arg(m_panelGroupId)
                            .arg(panel, m_sfi)
                            .arg(m_panelLineCount);
    QByteArray datagram("UdPbC\0", 6);
    datagram += (QLatin1Char('\\') + tag + QLatin1Char('*') + checksum(tag) + QLatin1Char('\\')
                 + sentence(QStringLiteral("PVRLAVG,Type_Setup,SingleProperty,ESSetup,OtherSettings,Mark=0")))
                    .toLatin1();
    m_out.writeDatagram(datagram, Group, Port);
}

void JunctionBoxPeer::giveTime(qint64 aheadMs)
{
    // Stored before the text is made, because clockNow() must already give the new time when it is
    // written.
    m_clockAheadMs = aheadMs;
    m_timeGiven = true;
    sendSettingsText(QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,UtcDateTime=")
                     + clockNow().toString(Qt::ISODate));
}

QDateTime JunctionBoxPeer::clockNow() const
{
    // Until a time has been given the box runs on this machine's local time; afterwards on UTC
    // shifted by the chosen amount.
    return m_timeGiven ? QDateTime::currentDateTimeUtc().addMSecs(m_clockAheadMs) : QDateTime::currentDateTime();
}

void JunctionBoxPeer::actOnSavedSetups(const QString &name, const QString &value)
{
    const QString options = QStringLiteral("ESSetup,SetupSetup,OptionsSetup,");
    if (name == QLatin1String("RequestAvailableSetupsList") && value == QLatin1String("1")) {
        // The request is set back to 0 before the list is sent. Names are joined by question
        // marks, so two become "A?B", and a lone question mark means that none are saved.
        changeSetting(options + name, QStringLiteral("0"));
        const QStringList names = m_saved.keys();
        changeSetting(options + QStringLiteral("AvailableSetupsList"),
                      names.isEmpty() ? QStringLiteral("?") : names.join(QLatin1Char('?')));
    } else if (name == QLatin1String("SetupRestore") && value != QLatin1String("_")) {
        // An underscore is the resting value and is put back first. A known name then replaces the
        // held setup; with an unknown one, the setup already held is sent again.
        changeSetting(options + name, QStringLiteral("_"));
        if (m_saved.contains(value))
            m_completeSetup = m_saved.value(value);
        if (!m_completeSetup.isEmpty())
            sendSettingsText(m_completeSetup);
    }
}

void JunctionBoxPeer::apply(const QByteArray &datagram)
{
    // The caller has checked that the datagram has tags, which taking the first one relies on.
    const QStringList tags = tagBlocks(datagram);
    const QString group = tagField(tags.first(), QStringLiteral("g"));
    const QString text = settingsTextOf(datagram);
    // "Type_Setup,SingleProperty," path "," name [ "(" stamp ")" ] "=" value, one datagram of one text.
    const int sentences = int(sentencesIn(datagram, QStringLiteral("$PVRLAVG,")).size());
    // The group must begin in this datagram and count as many sentences as it holds; a text spread
    // over several datagrams is not applied.
    if (!group.startsWith(QLatin1String("1-")) || group.section(QLatin1Char('-'), 1, 1).toInt() != sentences
        || !text.startsWith(QLatin1String("Type_Setup,SingleProperty,")) || !text.contains(QLatin1Char('=')))
        return;
    // A repeat with the same tag is acknowledged again by answer() but not applied again, so an
    // order to mark does not make two marks.
    if (m_taken.contains(messageTag(datagram)))
        return;
    m_taken.insert(messageTag(datagram));
    // Leaves out the two leading words, so
    // "Type_Setup,SingleProperty,ESSetup,OtherSettings,Mark(1)=0" gives ESSetup, OtherSettings
    // and, once the bracket is cut off, Mark.
    QStringList path = text.section(QLatin1Char('='), 0, 0).split(QLatin1Char(',')).mid(2);
    path.last() = path.last().section(QLatin1Char('('), 0, 0);
    const QString value = text.section(QLatin1Char('='), 1, 1);
    m_applied.insert(path.join(QLatin1Char(',')), value);
    if (path.join(QLatin1Char(',')) == QLatin1String("ESSetup,OtherSettings,Mark")) {
        // An order to mark is an event, not a setting: it is answered with a mark text and does
        // not touch the held setup.
        ++marksMade;
        sendSettingsText(manualMarkText(clockNow()));
        return;
    }
    if (!m_completeSetup.isEmpty())
        m_completeSetup = withValue(m_completeSetup, path.mid(1), value);
    if (path.mid(0, 3) == QStringList{QStringLiteral("ESSetup"), QStringLiteral("SetupSetup"), QStringLiteral("OptionsSetup")}
        && path.size() == 4)
        actOnSavedSetups(path.last(), value);
}

void JunctionBoxPeer::answer(const QByteArray &datagram)
{
    if (!isAddressedToMe(datagram))
        return;
    // The acknowledgement goes first, ahead of any settings texts that applying the change sends
    // back.
    if (m_acknowledges && lastTextTag(datagram) == QLatin1String("pvrlsetup"))
        acknowledge(datagram);
    if (m_applies && lastTextTag(datagram) == QLatin1String("pvrlsetup"))
        apply(datagram);
    if (!m_answersPair)
        return;
    for (const QString &pair : sentencesIn(datagram, QStringLiteral("$PVRLPAIR,"))) {
        const QStringList fields = withoutChecksum(pair).split(QLatin1Char(','));
        // Expected are the sentence name, the unit, this peer's name and "P"; a pairing meant for
        // another peer is passed over.
        if (fields.size() != 4 || fields.at(2) != m_sfi || fields.at(3) != QLatin1String("P"))
            continue;
        ++pairsAnswered;
        acknowledgePair(fields.at(1));
        // All settings tags recorded from here on belong to this pairing.
        const int before = settingsTagsSent.size();
        QStringList heldBack;
        if (!m_completeSetup.isEmpty()) {
            // The change is taken out, so it goes with one setup only.
            const QStringList change = std::exchange(m_withSetup, QStringList());
            // Its last datagram follows the change at once.
            if (!change.isEmpty() && m_withSetupInside)
                holdBack({-1}, 0);
            sendSettingsText(m_completeSetup, m_completeSetupUnsent);
            // The held datagram has not been recorded as sent yet, so its tag is added by hand;
            // otherwise the setup would seem complete without it.
            if (!change.isEmpty() && m_withSetupInside)
                heldBack << messageTag(m_lastSettingsDatagrams.last());
            if (!change.isEmpty())
                changeSetting(change.first(), change.last());
        }
        if (m_repeatsPairAcknowledgement)
            acknowledgePair(fields.at(1));
        // One entry per pairing answered, even an empty one when no setup is held, so that
        // positions in this list match the count of pairings.
        setupsAnswered << settingsTagsSent.mid(before) + heldBack;
    }
}

QStringList JunctionBoxPeer::sentencesFromUnit(const QString &start) const
{
    QStringList found;
    for (const QByteArray &datagram : fromUnit)
        found << sentencesIn(datagram, start);
    return found;
}

QList<qint64> JunctionBoxPeer::arrivalsOf(const QString &start) const
{
    QList<qint64> arrivals;
    for (int i = 0; i < fromUnit.size(); ++i) {
        // A datagram with several matching sentences gives its time once for each, so entries line
        // up with those of sentencesFromUnit() for the same start.
        for (int n = sentencesIn(fromUnit.at(i), start).size(); n > 0; --n)
            arrivals << fromUnitAtMs.at(i);
    }
    return arrivals;
}

QString JunctionBoxPeer::settingsTextOf(const QByteArray &datagram) const
{
    // Acknowledgements travel in the same kind of sentence, so without this test their
    // "ackmessage" would pass for settings text.
    if (!isAddressedToMe(datagram) || lastTextTag(datagram).startsWith(QLatin1String("pvrlack")))
        return QString();
    QString text;
    // Joins the payloads within this one datagram, less the 9 characters of "$PVRLAVG,"; pieces in
    // other datagrams are not fetched.
    for (const QString &piece : sentencesIn(datagram, QStringLiteral("$PVRLAVG,")))
        text += withoutChecksum(piece).mid(9);
    return text;
}

QStringList JunctionBoxPeer::settingsTextsIn(const QByteArrayList &datagrams) const
{
    QStringList texts;
    for (const QByteArray &datagram : datagrams) {
        const QString text = settingsTextOf(datagram);
        if (!text.isEmpty())
            texts << text;
    }
    return texts;
}

QByteArray JunctionBoxPeer::datagramOfSettingsText(const QString &text, int from) const
{
    // Gives the first exact match at or after the index, so passing the number of datagrams seen
    // so far finds only newer ones. A negative index starts at 0, and no match gives an empty
    // array.
    for (int i = qMax(from, 0); i < fromUnit.size(); ++i) {
        if (settingsTextOf(fromUnit.at(i)) == text)
            return fromUnit.at(i);
    }
    return QByteArray();
}

QStringList JunctionBoxPeer::acknowledgedByUnit() const
{
    QStringList tags;
    for (const QByteArray &datagram : fromUnit) {
        const QString tag = lastTextTag(datagram);
        if (tag.startsWith(QLatin1String("pvrlack")) && isAddressedToMe(datagram))
            tags << tag.mid(7);
    }
    return tags;
}

QStringList JunctionBoxPeer::notAcknowledgedByUnit() const
{
    QStringList tags = settingsTagsSent;
    // Removes all copies of a tag, as numbering that starts over can bring the same one twice.
    for (const QString &tag : acknowledgedByUnit())
        tags.removeAll(tag);
    if (m_heldBack > 0)
        tags << QStringLiteral("held back");
    return tags;
}

bool JunctionBoxPeer::talkUntil(const std::function<bool()> &heard)
{
    // Up to 100 rounds of 100 ms, about 10 seconds. The condition is tested before each text, so
    // nothing is sent when it already holds.
    for (int attempt = 0; attempt < 100 && !heard(); ++attempt) {
        sendSettingsText(QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,DepthTransducerCh1=12.5"));
        QTest::qWait(100);
    }
    return heard();
}

bool JunctionBoxPeer::waitUntilAllAcknowledged(int timeoutMs) const
{
    const bool done = UnitProgram::waitFor([this] { return notAcknowledgedByUnit().isEmpty(); }, timeoutMs);
    if (!done)
        qWarning().noquote() << "Not acknowledged:" << notAcknowledgedByUnit().join(QLatin1Char(' '));
    return done;
}

bool JunctionBoxPeer::setupAcknowledgedSince(int pairs) const
{
    const QStringList tags = acknowledgedByUnit();
    // The argument is the number of pairings answered earlier, which is also the index of the
    // first newer setup.
    for (int i = pairs; i < setupsAnswered.size(); ++i) {
        const QStringList &setup = setupsAnswered.at(i);
        // One wholly acknowledged setup is enough. An entry without tags passes as well, as there
        // is nothing left to wait for.
        if (std::all_of(setup.begin(), setup.end(), [&](const QString &tag) { return tags.contains(tag); }))
            return true;
    }
    return false;
}

bool JunctionBoxPeer::waitUntilSetupTakenUpSince(int pairs, int timeoutMs) const
{
    const bool taken = UnitProgram::waitFor([&] { return setupAcknowledgedSince(pairs); }, timeoutMs);
    if (!taken)
        qWarning().noquote() << "No setup acknowledged whole:" << pairsAnswered - pairs << "pairings answered,"
                             << acknowledgedByUnit().size() << "acknowledgements";
    return taken;
}

void JunctionBoxPeer::forgetSetupsNotTakenUp()
{
    const QStringList tags = acknowledgedByUnit();
    for (const QStringList &setup : qAsConst(setupsAnswered)) {
        // Only setups without a single acknowledgement are dropped from the tags still awaited;
        // one acknowledged in part stays, so its missing datagrams are still reported.
        if (std::none_of(setup.begin(), setup.end(), [&](const QString &tag) { return tags.contains(tag); })) {
            for (const QString &tag : setup)
                settingsTagsSent.removeOne(tag);
        }
    }
}
