/*
 * Builds, checks, reads and rewrites the TAG blocks of sentence datagrams, without keeping state
 * between calls. The checks on a TAG text share one field finder and return a negative code for
 * failure. Several readers first try a quiet byte test on the last TAG block and run the logging
 * check when that fails; the value itself then comes from the first matching field in the
 * datagram's TAG blocks. Code that changes a TAG block has to renew its checksum afterwards, and
 * addDestination must also put back the header it took off.
 */
#include "net450/udpparserclass.h"

#include "app/ratelimitedlog.h"
#include "net450/receivedtext.h"
#include "net450/tagblockbytes.h"

#include "nmea/nmeaframing.h"

#include <QHostAddress>

namespace {

// All negative, so that a caller can test for any failure with < 0 while 0 and 1 stay free for
// success. The header documents these numbers as results, so they must keep their values.
const int FieldMissing = -1;
const int FieldWithoutEnd = -2;
const int FieldWrongFormat = -3;
const int LineOutOfRange = -4;
const int SfiLength = 6;
const int MaxClusterLength = 15;

// A TAG block with its "*" and checksum fits; anything longer is cut.
const int ShownTagBytes = 96;

// message ends in ": "; what precedes it is the kind of failure.
void logFailure(const char *message, const QString &shown, const QString &source)
{
    // The kind without its ": " is passed separately from the full line. The varying tag text must
    // stay out of it, or each different tag would count as a kind of its own.
    const QLatin1String text(message);
    RateLimitedLog::instance()->report(text.chopped(2), source, text + shown);
}

// The sender named by the caller, or by the tag's own source field.
QString senderOf(const QString &tag, const QString &sender)
{
    if (!sender.isEmpty())
        return sender;
    // With "s:AB,n:1" the six characters taken are "AB,n:1", and the cuts at comma and star leave
    // "AB": a short identifier does not drag the next field into the sender's name.
    const int at = tag.indexOf(QLatin1String("s:"));
    const QString sfi = at < 0 ? QString() : tag.mid(at + 2, SfiLength).section(QLatin1Char(','), 0, 0)
                                                    .section(QLatin1Char('*'), 0, 0);
    return ReceivedText::source(ReceivedText::excerpt(sfi, SfiLength), QHostAddress());
}

void logTagFailure(const char *message, const QString &tag, const QString &sender)
{
    logFailure(message, ReceivedText::excerpt(tag, ShownTagBytes), senderOf(tag, sender));
}

// The value of the first field with this code: from after the code to the
// next ",", or to the next "*" when the "," is missing or comes first.
int fieldValue(QStringView tag, QLatin1String code, QStringView *value)
{
    // The code is searched as plain text, so the first match counts. The value becomes a view into
    // the tag, which the caller must keep alive and unchanged while using it; on failure value is
    // left as it was.
    const int at = int(tag.indexOf(code));
    if (at < 0)
        return FieldMissing;
    const QStringView rest = tag.mid(at + code.size());
    int end = int(rest.indexOf(QLatin1Char(',')));
    // In "s:AB0001,n:12*5C" no comma follows the n value, so it ends at the star and is "12". An
    // end at position 0 is refused for the star as well, so success means at least one character.
    if (end <= 0) {
        end = int(rest.indexOf(QLatin1Char('*')));
        if (end <= 0)
            return FieldWithoutEnd;
    }
    *value = rest.left(end);
    return 0;
}

// A cluster is optional, so its absence is returned without a log line. Fifteen characters pass,
// sixteen fail. formatMessage must end in ": " because logFailure cuts that off.
int checkCluster(const QString &tag, QLatin1String code, const char *formatMessage,
                 const QString &sender)
{
    QStringView value;
    const int found = fieldValue(tag, code, &value);
    if (found == FieldMissing)
        return FieldMissing;
    if (found == FieldWithoutEnd) {
        logTagFailure("Missing end of cluster: ", tag, sender);
        return FieldWithoutEnd;
    }
    if (value.size() > MaxClusterLength) {
        logTagFailure(formatMessage, tag, sender);
        return FieldWrongFormat;
    }
    return 0;
}

// The datagram as text: byte 5 left out when it is the header's NUL.
QString datagramText(const QByteArray &datagram)
{
    // The header, its NUL and "\g:1-1-1" become "UdPbC\g:1-1-1". The explicit sizes keep the bytes
    // behind the NUL, where a zero-terminated conversion would stop.
    if (datagram.size() > 5 && datagram.at(5) == '\0') {
        QString text = QString::fromLatin1(datagram.constData(), 5);
        text += QLatin1String(datagram.constData() + 6, datagram.size() - 6);
        return text;
    }
    return QString::fromLatin1(datagram.constData(), datagram.size());
}

// The value of the first field with this code in the datagram's TAG blocks.
QByteArray datagramFieldValue(const QByteArray &datagram, const char *code)
{
    const TagBlockBytes::Bytes value
        = TagBlockBytes::tagFieldValue(TagBlockBytes::bytesOf(datagram), code);
    return value.isNull() ? QByteArray() : QByteArray(value.data, value.size);
}

QString optionalTextTag(const QString &text_tag)
{
    if (text_tag.isEmpty() || text_tag == QLatin1String("noTag"))
        return QString();
    return text_tag;
}

// Shared by both public formatters. Sentence 1 of 2 in group 7 from AB0001 to CD0002 with line
// count 3 gives "\g:1-2-7,s:AB0001,d:CD0002,n:3".
QString tagBlock(const QString &source_sfi, const QStringList &destination_sfis,
                 int sentence_number, int sentence_count, const QString &text_tag, int group_id,
                 int line_count, bool withClusters, const QString &destination_cluster,
                 const QString &source_cluster)
{
    QString tag;
    tag.reserve(64);
    tag += QLatin1String("\\g:") + QString::number(sentence_number) + QLatin1Char('-')
        + QString::number(sentence_count) + QLatin1Char('-') + QString::number(group_id);
    tag += QLatin1String(",s:") + source_sfi;
    // The literal writes the code of the first destination and the joiner that of the later ones,
    // so two give ",d:AB0001,d:CD0002".
    if (!destination_sfis.isEmpty()) {
        tag += QLatin1String(",d:") + destination_sfis.join(QLatin1String(",d:"));
        if (withClusters) {
            tag += QLatin1String(",x:") + destination_cluster;
            tag += QLatin1String(",z:") + source_cluster;
        }
    }
    tag += QLatin1String(",n:") + QString::number(line_count);
    // The text tag comes last because getAcknowledgedMessageTag reads its value up to the star and
    // would take in a field that followed.
    const QString textTag = optionalTextTag(text_tag);
    if (!textTag.isEmpty())
        tag += QLatin1String(",t:") + textTag;
    return tag;
}

} // namespace

// The reference stays valid because it names a function-local static. Its five characters and the
// NUL from addHeader fill HeaderSize.
const QString &UdpParserClass::headerText()
{
    static const QString header = QStringLiteral("UdPbC");
    return header;
}

void UdpParserClass::addHeader(QByteArray &datagram, const QString &token)
{
    // Filled with zeros first, so byte 5 stays NUL whatever the token's length: token "AB" gives
    // A, B and four zero bytes.
    char header[HeaderSize] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 5 && i < token.size(); ++i) {
        const ushort code = token.at(i).unicode();
        // A plain cast of a character above 0xff would keep its low eight bits and write some
        // other character.
        header[i] = code > 0xff ? '\0' : char(code);
    }
    // The size is passed because the header holds zero bytes, at which a C string would end.
    datagram.prepend(header, HeaderSize);
}

QString UdpParserClass::formatTagBlock(const QString &source_sfi,
                                       const QStringList &destination_sfis, int sentence_number,
                                       int sentence_count, const QString &text_tag, int group_id,
                                       int line_count)
{
    return tagBlock(source_sfi, destination_sfis, sentence_number, sentence_count, text_tag,
                    group_id, line_count, false, QString(), QString());
}

// The cluster texts go in as given; their length is not tested here, while checkCluster accepts at
// most 15 characters.
QString UdpParserClass::formatTagBlockWithClusters(const QString &source_sfi,
                                                   const QStringList &destination_sfis,
                                                   int sentence_number, int sentence_count,
                                                   const QString &text_tag, int group_id,
                                                   int line_count,
                                                   const QString &destination_cluster,
                                                   const QString &source_cluster)
{
    return tagBlock(source_sfi, destination_sfis, sentence_number, sentence_count, text_tag,
                    group_id, line_count, true, destination_cluster, source_cluster);
}

// Tests presence, end and length in this order, as there is no length before an end is found.
// AB001 and AB00012 both give -3; which characters the six are is not looked at.
int UdpParserClass::checkSourceTag(const QString &tag, const QString &sender)
{
    QStringView value;
    const int found = fieldValue(tag, QLatin1String("s:"), &value);
    if (found == FieldMissing) {
        logTagFailure("Source tag not found: ", tag, sender);
        return FieldMissing;
    }
    if (found == FieldWithoutEnd) {
        logTagFailure("Missing end of tag: ", tag, sender);
        return FieldWithoutEnd;
    }
    if (value.size() != SfiLength) {
        logTagFailure("Wrong format of source tag: ", tag, sender);
        return FieldWrongFormat;
    }
    return 0;
}

int UdpParserClass::checkLineTag(const QString &tag, const QString &sender)
{
    QStringView value;
    const int found = fieldValue(tag, QLatin1String("n:"), &value);
    if (found == FieldMissing) {
        logTagFailure("Line tag not found: ", tag, sender);
        return FieldMissing;
    }
    if (found == FieldWithoutEnd) {
        logTagFailure("Missing end of tag: ", tag, sender);
        return FieldWithoutEnd;
    }
    bool ok = false;
    // ok turns false for text and also for a number too large for int, so 99999999999 is a wrong
    // format (-3), while 1000 converts and is out of range (-4).
    const int line = value.toString().toInt(&ok, 10);
    if (!ok) {
        logTagFailure("Line number inside tag is not an integer: ", tag, sender);
        return FieldWrongFormat;
    }
    if (line < 1 || line > 999) {
        logTagFailure("Line number inside tag is out of range (1 - 999): ", tag, sender);
        return LineOutOfRange;
    }
    return 0;
}

// Walks through the destinations on a copy that loses each field once it has passed, because
// fieldValue finds just the first one; the whole tag remains for the log line. The result 1 is no
// failure, so callers must test for < 0 and not for nonzero.
int UdpParserClass::checkDestinationTags(const QString &tag, const QString &sender)
{
    QString rest = tag;
    bool anyField = false;
    for (;;) {
        QStringView value;
        const int found = fieldValue(rest, QLatin1String("d:"), &value);
        if (found == FieldMissing)
            return anyField ? 0 : 1;
        anyField = true;
        if (found == FieldWithoutEnd) {
            logTagFailure("Missing end of tag: ", tag, sender);
            return FieldWithoutEnd;
        }
        if (value.size() != SfiLength) {
            logTagFailure("Wrong format of destination tag: ", tag, sender);
            return FieldWrongFormat;
        }
        // The length check makes code and value eight characters: ",d:AB0001,d:CD0002" becomes
        // ",,d:CD0002" and the next pass finds CD0002. The text shrinks in each pass, so the loop
        // ends. value points into rest and must not be used after this.
        rest.remove(rest.indexOf(QLatin1String("d:")), 2 + SfiLength);
    }
}

int UdpParserClass::checkDestinationCluster(const QString &tag, const QString &sender)
{
    return checkCluster(tag, QLatin1String("x:"), "Wrong format of destination cluster: ", sender);
}

int UdpParserClass::checkSourceCluster(const QString &tag, const QString &sender)
{
    return checkCluster(tag, QLatin1String("z:"), "Wrong format of source cluster: ", sender);
}

namespace {

QString senderOfDatagram(const QByteArray &datagram)
{
    return ReceivedText::source(ReceivedText::datagramSfi(datagram), QHostAddress());
}

// Without a last TAG block there is no tag to show: the datagram's start says
// what came instead.
bool missingLastTag(const QString &tag, const char *message, const QByteArray &datagram)
{
    // Tests for null because getLastTagBlock reports a missing block with a null string. True
    // means the failure is already logged and the caller just returns its code.
    if (!tag.isNull())
        return false;
    logFailure(message, ReceivedText::excerpt(datagram), senderOfDatagram(datagram));
    return true;
}

} // namespace

// The missing block is handled before checkSourceTag, which would log an empty tag and say nothing
// about what arrived.
int UdpParserClass::checkDatagramSourceTag(const QByteArray &datagram)
{
    const QString tag = getLastTagBlock(datagram);
    if (missingLastTag(tag, "Source tag not found: ", datagram))
        return FieldMissing;
    return checkSourceTag(tag, senderOfDatagram(datagram));
}

int UdpParserClass::checkDatagramLineTag(const QByteArray &datagram)
{
    const QString tag = getLastTagBlock(datagram);
    if (missingLastTag(tag, "Line tag not found: ", datagram))
        return FieldMissing;
    return checkLineTag(tag, senderOfDatagram(datagram));
}

// A missing TAG block needs no case of its own: the null text holds no "d:" and gives 1 with
// nothing logged, so no sender has to be worked out either.
int UdpParserClass::checkDatagramDestinationTags(const QByteArray &datagram)
{
    const QString tag = getLastTagBlock(datagram);
    return checkDestinationTags(tag, tag.isNull() ? QString() : senderOfDatagram(datagram));
}

int UdpParserClass::checkDatagramDestinationCluster(const QByteArray &datagram)
{
    const QString tag = getLastTagBlock(datagram);
    return checkDestinationCluster(tag, tag.isNull() ? QString() : senderOfDatagram(datagram));
}

int UdpParserClass::checkDatagramSourceCluster(const QByteArray &datagram)
{
    const QString tag = getLastTagBlock(datagram);
    return checkSourceCluster(tag, tag.isNull() ? QString() : senderOfDatagram(datagram));
}

// Cuts the last TAG block and names the sender once for three checks. The first failure ends it,
// and the result tells which field failed, not how: a source of five characters gives -1 here,
// although checkSourceTag gives -3.
int UdpParserClass::checkDatagramTags(const QByteArray &datagram)
{
    const QString tag = getLastTagBlock(datagram);
    if (missingLastTag(tag, "Source tag not found: ", datagram))
        return -1;
    const QString sender = senderOfDatagram(datagram);
    if (checkSourceTag(tag, sender) < 0)
        return -1;
    // Missing destinations pass, since their result 1 is not below zero.
    if (checkDestinationTags(tag, sender) < 0)
        return -2;
    if (checkLineTag(tag, sender) < 0)
        return -3;
    return 0;
}

QString UdpParserClass::getLastTagBlock(const QByteArray &datagram)
{
    // In "\g:1-1-1,s:AB0001,n:1*5C\$GPGGA" the last backslash closes the block and the one before
    // opens it. One more backslash inside the last sentence shifts both finds; the text between
    // them then starts with "$" and the result is null.
    const int last = datagram.lastIndexOf('\\');
    // At 0 there is no room for an opening backslash, and last - 1 would be -1, which lastIndexOf
    // takes as the end of the array.
    if (last <= 0)
        return QString();
    const int previous = datagram.lastIndexOf('\\', last - 1);
    if (previous < 0)
        return QString();
    const int from = previous + 1;
    const int length = last - from;
    const TagBlockBytes::Bytes block{datagram.constData() + from, length};
    if (TagBlockBytes::isSentence(block) || !block.contains("s:") || !block.contains("n:"))
        return QString();
    return QString::fromLatin1(block.data, length);
}

QString UdpParserClass::getSourceSfi(const QByteArray &datagram)
{
    // The quiet test works without a log line. When it fails, the full check decides and writes
    // the reason.
    if (!TagBlockBytes::quietSourceSound(TagBlockBytes::lastTagBlock(datagram))
        && checkDatagramSourceTag(datagram) < 0)
        return QString();
    // The check looked at the last TAG block; the value is the first "s:" field found in the TAG
    // blocks.
    const int at = TagBlockBytes::findInTagBlocks(TagBlockBytes::bytesOf(datagram), "s:").at;
    if (at < 0)
        return QString();
    return QString::fromLatin1(datagram.mid(at + 2, SfiLength));
}

QStringList UdpParserClass::getDestinations(const QByteArray &datagram)
{
    QStringList destinations;
    // A negative result leads to the full check, which logs. If that fails too, the list is empty,
    // just as for a datagram without destinations.
    const int quiet = TagBlockBytes::quietDestinations(TagBlockBytes::lastTagBlock(datagram));
    if (quiet < 0 && checkDatagramDestinationTags(datagram) < 0)
        return destinations;
    const TagBlockBytes::Bytes all = TagBlockBytes::bytesOf(datagram);
    // The first line ends behind its CR LF; without one the whole datagram counts as that line.
    const int lineEnd = all.indexOf("\r\n");
    const int end = lineEnd < 0 ? all.size : lineEnd + 2;
    TagBlockBytes::TagBlocks blocks(all);
    for (TagBlockBytes::Bytes block = blocks.next(); !block.isNull(); block = blocks.next()) {
        // The blocks are views into the datagram's bytes, so the pointer difference is the block's
        // offset, needed to compare with the line end and to cut from the datagram.
        const int offset = int(block.data - all.data);
        if (offset >= end)
            break;
        // "d:CD0002,d:EF0003" gives both in this order, and duplicates are kept.
        for (int at = block.indexOf("d:"); at >= 0 && offset + at < end;
             at = block.indexOf("d:", at + 2))
            destinations.append(QString::fromLatin1(datagram.mid(offset + at + 2, SfiLength)));
    }
    return destinations;
}

QString UdpParserClass::getDestinationCluster(const QByteArray &datagram)
{
    // Without the field the check fails silently.
    if (!TagBlockBytes::lastTagBlock(datagram).contains("x:"))
        return QString();
    if (checkDatagramDestinationCluster(datagram) < 0)
        return QString();
    return QString::fromLatin1(datagramFieldValue(datagram, "x:"));
}

QString UdpParserClass::getSourceCluster(const QByteArray &datagram)
{
    // A datagram without the field leaves here, before the check copies the TAG block into a
    // string.
    if (!TagBlockBytes::lastTagBlock(datagram).contains("z:"))
        return QString();
    if (checkDatagramSourceCluster(datagram) < 0)
        return QString();
    return QString::fromLatin1(datagramFieldValue(datagram, "z:"));
}

QString UdpParserClass::getLineCount(const QByteArray &datagram)
{
    if (!TagBlockBytes::quietLineSound(TagBlockBytes::lastTagBlock(datagram))
        && checkDatagramLineTag(datagram) < 0)
        return QString();
    // The text is returned as it stood, so 007 stays 007. getMessageTag builds its key from these
    // characters, and a reformatted number would change the key.
    return QString::fromLatin1(datagramFieldValue(datagram, "n:"));
}

QString UdpParserClass::getMessageTag(const QByteArray &datagram)
{
    // The quick way works on bytes when the line count is sound; the longer way after it makes
    // strings and logs what is wrong. Both must give the same tag for the same bytes, since
    // acknowledgements are matched by it.
    const TagBlockBytes::Bytes block = TagBlockBytes::lastTagBlock(datagram);
    if (TagBlockBytes::quietLineSound(block)) {
        // The g value of the last TAG block and the first n value of the TAG blocks.
        const TagBlockBytes::Bytes n
            = TagBlockBytes::tagFieldValue(TagBlockBytes::bytesOf(datagram), "n:");
        // Read as the text up to a zero byte, as the string form reads it.
        const QLatin1String lineCount(n.data, int(qstrnlen(n.data, uint(n.size))));
        // A last block with "g:2-2-7" and a first line count of 1 give "2-2-7-1"; without a group
        // field the tag is "1-1-1-1".
        const int g = block.indexOf("g:");
        if (g < 0) {
            QString tag = QStringLiteral("1-1-1-");
            tag += lineCount;
            return tag;
        }
        // The group value ends at a comma or, as the last field, at the star. With neither its end
        // is unknown, and null means that there is no tag.
        int end = block.indexOf(',', g + 2);
        if (end < 0)
            end = block.indexOf('*', g + 2);
        if (end < 0)
            return QString();
        QString tag;
        tag.reserve(end - g - 2 + 1 + lineCount.size());
        tag += QLatin1String(block.data + g + 2, end - g - 2);
        tag += QLatin1Char('-');
        tag += lineCount;
        return tag;
    }
    const QString lastTag = getLastTagBlock(datagram);
    if (lastTag.isNull())
        return QString();
    // Runs the logging check, so a bad line count is reported on this way.
    const QString lineCount = getLineCount(datagram);
    if (lineCount.isNull())
        return QString();
    const int g = lastTag.indexOf(QLatin1String("g:"));
    if (g < 0)
        return QStringLiteral("1-1-1-") + lineCount;
    int end = lastTag.indexOf(QLatin1Char(','), g + 2);
    if (end < 0)
        end = lastTag.indexOf(QLatin1Char('*'), g + 2);
    if (end < 0)
        return QString();
    return lastTag.mid(g + 2, end - g - 2) + QLatin1Char('-') + lineCount;
}

QString UdpParserClass::getAcknowledgedMessageTag(const QByteArray &datagram)
{
    static const char ackTag[] = "t:pvrlack";
    const TagBlockBytes::TagField field
        = TagBlockBytes::findInTagBlocks(TagBlockBytes::bytesOf(datagram), ackTag);
    if (field.at < 0)
        return QString();
    // sizeof counts the array's terminating zero, hence the - 1. From "t:pvrlack2-2-7-1*5C" this
    // skips nine characters and leaves "2-2-7-1", the form getMessageTag produces.
    const int from = field.inBlock + int(sizeof(ackTag)) - 1;
    const int star = field.block.indexOf('*', from);
    // A comma does not end the value; without a star the length -1 takes the rest of the block.
    const TagBlockBytes::Bytes tag = field.block.mid(from, star < 0 ? -1 : star - from);
    return QString::fromLatin1(QByteArray(tag.data, tag.size));
}

bool UdpParserClass::isAcknowledgement(const QByteArray &datagram)
{
    return TagBlockBytes::tagBlocksContain(datagram, "t:pvrlack");
}

bool UdpParserClass::isUnitToUnit(const QByteArray &datagram)
{
    // "t:pvrl" is also the beginning of "t:pvrlack", so an acknowledgement matches too; where the
    // difference matters, isAcknowledgement has to be asked as well.
    return TagBlockBytes::tagBlocksContain(datagram, "t:pvrl");
}

bool UdpParserClass::isAddressedTo(const QByteArray &datagram, const QString &sfi)
{
    const QStringList destinations = getDestinations(datagram);
    return destinations.isEmpty() || destinations.contains(sfi);
}

bool UdpParserClass::isSourceInList(const QByteArray &datagram, const QStringList &sfis)
{
    const QString source = getSourceSfi(datagram);
    // The null test is needed because Qt compares a null string equal to an empty one: a failed
    // source check would otherwise match an empty list entry.
    return !source.isNull() && sfis.contains(source);
}

int UdpParserClass::filterDatagram(const QByteArray &datagram, const QString &own_sfi,
                                   const QStringList &accepted_sources)
{
    // The address is judged first, so a datagram for another receiver gives -1 whatever its
    // source.
    if (!isAddressedTo(datagram, own_sfi))
        return -1;
    return isSourceInList(datagram, accepted_sources) ? 0 : -2;
}

bool UdpParserClass::verifyTagChecksums(const QByteArray &datagram)
{
    // A sound header makes every part a plain run of bytes.
    if (datagram.size() > 6 && datagram.at(5) == '\0' && datagram.indexOf('\\') == 6) {
        const TagBlockBytes::Bytes all{datagram.constData(), datagram.size()};
        int from = 6;
        // A backslash ends one part and begins the next, so the loop meets TAG blocks and
        // sentences in turn. The last part runs to the end of the bytes, and end = -1 then stops
        // the loop.
        while (from >= 0) {
            const int end = all.indexOf('\\', from + 1);
            const TagBlockBytes::Bytes part = all.mid(from + 1, end < 0 ? -1 : end - from - 1);
            if (!TagBlockBytes::isSentence(part) && part.contains("n:")) {
                const int result = TagBlockBytes::quietChecksum(part);
                if (result != 0 && result != 1)
                    return false;
            }
            from = end;
        }
        return true;
    }
    // Any other beginning goes through the text form under the same rules. A datagram without a
    // backslash passes, as there is no block to judge.
    const QString text = datagramText(datagram);
    int from = text.indexOf(QLatin1Char('\\'));
    while (from >= 0) {
        const int end = text.indexOf(QLatin1Char('\\'), from + 1);
        const QString part = text.mid(from + 1, end < 0 ? -1 : end - from - 1);
        if (!TagBlockBytes::isSentence(part) && part.contains(QLatin1String("n:"))) {
            const int result = verifyNmeaChecksum(part);
            if (result != 0 && result != 1)
                return false;
        }
        from = end;
    }
    return true;
}

void UdpParserClass::removeDestination(QByteArray &datagram, const QString &sfi)
{
    const QByteArray field = QByteArrayLiteral("d:") + sfi.toLatin1();
    int from = 0;
    for (;;) {
        const int at = datagram.indexOf(field, from);
        if (at < 0)
            return;
        const int after = at + field.size();
        // Only a field of a TAG block: a sentence's text keeps what it holds.
        const int partStart = at > 0 ? datagram.lastIndexOf('\\', at - 1) + 1 : 0;
        // A partStart of 0 means that no backslash precedes the match, so it lies before the first
        // TAG block and is skipped like one in a sentence.
        if (partStart == 0 || TagBlockBytes::isSentence(TagBlockBytes::bytesOf(datagram).mid(partStart))) {
            from = after;
            continue;
        }
        // Only a whole SFI: another destination that merely starts with it stays.
        if (after < datagram.size()) {
            const char next = datagram.at(after);
            if (next != ',' && next != '*' && next != '\\') {
                from = after;
                continue;
            }
        }
        // Taking out the field leaves its separator, as in "s:AB0001,,n:1" or "n:1,*5C". One comma
        // goes too, giving "s:AB0001,n:1" or "n:1*5C".
        datagram.remove(at, field.size());
        int position = at;
        if (at > 0 && datagram.at(at - 1) == ','
            && (at == datagram.size() || datagram.at(at) == '*' || datagram.at(at) == ',')) {
            datagram.remove(at - 1, 1);
            position = at - 1;
        }
        // The checksum covers the bytes between the opening backslash and the star, so it is
        // computed after the comma has gone.
        const int start = datagram.lastIndexOf('\\', position - 1) + 1;
        const int star = datagram.indexOf('*', position);
        const int nextLine = datagram.indexOf('\\', position);
        // A star behind the next backslash belongs to another part, and both digits must be there
        // to be overwritten. A block without a checksum gets none.
        if (star >= 0 && (nextLine < 0 || star < nextLine) && star + 2 < datagram.size()) {
            const QByteArray sum =
                checksumOfBytes(datagram.constData() + start, star - start).toLatin1();
            datagram[star + 1] = sum.at(0);
            datagram[star + 2] = sum.at(1);
        }
        // Searching again from the start of this block also finds a repeated field. A removal
        // shortens the datagram, so this cannot go on for ever.
        from = start;
    }
}

QByteArray UdpParserClass::addDestination(const QByteArray &datagram, const QString &sfi)
{
    if (!getDestinations(datagram).isEmpty())
        return datagram;
    // Splitting "UdPbC\tag\sentence\tag\sentence" gives the header text first; with that removed,
    // even positions hold TAG blocks and odd ones sentences. This needs one TAG block and one
    // sentence per line and no backslash within a sentence.
    QStringList parts = datagramText(datagram).split(QLatin1Char('\\'));
    parts.removeFirst();
    for (int i = 0; i < parts.size(); i += 2) {
        QString &tag = parts[i];
        const int n = tag.indexOf(QLatin1String("n:"));
        if (n < 0)
            return QByteArray();
        // For CD0002, "s:AB0001,n:1*5C" becomes "s:AB0001,d:CD0002,n:1" and then gets a new
        // checksum.
        tag.insert(n, QLatin1String("d:") + sfi + QLatin1Char(','));
        const int star = tag.lastIndexOf(QLatin1Char('*'));
        // The old checksum no longer fits the text and is cut off first; a block that had none
        // gets one as well.
        if (star >= 0)
            tag.truncate(star);
        tag += QLatin1Char('*') + calculateNmeaChecksum(tag);
    }
    // The split consumed the leading backslash, and the header with its NUL was left out of the
    // parts; both go back in front.
    QByteArray result = (QLatin1Char('\\') + parts.join(QLatin1Char('\\'))).toLatin1();
    addHeader(result, headerText());
    return result;
}
