/*
 * Classifies sentences by length, start character, line end, control characters, checksum and
 * address, in that order, and returns the first error met. checkNmeaSentence cuts the text as it
 * goes, classifyNmeaSentence works on views; a change to one has to be made in the other to keep
 * their results equal. The checksum functions share hexByte, and those that take text also share
 * xorOfLatin1.
 */
#include "nmea/nmeaframing.h"

namespace {

const int MaxSentenceLength = 82;

QString hexByte(uchar value)
{
    static const char digits[] = "0123456789ABCDEF";
    // High half first: 0x4F gives "4F", and 0x05 keeps its leading zero as "05".
    const QChar text[2] = {QLatin1Char(digits[value >> 4]), QLatin1Char(digits[value & 0x0f])};
    return QString(text, 2);
}

// XOR of the Latin-1 codes of text[from, to); a character outside Latin-1
// counts as "?", as QString::toLatin1 writes it.
uchar xorOfLatin1(QStringView text, int from, int to)
{
    const char16_t *utf16 = text.utf16();
    uchar sum = 0;
    for (int i = from; i < to; ++i) {
        const ushort code = utf16[i];
        sum ^= code > 0xff ? uchar('?') : uchar(code);
    }
    return sum;
}

} // namespace

NmeaErrorType checkNmeaSentence(QString &sentence)
{
    // The length counts the start character and the closing CR LF. A text with "GGA," anywhere in
    // it is let through at any length.
    if (sentence.size() > MaxSentenceLength && !sentence.contains(QLatin1String("GGA,")))
        return SentenceTooLongError;
    if (sentence.isEmpty())
        return FramingError;
    const QChar start = sentence.at(0);
    if (start != QLatin1Char('$') && start != QLatin1Char('!'))
        return FramingError;
    sentence.remove(0, 1);
    // On this error the text has already lost its start character. The control check runs before
    // the cut because it sets aside the closing CR LF itself.
    if (!sentence.endsWith(QLatin1String("\r\n")) || holdsControlCharacters(sentence))
        return FramingError;
    sentence.chop(2);

    const int star = sentence.indexOf(QLatin1Char('*'));
    // The first "*" must stand third from the end, as in "A*41" with size 4 and star 1. A second
    // "*" in the body therefore fails.
    if (star < 0 || star != sentence.size() - 3)
        return ChecksumError;
    const QString computed = hexByte(xorOfLatin1(sentence, 0, star));
    // Compared with upper-case digits exactly, so "4f" fails here though verifyNmeaChecksum takes
    // it.
    if (QStringView(sentence).mid(star + 1, 2) != QStringView(computed))
        return ChecksumError;

    const int comma = sentence.indexOf(QLatin1Char(','));
    // Without a comma the whole rest counts, "*hh" included: "GPGGA*hh" has length 8 and fails.
    const int addressLength = comma < 0 ? sentence.size() : comma;
    if (sentence.startsWith(QLatin1Char('P'))) {
        if (addressLength < 5)
            return AddressError;
    } else if (addressLength != 5) {
        return AddressError;
    }
    return SentenceOk;
}

NmeaErrorType classifyNmeaSentence(QStringView sentence)
{
    if (sentence.size() > MaxSentenceLength && !sentence.contains(QLatin1String("GGA,")))
        return SentenceTooLongError;
    if (sentence.isEmpty())
        return FramingError;
    const QChar start = sentence.front();
    if (start != QLatin1Char('$') && start != QLatin1Char('!'))
        return FramingError;
    const int size = int(sentence.size());
    // The size test comes first because it keeps the indexes and the length size - 3 from going
    // negative. "$\r\n" leaves an empty body, which then fails as a checksum error.
    if (size < 3 || sentence[size - 2] != QLatin1Char('\r') || sentence[size - 1] != QLatin1Char('\n'))
        return FramingError;
    if (holdsControlCharacters(sentence))
        return FramingError;
    const QStringView body = sentence.mid(1, size - 3);

    const int star = int(body.indexOf(QLatin1Char('*')));
    if (star < 0 || star != body.size() - 3)
        return ChecksumError;
    const uchar sum = xorOfLatin1(body, 0, star);
    static const char digits[] = "0123456789ABCDEF";
    if (body[star + 1] != QLatin1Char(digits[sum >> 4]) || body[star + 2] != QLatin1Char(digits[sum & 0x0f]))
        return ChecksumError;

    const int comma = int(body.indexOf(QLatin1Char(',')));
    const int addressLength = comma < 0 ? int(body.size()) : comma;
    if (body.startsWith(QLatin1Char('P'))) {
        if (addressLength < 5)
            return AddressError;
    } else if (addressLength != 5) {
        return AddressError;
    }
    return SentenceOk;
}

bool holdsControlCharacters(QStringView sentence)
{
    // Only one closing CR LF is set aside; a CR or LF elsewhere counts as a control character.
    QStringView text = sentence;
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

QString checksumOfBytes(const char *data, int length)
{
    uchar sum = 0;
    for (int i = 0; i < length; ++i)
        sum ^= uchar(data[i]);
    return hexByte(sum);
}

QString calculateNmeaChecksum(const QString &text)
{
    return calculateNmeaChecksum(QStringView(text));
}

QString calculateNmeaChecksum(QStringView text)
{
    return hexByte(xorOfLatin1(text, 0, int(text.size())));
}

int verifyNmeaChecksum(const QString &text)
{
    // Expects no CR LF at the end. "A*41" gives 0, as "A" is 0x41, and "A*4" gives -2. The last
    // "*" is taken, so the body may hold others.
    const int star = text.lastIndexOf(QLatin1Char('*'));
    if (star < 0)
        return 1;
    if (star != text.size() - 3)
        return -2;
    const QString computed = hexByte(xorOfLatin1(text, 0, star));
    return QStringView(text).mid(star + 1, 2).compare(QStringView(computed), Qt::CaseInsensitive) == 0 ? 0 : -1;
}
