/*
 * Pins down the byte layout of the binary image protocol, with no network and no controller
 * involved. Headers and descriptors are built, compared with literal bytes and parsed again, so
 * that an error shared by builder and parser still shows. Further tests damage one field or
 * shorten the bytes to fix what the parser accepts and what it reads from missing data. The tests
 * share no state and may run in any order.
 */
#include "net450/binarydatagramheader.h"
#include "net450/binaryimagedescriptor.h"

#include <QtTest>

class tst_binarydatagramheader : public QObject
{
    Q_OBJECT

private slots:
    void headerBytes();
    void shortSfiPaddedAndRejected();
    void validity_data();
    void validity();
    void shortDatagramParses();
    void bigEndianFields_data();
    void bigEndianFields();
    void descriptorRoundTrip();
    void emptyInformationText();
    void informationReadUpToZero();
};

// Gives the fields different values, so that two swapped fields are noticed: block 0x01020304,
// sequence number 3, maximum 5, device 1, channel 2.
void tst_binarydatagramheader::headerBytes()
{
    const BinaryDatagramHeader header(0x01020304, 5, QStringLiteral("AB1234"), 2, 1);
    // In order: token with its zero, version 2, header length 0x26 = 38, source and destination
    // SFI, type, block identifier, sequence number, maximum, device, channel. The literal is split
    // before AB1234 because A and B are hex digits and would be read as part of the escape \x26.
    static const char wire[] = "RaUdP\0"
                               "\x00\x02\x00\x26"
                               "AB1234XXXXXX"
                               "\x00\x01\x01\x02\x03\x04"
                               "\x00\x00\x00\x03\x00\x00\x00\x05\x01\x02";
    // The length is given because the data hold zeros, at which a plain C string would end; the 1
    // taken off is the literal's own closing zero.
    const QByteArray expected(wire, sizeof(wire) - 1);
    QCOMPARE(expected.size(), 38);
    QCOMPARE(header.headerForDatagram(3), expected);
    // The 28 common bytes end just before the sequence number, the first field that differs
    // between the datagrams of one image.
    QCOMPARE(header.getCommonBytes(), expected.left(28));

    const BinaryDatagramHeader parsed = BinaryDatagramHeader::parse(expected);
    QCOMPARE(parsed.getToken(), QStringLiteral("RaUdP"));
    QCOMPARE(parsed.getSourceSfi(), QStringLiteral("AB1234"));
    QCOMPARE(parsed.getDestinationSfi(), QStringLiteral("XXXXXX"));
    QCOMPARE(parsed.getBlockIdentifier(), 0x01020304);
    QCOMPARE(parsed.getMaximumSequenceNumber(), 5);
    QCOMPARE(parsed.getType(), 1);
    QCOMPARE(parsed.getDevice(), 1);
    QCOMPARE(parsed.getChannel(), 2);
    QCOMPARE(BinaryDatagramHeader::sequenceNumber(expected), 3);
    QVERIFY(!parsed.isInvalid());
}

void tst_binarydatagramheader::shortSfiPaddedAndRejected()
{
    // Five characters where the field has six: the gap is filled with a zero, which parsing drops
    // again. The SFI survives the round trip, but the header still counts as invalid.
    const BinaryDatagramHeader header(7, 1, QStringLiteral("ERROR"), 1);
    const QByteArray bytes = header.headerForDatagram(1);
    QCOMPARE(bytes.mid(10, 6), QByteArray("ERROR\0", 6));
    const BinaryDatagramHeader parsed = BinaryDatagramHeader::parse(bytes);
    QCOMPARE(parsed.getSourceSfi(), QStringLiteral("ERROR"));
    QVERIFY(parsed.isInvalid());
}

void tst_binarydatagramheader::validity_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("invalid");

    // The other rows differ from this one in a single field, so that field alone decides their
    // result.
    const QByteArray sound = BinaryDatagramHeader(9, 1, QStringLiteral("VL0001"), 1).headerForDatagram(1);
    QTest::newRow("sound") << sound << false;
    QTest::newRow("acknowledged token")
        << BinaryDatagramHeader(9, 1, QStringLiteral("VL0001"), 1, 1, QStringLiteral("XXXXXX"),
                                QStringLiteral("RrUdP"))
               .headerForDatagram(1)
        << false;
    QTest::newRow("destination SFI")
        << BinaryDatagramHeader(9, 1, QStringLiteral("VL0001"), 1, 1, QStringLiteral("SD1235"))
               .headerForDatagram(1)
        << false;
    QByteArray lowerToken = sound;
    lowerToken.replace(0, 5, "raudp");
    QTest::newRow("lower-case token") << lowerToken << true;
    // Byte 7 is the low byte of the two-byte version at offset 6.
    QByteArray version3 = sound;
    version3[7] = 3;
    QTest::newRow("version 3") << version3 << true;
    QByteArray lowerX = sound;
    lowerX.replace(16, 6, "xxxxxx");
    QTest::newRow("lower-case any receiver") << lowerX << true;
    // Byte 9 is the low byte of the header length. A wrong length is accepted, so isInvalid gives
    // no assurance about this field.
    QByteArray headerLength40 = sound;
    headerLength40[9] = 40;
    QTest::newRow("header length 40") << headerLength40 << false;
    QByteArray digitsFirst = sound;
    digitsFirst.replace(10, 6, "1234VL");
    QTest::newRow("source digits first") << digitsFirst << true;
}

void tst_binarydatagramheader::validity()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, invalid);
    QCOMPARE(BinaryDatagramHeader::parse(datagram).isInvalid(), invalid);
}

// Fields beyond the end read as 0 or as empty text instead of being read out of bounds. A zero may
// thus mean a missing field, so validity has to be asked for before the values are used.
void tst_binarydatagramheader::shortDatagramParses()
{
    const BinaryDatagramHeader parsed = BinaryDatagramHeader::parse(QByteArray("RaU"));
    QCOMPARE(parsed.getToken(), QStringLiteral("RaU"));
    QCOMPARE(parsed.getBlockIdentifier(), 0);
    QCOMPARE(parsed.getSourceSfi(), QString());
    QVERIFY(parsed.isInvalid());
}

void tst_binarydatagramheader::bigEndianFields_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("value");
    QTest::newRow("one byte") << QByteArray("\x7f", 1) << 127;
    QTest::newRow("two bytes") << QByteArray("\x01\x02", 2) << 0x0102;
    // The result is a signed int, so ff ff ff fe gives -2. Lengths read from the wire can
    // therefore be negative.
    QTest::newRow("top bit of four") << QByteArray("\xff\xff\xff\xfe", 4) << -2;
    QTest::newRow("empty") << QByteArray() << 0;
}

void tst_binarydatagramheader::bigEndianFields()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, value);
    QCOMPARE(fromBigEndian(bytes), value);
    // The empty row has no way back, as there is no width to write the 0 in.
    if (!bytes.isEmpty())
        QCOMPARE(toBigEndian(value, bytes.size()), bytes);
}

// The descriptor is 15 fixed bytes, the data type and the information, both texts counted with
// their closing zero: 24 + 1 = 25, 14 + 1 = 15, and 55 in all.
void tst_binarydatagramheader::descriptorRoundTrip()
{
    BinaryImageDescriptor built;
    built.build(3000, QStringLiteral("Ch1,Depth=12.5"), QStringLiteral("application/octet-stream"), 0);
    QCOMPARE(built.getTypeLength(), 25);
    QCOMPARE(built.getInformationLength(), 15);
    QCOMPARE(built.getDescriptorLength(), 15 + 25 + 15);
    const QByteArray bytes = built.getDescriptorBytes();
    QCOMPARE(bytes.size(), built.getDescriptorLength());
    // Three four-byte numbers: the descriptor length 0x37 = 55, the file length 0xbb8 = 3000 and
    // the acknowledgement port 0xea75 = 60021.
    QCOMPARE(bytes.left(12), QByteArray("\x00\x00\x00\x37\x00\x00\x0b\xb8\x00\x00\xea\x75", 12));

    BinaryImageDescriptor parsed;
    parsed.parse(bytes);
    QCOMPARE(parsed.getDescriptorLength(), 55);
    QCOMPARE(parsed.getFileLength(), 3000);
    QCOMPARE(parsed.getAcknowledgementPort(), 60021);
    QCOMPARE(parsed.getDataType(), QStringLiteral("application/octet-stream"));
    QCOMPARE(parsed.getInformation(), QStringLiteral("Ch1,Depth=12.5"));
}

void tst_binarydatagramheader::emptyInformationText()
{
    BinaryImageDescriptor descriptor;
    descriptor.build(500, QString(), QStringLiteral("application/octet-stream"), 0);
    // An empty text still takes its closing zero, so the shortest descriptor with this data type
    // has 15 + 25 + 1 = 41 bytes.
    QCOMPARE(descriptor.getInformationLength(), 1);
    QCOMPARE(descriptor.getDescriptorLength(), 41);
    QCOMPARE(descriptor.getDescriptorBytes().size(), 41);
}

void tst_binarydatagramheader::informationReadUpToZero()
{
    BinaryImageDescriptor built;
    built.build(10, QStringLiteral("abc"), QStringLiteral("application/octet-stream"), 0);
    QByteArray bytes = built.getDescriptorBytes();
    // Replaces the closing zero by a zero and three more characters, while the length fields keep
    // their values: 44 bytes are declared, 47 are there. The parser must stop at the zero. The
    // octal escape ends before the d; \x00 would take d, e and f as hex digits.
    bytes.chop(1);
    bytes += QByteArray("\0def", 4);
    BinaryImageDescriptor parsed;
    parsed.parse(bytes);
    QCOMPARE(parsed.getInformation(), QStringLiteral("abc"));
    QCOMPARE(parsed.getInformationLength(), 4);
}

QTEST_GUILESS_MAIN(tst_binarydatagramheader)
#include "tst_binarydatagramheader.moc"
