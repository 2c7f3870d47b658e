/*
 * Sends images through one BinaryTransmissionController and feeds the resulting or hand-made
 * datagrams to another, without sockets. The sender cuts an image into datagrams and hands them
 * out by signal; the receiver checks the header, and its BinaryInputBuffer joins the parts and
 * emits useBinaryMessage. Time does not pass by itself: TimerDriver fires the buffer's timer, and
 * those ticks clear finished and overdue images. The error counters and the list of SFIs are
 * shared by the whole process, so tests compare increases, and initTestCase must have connected
 * the unit's own SFI first.
 */
#include "app/systeminformation.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/essetup.h"
#include "net450/binarydatagramheader.h"
#include "net450/binaryimagedescriptor.h"
#include "net450/binaryinputbuffer.h"
#include "net450/binaryoverudperrortype.h"
#include "net450/binarytransmissioncontroller.h"
#include "net450/errorlogger.h"
#include "settings/listofsfisonnetwork.h"
#include "support/limitedlogclock.h"
#include "support/messagecapture.h"
#include "support/systeminformationtestseam.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QtTest>

#include <memory>

namespace {

// The unit's own source SFI, connected here so that what it sends is also
// accepted on receipt.
const QString Own = QStringLiteral("SD1235");

// A pattern by which misplaced pieces show. The term i / 256 keeps it from repeating every 256
// bytes: byte 0 is 0, while byte 256 is 1793 mod 256 = 1.
QByteArray image(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 256);
    return bytes;
}

// The first argument of the emission with this index, counted from 0. That emission must already
// have happened, as QSignalSpy::at does not accept an index beyond its end.
QByteArrayList sentDatagrams(const QSignalSpy &spy, int index)
{
    return spy.at(index).first().value<QByteArrayList>();
}

// Datagram `sequence` of a two-datagram image of 8 bytes, 4 in each.
QByteArray halfImage(int block_identifier, int sequence, const QString &source)
{
    // The maximum sequence number is 2 in both halves, so the receiver cannot take the first half
    // for a whole image.
    const BinaryDatagramHeader header(block_identifier, 2, source, 1);
    if (sequence == 2)
        return header.headerForDatagram(2) + "efgh";
    // Only datagram 1 carries the descriptor. It announces 8 bytes, the sum of both halves, so the
    // joined image passes the length check.
    BinaryImageDescriptor descriptor;
    descriptor.build(8, QStringLiteral("info"), QStringLiteral("application/octet-stream"), 0);
    return header.headerForDatagram(1) + descriptor.getDescriptorBytes() + "abcd";
}

// The count runs on through all tests of the process and is not reset, so callers note it first
// and compare the difference.
int count(int code)
{
    return ErrorLogger::getInstance()->getBinaryOverUdpErrorCount(code);
}

} // namespace

class tst_binarytransmissioncontroller : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cutting_data();
    void cutting();
    void blockIdentifierAdvances();
    void reassembledOnce();
    void outOfOrderCountsMissingOnce();
    void laterDatagramWithoutFirst();
    void repeatedLastDatagramHandedOnOnce();
    void notConnectedSourceIgnored();
    void wrongLengthCounted();
    void damagedDescriptorIsNoImage_data();
    void damagedDescriptorIsNoImage();
    void invalidHeaderCounted_data();
    void invalidHeaderCounted();
    void acknowledgedTokenReceived();
    void channelNumbering_data();
    void channelNumbering();
    void pairedKvd410SendsSecondCopy();
    void openImagesCappedPerSource();

private:
    // Created in initTestCase and kept until the test object goes, so it is there for all the
    // tests.
    std::unique_ptr<TestWorkDir> m_workDir;
};

// Connects the unit's own SFI in the process-wide list. Without it the receivers below would
// ignore the senders' datagrams, as notConnectedSourceIgnored shows for another SFI.
void tst_binarytransmissioncontroller::initTestCase()
{
    m_workDir.reset(new TestWorkDir);
    MessageCapture quiet;
    ListOfSfisOnNetwork *sfis = ListOfSfisOnNetwork::getInstance();
    QCOMPARE(sfis->sourceSfi(), Own);
    sfis->connectSfi(Own);
    QCOMPARE(sfis->connectedSfis(), QStringList{Own});
}

void tst_binarytransmissioncontroller::cutting_data()
{
    QTest::addColumn<int>("imageSize");
    QTest::addColumn<int>("informationLength");
    // Counts image bytes only. A datagram has room for 1460 - 38 = 1422 bytes after its header,
    // and the first one shares them with the descriptor: with a descriptor of 100 bytes, 3000 is
    // cut into 1322, 1422 and 256.
    QTest::addColumn<QList<int>>("imageBytesPerDatagram");

    // Descriptor of 15 + 25 + (L + 1) bytes.
    QTest::newRow("3000 bytes, descriptor 100") << 3000 << 59 << QList<int>{1322, 1422, 256};
    // The descriptor has 15 + 25 + 882 = 922 bytes, and 922 + 500 = 1422 just fills one datagram.
    QTest::newRow("500 bytes, text 881") << 500 << 881 << QList<int>{500};
    // The descriptor has 15 + 25 + 1382 = 1422 bytes and leaves no room for the image, which
    // starts in the second datagram.
    QTest::newRow("descriptor alone first") << 2000 << 1381 << QList<int>{0, 1422, 578};
    // The image has 2803 bytes: 1381 beside the 41 of the descriptor, then 1422. No empty third
    // datagram may follow.
    QTest::newRow("exactly two full") << 1422 * 2 - 41 << 0 << QList<int>{1381, 1422};
    // An image without bytes still takes one datagram, so that its information arrives.
    QTest::newRow("empty image") << 0 << 10 << QList<int>{0};
}

// Checks the cut from the outside, by sizes and header fields, then gives the datagrams to a
// second controller to show that they join to the same image and text.
void tst_binarytransmissioncontroller::cutting()
{
    QFETCH(int, imageSize);
    QFETCH(int, informationLength);
    QFETCH(QList<int>, imageBytesPerDatagram);

    BinaryTransmissionController sender;
    QSignalSpy sent(&sender, &BinaryTransmissionController::sendDatagrams);
    const QString information(informationLength, QLatin1Char('i'));
    const int descriptorLength = 15 + 25 + informationLength + 1;
    sender.packBinaryMessageForSending(image(imageSize), information, 1);

    QCOMPARE(sent.count(), 1);
    // The flag is true for the ordinary copy. The second copy of a paired unit carries false, see
    // pairedKvd410SendsSecondCopy.
    QCOMPARE(sent.first().at(1).toBool(), true);
    const QByteArrayList datagrams = sentDatagrams(sent, 0);
    QCOMPARE(datagrams.size(), imageBytesPerDatagram.size());
    for (int n = 0; n < datagrams.size(); ++n) {
        const QByteArray &datagram = datagrams.at(n);
        // Only the first datagram holds the descriptor, in front of its image bytes.
        const int payload = imageBytesPerDatagram.at(n) + (n == 0 ? descriptorLength : 0);
        QCOMPARE(datagram.size(), 38 + payload);
        QVERIFY(datagram.size() <= 1460);
        QCOMPARE(BinaryDatagramHeader::sequenceNumber(datagram), n + 1);
        const BinaryDatagramHeader header = BinaryDatagramHeader::parse(datagram);
        QCOMPARE(header.getMaximumSequenceNumber(), datagrams.size());
        QCOMPARE(header.getSourceSfi(), Own);
        QVERIFY(!header.isInvalid());
    }

    BinaryTransmissionController receiver;
    QSignalSpy used(receiver.getInputBuffer(), &BinaryInputBuffer::useBinaryMessage);
    for (const QByteArray &datagram : datagrams)
        receiver.processRecievedBinaryDatagram(datagram);
    QCOMPARE(used.count(), 1);
    QCOMPARE(used.first().at(0).toByteArray(), image(imageSize));
    QCOMPARE(used.first().at(1).toString(), information);
}

void tst_binarytransmissioncontroller::blockIdentifierAdvances()
{
    BinaryTransmissionController sender;
    QSignalSpy sent(&sender, &BinaryTransmissionController::sendDatagrams);
    // The identifier that the next image will get, so it has to be read before the first one is
    // packed.
    const quint32 first = sender.getBlockIdentifier();
    sender.packBinaryMessageForSending(image(10), QString());
    sender.packBinaryMessageForSending(image(10), QString());
    // The parser returns a signed int. The cast makes the comparison hold for identifiers with the
    // top bit set, and first + 1 wraps around to 0 in the same way.
    QCOMPARE(quint32(BinaryDatagramHeader::parse(sentDatagrams(sent, 0).first()).getBlockIdentifier()),
             first);
    QCOMPARE(quint32(BinaryDatagramHeader::parse(sentDatagrams(sent, 1).first()).getBlockIdentifier()),
             first + 1);
}

void tst_binarytransmissioncontroller::reassembledOnce()
{
    BinaryTransmissionController sender;
    QSignalSpy sent(&sender, &BinaryTransmissionController::sendDatagrams);
    sender.packBinaryMessageForSending(image(3000), QString(59, QLatin1Char('x')), 2);

    BinaryTransmissionController receiver;
    BinaryInputBuffer *buffer = receiver.getInputBuffer();
    QSignalSpy used(buffer, &BinaryInputBuffer::useBinaryMessage);
    for (const QByteArray &datagram : sentDatagrams(sent, 0))
        receiver.processRecievedBinaryDatagram(datagram);
    QCOMPARE(used.count(), 1);
    // Sent as channel 2, handed on as 1: channels count from 1 on the wire and from 0 in the
    // signal.
    QCOMPARE(used.first().at(2).toInt(), 1);
    // A finished image stays in the buffer until the next tick, which is how repeated datagrams
    // are recognised in the meantime.
    QCOMPARE(buffer->imageCount(), 1);
    const int missing = count(BinaryDatagramMissingError);
    QVERIFY(TimerDriver::fire(buffer->getTimer()));
    QCOMPARE(buffer->imageCount(), 0);
    // Removing a finished image must not count as a missing datagram.
    QCOMPARE(count(BinaryDatagramMissingError), missing);
}

// Datagrams are accepted in sequence only. Although all three arrive, the order 1, 3, 2 does not
// complete the image; it stays open until its time runs out and is then counted as one error.
void tst_binarytransmissioncontroller::outOfOrderCountsMissingOnce()
{
    BinaryTransmissionController sender;
    QSignalSpy sent(&sender, &BinaryTransmissionController::sendDatagrams);
    sender.packBinaryMessageForSending(image(3000), QString(59, QLatin1Char('x')), 1);
    const QByteArrayList datagrams = sentDatagrams(sent, 0);

    BinaryTransmissionController receiver;
    BinaryInputBuffer *buffer = receiver.getInputBuffer();
    QSignalSpy used(buffer, &BinaryInputBuffer::useBinaryMessage);
    const int missing = count(BinaryDatagramMissingError);
    MessageCapture capture;
    for (int n : {0, 2, 1})
        receiver.processRecievedBinaryDatagram(datagrams.at(n));
    QCOMPARE(used.count(), 0);

    // Four ticks leave the incomplete image in place; the fifth removes it and counts it.
    QVERIFY(TimerDriver::fire(buffer->getTimer(), 4));
    QCOMPARE(buffer->imageCount(), 1);
    QCOMPARE(count(BinaryDatagramMissingError), missing);
    QVERIFY(TimerDriver::fire(buffer->getTimer()));
    QCOMPARE(buffer->imageCount(), 0);
    QCOMPARE(count(BinaryDatagramMissingError), missing + 1);
    QCOMPARE(capture.count(QStringLiteral("Missing datagram error!")), 1);
    // Further ticks find nothing left, so the same loss is not counted again.
    QVERIFY(TimerDriver::fire(buffer->getTimer(), 3));
    QCOMPARE(count(BinaryDatagramMissingError), missing + 1);
}

void tst_binarytransmissioncontroller::laterDatagramWithoutFirst()
{
    BinaryTransmissionController sender;
    QSignalSpy sent(&sender, &BinaryTransmissionController::sendDatagrams);
    sender.packBinaryMessageForSending(image(3000), QString(), 1);
    const QByteArrayList datagrams = sentDatagrams(sent, 0);

    BinaryTransmissionController receiver;
    BinaryInputBuffer *buffer = receiver.getInputBuffer();
    QSignalSpy used(buffer, &BinaryInputBuffer::useBinaryMessage);
    const int missing = count(BinaryDatagramMissingError);
    MessageCapture quiet;
    // Without the first datagram there is no descriptor. The second one still opens an entry, the
    // third joins it, and the entry can only run out of time: one error for the image, not one per
    // datagram.
    receiver.processRecievedBinaryDatagram(datagrams.at(1));
    receiver.processRecievedBinaryDatagram(datagrams.at(2));
    QCOMPARE(buffer->imageCount(), 1);
    QVERIFY(TimerDriver::fire(buffer->getTimer(), 5));
    QCOMPARE(buffer->imageCount(), 0);
    QCOMPARE(used.count(), 0);
    QCOMPARE(count(BinaryDatagramMissingError), missing + 1);
}

// The last datagram arriving twice before the tick must not deliver the
// echo column twice.
void tst_binarytransmissioncontroller::repeatedLastDatagramHandedOnOnce()
{
    BinaryTransmissionController sender;
    QSignalSpy sent(&sender, &BinaryTransmissionController::sendDatagrams);
    // The descriptor takes 15 + 25 + 5 = 45 bytes, so 1377 image bytes go in the first datagram
    // and 623 in the second.
    sender.packBinaryMessageForSending(image(2000), QStringLiteral("info"), 1);
    const QByteArrayList datagrams = sentDatagrams(sent, 0);
    QCOMPARE(datagrams.size(), 2);

    BinaryTransmissionController receiver;
    QSignalSpy used(receiver.getInputBuffer(), &BinaryInputBuffer::useBinaryMessage);
    for (const QByteArray &datagram : datagrams)
        receiver.processRecievedBinaryDatagram(datagram);
    // No tick has been fired, so the finished image is still held, and both repeats have to be
    // recognised as belonging to it.
    receiver.processRecievedBinaryDatagram(datagrams.last());
    receiver.processRecievedBinaryDatagram(datagrams.first());
    QCOMPARE(used.count(), 1);
}

void tst_binarytransmissioncontroller::notConnectedSourceIgnored()
{
    MessageCapture quiet;
    // Adds the SFI to the list without connecting it. The datagram built below is otherwise well
    // formed, so only the missing connection can keep it out.
    ListOfSfisOnNetwork::getInstance()->addSfi(QStringLiteral("VL0002"));
    const BinaryDatagramHeader header(77, 1, QStringLiteral("VL0002"), 1);
    BinaryImageDescriptor descriptor;
    descriptor.build(4, QString(), QStringLiteral("application/octet-stream"), 0);
    const QByteArray datagram = header.headerForDatagram(1) + descriptor.getDescriptorBytes() + "abcd";

    BinaryTransmissionController receiver;
    QSignalSpy used(receiver.getInputBuffer(), &BinaryInputBuffer::useBinaryMessage);
    // The total over all kinds of error: a datagram from a source that is not connected is dropped
    // without counting as any error.
    const int total = ErrorLogger::getInstance()->getBinaryOverUdpErrorTotal();
    receiver.processRecievedBinaryDatagram(datagram);
    QCOMPARE(used.count(), 0);
    QCOMPARE(receiver.getInputBuffer()->imageCount(), 0);
    QCOMPARE(ErrorLogger::getInstance()->getBinaryOverUdpErrorTotal(), total);
}

// The descriptor announces 600 bytes, but the single datagram brings 500. Maximum sequence number
// 1 makes the image complete at once, so the length is judged without waiting for a tick.
void tst_binarytransmissioncontroller::wrongLengthCounted()
{
    const BinaryDatagramHeader header(78, 1, Own, 1);
    BinaryImageDescriptor descriptor;
    descriptor.build(600, QString(), QStringLiteral("application/octet-stream"), 0);
    const QByteArray datagram = header.headerForDatagram(1) + descriptor.getDescriptorBytes() + image(500);

    BinaryTransmissionController receiver;
    QSignalSpy used(receiver.getInputBuffer(), &BinaryInputBuffer::useBinaryMessage);
    const int wrongSize = count(BinaryImageSizeError);
    MessageCapture capture;
    receiver.processRecievedBinaryDatagram(datagram);
    // The repeat must neither deliver the image nor raise the count a second time.
    receiver.processRecievedBinaryDatagram(datagram);
    QCOMPARE(used.count(), 0);
    QCOMPARE(count(BinaryImageSizeError), wrongSize + 1);
    QVERIFY(capture.contains(QStringLiteral("Wrong size of binary image: 500 != 600")));
}

// The rows cut a whole descriptor short or falsify its length field. The second column is the
// reason the log must give, which also shows which check caught the damage.
void tst_binarytransmissioncontroller::damagedDescriptorIsNoImage_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("why");

    // A whole descriptor of an empty image: 15 + 25 + 1 bytes.
    BinaryImageDescriptor whole;
    whole.build(0, QString(), QStringLiteral("application/octet-stream"), 0);
    const QByteArray descriptor = whole.getDescriptorBytes();
    QCOMPARE(descriptor.size(), 41);
    // The fixed fields take 15 bytes, so 0, 6 and 12 bytes are too few even to read the lengths
    // from. From 15 bytes on, the declared length is compared with what came.
    QTest::newRow("header alone") << QByteArray() << "0 bytes, fewer than its fixed fields";
    QTest::newRow("cut in the file length") << descriptor.left(6) << "6 bytes, fewer than its fixed fields";
    QTest::newRow("cut before the type length") << descriptor.left(12) << "12 bytes, fewer than its fixed fields";
    QTest::newRow("cut in the data type") << descriptor.left(20) << "its length 41 reaches past the 20 bytes that came";
    QTest::newRow("cut in the information") << descriptor.left(40) << "its length 41 reaches past the 40 bytes that came";
    // Only 4 + 4 + 40 = 48 bytes came. The filler 'd' has the value 100, which is read as the
    // length of the data type, but the total length is judged first.
    QTest::newRow("length 2000") << toBigEndian(2000, 4) + toBigEndian(10, 4) + QByteArray(40, 'd')
                                 << "its length 2000 reaches past the 48 bytes that came";
    // 0x7ffffff0 is 2147483632, just below the largest int; adding an offset to it before
    // comparing would overflow.
    QTest::newRow("length near the largest int") << toBigEndian(0x7ffffff0, 4) + toBigEndian(10, 4) + QByteArray(40, 'd')
                                                 << "its length 2147483632 reaches past the 48 bytes that came";
    // Read as a signed int, 0xfffffff0 is -16. That does not reach past the data, so it has to be
    // caught as too small for the data type, whose length comes from the filler 'd' = 100.
    QTest::newRow("length with the top bit") << toBigEndian(0xfffffff0, 4) + toBigEndian(10, 4) + QByteArray(40, 'd')
                                             << "its length -16 leaves no room for a data type of 100 bytes";
    // Just the total is falsified: 20 bytes would be there, but the 15 fixed bytes and the 25 of
    // the data type need 40.
    QTest::newRow("length shorter than its data type")
        << toBigEndian(20, 4) + descriptor.mid(4) << "its length 20 leaves no room for a data type of 25 bytes";
}

// A first datagram whose descriptor did not come whole is damage: counted as
// an image of the wrong size, said in one short line, never an image (an
// empty one least of all) and never read outside the datagram.
void tst_binarytransmissioncontroller::damagedDescriptorIsNoImage()
{
    QFETCH(QByteArray, payload);
    QFETCH(QString, why);
    LimitedLogClock clock;
    const BinaryDatagramHeader header(81, 1, Own, 1);
    const QByteArray datagram = header.headerForDatagram(1) + payload;

    BinaryTransmissionController receiver;
    QSignalSpy used(receiver.getInputBuffer(), &BinaryInputBuffer::useBinaryMessage);
    const int wrongSize = count(BinaryImageSizeError);
    const int missing = count(BinaryDatagramMissingError);
    MessageCapture capture;
    receiver.processRecievedBinaryDatagram(datagram);
    // Six ticks are more than the five after which an open image counts as missing. The damage
    // must have left no entry behind, or it would be counted twice under two codes.
    TimerDriver::fire(receiver.getInputBuffer()->getTimer(), 6);
    QCOMPARE(used.count(), 0);
    QCOMPARE(count(BinaryImageSizeError), wrongSize + 1);
    QCOMPARE(count(BinaryDatagramMissingError), missing);
    // Compares the whole filtered list, so a second line about the same datagram would fail as
    // well.
    QCOMPARE(capture.messages().filter(QStringLiteral("binary")),
             QStringList{QStringLiteral("Damaged binary image descriptor: ") + why});
}

void tst_binarytransmissioncontroller::invalidHeaderCounted_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<QString>("shown");

    // Block 82 is 0x52, which is printable and so appears as R in the expected text, just as the
    // header length 38 appears as &. Bytes that are not printable are shown as \x and two digits.
    const QByteArray whole = BinaryDatagramHeader(82, 1, Own, 1).headerForDatagram(1);
    QTest::newRow("three bytes") << QByteArray("RaU") << "RaU";
    // Its token, version and SFIs are sound; the numbers after them are missing.
    QTest::newRow("cut after the type") << whole.left(24) << "RaUdP\\x00\\x00\\x02\\x00&SD1235XXXXXX\\x00\\x01";
    QTest::newRow("cut before the channel") << whole.left(37)
                                            << "RaUdP\\x00\\x00\\x02\\x00&SD1235XXXXXX\\x00\\x01\\x00\\x00\\x00R"
                                               "\\x00\\x00\\x00\\x01\\x00\\x00\\x00\\x01\\x01";
}

// A cut header must be refused by its length. Missing numbers would parse as 0, and the datagram
// would otherwise open an image under a false block identifier.
void tst_binarytransmissioncontroller::invalidHeaderCounted()
{
    QFETCH(QByteArray, datagram);
    QFETCH(QString, shown);
    LimitedLogClock clock;
    BinaryTransmissionController receiver;
    QSignalSpy used(receiver.getInputBuffer(), &BinaryInputBuffer::useBinaryMessage);
    const int header = count(BinaryHeaderError);
    MessageCapture capture;
    receiver.processRecievedBinaryDatagram(datagram);
    QCOMPARE(count(BinaryHeaderError), header + 1);
    QCOMPARE(receiver.getInputBuffer()->imageCount(), 0);
    QCOMPARE(used.count(), 0);
    QCOMPARE(capture.messages().filter(QStringLiteral("HEADER")),
             QStringList{QStringLiteral("Wrong HEADER of binary datagram: ") + shown});
}

// The token RrUdP makes the buffer emit the acknowledgement signal once, in addition to handing
// the image on as usual.
void tst_binarytransmissioncontroller::acknowledgedTokenReceived()
{
    const BinaryDatagramHeader header(79, 1, Own, 1, 1, QStringLiteral("XXXXXX"),
                                      QStringLiteral("RrUdP"));
    BinaryImageDescriptor descriptor;
    descriptor.build(3, QString(), QStringLiteral("application/octet-stream"), 0);
    const QByteArray datagram = header.headerForDatagram(1) + descriptor.getDescriptorBytes() + "xyz";

    BinaryTransmissionController receiver;
    QSignalSpy used(receiver.getInputBuffer(), &BinaryInputBuffer::useBinaryMessage);
    QSignalSpy ack(receiver.getInputBuffer(), &BinaryInputBuffer::emitBinaryAckSignal);
    MessageCapture capture;
    receiver.processRecievedBinaryDatagram(datagram);
    QCOMPARE(ack.count(), 1);
    QCOMPARE(used.count(), 1);
    QCOMPARE(used.first().first().toByteArray(), QByteArray("xyz"));
}

void tst_binarytransmissioncontroller::channelNumbering_data()
{
    QTest::addColumn<int>("sentChannel");
    QTest::addColumn<int>("receivedChannel");
    QTest::newRow("channel 1") << 1 << 0;
    QTest::newRow("channel 2") << 2 << 1;
    // Channel 0 on the wire is still handed on, as -1, so a receiver must not use the number as an
    // index unchecked.
    QTest::newRow("channel 0") << 0 << -1;
}

void tst_binarytransmissioncontroller::channelNumbering()
{
    QFETCH(int, sentChannel);
    QFETCH(int, receivedChannel);
    BinaryTransmissionController sender;
    BinaryTransmissionController receiver;
    QSignalSpy used(receiver.getInputBuffer(), &BinaryInputBuffer::useBinaryMessage);
    // Both objects live in this thread, so the lambda runs inside packBinaryMessageForSending and
    // the image has been handed on when that call returns.
    connect(&sender, &BinaryTransmissionController::sendDatagrams, &receiver,
            [&receiver](const QByteArrayList &datagrams) {
                for (const QByteArray &datagram : datagrams)
                    receiver.processRecievedBinaryDatagram(datagram);
            });
    sender.packBinaryMessageForSending(image(500), QStringLiteral("c"), sentChannel);
    QCOMPARE(used.count(), 1);
    QCOMPARE(used.first().at(2).toInt(), receivedChannel);
}

void tst_binarytransmissioncontroller::pairedKvd410SendsSecondCopy()
{
    // An identity built for this test alone and passed to the list and the sender, so the
    // process-wide one keeps its values for the other tests. It is declared before both and so
    // outlives them.
    const auto identity = SystemInformationTestSeam::construct(
        SystemInformationTestSeam::identity(QStringLiteral("JB"), QStringLiteral("LINUX"),
                                            QStringLiteral("KVD410")));
    ESDataClass *data = ESDataClass::getInstance();
    // A list of its own: connecting SD0101 in the shared one would leave the pairing behind for
    // later tests.
    ListOfSfisOnNetwork sfis(data->getESLocalSetup()->getDisplaySetup(),
                             data->getESSetup()->getTH35Setup(), identity.get());
    BinaryTransmissionController sender(identity.get());
    sender.setListOfSfis(&sfis);
    QSignalSpy sent(&sender, &BinaryTransmissionController::sendDatagrams);
    sender.packBinaryMessageForSending(image(100), QString(), 1);
    QCOMPARE(sent.count(), 1);

    sfis.connectSfi(QStringLiteral("SD0101"));
    QVERIFY(sfis.isPaired());
    QVERIFY(sfis.sourceSfi() != sfis.pairedSourceSfi());
    sender.packBinaryMessageForSending(image(100), QString(), 1);
    // One emission before the pairing and two after it: the image now goes out once under the
    // unit's own source SFI and once under the paired one.
    QCOMPARE(sent.count(), 3);
    const QByteArrayList internal = sentDatagrams(sent, 1);
    const QByteArrayList external = sentDatagrams(sent, 2);
    QCOMPARE(sent.at(1).at(1).toBool(), true);
    QCOMPARE(sent.at(2).at(1).toBool(), false);
    QCOMPARE(BinaryDatagramHeader::sourceSfiOf(internal.first()), sfis.sourceSfi());
    QCOMPARE(BinaryDatagramHeader::sourceSfiOf(external.first()), sfis.pairedSourceSfi());
    // Bytes 24 to 27 are the block identifier. Both copies carry the same one, so a copy does not
    // use up an identifier, and everything from byte 28 on is equal too.
    QCOMPARE(internal.first().mid(24, 4), external.first().mid(24, 4));
    QCOMPARE(internal.first().mid(28), external.first().mid(28));
}

// A sender that starts images without end holds no more than its share: its
// oldest goes as its time-out would take it, counted once.
void tst_binarytransmissioncontroller::openImagesCappedPerSource()
{
    LimitedLogClock clock;
    BinaryTransmissionController receiver;
    BinaryInputBuffer *buffer = receiver.getInputBuffer();
    const int cap = buffer->getMaxOpenImagesPerSource();
    QCOMPARE(cap, 1000);
    QSignalSpy used(buffer, &BinaryInputBuffer::useBinaryMessage);
    MessageCapture capture;

    // Sends first halves only, so all images stay open, and block 1 is the oldest. No tick is
    // fired, so none of them ages out while the buffer fills.
    for (int block = 1; block <= cap; ++block)
        receiver.processRecievedBinaryDatagram(halfImage(block, 1, Own));
    QCOMPARE(buffer->imageCount(), cap);
    const int missing = count(BinaryDatagramMissingError);

    // Block 1001 pushes out block 1. The loss is counted and logged at once, without waiting for a
    // tick, and the number held stays at 1000.
    receiver.processRecievedBinaryDatagram(halfImage(cap + 1, 1, Own));
    QCOMPARE(count(BinaryDatagramMissingError), missing + 1);
    QCOMPARE(capture.count(QStringLiteral("Missing datagram error!")), 1);
    QCOMPARE(buffer->imageCount(), cap);

    // The second oldest is still whole; the oldest is gone, so its second
    // datagram opens an image that cannot complete.
    receiver.processRecievedBinaryDatagram(halfImage(2, 2, Own));
    QCOMPARE(used.count(), 1);
    QCOMPARE(used.first().at(0).toByteArray(), QByteArray("abcdefgh"));
    receiver.processRecievedBinaryDatagram(halfImage(1, 2, Own));
    QCOMPARE(used.count(), 1);
    // Still no further loss: the finished block 2 is held until the next tick but takes up no
    // share, so block 1 can open again without pushing out block 3.
    QCOMPARE(count(BinaryDatagramMissingError), missing + 1);

    // Complete images leave at the next tick, the rest as their time runs out.
    QVERIFY(TimerDriver::fire(buffer->getTimer(), BinaryInputBuffer::MaxIncompleteTicks + 1));
    QCOMPARE(buffer->imageCount(), 0);
    // Blocks 3 to 1001 are 999 open images, and block 1, opened again by its second half, makes
    // 1000. They run out together and add cap to the one counted before; block 2 was complete and
    // adds nothing.
    QCOMPARE(count(BinaryDatagramMissingError), missing + 1 + cap);
}

QTEST_GUILESS_MAIN(tst_binarytransmissioncontroller)
#include "tst_binarytransmissioncontroller.moc"
