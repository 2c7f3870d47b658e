/*
 * Splits a sentence datagram at its backslashes into TAG blocks and sentences, and keeps track of
 * who has acknowledged it. The readers work on the raw bytes when the header has the expected
 * shape and otherwise on a Latin-1 string; both ways have to agree. A corrupt TAG block sends the
 * numbered readers on to the string form, which logs it and returns nothing. Acknowledgements
 * rewrite the bytes, so later reads see the shortened destination list.
 */
#include "net450/nmeadatagram.h"

#include "app/ratelimitedlog.h"
#include "net450/receivedtext.h"
#include "net450/tagblockbytes.h"
#include "net450/udpparserclass.h"
#include "nmea/nmeaframing.h"

#include <QHostAddress>

namespace {

const int ShownTagBytes = 96;

// The parts between backslashes, the header (with its NUL) being the first.
QStringList datagramParts(const QByteArray &datagram)
{
    QByteArray bytes = datagram;
    if (bytes.size() > 5 && bytes.at(5) == '\0')
        bytes.remove(5, 1);
    // Latin-1 maps each byte to one character, so no byte is lost or merged, whatever the datagram
    // holds.
    return QString::fromLatin1(bytes.constData(), bytes.size()).split(QLatin1Char('\\'));
}

// With a sound header ("UdPbC", NUL, then the first TAG block) the parts
// after the header are plain runs of the datagram's bytes.
bool hasPlainParts(const QByteArray &datagram)
{
    // With the first backslash at index 6, no part begins before it and the byte walks can start
    // there. Other datagrams take the string form, which also copes with a missing NUL.
    return datagram.size() > 6 && datagram.at(5) == '\0' && datagram.indexOf('\\') == 6;
}

bool isSentencePart(TagBlockBytes::Bytes part)
{
    return part.indexOf('$') >= 0 && part.size >= 2 && part.data[part.size - 2] == '\r'
        && part.data[part.size - 1] == '\n';
}

// The sentence parts of a datagram with plain parts, each with the number of
// the TAG block before it; false when a TAG block is corrupt, and then the
// caller keeps none of what it was given.
template <typename Take>
bool walkPlainParts(const QByteArray &datagram, Take take)
{
    const TagBlockBytes::Bytes all{datagram.constData(), datagram.size()};
    int number = 1;
    // The index from stands on the backslash before the current part. At the last part no further
    // backslash is found, the length -1 takes the rest, and from becomes -1, which ends the loop.
    for (int from = 6; from >= 0;) {
        const int end = all.indexOf('\\', from + 1);
        const TagBlockBytes::Bytes part = all.mid(from + 1, end < 0 ? -1 : end - from - 1);
        from = end;
        if (!TagBlockBytes::isSentence(part) && part.contains("n:")) {
            if (TagBlockBytes::quietChecksum(part) < 0)
                return false;
            // The number holds for what follows until another numbered block: after g:1-2-34 a
            // sentence gets 1, after g:2-2-34 it gets 2. Sentences before such a block get 1.
            number = TagBlockBytes::sentenceNumber(part);
        } else if (part.size > 0) {
            take(number, part);
        }
    }
    return true;
}

} // namespace

NmeaDatagram::NmeaDatagram(const QByteArray &datagram, const QStringList &pending_sfis)
    : m_datagram(datagram),
      m_messageTag(UdpParserClass::getMessageTag(datagram)),
      m_needsAcknowledgement(TagBlockBytes::tagBlocksContain(datagram, "t:pvrlsetup")),
      m_pendingSfis(pending_sfis)
{
    // Without a message tag the datagram could not be matched to a group or an acknowledgement, so
    // sound checksums alone do not make it valid.
    m_valid = !m_messageTag.isEmpty() && UdpParserClass::verifyTagChecksums(datagram);
}

void NmeaDatagram::acknowledgeFrom(const QString &sfi)
{
    // With A and B pending, A's answer rewrites the bytes for B alone; B's answer then sets the
    // flag and leaves the bytes as they are. An SFI that is not pending changes nothing in the
    // list.
    m_pendingSfis.removeOne(sfi);
    if (m_pendingSfis.isEmpty())
        m_acknowledged = true;
    else
        UdpParserClass::removeDestination(m_datagram, sfi);
}

int NmeaDatagram::countSentences() const
{
    if (hasPlainParts(m_datagram)) {
        const TagBlockBytes::Bytes all{m_datagram.constData(), m_datagram.size()};
        // The string form below tests the header as a part too, so it is tested here as well to
        // keep the two counts equal.
        int count = isSentencePart(all.mid(0, 5)) ? 1 : 0;
        for (int from = 6; from >= 0;) {
            const int end = all.indexOf('\\', from + 1);
            if (isSentencePart(all.mid(from + 1, end < 0 ? -1 : end - from - 1)))
                ++count;
            from = end;
        }
        return count;
    }
    int count = 0;
    for (const QString &part : datagramParts(m_datagram)) {
        if (part.contains(QLatin1Char('$')) && part.endsWith(QLatin1String("\r\n")))
            ++count;
    }
    return count;
}

QStringList NmeaDatagram::getSentences() const
{
    QStringList sentences;
    for (const NumberedSentence &each : getNumberedSentences())
        sentences.append(each.sentence);
    return sentences;
}

NmeaDatagram::SentenceNumbers NmeaDatagram::getSentenceNumbers() const
{
    SentenceNumbers numbers;
    if (hasPlainParts(m_datagram)
        && walkPlainParts(m_datagram, [&numbers](int number, TagBlockBytes::Bytes) { numbers.append(number); }))
        return numbers;
    // The walk may have appended numbers before it met the corrupt block; they must not mix with
    // the result of the string form.
    numbers.clear();
    for (const NumberedSentence &each : getNumberedSentences())
        numbers.append(each.number);
    return numbers;
}

QVector<NmeaDatagram::NumberedSentence> NmeaDatagram::getNumberedSentences() const
{
    QVector<NumberedSentence> sentences;
    if (hasPlainParts(m_datagram)) {
        const bool sound = walkPlainParts(m_datagram, [&sentences](int number, TagBlockBytes::Bytes part) {
            sentences.append({number, QString::fromLatin1(part.data, part.size)});
        });
        // The string form logs what is corrupt.
        if (sound)
            return sentences;
        sentences.clear();
    }
    const QStringList parts = datagramParts(m_datagram);
    if (parts.size() < 2)
        return sentences;
    int number = 1;
    // Part 0 is the header and never a sentence here.
    for (int i = 1; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (!TagBlockBytes::isSentence(part) && part.contains(QLatin1String("n:"))) {
            if (verifyNmeaChecksum(part) < 0) {
                // The checksum covers the text before the last asterisk; the computed value is
                // logged after the excerpt, to compare with the one received.
                const int star = part.lastIndexOf(QLatin1Char('*'));
                const QString text = star < 0 ? part : part.left(star);
                RateLimitedLog::instance()->report(
                    QStringLiteral("Corrupt Header!"),
                    ReceivedText::source(ReceivedText::datagramSfi(m_datagram), QHostAddress()),
                    QStringLiteral("Corrupt Header! ") + ReceivedText::excerpt(text, ShownTagBytes)
                        + QLatin1Char(' ') + calculateNmeaChecksum(text));
                return {};
            }
            const QByteArray tag = part.toLatin1();
            number = TagBlockBytes::sentenceNumber(TagBlockBytes::bytesOf(tag));
            continue;
        }
        // Two TAG blocks in a row leave an empty part between their backslashes.
        if (!part.isEmpty())
            sentences.append({number, part});
    }
    return sentences;
}
