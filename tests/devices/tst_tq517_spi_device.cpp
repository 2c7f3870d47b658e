/*
 * Checks the word frames that TQ517_SPI_Device exchanges and how it judges the replies. A
 * ScriptedTq517Device takes the place of the hardware: it records each frame as sent, then a
 * script fills in the reply, and tests spoil single words of it to provoke errors. A word is two
 * bytes with the low byte first, and the reply to a word is found one word later, which is why
 * frames end in a filler. Points set by setParameters() fix the length of later measurement reads,
 * so the order of those calls matters.
 */
#include "devices/tq517_spi_device.h"
#include "support/messagecapture.h"
#include "support/scriptedtq517device.h"

#include <QtTest>

using Frame = QList<QByteArray>;

namespace {

// Takes int values because 0xFF does not fit a signed char and would be a narrowing error in a
// braced list; char(v) keeps the low 8 bits. Appending byte by byte also keeps zeros.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int v : values)
        result.append(char(v));
    return result;
}

Frame words(std::initializer_list<QByteArray> list)
{
    return Frame(list);
}

// Sent where a word is needed only to fetch a reply. In a reply it serves the tests as a word that
// is no acknowledgement.
const QByteArray Filler = bytes({0xFF, 0xFF});
const QByteArray Ack = bytes({0xFE, 0xFF});
// Compared with whole log entries, so the text must match exactly, including both spaces at the
// end.
const QString SetParamsError =
    QStringLiteral("XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX Set params Error:  ");

} // namespace

class tst_tq517_spi_device : public QObject
{
    Q_OBJECT

private slots:
    void pingFrameAndAcknowledge_data();
    void pingFrameAndAcknowledge();
    void parameterFrameCarriesNineValuesInOrder();
    void parameterValueEncoding_data();
    void parameterValueEncoding();
    void parameterErrorsAreLoggedPerWord();
    void measurementReadLengthFollowsChannelPoints();
    void invalidMeasurementReadsAsZeros_data();
    void invalidMeasurementReadsAsZeros();
    void additionalDataRead();
    void resetJudgesOnlyTheReplyWord_data();
    void resetJudgesOnlyTheReplyWord();
    void esChannelAcceptsOnlyOneOrTwo();
    void withoutDeviceAccessEveryCommandFails();
};

void tst_tq517_spi_device::pingFrameAndAcknowledge_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<Frame>("expectedFrame");
    // Index of the reply word to damage, or -1 to leave the reply as it is.
    QTest::addColumn<int>("spoiledWord");
    QTest::addColumn<bool>("expected");

    const QByteArray ch1 = bytes({0xEF, 0xFF});
    const QByteArray ch2 = bytes({0xDF, 0xFF});
    QTest::newRow("channel 1 acknowledged") << 0 << words({ch1, Filler}) << -1 << true;
    QTest::newRow("channel 2 acknowledged") << 1 << words({ch2, Filler}) << -1 << true;
    QTest::newRow("both acknowledged") << -1 << words({ch1, ch2, Filler}) << -1 << true;
    QTest::newRow("any other value pings both") << 5 << words({ch1, ch2, Filler}) << -1 << true;
    // With two commands in the frame, word 1 answers channel 1 and word 2 answers channel 2; one
    // bad answer makes the whole ping fail.
    QTest::newRow("both, word 1 not acknowledged") << -1 << words({ch1, ch2, Filler}) << 1 << false;
    QTest::newRow("both, word 2 not acknowledged") << -1 << words({ch1, ch2, Filler}) << 2 << false;
    // Word 0 comes in while the first command is still going out, so it cannot be an answer and
    // its content is ignored.
    QTest::newRow("word 0 is not judged") << 0 << words({ch1, Filler}) << 0 << true;
}

void tst_tq517_spi_device::pingFrameAndAcknowledge()
{
    QFETCH(int, channel);
    QFETCH(Frame, expectedFrame);
    QFETCH(int, spoiledWord);
    QFETCH(bool, expected);

    ScriptedTq517Device device;
    // The normal answer is filled in first and then one word is overwritten, so just that word can
    // cause the failure.
    device.script = [spoiledWord](Frame &frame) {
        ScriptedTq517Device::answer(frame);
        if (spoiledWord >= 0)
            frame[spoiledWord] = bytes({0xFD, 0xFF});
        return true;
    };
    QCOMPARE(device.startPing(channel), expected);
    QCOMPARE(device.sent.size(), 1);
    QCOMPARE(device.sent.first(), expectedFrame);
}

void tst_tq517_spi_device::parameterFrameCarriesNineValuesInOrder()
{
    ScriptedTq517Device device;
    // After the channel come nine values, of which the fifth is the start and the sixth the number
    // of points: 16 and 1200 here. The frame has 11 words: command, nine values, filler.
    QVERIFY(device.setParameters(0, 200, 300, 400, 5, 16, 1200, 2, 1500, 7));
    QVERIFY(device.setParameters(1, 50, 1, 2, 3, 4, 5, 6, 7, 8));

    QCOMPARE(device.sent.size(), 2);
    QCOMPARE(device.sent.at(0),
             words({bytes({0xEE, 0xFF}), bytes({0xC8, 0x00}), bytes({0x2C, 0x01}), bytes({0x90, 0x01}),
                    bytes({0x05, 0x00}), bytes({0x10, 0x00}), bytes({0xB0, 0x04}), bytes({0x02, 0x00}),
                    bytes({0xDC, 0x05}), bytes({0x07, 0x00}), Filler}));
    QCOMPARE(device.sent.at(1).first(), bytes({0xDE, 0xFF}));
    QCOMPARE(device.sent.at(1).size(), 11);

    // Points and start are kept per channel: they size the next reads.
    QCOMPARE(device.pointsChannel1(), 1200);
    QCOMPARE(device.startChannel1(), 16);
    QCOMPARE(device.pointsChannel2(), 5);
    QCOMPARE(device.startChannel2(), 4);
}

void tst_tq517_spi_device::parameterValueEncoding_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("word");

    QTest::newRow("1500") << 1500 << bytes({0xDC, 0x05});
    QTest::newRow("65535") << 65535 << bytes({0xFF, 0xFF});
    // 70000 is 0x11170. Only the low 16 bits, 0x1170, fit into the word, sent as 0x70 and then
    // 0x11.
    QTest::newRow("70000 loses its high bits") << 70000 << bytes({0x70, 0x11});
    QTest::newRow("-1") << -1 << bytes({0xFF, 0xFF});
}

void tst_tq517_spi_device::parameterValueEncoding()
{
    QFETCH(int, value);
    QFETCH(QByteArray, word);

    ScriptedTq517Device device;
    // The value goes in as the first parameter and so lands in word 1, right after the command.
    device.setParameters(0, value, 0, 0, 0, 0, 0, 0, 0, 0);
    QCOMPARE(device.sent.first().at(1), word);
}

void tst_tq517_spi_device::parameterErrorsAreLoggedPerWord()
{
    ScriptedTq517Device device;
    device.script = [](Frame &frame) {
        ScriptedTq517Device::answer(frame);
        // Words 3 and 10 lose their acknowledgement. Each bad word is logged separately, so two
        // entries are expected; word 10 is the filler's place and answers the ninth value.
        frame[3] = Filler;
        frame[10] = Filler;
        return true;
    };
    MessageCapture log;
    QVERIFY(!device.setParameters(1, 1, 2, 3, 4, 5, 6, 7, 8, 9));
    QCOMPARE(log.messages().count(SetParamsError), 2);
    // Stored whatever the outcome.
    QCOMPARE(device.pointsChannel2(), 6);
}

void tst_tq517_spi_device::measurementReadLengthFollowsChannelPoints()
{
    ScriptedTq517Device device;
    bool ok = false;
    const QByteArray ch1 = device.readMeasurement(0, &ok);
    QVERIFY(ok);
    // Without parameters a channel has 2500 points: command, start marker, 2500 data words and end
    // marker make 2503 words. The data alone is 5000 bytes.
    QCOMPARE(device.sent.last().size(), 2503);
    QCOMPARE(device.sent.last().first(), bytes({0xED, 0xFF}));
    QCOMPARE(device.sent.last().at(2502), Filler);
    QCOMPARE(ch1.size(), 5000);
    // Words 2 to N + 1, in order.
    QCOMPARE(ch1.left(6), bytes({0x00, 0xED, 0x01, 0xED, 0x02, 0xED}));
    // The scripted data counts up in the low byte. The last index is 2499, or 0x09C3, which leaves
    // 0xC3.
    QCOMPARE(ch1.right(2), bytes({0xC3, 0xED}));

    // The sixth value sets channel 2 to 3 points, giving 6 data bytes and a frame of 3 + 3 = 6
    // words.
    device.setParameters(1, 0, 0, 0, 0, 0, 3, 0, 0, 0);
    ok = false;
    QCOMPARE(device.readMeasurement(1, &ok), bytes({0x00, 0xDD, 0x01, 0xDD, 0x02, 0xDD}));
    QVERIFY(ok);
    QCOMPARE(device.sent.last().size(), 6);
    // Any value other than 1 reads channel 1.
    QCOMPARE(device.readMeasurement(7).size(), 5000);
    QCOMPARE(device.sent.last().first(), bytes({0xED, 0xFF}));
}

void tst_tq517_spi_device::invalidMeasurementReadsAsZeros_data()
{
    QTest::addColumn<int>("fault");
    QTest::newRow("end marker missing") << 0;
    QTest::newRow("start marker missing") << 1;
    QTest::newRow("exchange failed") << 2;
}

void tst_tq517_spi_device::invalidMeasurementReadsAsZeros()
{
    // Selects the one thing that goes wrong: 0 spoils the last word, 1 spoils word 1, and 2 leaves
    // the reply intact but reports a failed exchange.
    QFETCH(int, fault);

    ScriptedTq517Device device;
    device.script = [fault](Frame &frame) {
        ScriptedTq517Device::answer(frame);
        if (fault == 0)
            frame.last() = Filler;
        if (fault == 1)
            frame[1] = Ack;
        return fault != 2;
    };
    MessageCapture log;
    // Starts as true so that the check below proves the call wrote false.
    bool ok = true;
    const QByteArray data = device.readMeasurement(0, &ok);
    QVERIFY(!ok);
    // An invalid read keeps its full length of 2500 words, so callers must look at ok to tell it
    // from a measurement of zeros.
    QCOMPARE(data, QByteArray(5000, '\0'));
    QCOMPARE(log.messages().count(QStringLiteral("Data set to 0!")), 1);
}

void tst_tq517_spi_device::additionalDataRead()
{
    ScriptedTq517Device device;
    bool ok = false;
    // Five data words give 10 bytes; with the command and two markers the frame has 8 words,
    // whatever points are set for the channels.
    QCOMPARE(device.readAdditionalData(&ok), bytes({0, 0x0D, 1, 0x0D, 2, 0x0D, 3, 0x0D, 4, 0x0D}));
    QVERIFY(ok);
    QCOMPARE(device.sent.last().size(), 8);
    QCOMPARE(device.sent.last().first(), bytes({0x0D, 0xFF}));

    // A measurement's markers do not make additional data, and nothing is logged.
    device.script = [](Frame &frame) {
        ScriptedTq517Device::answer(frame);
        frame[1] = bytes({0xFB, 0xFF});
        frame.last() = bytes({0xFC, 0xFF});
        return true;
    };
    MessageCapture log;
    QCOMPARE(device.readAdditionalData(&ok), QByteArray(10, '\0'));
    QVERIFY(!ok);
    QVERIFY(log.messages().isEmpty());
}

void tst_tq517_spi_device::resetJudgesOnlyTheReplyWord_data()
{
    QTest::addColumn<bool>("exchanged");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("expected");

    QTest::newRow("acknowledged") << true << Ack << true;
    // The result of the exchange is ignored here: the acknowledgement in word 1 alone decides.
    // readMeasurement() differs, as it fails on a failed exchange even with a good reply.
    QTest::newRow("acknowledged, exchange reported failure") << false << Ack << true;
    QTest::newRow("not acknowledged") << true << Filler << false;
}

void tst_tq517_spi_device::resetJudgesOnlyTheReplyWord()
{
    QFETCH(bool, exchanged);
    QFETCH(QByteArray, reply);
    QFETCH(bool, expected);

    ScriptedTq517Device device;
    device.script = [&](Frame &frame) {
        frame[1] = reply;
        return exchanged;
    };
    QCOMPARE(device.resetTransceiver(), expected);
    QCOMPARE(device.sent.first(), words({bytes({0x00, 0xFF}), Filler}));
}

void tst_tq517_spi_device::esChannelAcceptsOnlyOneOrTwo()
{
    TQ517_SPI_Device device(0, QStringLiteral("/dev/spidev32766"));
    QCOMPARE(device.esChannel(), 1);
    device.setEsChannel(2);
    QCOMPARE(device.esChannel(), 2);

    for (int wrong : {3, 0, -1}) {
        MessageCapture log;
        device.setEsChannel(wrong);
        // A refused value must leave the earlier choice of 2 in place and not fall back to the
        // initial 1.
        QCOMPARE(device.esChannel(), 2);
        QCOMPARE(log.messages(), QStringList{QStringLiteral("Invalid value for ES channel!")});
    }
}

void tst_tq517_spi_device::withoutDeviceAccessEveryCommandFails()
{
    // Uses the real class with a device path the test expects to be absent, so the commands run
    // without a working exchange.
    TQ517_SPI_Device device(0, QStringLiteral("/dev/spidev32766"));
    QCOMPARE(device.setup(-1, -1, -1, -1, -1), 0);

    MessageCapture log;
    QVERIFY(!device.setParameters(0, 1, 2, 3, 4, 5, 6, 7, 8, 9));
    // Words 1 to 10 of the frame each lack an acknowledgement, nine values and the command
    // together, so there are ten entries.
    QCOMPARE(log.messages().count(SetParamsError), 10);
    QVERIFY(!device.startPing(-1));
    QVERIFY(!device.resetTransceiver());

    bool ok = true;
    // The failed setParameters() call still stored its sixth value, 6 points, so the zeroed result
    // is 6 * 2 = 12 bytes long.
    QCOMPARE(device.readMeasurement(0, &ok), QByteArray(12, '\0'));
    QVERIFY(!ok);
}

QTEST_GUILESS_MAIN(tst_tq517_spi_device)
#include "tst_tq517_spi_device.moc"
