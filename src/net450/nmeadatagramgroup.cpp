/*
 * Gathers the datagrams of one group and decides when its text is whole. On receipt, the first
 * message tag gives the expected count, and each new datagram adds its sentence numbers until the
 * completeness test passes; the text is then rebuilt in number order. A sent group is recorded
 * without that counting and is settled as acknowledgements come in by message tag. Both uses share
 * the datagram list and the set of tags, which have to change together. The error reporter is
 * shared by all groups.
 */
#include "net450/nmeadatagramgroup.h"

#include "app/ratelimitedlog.h"
#include "net450/receivedtext.h"
#include "net450/tagblockbytes.h"
#include "net450/udpparserclass.h"

#include <QHostAddress>

#include <algorithm>

namespace {

const int EmptyDatagramLogCode = 76;
// The input-error log keeps the whole datagram; the debug line its start.
const int ShownDatagramBytes = 80;

NmeaDatagramGroup::SentenceErrorReporter &sentenceErrorReporter()
{
    // Built on the first call, so a reporter can be installed whatever the order in which static
    // objects are set up; it stays empty until then.
    static NmeaDatagramGroup::SentenceErrorReporter reporter;
    return reporter;
}

QString textWithoutHeaderNul(const QByteArray &datagram)
{
    QByteArray bytes = datagram;
    if (bytes.size() > 5 && bytes.at(5) == '\0')
        bytes.remove(5, 1);
    return QString::fromLatin1(bytes.constData(), bytes.size());
}

} // namespace

// Members not named here take their initial values from the class. The expected count is thus -1
// in a copy, so a group still being assembled has to be moved or changed in place.
NmeaDatagramGroup::NmeaDatagramGroup(const NmeaDatagramGroup &other)
    : m_datagrams(other.m_datagrams),
      m_messageTags(other.m_messageTags),
      m_sourceSfi(other.m_sourceSfi),
      m_destinationSfis(other.m_destinationSfis),
      m_groupId(other.m_groupId),
      m_complete(other.m_complete)
{
}

NmeaDatagramGroup &NmeaDatagramGroup::operator=(const NmeaDatagramGroup &other)
{
    // Without this test, assigning a group to itself would wipe its counts.
    if (this != &other) {
        m_datagrams = other.m_datagrams;
        m_messageTags = other.m_messageTags;
        m_sourceSfi = other.m_sourceSfi;
        m_destinationSfis = other.m_destinationSfis;
        m_groupId = other.m_groupId;
        m_receivedSentences = 0;
        m_expectedSentences = -1;
        m_sentenceNumbers.clear();
        m_numbersSound = true;
        m_complete = other.m_complete;
        m_delivered = false;
    }
    return *this;
}

void NmeaDatagramGroup::addDatagram(const NmeaDatagram &datagram)
{
    const QString messageTag = datagram.getMessageTag();
    if (!holdsMessageTag(messageTag)) {
        const TagBlockBytes::MessageTagParts parts = TagBlockBytes::messageTagParts(messageTag);
        // Only the first datagram sets the expected count; a later tag with another count does not
        // move the goal.
        if (m_datagrams.isEmpty() && parts.count >= 4)
            m_expectedSentences = parts.count_part.toInt();
        // Compared as a view, so no string is made while the id stays the same.
        if (parts.count >= 3 && QStringView(m_groupId) != parts.group_part)
            m_groupId = parts.group_part.toString();

        const QByteArray bytes = datagram.getDatagram();
        m_destinationSfis = UdpParserClass::getDestinations(bytes);
        const QString source = UdpParserClass::getSourceSfi(bytes);
        // A datagram that names no source leaves the one already known, whereas the destinations
        // are those of the latest datagram.
        if (!source.isEmpty())
            m_sourceSfi = source;

        m_datagrams.append(datagram);
        m_messageTags.insert(messageTag);
        for (const int number : datagram.getSentenceNumbers()) {
            // With 3 expected, numbers 1, 2 and then 2, 3 repeat the 2 and make the group unsound;
            // further datagrams cannot mend that.
            if (number < 1 || number > m_expectedSentences || m_sentenceNumbers.contains(number))
                m_numbersSound = false;
            m_sentenceNumbers.insert(number);
        }
        const int sentences = datagram.countSentences();
        // This counts parts that hold a dollar sign and end in CR LF, while the numbers above come
        // from every part taken as a sentence. Completeness asks both to match.
        m_receivedSentences += sentences;
        if (sentences == 0)
            reportWithoutSentence(bytes, source.isEmpty() ? m_sourceSfi : source);
    }
    // Distinct numbers from 1 to N, N of them, can only be the full run: with 3 expected, a
    // datagram with 3 and one with 1 and 2 complete the group. It stands outside the tag test, so
    // a repeated datagram can still complete a group whose source was set meanwhile.
    if (m_numbersSound && m_sentenceNumbers.size() == m_expectedSentences
        && m_receivedSentences == m_expectedSentences && !m_sourceSfi.isEmpty())
        m_complete = true;
}

void NmeaDatagramGroup::reportWithoutSentence(const QByteArray &datagram, const QString &source)
{
    RateLimitedLog::instance()->report(QStringLiteral("Sentence datagram without a sentence"),
                                       ReceivedText::source(source, QHostAddress()),
                                       QStringLiteral("Sentence datagram without a sentence: ")
                                           + ReceivedText::excerpt(datagram, ShownDatagramBytes));
    // Calling an empty std::function would throw.
    if (sentenceErrorReporter())
        sentenceErrorReporter()(FramingError, UDP, EmptyDatagramLogCode, textWithoutHeaderNul(datagram));
}

void NmeaDatagramGroup::appendSentDatagram(const NmeaDatagram &datagram)
{
    m_datagrams.append(datagram);
    m_messageTags.insert(datagram.getMessageTag());
}

bool NmeaDatagramGroup::holdsMessageTag(const QString &message_tag) const
{
    return m_messageTags.contains(message_tag);
}

void NmeaDatagramGroup::setFromMessageTag(const QString &message_tag)
{
    const QStringList parts = message_tag.split(QLatin1Char('-'));
    if (parts.size() < 4)
        return;
    // A tag of the form a-3-17-b gives the count 3 and the group id 17; one with fewer than four
    // parts leaves the group as it was.
    m_groupId = parts.at(2);
    m_expectedSentences = parts.at(1).toInt();
}

bool NmeaDatagramGroup::matchesMessageTag(const QString &message_tag) const
{
    const QStringList parts = message_tag.split(QLatin1Char('-'));
    if (parts.size() < 4)
        return false;
    // A count that is no number converts to 0, and without this flag it would match a group
    // expecting 0.
    bool ok = false;
    const int expected = parts.at(1).toInt(&ok);
    return parts.at(2) == m_groupId && ok && expected == m_expectedSentences;
}

NmeaDatagram *NmeaDatagramGroup::findDatagram(const QString &message_tag)
{
    // The set answers for an unknown tag without a walk through the list. The pointer returned
    // below is good only until the list of datagrams changes.
    if (!holdsMessageTag(message_tag))
        return nullptr;
    for (NmeaDatagram &datagram : m_datagrams) {
        if (datagram.getMessageTag() == message_tag)
            return &datagram;
    }
    return nullptr;
}

void NmeaDatagramGroup::removeDatagram(const NmeaDatagram &datagram)
{
    // The argument may be the very element removed.
    const QString messageTag = datagram.getMessageTag();
    for (int i = 0; i < m_datagrams.size(); ++i) {
        if (m_datagrams.at(i).getMessageTag() == messageTag) {
            m_datagrams.removeAt(i);
            // The tag goes with its datagram; left behind, it would make addDatagram skip a later
            // one under the same tag.
            m_messageTags.remove(messageTag);
            return;
        }
    }
}

bool NmeaDatagramGroup::allAcknowledged() const
{
    for (const NmeaDatagram &datagram : m_datagrams) {
        if (!datagram.isAcknowledged())
            return false;
    }
    // A group without datagrams counts as acknowledged.
    return true;
}

bool NmeaDatagramGroup::acknowledge(const QString &message_tag, const QString &sfi)
{
    // An unknown tag changes nothing, yet the caller still learns the state of the whole group.
    if (NmeaDatagram *datagram = findDatagram(message_tag))
        datagram->acknowledgeFrom(sfi);
    return allAcknowledged();
}

QStringList NmeaDatagramGroup::getSentences() const
{
    QVector<NmeaDatagram::NumberedSentence> numbered;
    for (const NmeaDatagram &datagram : m_datagrams)
        numbered += datagram.getNumberedSentences();
    // A resent datagram often comes after those sent with it.
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const NmeaDatagram::NumberedSentence &a, const NmeaDatagram::NumberedSentence &b) {
                         return a.number < b.number;
                     });
    QStringList sentences;
    sentences.reserve(numbered.size());
    for (const NmeaDatagram::NumberedSentence &each : qAsConst(numbered))
        sentences.append(each.sentence);
    return sentences;
}

void NmeaDatagramGroup::setSentenceErrorReporter(SentenceErrorReporter reporter)
{
    // Replaces the previous reporter for every group; an empty one turns the reporting off and
    // leaves the log line.
    sentenceErrorReporter() = std::move(reporter);
}
