/*
 * Makes received bytes fit for a single log line and finds the sender's name in them. The excerpt
 * functions escape whatever is not printable ASCII, while printableLine uses the same escapes only
 * for characters that break a line. The two SFI readers pass their field through excerpt, so a
 * name is escaped and limited as well, and source chooses between that name and the address.
 */
#include "net450/receivedtext.h"

#include "app/ratelimitedlog.h"
#include "net450/tagblockbytes.h"

#include <QHostAddress>

namespace {

const int SfiLength = 6;
// Only as far as a datagram may reach: an oversize one is not searched through.
const int SearchedBytes = 1460;
const int BinarySfiOffset = 10;
const char HexDigits[] = "0123456789ABCDEF";

void appendEscaped(QString &text, ushort code)
{
    if (code == '\r') {
        text += QLatin1String("\\r");
    } else if (code == '\n') {
        text += QLatin1String("\\n");
    } else if (code <= 0xff) {
        text += QLatin1String("\\x");
        text += QLatin1Char(HexDigits[code >> 4]);
        text += QLatin1Char(HexDigits[code & 0x0f]);
    } else {
        text += QLatin1String("\\u");
        for (int shift = 12; shift >= 0; shift -= 4)
            text += QLatin1Char(HexDigits[(code >> shift) & 0x0f]);
    }
}

bool isPrintableAscii(ushort code)
{
    return code >= 0x20 && code <= 0x7e;
}

// What a terminal or a log reader takes as the end of a line or as a command.
bool breaksALine(ushort code)
{
    return code < 0x20 || (code >= 0x7f && code <= 0x9f) || code == 0x2028 || code == 0x2029;
}

} // namespace

namespace ReceivedText {

QString excerpt(const char *data, int size, int maxBytes)
{
    // The limit counts input bytes, not output: an escaped byte takes up to four characters. A
    // negative size shows nothing.
    const int shown = qBound(0, size, maxBytes);
    QString text;
    text.reserve(shown + 8);
    for (int i = 0; i < shown; ++i) {
        const uchar c = uchar(data[i]);
        if (isPrintableAscii(c))
            text += QLatin1Char(char(c));
        else
            appendEscaped(text, c);
    }
    if (size > shown)
        text += QLatin1String("...");
    return text;
}

QString excerpt(const QByteArray &bytes, int maxBytes)
{
    return excerpt(bytes.constData(), bytes.size(), maxBytes);
}

QString excerpt(const QString &text, int maxBytes)
{
    const int shown = qBound(0, text.size(), maxBytes);
    QString result;
    result.reserve(shown + 8);
    for (int i = 0; i < shown; ++i) {
        const ushort code = text.at(i).unicode();
        if (isPrintableAscii(code))
            result += QChar(code);
        else
            appendEscaped(result, code);
    }
    if (text.size() > shown)
        result += QLatin1String("...");
    return result;
}

QString printableLine(const QString &line, int maxCharacters)
{
    const int shown = qBound(0, line.size(), maxCharacters);
    // The scan stops at shown, so for a line that is too long first never reaches line.size(), and
    // the line goes on to be cut and given its dots.
    int first = 0;
    while (first < shown && !breaksALine(line.at(first).unicode()))
        ++first;
    // Nearly every line is clean and short: it goes out as it is.
    if (first == line.size())
        return line;
    QString result = line.left(first);
    for (int i = first; i < shown; ++i) {
        const ushort code = line.at(i).unicode();
        if (breaksALine(code))
            appendEscaped(result, code);
        else
            result += QChar(code);
    }
    if (line.size() > shown)
        result += QLatin1String("...");
    return result;
}

QString datagramSfi(const QByteArray &datagram)
{
    const TagBlockBytes::Bytes start
        = TagBlockBytes::bytesOf(datagram).mid(0, SearchedBytes);
    const TagBlockBytes::Bytes value = TagBlockBytes::tagFieldValue(start, "s:");
    if (value.isNull() || value.size == 0)
        return QString();
    return excerpt(value.data, qMin(value.size, SfiLength), SfiLength);
}

QString binaryDatagramSfi(const QByteArray &datagram)
{
    if (datagram.size() <= BinarySfiOffset)
        return QString();
    const char *field = datagram.constData() + BinarySfiOffset;
    // The field ends at a zero byte, after 6 bytes or with the datagram, whichever comes first: a
    // datagram of 13 bytes leaves 3 to look at.
    const int size = int(qstrnlen(field, uint(qMin(SfiLength, datagram.size() - BinarySfiOffset))));
    return size == 0 ? QString() : excerpt(field, size, SfiLength);
}

QString source(const QString &sfi, const QHostAddress &sender)
{
    if (!sfi.isEmpty())
        return sfi;
    return sender.isNull() ? QLatin1String(RateLimitedLog::UnknownSource) : sender.toString();
}

} // namespace ReceivedText
