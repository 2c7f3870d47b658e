/*
 * Pins down how UdpParserClass writes, checks, reads and edits the TAG blocks that stand before
 * NMEA sentences in a UDP datagram. The parser functions are static and work on text or bytes
 * built on the spot; table tests take input and expected result from the slot of the same name
 * ending in _data. Expected datagrams come from the same helpers as the input, so comparing them
 * covers the TAG checksums as well as the fields. State that outlives a call sits in
 * RateLimitedLog::instance(), which counts a repeated failure instead of writing it again. The
 * last test runs the readers over datagrams from fixture files.
 */
#include "app/ratelimitedlog.h"
#include "net450/udpparserclass.h"
#include "nmea/nmeaframing.h"
#include "support/limitedlogclock.h"
#include "support/messagecapture.h"
#include "support/sentencedatagrams.h"

#include <QtTest>

using SentenceDatagrams::datagram;
using SentenceDatagrams::line;

namespace {

// A complete sentence with its own checksum and line end, used as payload where the test is about
// the TAG block. Its length of 26 bytes is part of the 32 given in the "no TAG block" row, so a
// change here does not carry over to that literal.
const QString Dpt = QStringLiteral("$SDDPT,12.3,0.5,100.0*61\r\n");

} // namespace

// Qt Test runs the private slots in the order of declaration and calls a slot once per row of its
// _data partner. A renamed test therefore needs its _data slot renamed too, or QFETCH finds no
// data.
class tst_udpparserclass : public QObject
{
    Q_OBJECT

private slots:
    void addHeader_data();
    void addHeader();
    void formatTagBlock_data();
    void formatTagBlock();
    void fieldChecks_data();
    void fieldChecks();
    void checkMessages();
    void messageTag_data();
    void messageTag();
    void destinationsOfFirstLineOnly();
    void clustersAndLineCount();
    void verifyTagChecksums_data();
    void verifyTagChecksums();
    void acknowledgementsAndFilter();
    void removeDestination();
    void addDestination();
    void fixtureDatagrams_data();
    void fixtureDatagrams();
};

// The header is six bytes long whatever the token: at most five characters, then zero bytes up to
// the end. The explicit length 6 is needed because a QByteArray made from a plain literal would
// stop at the first zero byte.
void tst_udpparserclass::addHeader_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QByteArray>("header");

    QTest::newRow("header text") << "UdPbC" << QByteArray("UdPbC\0", 6);
    QTest::newRow("long token cut") << "UdPbCXYZ" << QByteArray("UdPbC\0", 6);
    QTest::newRow("short token padded") << "Ud" << QByteArray("Ud\0\0\0\0", 6);
    // The euro sign has no Latin-1 code, so a zero byte stands in its place. The characters after
    // it keep their positions: b is still the fourth byte and C the fifth.
    QTest::newRow("non-Latin-1 character")
        << QString::fromUtf8("Ud\u20acbC") << QByteArray("Ud\0bC\0", 6);
}

void tst_udpparserclass::addHeader()
{
    QFETCH(QString, token);
    QFETCH(QByteArray, header);
    // addHeader changes the array it is given, so the test starts with content and checks that it
    // follows the header unchanged.
    QByteArray bytes("\\rest");
    UdpParserClass::addHeader(bytes, token);
    QCOMPARE(bytes, header + QByteArray("\\rest"));
}

// The expected text opens with a backslash but has neither checksum nor closing backslash;
// formatTagBlock leaves both out. The fixed arguments 1, 3, 17 and 245 in the test appear as
// g:1-3-17 and n:245.
void tst_udpparserclass::formatTagBlock_data()
{
    QTest::addColumn<QStringList>("destinations");
    QTest::addColumn<QString>("textTag");
    QTest::addColumn<bool>("clusters");
    QTest::addColumn<QString>("tag");

    const QStringList none;
    const QStringList two{"SD0002", "SD0003"};
    QTest::newRow("plain") << none << QString() << false << "\\g:1-3-17,s:SD0001,n:245";
    QTest::newRow("destinations") << two << QString() << false
                                  << "\\g:1-3-17,s:SD0001,d:SD0002,d:SD0003,n:245";
    QTest::newRow("text tag") << none << "pvrlsetup" << false
                              << "\\g:1-3-17,s:SD0001,n:245,t:pvrlsetup";
    QTest::newRow("destinations and text tag")
        << two << "pvrlsetup" << false << "\\g:1-3-17,s:SD0001,d:SD0002,d:SD0003,n:245,t:pvrlsetup";
    // The word noTag counts as a value meaning "none", so the result equals that of the null text
    // tag in the first row.
    QTest::newRow("noTag is no text tag")
        << none << "noTag" << false << "\\g:1-3-17,s:SD0001,n:245";
    // The order of the fields is fixed as g, s, d, x, z, n, t, with one d field per destination.
    // The comparison is on the whole string, so a swapped pair fails even though a reader that
    // searches by code might accept it.
    QTest::newRow("all seven codes in order")
        << two << "pvrlsetup" << true
        << "\\g:1-3-17,s:SD0001,d:SD0002,d:SD0003,x:Nav,z:Src,n:245,t:pvrlsetup";
    QTest::newRow("clusters without tag") << QStringList{"SD0002"} << QString() << true
                                          << "\\g:1-3-17,s:SD0001,d:SD0002,x:Nav,z:Src,n:245";
    // Both cluster names are passed in this row too, yet x and z stay out because the destination
    // list is empty. The text tag does not depend on destinations and is still written.
    QTest::newRow("clusters need destinations")
        << none << "pvrlruntime" << true << "\\g:1-3-17,s:SD0001,n:245,t:pvrlruntime";
}

void tst_udpparserclass::formatTagBlock()
{
    QFETCH(QStringList, destinations);
    QFETCH(QString, textTag);
    QFETCH(bool, clusters);
    QFETCH(QString, tag);
    const QString source = QStringLiteral("SD0001");
    const QString written = clusters
        ? UdpParserClass::formatTagBlockWithClusters(source, destinations, 1, 3, textTag, 17, 245,
                                                     QStringLiteral("Nav"), QStringLiteral("Src"))
        : UdpParserClass::formatTagBlock(source, destinations, 1, 3, textTag, 17, 245);
    QCOMPARE(written, tag);
}

// The checks share a set of results: 0 for a sound field, -1 for a missing one, -2 for one with no
// comma or star after it, -3 for a wrong format and -4 for a line number outside 1 to 999. A
// missing destination is the exception and gives 1, since a datagram may be addressed to nobody in
// particular.
void tst_udpparserclass::fieldChecks_data()
{
    QTest::addColumn<QString>("check");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<int>("result");

    QTest::newRow("source sound") << "source"
                                  << "g:1-1-5,s:SD0001,n:12*00" << 0;
    QTest::newRow("source of five") << "source"
                                    << "s:SD001,n:12*00" << -3;
    QTest::newRow("source of seven") << "source"
                                     << "s:SD00001,n:12*00" << -3;
    QTest::newRow("source missing") << "source"
                                    << "g:1-1-5,n:12*00" << -1;
    // The value itself is six characters long and well formed. What fails is the missing
    // terminator, without which a field cut short could not be told from a complete one; the next
    // row adds the star and passes.
    QTest::newRow("source last without star") << "source"
                                              << "n:12,s:SD0001" << -2;
    QTest::newRow("source last before star") << "source"
                                             << "n:12,s:SD0001*00" << 0;
    QTest::newRow("line 1") << "line"
                            << "s:SD0001,n:1*00" << 0;
    QTest::newRow("line 999") << "line"
                              << "s:SD0001,n:999*00" << 0;
    QTest::newRow("line 0") << "line"
                            << "s:SD0001,n:0*00" << -4;
    QTest::newRow("line 1000") << "line"
                               << "s:SD0001,n:1000*00" << -4;
    // A value that is no number is a format error (-3), kept apart from a number outside the range
    // (-4) in the two rows before.
    QTest::newRow("line with letter") << "line"
                                      << "s:SD0001,n:1a*00" << -3;
    QTest::newRow("line missing") << "line"
                                  << "s:SD0001*00" << -1;
    QTest::newRow("line without end") << "line"
                                      << "s:SD0001,n:12" << -2;
    QTest::newRow("no destination") << "destination"
                                    << "s:SD0001,n:12*00" << 1;
    QTest::newRow("two destinations") << "destination"
                                      << "s:SD0001,d:SD0002,d:SD0003,n:12*00" << 0;
    // The first destination is sound and the second has five characters, so the check has to go
    // through the whole run of d fields and not stop at the first.
    QTest::newRow("second destination of five") << "destination"
                                                << "s:SD0001,d:SD0002,d:SD003,n:12*00" << -3;
    QTest::newRow("destination last without star") << "destination"
                                                   << "s:SD0001,d:SD0002" << -2;
    // Cluster names may have up to 15 characters; this row and the next sit on either side of that
    // limit.
    QTest::newRow("cluster of 15") << "destination cluster"
                                   << "d:SD0002,x:ABCDEFGHIJKLMNO,n:1*00" << 0;
    QTest::newRow("cluster of 16") << "destination cluster"
                                   << "d:SD0002,x:ABCDEFGHIJKLMNOP,n:1*00" << -3;
    QTest::newRow("cluster missing") << "destination cluster"
                                     << "d:SD0002,n:1*00" << -1;
    QTest::newRow("source cluster of 16") << "source cluster"
                                          << "z:ABCDEFGHIJKLMNOP,n:1*00" << -3;
    QTest::newRow("source cluster without end") << "source cluster"
                                                << "n:1,z:Nav" << -2;
}

void tst_udpparserclass::fieldChecks()
{
    QFETCH(QString, check);
    QFETCH(QString, tag);
    QFETCH(int, result);
    // No row expects 99, so a check name that matches none of the branches fails the comparison
    // instead of passing by accident.
    int found = 99;
    if (check == QLatin1String("source"))
        found = UdpParserClass::checkSourceTag(tag);
    else if (check == QLatin1String("line"))
        found = UdpParserClass::checkLineTag(tag);
    else if (check == QLatin1String("destination"))
        found = UdpParserClass::checkDestinationTags(tag);
    else if (check == QLatin1String("destination cluster"))
        found = UdpParserClass::checkDestinationCluster(tag);
    else if (check == QLatin1String("source cluster"))
        found = UdpParserClass::checkSourceCluster(tag);
    QCOMPARE(found, result);
}

void tst_udpparserclass::checkMessages()
{
    LimitedLogClock clock;
    MessageCapture log;
    // Four checks are called but three messages are expected below. The missing cluster in the
    // fourth call gives -1 without a message, as a cluster is an optional field.
    UdpParserClass::checkSourceTag(QStringLiteral("s:SD001,n:5*00"));
    UdpParserClass::checkLineTag(QStringLiteral("s:SD0001,n:1000*00"));
    UdpParserClass::checkDestinationTags(QStringLiteral("d:SD02,n:5*00"));
    UdpParserClass::checkDestinationCluster(QStringLiteral("s:SD0001,n:5*00"));
    QCOMPARE(log.messages(),
             QStringList({"Wrong format of source tag: s:SD001,n:5*00",
                          "Line number inside tag is out of range (1 - 999): s:SD0001,n:1000*00",
                          "Wrong format of destination tag: d:SD02,n:5*00"}));

    // The last line lost its TAG block on the way: the line says what the
    // datagram holds, its bytes shown printable (a long one is cut short).
    log.clear();
    // The first block is complete and the second breaks off inside its source field, with no star
    // and no closing backslash. The *60 in the expected message is the checksum that line() added
    // to the first block.
    const QByteArray cut = datagram({line(QStringLiteral("g:1-2-5,s:SD0001,n:11"), Dpt)}) + QByteArray("\\g:2-2-5,s:SD0");
    QVERIFY(UdpParserClass::getSourceSfi(cut).isNull());
    QCOMPARE(log.messages(),
             QStringList{"Source tag not found: UdPbC\\x00\\g:1-2-5,s:SD0001,n:11*60\\$SDDPT,12.3,0.5,100.0*61\\r\\n"
                         "\\g:2-2-5,s:SD0"});

    // The same failure again from the same sender is counted, not written.
    QVERIFY(UdpParserClass::getSourceSfi(cut).isNull());
    QCOMPARE(log.messages().size(), 1);
    // The pending count is kept per message text and sender. The sender here is SD0001, which
    // stands in the intact first block, and the count is 1 because the first failure was written
    // and just the second was held back.
    QCOMPARE(RateLimitedLog::instance()->pendingCount(QStringLiteral("Source tag not found"), QStringLiteral("SD0001")), 1);
}

// A message tag joins the group field and a line count with dashes. For three lines numbered 245
// to 247 the result is 3-3-17-245: the group part matches the last line, the count matches the
// first.
void tst_udpparserclass::messageTag_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("messageTag");

    QTest::newRow("three sentences of group 17")
        << datagram({line("g:1-3-17,s:SD0001,n:245", Dpt), line("g:2-3-17,s:SD0001,n:246", Dpt),
                     line("g:3-3-17,s:SD0001,n:247", Dpt)})
        << "3-3-17-245";
    // Without a g field the group part becomes 1-1-1, so a single sentence from equipment that
    // sends no groups still gets a tag, here 1-1-1-7.
    QTest::newRow("no group field") << datagram({line("s:GP0001,n:7", Dpt)}) << "1-1-1-7";
    // Here the star of the checksum ends the g field, not a comma, and the order of fields differs
    // from the one formatTagBlock writes.
    QTest::newRow("group as last field")
        << datagram({line("s:GP0001,n:7,g:2-2-9", Dpt)}) << "2-2-9-7";
    QTest::newRow("no source") << datagram({line("g:1-1-5,n:7", Dpt)}) << QString();
    QTest::newRow("line count 0") << datagram({line("g:1-1-5,s:SD0001,n:0", Dpt)}) << QString();
    // The length 32 is 6 header bytes plus the 26 of the sentence; it must be given because the
    // header contains a zero byte.
    QTest::newRow("no TAG block") << QByteArray("UdPbC\0$SDDPT,12.3,0.5,100.0*61\r\n", 32)
                                  << QString();
    // The part before a stray last backslash is a sentence, whatever it holds.
    QTest::newRow("stray backslash after a sentence holding g:, s: and n:")
        << datagram({line("g:1-1-5,s:SD0001,n:7", "$PVRLAVG,g:2-2-9,s:SD0009,n:5*00\r\n"), "\\"})
        << QString();
}

void tst_udpparserclass::messageTag()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, messageTag);
    MessageCapture quiet;
    QCOMPARE(UdpParserClass::getMessageTag(bytes), messageTag);
    // QCOMPARE treats a null and an empty QString as equal, so the null result that marks an
    // unusable datagram needs a comparison of its own.
    QCOMPARE(UdpParserClass::getMessageTag(bytes).isNull(), messageTag.isNull());
}

void tst_udpparserclass::destinationsOfFirstLineOnly()
{
    // The second line names SD0009, which the first does not. Neither getDestinations nor
    // isAddressedTo may report it, so the addressees of a group are those of its first line.
    const QByteArray bytes = datagram({line("g:1-2-4,s:SD0001,d:SD0002,d:SD0003,n:11", Dpt),
                                       line("g:2-2-4,s:SD0001,d:SD0009,n:12", Dpt)});
    QCOMPARE(UdpParserClass::getDestinations(bytes), QStringList({"SD0002", "SD0003"}));
    QCOMPARE(UdpParserClass::getSourceSfi(bytes), QStringLiteral("SD0001"));
    QVERIFY(UdpParserClass::isAddressedTo(bytes, QStringLiteral("SD0003")));
    QVERIFY(!UdpParserClass::isAddressedTo(bytes, QStringLiteral("SD0009")));

    MessageCapture quiet;
    // The first line is sound and the last has a destination of four characters. The last line is
    // thus checked although the addresses come from the first, and one bad block leaves the whole
    // datagram without destinations.
    const QByteArray badLast = datagram(
        {line("g:1-2-4,s:SD0001,d:SD0002,n:11", Dpt), line("g:2-2-4,s:SD0001,d:SD02,n:12", Dpt)});
    QVERIFY(UdpParserClass::getDestinations(badLast).isEmpty());
    // The codes of checkDatagramTags are its own: a malformed destination gives -2 here, while
    // checkDestinationTags gives -3 for it.
    QCOMPARE(UdpParserClass::checkDatagramTags(badLast), -2);
}

void tst_udpparserclass::clustersAndLineCount()
{
    const QByteArray alert
        = datagram({line("g:1-1-8,s:SD0001,d:BN0001,x:Nav,z:Nav,n:600,t:pvrlruntime", Dpt)});
    QCOMPARE(UdpParserClass::getDestinationCluster(alert), QStringLiteral("Nav"));
    QCOMPARE(UdpParserClass::getSourceCluster(alert), QStringLiteral("Nav"));
    QCOMPARE(UdpParserClass::getLineCount(alert), QStringLiteral("600"));

    // Clusters are optional, so their getters return null here while the tag check still gives 0.
    // The g and d fields are missing as well without harm.
    const QByteArray plain = datagram({line("s:GP0001,n:42", Dpt)});
    QVERIFY(UdpParserClass::getDestinationCluster(plain).isNull());
    QVERIFY(UdpParserClass::getSourceCluster(plain).isNull());
    QCOMPARE(UdpParserClass::getLineCount(plain), QStringLiteral("42"));
    QCOMPARE(UdpParserClass::checkDatagramTags(plain), 0);
}

void tst_udpparserclass::verifyTagChecksums_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("sound");

    const QString tag = QStringLiteral("s:GP0001,n:7");
    const QString sum = calculateNmeaChecksum(tag);
    // Puts the text given as "written" between the tag and the closing backslash, star included,
    // so that a row can vary the checksum's digits, their number or its presence while the tag
    // stays the same.
    const auto withSum = [&](const QString &written) {
        return datagram(
            {QString(QLatin1Char('\\') + tag + written + QLatin1Char('\\') + Dpt).toLatin1()});
    };
    QTest::newRow("upper case") << withSum(QLatin1Char('*') + sum) << true;
    QTest::newRow("lower case") << withSum(QLatin1Char('*') + sum.toLower()) << true;
    // The XOR with 0x11 flips the lowest bit of both hex digits, so the result differs from the
    // right sum in each. The padding keeps it at two digits: 10 becomes 1 and then 01. Without it
    // the row could fail for its length and not for its value.
    const QString wrong
        = QString::number(sum.toInt(nullptr, 16) ^ 0x11, 16).rightJustified(2, QLatin1Char('0'));
    QTest::newRow("wrong") << withSum(QLatin1Char('*') + wrong) << false;
    QTest::newRow("one digit") << withSum(QLatin1Char('*') + sum.left(1)) << false;
    QTest::newRow("three digits") << withSum(QLatin1Char('*') + sum + QLatin1Char('0')) << false;
    // A block without a checksum passes; one that has a star must be followed by exactly two
    // digits that match, as the rows before show.
    QTest::newRow("no checksum") << withSum(QString()) << true;
    // The first block is sound, so the result depends on the check going on to later blocks.
    QTest::newRow("second block wrong")
        << datagram({line(tag, Dpt), QByteArray("\\s:GP0001,n:8*00\\") + Dpt.toLatin1()}) << false;
}

void tst_udpparserclass::verifyTagChecksums()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, sound);
    QCOMPARE(UdpParserClass::verifyTagChecksums(bytes), sound);
}

void tst_udpparserclass::acknowledgementsAndFilter()
{
    // An acknowledgement carries the text tag pvrlack followed directly by the message tag it
    // confirms. Here that is 3-3-17-245, the tag getMessageTag gives for the three-sentence
    // datagram in messageTag_data.
    const QByteArray ack = datagram(
        {line("g:1-1-4,s:SD0002,d:SD0001,n:33,t:pvrlack3-3-17-245", "$PVRLAVG,ackmessage\r\n")});
    QVERIFY(UdpParserClass::isAcknowledgement(ack));
    QVERIFY(UdpParserClass::isUnitToUnit(ack));
    QCOMPARE(UdpParserClass::getAcknowledgedMessageTag(ack), QStringLiteral("3-3-17-245"));

    const QByteArray runtime
        = datagram({line("g:1-1-4,s:SD0002,d:SD0001,n:34,t:pvrlruntime", Dpt)});
    QVERIFY(!UdpParserClass::isAcknowledgement(runtime));
    QVERIFY(UdpParserClass::isUnitToUnit(runtime));
    QVERIFY(UdpParserClass::getAcknowledgedMessageTag(runtime).isNull());

    const QStringList accepted{"SD0002"};
    // The filter gives 0 for a datagram to be taken, -1 when it is addressed to others, and -2
    // when its source is not in the accepted list. The three calls change one argument at a time
    // from the accepted case.
    QCOMPARE(UdpParserClass::filterDatagram(runtime, QStringLiteral("SD0001"), accepted), 0);
    QCOMPARE(UdpParserClass::filterDatagram(runtime, QStringLiteral("SD0005"), accepted), -1);
    QCOMPARE(UdpParserClass::filterDatagram(runtime, QStringLiteral("SD0001"), {"SD0009"}), -2);
    const QByteArray open = datagram({line("s:GP0001,n:1", Dpt)});
    // A datagram without destinations is meant for everyone, so it passes for SD0005 as long as
    // its source is accepted.
    QCOMPARE(UdpParserClass::filterDatagram(open, QStringLiteral("SD0005"), {"GP0001"}), 0);
    QVERIFY(!UdpParserClass::isUnitToUnit(open));

    // Only the TAG blocks carry text tags, not what a sentence's text holds.
    const QByteArray text = datagram(
        {line("s:GP0001,n:2", SentenceDatagrams::sentence(QStringLiteral("GPTXT,Chart:pvrlack1-1-4-33")))});
    // "Chart:pvrlack1-1-4-33" contains the characters t:pvrlack, so a plain search over the whole
    // datagram would take this sentence for an acknowledgement.
    QVERIFY(!UdpParserClass::isAcknowledgement(text));
    QVERIFY(!UdpParserClass::isUnitToUnit(text));
    QVERIFY(UdpParserClass::getAcknowledgedMessageTag(text).isNull());
}

void tst_udpparserclass::removeDestination()
{
    // The destination has to go from both lines, since each line repeats the addresses in its own
    // TAG block. The block changes with it, so its checksum must be worked out anew.
    QByteArray bytes = datagram({line("g:1-2-4,s:SD0001,d:SD0002,d:SD0003,n:11,t:pvrlsetup", Dpt),
                                 line("g:2-2-4,s:SD0001,d:SD0002,d:SD0003,n:12,t:pvrlsetup", Dpt)});
    UdpParserClass::removeDestination(bytes, QStringLiteral("SD0002"));
    QCOMPARE(bytes,
             datagram({line("g:1-2-4,s:SD0001,d:SD0003,n:11,t:pvrlsetup", Dpt),
                       line("g:2-2-4,s:SD0001,d:SD0003,n:12,t:pvrlsetup", Dpt)}));
    QVERIFY(UdpParserClass::verifyTagChecksums(bytes));

    UdpParserClass::removeDestination(bytes, QStringLiteral("SD0003"));
    QCOMPARE(bytes,
             datagram({line("g:1-2-4,s:SD0001,n:11,t:pvrlsetup", Dpt),
                       line("g:2-2-4,s:SD0001,n:12,t:pvrlsetup", Dpt)}));

    // As the last field, the destination is followed by the star. The comma before it must go too,
    // or the block would end in an empty field.
    QByteArray last = datagram({line("s:SD0001,n:11,d:SD0002", Dpt)});
    UdpParserClass::removeDestination(last, QStringLiteral("SD0002"));
    QCOMPARE(last, datagram({line("s:SD0001,n:11", Dpt)}));

    // SD00021 begins with SD0002, so a match on the beginning of the field would cut it apart. The
    // second call covers an address that is not there at all; both must leave the bytes alone.
    const QByteArray untouched = datagram({line("g:1-1-4,s:SD0001,d:SD00021,n:11", Dpt)});
    QByteArray copy = untouched;
    UdpParserClass::removeDestination(copy, QStringLiteral("SD0002"));
    QCOMPARE(copy, untouched);
    UdpParserClass::removeDestination(copy, QStringLiteral("SD0009"));
    QCOMPARE(copy, untouched);

    // A resend after a partial acknowledgement carries its settings text whole.
    const QString named = SentenceDatagrams::sentence(
        QStringLiteral("PVRLAVG,Type_Setup,TH35Setup,SystemName=Read:SD0002,Range=4"));
    // "Read:SD0002," in the sentence looks just like a destination field, because the word ends in
    // d. Removal has to stay inside the TAG block or the settings text would be damaged.
    QByteArray setup = datagram({line("g:1-1-4,s:SD0001,d:SD0002,d:SD0003,n:11,t:pvrlsetup", named)});
    UdpParserClass::removeDestination(setup, QStringLiteral("SD0002"));
    QCOMPARE(setup, datagram({line("g:1-1-4,s:SD0001,d:SD0003,n:11,t:pvrlsetup", named)}));
}

void tst_udpparserclass::addDestination()
{
    // addDestination returns a new array and leaves its input as it is, unlike removeDestination,
    // which edits in place. The new field goes in before n, where formatTagBlock would write it,
    // and into both lines.
    const QByteArray bytes
        = datagram({line("g:1-2-4,s:SD0001,n:11", Dpt), line("g:2-2-4,s:SD0001,n:12", Dpt)});
    QCOMPARE(UdpParserClass::addDestination(bytes, QStringLiteral("SD0007")),
             datagram({line("g:1-2-4,s:SD0001,d:SD0007,n:11", Dpt),
                       line("g:2-2-4,s:SD0001,d:SD0007,n:12", Dpt)}));

    // A datagram that already has a destination comes back unchanged; the new address is not added
    // to the existing one.
    const QByteArray addressed = datagram({line("s:SD0001,d:SD0002,n:11", Dpt)});
    QCOMPARE(UdpParserClass::addDestination(addressed, QStringLiteral("SD0007")), addressed);

    MessageCapture quiet;
    // The first block has no n field, and the result is empty even though the second block is
    // complete. A caller therefore gets no half-addressed datagram and must be ready for an empty
    // array.
    const QByteArray firstWithoutLine
        = datagram({line("g:1-2-4,s:SD0001", Dpt), line("g:2-2-4,s:SD0001,n:12", Dpt)});
    QVERIFY(UdpParserClass::addDestination(firstWithoutLine, QStringLiteral("SD0007")).isEmpty());
}

void tst_udpparserclass::fixtureDatagrams_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("other equipment") << QFINDTESTDATA("data/other_equipment.txt");
    QTest::newRow("junction box") << QFINDTESTDATA("data/unit_traffic.txt");
}

// Datagrams as other equipment and the junction box write them read as the
// fixtures say.
void tst_udpparserclass::fixtureDatagrams()
{
    QFETCH(QString, path);
    const auto groups = SentenceDatagrams::readFixtures(path);
    // Without this lower limit a missing or empty fixture file would run no comparisons and pass.
    QVERIFY(groups.size() >= 3);
    MessageCapture quiet;
    for (const auto &group : groups) {
        for (const auto &each : group.datagrams) {
            const QByteArray &bytes = each.bytes;
            const auto &expected = each.expected;
            QVERIFY2(bytes.startsWith(QByteArray("UdPbC\0", 6)), qPrintable(group.name));
            QCOMPARE(UdpParserClass::getMessageTag(bytes), expected.value("messagetag"));
            QCOMPARE(UdpParserClass::getSourceSfi(bytes), expected.value("source"));
            QCOMPARE(UdpParserClass::getLineCount(bytes), expected.value("linecount"));
            const QString destinations = expected.value("destinations");
            // Splitting an empty string gives a list with one empty entry, not an empty list, so
            // the case without destinations is handled apart.
            QCOMPARE(UdpParserClass::getDestinations(bytes),
                     destinations.isEmpty() ? QStringList() : destinations.split(QLatin1Char(',')));
        }
    }
}

QTEST_GUILESS_MAIN(tst_udpparserclass)
#include "tst_udpparserclass.moc"
