#include "net450/receivedtext.h"

#include "app/ratelimitedlog.h"
#include "net450/tagblockbytes.h"

#include <QHostAddress>

namespace {

const int SfiLength = 6;
// Only as far as a datagram may reach: an oversize one is not searched through.
const int SearchedBytes = 1460;
const int BinarySfiOffset = 10;

} // namespace

namespace ReceivedText {

QString excerpt(const char *data, int size, int maxBytes)
{
    static const char digits[] = "0123456789ABCDEF";
    const int shown = qMin(size, maxBytes);
    QString text;
    text.reserve(shown + 8);
    for (int i = 0; i < shown; ++i) {
        const uchar c = uchar(data[i]);
        if (c == '\r') {
            text += QLatin1String("\\r");
        } else if (c == '\n') {
            text += QLatin1String("\\n");
        } else if (c < 0x20 || c > 0x7e) {
            text += QLatin1String("\\x");
            text += QLatin1Char(digits[c >> 4]);
            text += QLatin1Char(digits[c & 0x0f]);
        } else {
            text += QLatin1Char(char(c));
        }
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
    return excerpt(text.left(maxBytes + 1).toLatin1(), maxBytes);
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
