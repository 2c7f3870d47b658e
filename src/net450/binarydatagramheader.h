#pragma once

#include <QByteArray>
#include <QString>

// Wire conventions of binary-image datagrams: big-endian integers, Latin-1
// texts, SFIs in 6-byte fields padded with zero bytes.

// The value's n least significant bytes, most significant first.
QByteArray toBigEndian(qint64 value, int width);
// Up to four bytes read as an unsigned number; four bytes with the top bit set
// read as negative. An empty array reads as 0.
int fromBigEndian(const QByteArray &bytes);
// Two letters followed by four digits somewhere in the text.
bool isValidSfi(const QString &text);
// "XXXXXX" (any receiver) or a valid SFI.
bool isValidDestinationSfi(const QString &text);

// The 38-byte header in front of every datagram of a binary image. The first
// 28 bytes (token to block identifier) are the same for all datagrams of an
// image and are kept built; sequence number, maximum sequence number, device
// and channel follow per datagram.
class BinaryDatagramHeader
{
public:
    static constexpr int Size = 38;
    static constexpr int CommonSize = 28;
    static constexpr int Version = 2;
    static constexpr int MaxPayload = 1422;

    BinaryDatagramHeader() = default;
    BinaryDatagramHeader(int block_identifier, int maximum_sequence_number, const QString &source_sfi,
                         int channel, int device = 1,
                         const QString &destination_sfi = QStringLiteral("XXXXXX"),
                         const QString &token = QStringLiteral("RaUdP"), int type = 1);

    // Every field from its fixed offset; a datagram that ends early gives
    // zeros and short texts for what is missing.
    static BinaryDatagramHeader parse(const QByteArray &datagram);

    // Numbers of a received datagram.
    static int sequenceNumber(const QByteArray &datagram);
    static int channelByte(const QByteArray &datagram);
    // The source SFI field, up to its first zero byte.
    static QString sourceSfiOf(const QByteArray &datagram);

    QByteArray headerForDatagram(int sequence_number) const;
    bool isInvalid() const;

    int getBlockIdentifier() const { return m_blockIdentifier; }
    int getMaximumSequenceNumber() const { return m_maximumSequenceNumber; }
    QString getSourceSfi() const { return m_sourceSfi; }
    QString getDestinationSfi() const { return m_destinationSfi; }
    QString getToken() const { return m_token; }
    int getType() const { return m_type; }
    int getDevice() const { return m_device; }
    int getChannel() const { return m_channel; }
    QByteArray getCommonBytes() const { return m_commonBytes; }

    void setBlockIdentifier(int block_identifier);
    void setMaximumSequenceNumber(int maximum_sequence_number);
    void setSourceSfi(const QString &sfi);
    void setDestinationSfi(const QString &sfi);
    void setToken(const QString &token);
    void setType(int type);
    void setDevice(int device) { m_device = device; }
    void setChannel(int channel) { m_channel = channel; }

private:
    void buildCommonBytes();

    int m_blockIdentifier = 0;
    int m_maximumSequenceNumber = 0;
    QString m_sourceSfi;
    QString m_destinationSfi;
    QString m_token;
    int m_type = 0;
    int m_device = 0;
    int m_channel = 0;
    QByteArray m_commonBytes;
};
