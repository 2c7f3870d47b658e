#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <QtGlobal>

#include <cstring>

// Byte forms of the TAG block checks of UdpParserClass, for the receive road,
// where every datagram passes them several times. They never log and answer
// only when a text is plainly sound; for anything else callers go to the
// string forms, which decide and log as they always have. The datagram's
// bytes are its Latin-1 text, so positions are the same in both forms.
namespace TagBlockBytes {

const int FieldMissing = -1;
const int FieldWithoutEnd = -2;
const int SfiLength = 6;

struct Bytes
{
    const char *data = nullptr;
    int size = 0;

    bool isNull() const { return data == nullptr; }
    int indexOf(char c, int from = 0) const
    {
        from = qMax(from, 0);
        if (from >= size)
            return -1;
        const void *found = memchr(data + from, c, size_t(size - from));
        return found ? int(static_cast<const char *>(found) - data) : -1;
    }
    // Each candidate found by memchr: far cheaper than QByteArray::indexOf's
    // general search for the two to eleven characters looked for here.
    int indexOf(const char *code, int from = 0) const
    {
        const int length = int(qstrlen(code));
        if (length == 0)
            return qBound(0, from, size);
        int at = qMax(from, 0);
        while (at + length <= size) {
            const void *first = memchr(data + at, code[0], size_t(size - length + 1 - at));
            if (!first)
                return -1;
            at = int(static_cast<const char *>(first) - data);
            if (memcmp(data + at + 1, code + 1, size_t(length - 1)) == 0)
                return at;
            ++at;
        }
        return -1;
    }
    bool contains(const char *code) const { return indexOf(code) >= 0; }
    Bytes mid(int from, int length = -1) const
    {
        from = qBound(0, from, size);
        const int rest = size - from;
        return {data + from, length < 0 || length > rest ? rest : length};
    }
};

inline Bytes bytesOf(const QByteArray &bytes)
{
    return {bytes.constData(), bytes.size()};
}

// A part between backslashes that begins with "$" or "!" is a sentence and
// never a TAG block, whatever its text holds: settings values may hold "n:",
// "d:" or "t:pvrlack".
inline bool isSentence(Bytes part)
{
    return part.size > 0 && (part.data[0] == '$' || part.data[0] == '!');
}

inline bool isSentence(QStringView part)
{
    return part.startsWith(QLatin1Char('$')) || part.startsWith(QLatin1Char('!'));
}

// The TAG blocks of a datagram in order: each part after its first backslash
// that is not a sentence.
class TagBlocks
{
public:
    explicit TagBlocks(Bytes all) : m_all(all), m_from(all.indexOf('\\')) {}

    // The next TAG block, or a null one after the last.
    Bytes next()
    {
        while (m_from >= 0) {
            const int end = m_all.indexOf('\\', m_from + 1);
            const Bytes part = m_all.mid(m_from + 1, end < 0 ? -1 : end - m_from - 1);
            m_from = end;
            if (!isSentence(part))
                return part;
        }
        return {};
    }

private:
    Bytes m_all;
    int m_from;
};

// Where code first stands inside a TAG block, in the datagram and in that
// block (-1 when in none), and the block.
struct TagField
{
    int at = -1;
    int inBlock = -1;
    Bytes block;
};

inline TagField findInTagBlocks(Bytes all, const char *code)
{
    TagBlocks blocks(all);
    for (Bytes block = blocks.next(); !block.isNull(); block = blocks.next()) {
        const int at = block.indexOf(code);
        if (at >= 0)
            return {int(block.data - all.data) + at, at, block};
    }
    return {};
}

inline bool tagBlocksContain(Bytes all, const char *code)
{
    return findInTagBlocks(all, code).at >= 0;
}

inline bool tagBlocksContain(const QByteArray &datagram, const char *code)
{
    return tagBlocksContain(bytesOf(datagram), code);
}

// The value of the first field with this code in the TAG blocks: up to the
// next "," or "*" of its block, or the block's end; null when there is none.
inline Bytes tagFieldValue(Bytes all, const char *code)
{
    const TagField field = findInTagBlocks(all, code);
    if (field.at < 0)
        return {};
    const int from = field.inBlock + int(qstrlen(code));
    int end = from;
    while (end < field.block.size && field.block.data[end] != ',' && field.block.data[end] != '*')
        ++end;
    return field.block.mid(from, end - from);
}

inline int quietFieldValue(Bytes tag, const char *code, Bytes *value)
{
    const int at = tag.indexOf(code);
    if (at < 0)
        return FieldMissing;
    const Bytes rest = tag.mid(at + int(qstrlen(code)));
    int end = rest.indexOf(',');
    if (end <= 0) {
        end = rest.indexOf('*');
        if (end <= 0)
            return FieldWithoutEnd;
    }
    *value = rest.mid(0, end);
    return 0;
}

// The x of a TAG block's g field ("x-y-z"): 1 for a block without one, as
// the message tag reads such a line; 0 when the field holds no number before
// its first "-", which no group has.
inline int sentenceNumber(Bytes tag)
{
    Bytes value;
    const int found = quietFieldValue(tag, "g:", &value);
    if (found == FieldMissing)
        return 1;
    if (found != 0)
        return 0;
    int number = 0;
    int digits = 0;
    for (; digits < value.size && digits < 9 && value.data[digits] >= '0' && value.data[digits] <= '9'; ++digits)
        number = number * 10 + (value.data[digits] - '0');
    return digits > 0 && digits < value.size && value.data[digits] == '-' ? number : 0;
}

inline bool quietSourceSound(Bytes tag)
{
    Bytes value;
    return quietFieldValue(tag, "s:", &value) == 0 && value.size == SfiLength;
}

// Plain digits only; signs, blanks and long texts go to the string form.
inline bool quietLineSound(Bytes tag)
{
    Bytes value;
    if (quietFieldValue(tag, "n:", &value) != 0 || value.size > 9)
        return false;
    int line = 0;
    for (int i = 0; i < value.size; ++i) {
        const char c = value.data[i];
        if (c < '0' || c > '9')
            return false;
        line = line * 10 + (c - '0');
    }
    return line >= 1 && line <= 999;
}

// 1 none, 0 all sound; -1 for anything the string form has to decide.
inline int quietDestinations(Bytes tag)
{
    if (!tag.contains("d:"))
        return 1;
    // The string form removes each field it has checked and searches again;
    // the same on a copy on the stack.
    QVarLengthArray<char, 256> rest(tag.size);
    memcpy(rest.data(), tag.data, size_t(tag.size));
    for (;;) {
        const Bytes view{rest.constData(), rest.size()};
        Bytes value;
        const int found = quietFieldValue(view, "d:", &value);
        if (found == FieldMissing)
            return 0;
        if (found != 0 || value.size != SfiLength)
            return -1;
        const int at = view.indexOf("d:");
        const int length = qMin(2 + SfiLength, rest.size() - at);
        memmove(rest.data() + at, rest.data() + at + length, size_t(rest.size() - at - length));
        rest.resize(rest.size() - length);
    }
}

// As verifyNmeaChecksum on the Latin-1 text of the bytes.
inline int quietChecksum(Bytes text)
{
    int star = -1;
    for (int i = text.size - 1; i >= 0; --i) {
        if (text.data[i] == '*') {
            star = i;
            break;
        }
    }
    if (star < 0)
        return 1;
    if (star != text.size - 3)
        return -2;
    uchar sum = 0;
    for (int i = 0; i < star; ++i)
        sum ^= uchar(text.data[i]);
    static const char digits[] = "0123456789ABCDEF";
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    return upper(text.data[star + 1]) == digits[sum >> 4] && upper(text.data[star + 2]) == digits[sum & 0x0f]
        ? 0
        : -1;
}

// The last c in data[0, end), or -1.
inline int lastIndexOf(const char *data, int end, char c)
{
#if defined(__GLIBC__)
    const void *found = end > 0 ? memrchr(data, c, size_t(end)) : nullptr;
    return found ? int(static_cast<const char *>(found) - data) : -1;
#else
    for (int i = end - 1; i >= 0; --i) {
        if (data[i] == c)
            return i;
    }
    return -1;
#endif
}

// The last TAG block of a datagram, as getLastTagBlock finds it; null when
// that gives a null text. Every reading of the receive road starts here.
inline Bytes lastTagBlock(const QByteArray &datagram)
{
    const int last = lastIndexOf(datagram.constData(), datagram.size(), '\\');
    if (last <= 0)
        return {};
    const int previous = lastIndexOf(datagram.constData(), last, '\\');
    if (previous < 0)
        return {};
    const Bytes block{datagram.constData() + previous + 1, last - previous - 1};
    if (isSentence(block) || !block.contains("s:") || !block.contains("n:"))
        return {};
    return block;
}

// The second and third of a message tag's "-" separated parts and how many
// parts it has, as QString::split gives them, without copying.
struct MessageTagParts
{
    int count = 0;
    QStringView count_part;
    QStringView group_part;
};

inline MessageTagParts messageTagParts(const QString &message_tag)
{
    MessageTagParts parts;
    int start = 0;
    for (int i = 0; i <= message_tag.size(); ++i) {
        if (i < message_tag.size() && message_tag.at(i) != QLatin1Char('-'))
            continue;
        const QStringView part(message_tag.constData() + start, i - start);
        if (parts.count == 1)
            parts.count_part = part;
        else if (parts.count == 2)
            parts.group_part = part;
        ++parts.count;
        start = i + 1;
    }
    return parts;
}

} // namespace TagBlockBytes
