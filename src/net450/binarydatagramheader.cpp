/*
 * Turns the header fields of a binary-image datagram into bytes and back. For sending, the
 * constructor and the text, type and block setters rebuild the common bytes, and headerForDatagram
 * appends the numbers that follow them. For receiving, parse cuts each field from its offset and
 * keeps the common bytes as they came, so that isInvalid can check them. The offsets in parse and
 * the order of appending in buildCommonBytes and headerForDatagram describe one layout and must
 * change together.
 */
#include "net450/binarydatagramheader.h"

#include <QRegularExpression>

namespace {

const int SfiWidth = 6;

// Pads but does not cut: a text longer than six characters would shift every field behind it.
QByteArray sfiField(const QString &sfi)
{
    QByteArray field = sfi.toLatin1();
    if (field.size() < SfiWidth)
        field.append(QByteArray(SfiWidth - field.size(), '\0'));
    return field;
}

// Latin-1 text of the bytes up to the first zero byte.
QString textUpToZero(const QByteArray &bytes)
{
    const int zero = bytes.indexOf('\0');
    const QByteArray text = zero < 0 ? bytes : bytes.left(zero);
    return QString::fromLatin1(text);
}

} // namespace

QByteArray toBigEndian(qint64 value, int width)
{
    // Filled from the last byte backwards, so higher bytes that do not fit are dropped: 38 in two
    // bytes gives 00 26 hex, 300 in one byte gives 2c hex.
    QByteArray bytes(width, '\0');
    for (int i = width - 1; i >= 0; --i) {
        bytes[i] = char(value & 0xff);
        value >>= 8;
    }
    return bytes;
}

int fromBigEndian(const QByteArray &bytes)
{
    // Unsigned, so that shifting into the top bit is well defined; the quint8 cast keeps a byte
    // such as ff hex from being sign-extended over the bytes already read.
    quint32 value = 0;
    const int width = qMin(bytes.size(), 4);
    for (int i = 0; i < width; ++i)
        value = (value << 8) | quint8(bytes.at(i));
    return int(value);
}

bool isValidSfi(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("[a-zA-Z]{2,2}[0-9]{4,4}"));
    return pattern.match(text).hasMatch();
}

bool isValidDestinationSfi(const QString &text)
{
    return text == QLatin1String("XXXXXX") || isValidSfi(text);
}

BinaryDatagramHeader::BinaryDatagramHeader(int block_identifier, int maximum_sequence_number,
                                           const QString &source_sfi, int channel, int device,
                                           const QString &destination_sfi, const QString &token,
                                           int type)
    : m_blockIdentifier(block_identifier),
      m_maximumSequenceNumber(maximum_sequence_number),
      m_sourceSfi(source_sfi),
      m_destinationSfi(destination_sfi),
      m_token(token),
      m_type(type),
      m_device(device),
      m_channel(channel)
{
    buildCommonBytes();
}

BinaryDatagramHeader BinaryDatagramHeader::parse(const QByteArray &datagram)
{
    // Bytes 28 to 31, the sequence number, differ per datagram and are not kept here;
    // sequenceNumber reads them.
    BinaryDatagramHeader header;
    header.m_token = textUpToZero(datagram.left(5));
    header.m_sourceSfi = sourceSfiOf(datagram);
    header.m_destinationSfi = textUpToZero(datagram.mid(16, SfiWidth));
    header.m_type = fromBigEndian(datagram.mid(22, 2));
    header.m_blockIdentifier = fromBigEndian(datagram.mid(24, 4));
    header.m_maximumSequenceNumber = fromBigEndian(datagram.mid(32, 4));
    header.m_device = fromBigEndian(datagram.mid(36, 1));
    header.m_channel = fromBigEndian(datagram.mid(37, 1));
    // Kept as received, not rebuilt: a rebuild would write our own Version over the sender's, and
    // isInvalid could no longer tell them apart.
    header.m_commonBytes = datagram.left(CommonSize);
    return header;
}

int BinaryDatagramHeader::sequenceNumber(const QByteArray &datagram)
{
    return fromBigEndian(datagram.mid(28, 4));
}

int BinaryDatagramHeader::channelByte(const QByteArray &datagram)
{
    return fromBigEndian(datagram.mid(37, 1));
}

QString BinaryDatagramHeader::sourceSfiOf(const QByteArray &datagram)
{
    return textUpToZero(datagram.mid(10, SfiWidth));
}

QByteArray BinaryDatagramHeader::headerForDatagram(int sequence_number) const
{
    QByteArray header;
    header.reserve(Size);
    // 28 common bytes and 4 + 4 + 1 + 1 make the 38 of Size.
    header += m_commonBytes;
    header += toBigEndian(sequence_number, 4);
    header += toBigEndian(m_maximumSequenceNumber, 4);
    header += toBigEndian(m_device, 1);
    header += toBigEndian(m_channel, 1);
    return header;
}

bool BinaryDatagramHeader::isInvalid() const
{
    if (m_token != QLatin1String("RrUdP") && m_token != QLatin1String("RaUdP"))
        return true;
    // The version has no member of its own, so it is read from bytes 6 and 7 of the common bytes.
    if (fromBigEndian(m_commonBytes.mid(6, 2)) != Version)
        return true;
    if (!isValidSfi(m_sourceSfi))
        return true;
    return !isValidDestinationSfi(m_destinationSfi);
}

void BinaryDatagramHeader::setBlockIdentifier(int block_identifier)
{
    m_blockIdentifier = block_identifier;
    buildCommonBytes();
}

void BinaryDatagramHeader::setMaximumSequenceNumber(int maximum_sequence_number)
{
    m_maximumSequenceNumber = maximum_sequence_number;
    buildCommonBytes();
}

void BinaryDatagramHeader::setSourceSfi(const QString &sfi)
{
    m_sourceSfi = sfi;
    buildCommonBytes();
}

void BinaryDatagramHeader::setDestinationSfi(const QString &sfi)
{
    m_destinationSfi = sfi;
    buildCommonBytes();
}

void BinaryDatagramHeader::setToken(const QString &token)
{
    m_token = token;
    buildCommonBytes();
}

void BinaryDatagramHeader::setType(int type)
{
    m_type = type;
    buildCommonBytes();
}

void BinaryDatagramHeader::buildCommonBytes()
{
    m_commonBytes.clear();
    m_commonBytes.reserve(CommonSize);
    // Five characters and the zero byte put the version at offset 6; a token of another length
    // would move all that follows.
    m_commonBytes += m_token.toLatin1();
    m_commonBytes += '\0';
    m_commonBytes += toBigEndian(Version, 2);
    m_commonBytes += toBigEndian(Size, 2);
    m_commonBytes += sfiField(m_sourceSfi);
    m_commonBytes += sfiField(m_destinationSfi);
    m_commonBytes += toBigEndian(m_type, 2);
    m_commonBytes += toBigEndian(m_blockIdentifier, 4);
}
