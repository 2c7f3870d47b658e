/*
 * Reads each datagram in two ways and compares them: through the byte readers of UdpParserClass
 * and NmeaDatagram, and through plain helpers that cut the datagram at its backslashes and search
 * the parts for codes such as s: or n:. The table supplies built datagrams and those read from
 * fixture files; the test runs each reading both ways under one message capture and compares the
 * debug lines first, then the results. The helpers still call the parser's own checkDatagram
 * functions and getLastTagBlock, so the comparison covers the values taken out, not those checks.
 * The shared rate-limited log must be set before the first row.
 */
#include "app/ratelimitedlog.h"
#include "net450/nmeadatagram.h"
#include "net450/receivedtext.h"
#include "net450/udpparserclass.h"
#include "nmea/nmeaframing.h"
#include "support/messagecapture.h"
#include "support/sentencedatagrams.h"

#include <QtTest>

using SentenceDatagrams::datagram;
using SentenceDatagrams::line;
using SentenceDatagrams::sentence;

// The receive road reads each datagram on its bytes. These are the readings
// as plain text forms take them, step by step; every datagram must give the
// same answers and the same debug lines both ways.
namespace TextForm {

// Comes from the parser itself, so messageTag() compares how the group is cut out of this block,
// not how the block is found.
QString lastTag(const QByteArray &bytes)
{
    return UdpParserClass::getLastTagBlock(bytes);
}

// Looks at the first byte alone, so an empty part is not a sentence and tagBlocks() keeps it as an
// empty block.
bool isSentence(const QByteArray &part)
{
    return part.startsWith('$') || part.startsWith('!');
}

// The TAG blocks (parts after the first backslash that are not sentences),
// each with the place where it begins.
QList<QPair<int, QByteArray>> tagBlocks(const QByteArray &bytes)
{
    // For ab\s:1\$X this gives one block, {3, "s:1"}: the text before the first backslash is
    // skipped, and so is $X. The places count in the untouched bytes, so callers can read on from
    // them in the datagram itself.
    QList<QPair<int, QByteArray>> blocks;
    int from = bytes.indexOf('\\');
    while (from >= 0) {
        const int end = bytes.indexOf('\\', from + 1);
        const QByteArray part = bytes.mid(from + 1, end < 0 ? -1 : end - from - 1);
        if (!isSentence(part))
            blocks.append({from + 1, part});
        // The closing backslash also opens the next part. Without one, end is -1: the part above
        // ran to the end of the datagram and the loop stops.
        from = end;
    }
    return blocks;
}

// The first block that holds the code decides, even if its value is empty. The code is found
// anywhere in a block, not just at the start of a field. For n: in "s:GP0001,n:12*00", at is 9 and
// from is 11, and the value 12 ends at the star. A value with neither comma nor star after it runs
// to the end of the block.
QByteArray fieldValue(const QByteArray &bytes, const char *code)
{
    for (const auto &block : tagBlocks(bytes)) {
        const int at = block.second.indexOf(code);
        if (at < 0)
            continue;
        const int from = at + int(qstrlen(code));
        int end = from;
        while (end < block.second.size() && block.second.at(end) != ',' && block.second.at(end) != '*')
            ++end;
        return block.second.mid(from, end - from);
    }
    return QByteArray();
}

// Null when the check refuses the datagram or no TAG block holds s:. The six bytes are read from
// the whole datagram, not from the block, hence the sum of both places: with a block at 7 that
// starts with s:, they are bytes 9 to 14.
QString sourceSfi(const QByteArray &bytes)
{
    if (UdpParserClass::checkDatagramSourceTag(bytes) < 0)
        return QString();
    for (const auto &block : tagBlocks(bytes)) {
        const int at = block.second.indexOf("s:");
        if (at >= 0)
            return QString::fromLatin1(bytes.mid(block.first + at + 2, 6));
    }
    return QString();
}

QStringList destinations(const QByteArray &bytes)
{
    QStringList found;
    if (UdpParserClass::checkDatagramDestinationTags(bytes) < 0)
        return found;
    // Only the first line names destinations. A d: counts if it begins before the end of the first
    // CR LF; without a CR LF the whole datagram is searched.
    const int lineEnd = bytes.indexOf("\r\n");
    const int end = lineEnd < 0 ? bytes.size() : lineEnd + 2;
    for (const auto &block : tagBlocks(bytes)) {
        // Goes on two bytes after each hit, so one block can give several destinations, in the
        // order they stand and with duplicates kept.
        for (int at = block.second.indexOf("d:"); at >= 0 && block.first + at < end;
             at = block.second.indexOf("d:", at + 2))
            found.append(QString::fromLatin1(bytes.mid(block.first + at + 2, 6)));
    }
    return found;
}

// Null means the check refused. An accepted count is handed on as it is written, without turning
// it into a number, so leading zeros would stay.
QString lineCount(const QByteArray &bytes)
{
    if (UdpParserClass::checkDatagramLineTag(bytes) < 0)
        return QString();
    return QString::fromLatin1(fieldValue(bytes, "n:"));
}

// Null stands for a refusal by the check, which sameText() keeps apart from an empty value.
// sourceCluster() works the same way with z:.
QString destinationCluster(const QByteArray &bytes)
{
    if (UdpParserClass::checkDatagramDestinationCluster(bytes) < 0)
        return QString();
    return QString::fromLatin1(fieldValue(bytes, "x:"));
}

QString sourceCluster(const QByteArray &bytes)
{
    if (UdpParserClass::checkDatagramSourceCluster(bytes) < 0)
        return QString();
    return QString::fromLatin1(fieldValue(bytes, "z:"));
}

// Joins the group from the last TAG block with the count from the first block that holds n:, so
// the two may come from different lines. With "g:1-1-17,s:GP0001,n:245" and an accepted count the
// result is 1-1-17-245.
QString messageTag(const QByteArray &bytes)
{
    const QString tag = lastTag(bytes);
    if (tag.isNull())
        return QString();
    const QString count = lineCount(bytes);
    if (count.isNull())
        return QString();
    const int g = tag.indexOf(QLatin1String("g:"));
    // A block without a group is read as a message of one line, and the count alone tells such
    // messages apart.
    if (g < 0)
        return QStringLiteral("1-1-1-") + count;
    // The group ends at the next comma, or at a star if no comma follows. With neither, its end is
    // unknown and the result is null, not the rest of the block.
    int end = tag.indexOf(QLatin1Char(','), g + 2);
    if (end < 0)
        end = tag.indexOf(QLatin1Char('*'), g + 2);
    if (end < 0)
        return QString();
    return tag.mid(g + 2, end - g - 2) + QLatin1Char('-') + count;
}

QString text(const QByteArray &bytes)
{
    QByteArray copy = bytes;
    // Drops the zero byte that closes the five-letter header. Later zero bytes stay, because the
    // size is passed along below. From here on, places are one lower than in the datagram's bytes,
    // so they must not be mixed with those of tagBlocks().
    if (copy.size() > 5 && copy.at(5) == '\0')
        copy.remove(5, 1);
    return QString::fromLatin1(copy.constData(), copy.size());
}

// Blocks without n: are passed over, so a datagram with no such block gives true.
bool tagChecksums(const QByteArray &bytes)
{
    const QString all = text(bytes);
    int from = all.indexOf(QLatin1Char('\\'));
    while (from >= 0) {
        const int end = all.indexOf(QLatin1Char('\\'), from + 1);
        const QString part = all.mid(from + 1, end < 0 ? -1 : end - from - 1);
        if (!isSentence(part.toLatin1()) && part.contains(QLatin1String("n:"))) {
            // 0 and 1 both pass here and any other result fails, whereas sentences() refuses only
            // results below zero.
            const int result = verifyNmeaChecksum(part);
            if (result != 0 && result != 1)
                return false;
        }
        from = end;
    }
    return true;
}

// Unlike sentences(), this also looks at the part before the first backslash, so text with no
// backslash can still count as one. The $ may stand anywhere in the part, but a part with only a !
// is not counted.
int countSentences(const QByteArray &bytes)
{
    int count = 0;
    for (const QString &part : text(bytes).split(QLatin1Char('\\'))) {
        if (part.contains(QLatin1Char('$')) && part.endsWith(QLatin1String("\r\n")))
            ++count;
    }
    return count;
}

// Starts at part 1, as part 0 is what stands before the first backslash. A sentence that happens
// to contain n: is not taken for a header, because isSentence() is asked first.
QStringList sentences(const QByteArray &bytes)
{
    const QStringList parts = text(bytes).split(QLatin1Char('\\'));
    QStringList found;
    for (int i = 1; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (!isSentence(part.toLatin1()) && part.contains(QLatin1String("n:"))) {
            // One corrupt header discards the whole datagram, including sentences already found.
            // The debug line is part of the expected behaviour: the test compares it word for
            // word, with the body cut before its last star.
            if (verifyNmeaChecksum(part) < 0) {
                const int star = part.lastIndexOf(QLatin1Char('*'));
                const QString body = star < 0 ? part : part.left(star);
                qDebug().noquote() << "Corrupt Header!" << ReceivedText::excerpt(body, 96)
                                   << calculateNmeaChecksum(body);
                return QStringList();
            }
            continue;
        }
        // Whatever is left and not empty is kept, so a TAG block without n: ends up in the list as
        // well.
        if (!part.isEmpty())
            found.append(part);
    }
    return found;
}

} // namespace TextForm

class tst_datagramreading : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Qt Test calls this once to fill the table, then runs sameReadings() for each row.
    void sameReadings_data();
    void sameReadings();
};

// Both ways write the same lines, each of them.
void tst_datagramreading::initTestCase()
{
    // The two readings repeat the same messages shortly after each other. If repeats were held
    // back, the second list could be shorter and the comparison would fail.
    RateLimitedLog::instance()->setSummaryPeriodMs(0);
}

namespace {

// The size must be given because the literals contain zero bytes, where a plain conversion would
// stop. It counts each escape as one byte and leaves out the closing zero: "UdPbC\0" is 6.
QByteArray raw(const char *text, int size)
{
    return QByteArray(text, size);
}

// A TAG block with a correct checksum, taken verbatim otherwise.
QByteArray tagLine(const char *tag, const char *rest)
{
    return line(QString::fromLatin1(tag), QString::fromLatin1(rest));
}

} // namespace

// Rows carry input only. There are no expected values, since the helpers above work them out from
// the same bytes.
void tst_datagramreading::sameReadings_data()
{
    QTest::addColumn<QByteArray>("bytes");

    const QString gga = sentence(QStringLiteral("GPGGA,092750.000,5321.6802,N,00630.3372,W,1,08,1.03,61.7,M,55.2,M,,"));
    const QString dpt = sentence(QStringLiteral("SDDPT,12.3,0.5,100.0"));
    const QString gsv1 = sentence(QStringLiteral("GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00"));

    QTest::newRow("sound, one line") << datagram({line("g:1-1-17,s:GP0001,n:245", gga)});
    QTest::newRow("sound, three lines")
        << datagram({line("g:1-3-9,s:GP0001,n:1", gsv1), line("g:2-3-9,s:GP0001,n:2", gsv1),
                     line("g:3-3-9,s:GP0001,n:3", gsv1)});
    QTest::newRow("no group") << datagram({line("s:GP0001,n:7", dpt)});
    QTest::newRow("destinations") << datagram({line("g:1-1-3,s:GP0001,d:SD0001,d:SD0002,n:12", dpt)});
    // Six bytes taken from this d: would be "SD001,", comma included.
    QTest::newRow("destination of five") << datagram({line("g:1-1-3,s:GP0001,d:SD001,n:12", dpt)});
    QTest::newRow("destination without end") << datagram({line("s:GP0001,n:12,d:SD0001", dpt)});
    // A part that starts with $ or ! is never a TAG block, so codes inside it must not be read.
    QTest::newRow("destination inside the sentence") << datagram({line("s:GP0001,n:12", sentence("GPTXT,d:SD0009"))});
    QTest::newRow("destinations in the first line only")
        << datagram({line("g:1-2-4,s:GP0001,d:SD0001,n:1", dpt), line("g:2-2-4,s:GP0001,n:2", dpt)});
    QTest::newRow("source of five") << datagram({line("g:1-1-3,s:GP001,n:12", dpt)});
    QTest::newRow("no source") << datagram({line("g:1-1-3,n:12", dpt)});
    QTest::newRow("source without end") << datagram({raw("UdPbC\0\\n:3,s:GP0001\\", 20) + dpt.toLatin1()});
    QTest::newRow("line count signed") << datagram({line("g:1-1-3,s:GP0001,n:+12", dpt)});
    QTest::newRow("line count with blank") << datagram({line("g:1-1-3,s:GP0001,n: 12", dpt)});
    QTest::newRow("line count zero") << datagram({line("g:1-1-3,s:GP0001,n:0", dpt)});
    QTest::newRow("line count 999") << datagram({line("g:1-1-3,s:GP0001,n:999", dpt)});
    QTest::newRow("line count 1000") << datagram({line("g:1-1-3,s:GP0001,n:1000", dpt)});
    QTest::newRow("line count leading zeros") << datagram({line("g:1-1-3,s:GP0001,n:0000000012", dpt)});
    QTest::newRow("line count letters") << datagram({line("g:1-1-3,s:GP0001,n:1a", dpt)});
    QTest::newRow("line count empty") << datagram({line("g:1-1-3,s:GP0001,n:,x:A", dpt)});
    // Here the group stands in the last block and the count in the first, so a reader that took
    // both from one block would give a different message tag.
    QTest::newRow("first n differs from the last")
        << datagram({line("g:1-2-4,s:GP0001,n:1", dpt), line("g:2-2-4,s:GP0002,n:777", dpt)});
    QTest::newRow("group without end") << datagram({raw("UdPbC\0\\s:GP0001,n:3,g:1-1-4\\", 28) + dpt.toLatin1()});
    QTest::newRow("clusters") << datagram({line("g:1-1-3,s:GP0001,d:SD0001,x:Nav,z:Nav,n:12", dpt)});
    QTest::newRow("cluster too long") << datagram({line("g:1-1-3,s:GP0001,x:ABCDEFGHIJKLMNOP,n:12", dpt)});
    QTest::newRow("text tag") << datagram({line("g:1-1-3,s:VL0001,n:12,t:pvrlsetup", sentence("PVRLAVG,ackmessage"))});
    QTest::newRow("wrong TAG checksum") << raw("UdPbC\0\\g:1-1-3,s:GP0001,n:12*00\\", 32) + dpt.toLatin1();
    QTest::newRow("lower-case TAG checksum")
        << raw("UdPbC\0\\s:GP0001,n:12*", 21) + calculateNmeaChecksum(QStringLiteral("s:GP0001,n:12")).toLower().toLatin1()
               + "\\" + dpt.toLatin1();
    QTest::newRow("TAG without checksum") << raw("UdPbC\0\\s:GP0001,n:12\\", 21) + dpt.toLatin1();
    QTest::newRow("TAG checksum of one digit") << raw("UdPbC\0\\s:GP0001,n:12*4\\", 23) + dpt.toLatin1();
    QTest::newRow("sentence without CR LF") << tagLine("s:GP0001,n:12", "$SDDPT,1.0*00");
    QTest::newRow("empty part") << raw("UdPbC\0", 6) + tagLine("s:GP0001,n:12", "") + "\\\\" + dpt.toLatin1();
    QTest::newRow("header without NUL") << raw("UdPbCX\\s:GP0001,n:12*5F\\", 24) + dpt.toLatin1();
    QTest::newRow("backslash in the header") << raw("Ud\\bC\0\\s:GP0001,n:12*5F\\", 24) + dpt.toLatin1();
    // \0002 is a zero byte followed by the digit 2, since an octal escape takes three digits at
    // most. The value therefore goes on after the zero byte, and a reader that stops there would
    // see only 1.
    QTest::newRow("zero byte in the line count") << raw("UdPbC\0\\s:GP0001,n:1\0002,g:1-1-1*00\\", 33) + dpt.toLatin1();
    QTest::newRow("zero byte in the first line count")
        << raw("UdPbC\0\\s:GP0001,n:4\0005*00\\", 25) + dpt.toLatin1() + line("s:GP0001,n:7", dpt);
    QTest::newRow("no TAG block") << raw("UdPbC\0", 6) + dpt.toLatin1();
    QTest::newRow("header only") << raw("UdPbC\0", 6);
    QTest::newRow("TAG codes and text tags inside the sentences")
        << datagram({line("g:1-2-4,s:GP0001,n:1", sentence("GPTXT,s:XX0009,d:SD0009,n:5,x:A,z:B,t:pvrlack1-1-1-1")),
                     line("g:2-2-4,s:GP0001,d:SD0001,x:Nav,z:Nav,n:2", sentence("GPTXT,n:6,g:9-9-9"))});
    // The block with c:1 has no n:, so sentences() keeps it in its list, while the searches for s:
    // and n: move on to the second block.
    QTest::newRow("source, line count and destination on the second line only")
        << datagram({line("c:1", sentence("GPTXT,s:XX0009,n:5,d:SD0009,x:A")),
                     line("s:GP0001,d:SD0001,x:Nav,n:2", dpt)});
    // The last backslash opens an empty part, which is a TAG block with no codes and adds no
    // sentence.
    QTest::newRow("stray backslash after a sentence holding s: and n:")
        << datagram({line("g:1-1-3,s:GP0001,n:12", sentence("GPTXT,g:2-2-9,s:XX0009,n:5")), "\\"});
    QTest::newRow("Latin-1 bytes")
        << datagram({line("g:1-1-3,s:GP0001,n:12", QString::fromLatin1("$GPTXT,\xe9\xff*00\r\n"))});

    for (const char *file : {"data/other_equipment.txt", "data/unit_traffic.txt"}) {
        const auto groups = SentenceDatagrams::readFixtures(QFINDTESTDATA(file));
        for (const auto &group : groups) {
            // Numbering starts again at 1 in each group, so the row name needs file, group and
            // number to point to one datagram.
            int i = 0;
            for (const auto &each : group.datagrams)
                QTest::addRow("%s %s %d", file, qPrintable(group.name), ++i) << each.bytes;
        }
    }
}

void tst_datagramreading::sameReadings()
{
    QFETCH(QByteArray, bytes);

    // The capture is cleared between the two runs so that each list holds the lines of one run
    // only. A failed QCOMPARE leaves just this lambda, not the test function.
    const auto bothWays = [](auto byteForm, auto textForm) {
        MessageCapture capture;
        const auto now = byteForm();
        const QStringList nowLines = capture.messages();
        capture.clear();
        const auto before = textForm();
        QCOMPARE(nowLines, capture.messages());
        QCOMPARE(now, before);
    };
    // QString treats null and empty as equal, so whether the value is null needs a comparison of
    // its own.
    const auto sameText = [](const QString &now, const QString &before) {
        QCOMPARE(now, before);
        QCOMPARE(now.isNull(), before.isNull());
    };

    bothWays([&] { return UdpParserClass::getSourceSfi(bytes); }, [&] { return TextForm::sourceSfi(bytes); });
    // Needed because the failure inside bothWays() has not ended the test. Stopping here avoids
    // more failures for the same datagram.
    if (QTest::currentTestFailed())
        return;
    sameText(UdpParserClass::getSourceSfi(bytes), TextForm::sourceSfi(bytes));
    bothWays([&] { return UdpParserClass::getDestinations(bytes); }, [&] { return TextForm::destinations(bytes); });
    bothWays([&] { return UdpParserClass::getLineCount(bytes); }, [&] { return TextForm::lineCount(bytes); });
    sameText(UdpParserClass::getLineCount(bytes), TextForm::lineCount(bytes));
    bothWays([&] { return UdpParserClass::getMessageTag(bytes); }, [&] { return TextForm::messageTag(bytes); });
    sameText(UdpParserClass::getMessageTag(bytes), TextForm::messageTag(bytes));
    bothWays([&] { return UdpParserClass::getDestinationCluster(bytes); },
             [&] { return TextForm::destinationCluster(bytes); });
    sameText(UdpParserClass::getDestinationCluster(bytes), TextForm::destinationCluster(bytes));
    bothWays([&] { return UdpParserClass::getSourceCluster(bytes); }, [&] { return TextForm::sourceCluster(bytes); });
    sameText(UdpParserClass::getSourceCluster(bytes), TextForm::sourceCluster(bytes));
    bothWays([&] { return UdpParserClass::verifyTagChecksums(bytes); }, [&] { return TextForm::tagChecksums(bytes); });

    // One record serves both readings below, so getSentences() is also checked after
    // countSentences() has run on it.
    const NmeaDatagram record(bytes, QStringList());
    bothWays([&] { return record.countSentences(); }, [&] { return TextForm::countSentences(bytes); });
    bothWays([&] { return record.getSentences(); }, [&] { return TextForm::sentences(bytes); });
}

QTEST_GUILESS_MAIN(tst_datagramreading)
#include "tst_datagramreading.moc"
