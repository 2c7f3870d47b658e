/*
 * Checks how WX7_SPI_Device builds the frames it sends and decodes the replies, with the exchange
 * itself replaced by an override of transfer(). A test sets the reply and the exchange result,
 * calls a device method, then compares the recorded frames and the decoded values. Replies carry
 * little-endian 32-bit integers, while writes carry big-endian 24-bit ones, so the two directions
 * need separate helpers.
 */
#include "devices/wx7_spi_device.h"
#include "support/messagecapture.h"

#include <QtTest>

namespace {

// The sensor over a scripted exchange: records each 50-byte frame sent and
// answers with the reply set for the test.
class ScriptedWx7Device : public WX7_SPI_Device
{
public:
    ScriptedWx7Device()
        : WX7_SPI_Device(0, QStringLiteral("/dev/spidev-scripted"))
    {
    }

    // The frame list works both ways: its first entry holds the bytes to send and is then
    // overwritten with the reply, so it has to be recorded before that. With no reply set, the
    // caller gets its own frame back.
    bool transfer(QList<QByteArray> &frame, int setting1, int setting3, bool flag1, int reserved) override
    {
        Q_UNUSED(setting1)
        Q_UNUSED(reserved)
        sent << frame.value(0);
        settings3 << setting3;
        flags1 << flag1;
        if (!reply.isEmpty())
            frame[0] = reply;
        // The reply has been copied in even when this is false, so a caller that ignored the
        // result would decode a plausible block.
        return exchanged;
    }

    QList<QByteArray> sent;
    QList<int> settings3;
    QList<bool> flags1;
    QByteArray reply;
    bool exchanged = true;
};

// Writes the lowest byte first: 1234 is 0x4D2 and becomes D2 04 00 00. The cast to unsigned keeps
// the bit pattern of negative values, so -45 becomes D3 FF FF FF.
void putInt32(QByteArray &bytes, int offset, qint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((quint32(value) >> (8 * i)) & 0xFF);
}

// A read reply whose block starts at `shift`.
QByteArray readReply(int shift, qint32 v1, qint32 v2, qint32 v3, qint32 v4, qint32 v5, qint32 v6)
{
    QByteArray bytes(WX7_SPI_Device::frameLength, '\0');
    putInt32(bytes, shift, v1);
    putInt32(bytes, shift + 4, v2);
    // This byte, like the one at shift + 13, takes up a place of its own, so v3 starts at shift +
    // 9 and v4 at shift + 14 instead of following on directly.
    bytes[shift + 8] = char(0x55);
    putInt32(bytes, shift + 9, v3);
    bytes[shift + 13] = char(0x55);
    putInt32(bytes, shift + 14, v4);
    putInt32(bytes, shift + 18, v5);
    putInt32(bytes, shift + 22, v6);
    // The end mark lands on byte 26 or 27 for the shifts 0 and 1 used here, and it tells the
    // device where the block starts.
    bytes[shift + 26] = char(0xAA);
    return bytes;
}

// Bytes not listed stay zero up to the full frame length, so comparing against this also checks
// the padding of a sent frame.
QByteArray frame(std::initializer_list<int> head)
{
    QByteArray bytes(WX7_SPI_Device::frameLength, '\0');
    int i = 0;
    for (int v : head)
        bytes[i++] = char(v);
    return bytes;
}

} // namespace

class tst_wx7_spi_device : public QObject
{
    Q_OBJECT

private slots:
    void constructionSetsExchangeSettings();
    void synchroniseSendsItsFrame();
    void readValuesAtEitherEndMark_data();
    void readValuesAtEitherEndMark();
    void failedReadKeepsValuesAndClearsValid_data();
    void failedReadKeepsValuesAndClearsValid();
    void missingFirstValueStillUpdatesTheOthers();
    void writeEncodesTwentyFourBitsBigEndian_data();
    void writeEncodesTwentyFourBitsBigEndian();
    void setValue4ReadsFirstToKeepValue5();
};

void tst_wx7_spi_device::constructionSetsExchangeSettings()
{
    ScriptedWx7Device device;
    QCOMPARE(device.getSetting2(), 0);
    QCOMPARE(device.getSetting3(), 8);
    QCOMPARE(device.getFlag1(), false);
    QCOMPARE(device.isValid(), false);
    QCOMPARE(device.value1(), 0.0f);

    // No reply is set and the result is not looked at; the call is there to show that the settings
    // reach transfer().
    device.readValues();
    QCOMPARE(device.settings3, QList<int>{8});
    QCOMPARE(device.flags1, QList<bool>{false});
}

void tst_wx7_spi_device::synchroniseSendsItsFrame()
{
    ScriptedWx7Device device;
    MessageCapture log;
    QVERIFY(device.synchronise());
    QCOMPARE(device.sent, QList<QByteArray>{frame({0x21, 0x01})});
    QCOMPARE(log.messages(), QStringList{QStringLiteral("**SYNC to WX7***")});

    device.exchanged = false;
    QVERIFY(!device.synchronise());
}

void tst_wx7_spi_device::readValuesAtEitherEndMark_data()
{
    QTest::addColumn<int>("shift");
    QTest::newRow("end mark at byte 26") << 0;
    QTest::newRow("end mark at byte 27") << 1;
}

void tst_wx7_spi_device::readValuesAtEitherEndMark()
{
    QFETCH(int, shift);

    ScriptedWx7Device device;
    // Values 4 and 5 are in hundredths and the others in tenths: 1234 gives 12.34 while 123 gives
    // 12.3. The negative numbers check that the sign survives decoding.
    device.reply = readReply(shift, 123, -45, 67, 1234, -250, 89);
    QVERIFY(device.readValues());
    QCOMPARE(device.sent, QList<QByteArray>{frame({0x4B})});
    QVERIFY(device.isValid());
    QCOMPARE(device.value1(), 12.3f);
    QCOMPARE(device.value2(), -4.5f);
    QCOMPARE(device.value3(), 6.7f);
    QCOMPARE(device.value4(), 12.34f);
    QCOMPARE(device.value5(), -2.5f);
    QCOMPARE(device.value6(), 8.9f);
}

void tst_wx7_spi_device::failedReadKeepsValuesAndClearsValid_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("exchanged");

    QByteArray noMark = readReply(0, 1, 2, 3, 4, 5, 6);
    noMark[26] = 0;
    QByteArray markTooLate = readReply(0, 1, 2, 3, 4, 5, 6);
    markTooLate[26] = 0;
    markTooLate[28] = char(0xAA);
    QTest::newRow("no end mark") << noMark << true;
    QTest::newRow("end mark at byte 28") << markTooLate << true;
    // The block itself is well formed here, so the failed exchange alone must cause the refusal.
    QTest::newRow("exchange failed") << readReply(0, 1, 2, 3, 4, 5, 6) << false;
}

void tst_wx7_spi_device::failedReadKeepsValuesAndClearsValid()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, exchanged);

    ScriptedWx7Device device;
    // A good read first makes the device valid and fills it with values unlike those in the
    // failing replies: 100 gives 10.0, where the 1 in those replies would give 0.1.
    device.reply = readReply(0, 100, 200, 300, 400, 500, 600);
    QVERIFY(device.readValues());
    QVERIFY(device.isValid());

    device.reply = reply;
    device.exchanged = exchanged;
    QVERIFY(!device.readValues());
    QVERIFY(!device.isValid());
    QCOMPARE(device.value1(), 10.0f);
    QCOMPARE(device.value2(), 20.0f);
    QCOMPARE(device.value3(), 30.0f);
    QCOMPARE(device.value4(), 4.0f);
    QCOMPARE(device.value5(), 5.0f);
    QCOMPARE(device.value6(), 60.0f);
}

void tst_wx7_spi_device::missingFirstValueStillUpdatesTheOthers()
{
    ScriptedWx7Device device;
    device.reply = readReply(0, 75, 1, 1, 1, 1, 1);
    QVERIFY(device.readValues());

    // A first value of -9999 counts as missing: value1() keeps 7.5 and isValid() turns false, yet
    // the read succeeds and the other five are updated.
    device.reply = readReply(1, -9999, 20, 30, 400, 500, 60);
    QVERIFY(device.readValues());
    QVERIFY(!device.isValid());
    QCOMPARE(device.value1(), 7.5f);
    QCOMPARE(device.value2(), 2.0f);
    QCOMPARE(device.value3(), 3.0f);
    QCOMPARE(device.value4(), 4.0f);
    QCOMPARE(device.value5(), 5.0f);
    QCOMPARE(device.value6(), 6.0f);
}

void tst_wx7_spi_device::writeEncodesTwentyFourBitsBigEndian_data()
{
    QTest::addColumn<float>("value4");
    QTest::addColumn<float>("value5");
    QTest::addColumn<QByteArray>("expected");

    // Values are sent in hundredths, highest byte first, after the two leading bytes: 12.34
    // becomes 1234, or 00 04 D2.
    QTest::newRow("12.34 and 0") << 12.34f << 0.0f << frame({0x21, 0x02, 0x00, 0x04, 0xD2, 0x00, 0x00, 0x00});
    // -100 is FF FF 9C in 24-bit two's complement, and 100050 is 01 86 D2.
    QTest::newRow("-1.0 and 1000.5")
        << -1.0f << 1000.5f << frame({0x21, 0x02, 0xFF, 0xFF, 0x9C, 0x01, 0x86, 0xD2});
    // 1.9 and -1.9 hundredths are cut to 1 and -1; rounding would give 2 and -2.
    QTest::newRow("truncated toward zero") << 0.019f << -0.019f
                                           << frame({0x21, 0x02, 0x00, 0x00, 0x01, 0xFF, 0xFF, 0xFF});
}

void tst_wx7_spi_device::writeEncodesTwentyFourBitsBigEndian()
{
    QFETCH(float, value4);
    QFETCH(float, value5);
    QFETCH(QByteArray, expected);

    ScriptedWx7Device device;
    QVERIFY(device.setValues(value4, value5));
    QCOMPARE(device.sent, QList<QByteArray>{expected});
    // The device keeps the floats as they were passed in, so 0.019 reads back unchanged although
    // 0.01 was sent.
    QCOMPARE(device.value4(), value4);
    QCOMPARE(device.value5(), value5);
}

// A write frame holds both values, so changing one requires the current other. The read returns
// 222 for value 5, which goes out again as 00 00 DE next to 300, or 00 01 2C, for the new value 4.
void tst_wx7_spi_device::setValue4ReadsFirstToKeepValue5()
{
    ScriptedWx7Device device;
    device.reply = readReply(0, 0, 0, 0, 111, 222, 0);
    QVERIFY(device.setValue4(3.0f));
    QCOMPARE(device.sent.size(), 2);
    QCOMPARE(device.sent.at(0), frame({0x4B}));
    QCOMPARE(device.sent.at(1), frame({0x21, 0x02, 0x00, 0x01, 0x2C, 0x00, 0x00, 0xDE}));
    QCOMPARE(device.value4(), 3.0f);
    QCOMPARE(device.value5(), 2.22f);
}

QTEST_GUILESS_MAIN(tst_wx7_spi_device)
#include "tst_wx7_spi_device.moc"
