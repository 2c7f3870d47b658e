/*
 * Runs four NMEA framing functions against tables of sentences and their expected result codes. Qt
 * Test calls the matching _data slot first, which fills rows, and then runs the test slot once per
 * row, where QFETCH reads the columns by name. The checksum rows are pinned to literal values,
 * while many sentence rows take their checksum from calculateNmeaChecksum through framed(). When
 * both groups fail, look at checksum() first.
 */
#include "nmea/nmeaframing.h"

#include <QtTest>

class tst_nmeaframing : public QObject
{
    Q_OBJECT

private slots:
    void checkSentence_data();
    void checkSentence();
    void checksum_data();
    void checksum();
    void verifyChecksum_data();
    void verifyChecksum();
};

namespace {

// A sentence with a sound checksum around body.
QString framed(const QString &body, const QString &start = QStringLiteral("$"))
{
    // Adds six characters to body: the start character, "*", two checksum digits, CR and LF. The
    // checksum covers body alone, without the start character.
    return start + body + QLatin1Char('*') + calculateNmeaChecksum(body) + QStringLiteral("\r\n");
}

} // namespace

void tst_nmeaframing::checkSentence_data()
{
    QTest::addColumn<QString>("text");
    // The rows expect 0 for a sound sentence, 1 for a missing, malformed or different checksum, 2
    // for a bad start, ending or control character, 3 for a bad address and 7 for too long.
    QTest::addColumn<int>("result");

    const QString rmcBody = QStringLiteral("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
    const QString body76 = QStringLiteral("PVRLAVG,") + QString(68, QLatin1Char('x'));
    // Eight characters of "PVRLAVG," and 68 of filler make 76, and framed() adds six, giving 82.
    // The check keeps the two boundary rows below meaningful if framed() changes.
    QCOMPARE(framed(body76).size(), 82);
    QTest::newRow("82 characters accepted") << framed(body76) << 0;
    QTest::newRow("83 characters too long") << framed(body76 + QLatin1Char('x')) << 7;
    QTest::newRow("90-character GGA accepted")
        << framed(QStringLiteral("GPGGA,") + QString(78, QLatin1Char('1'))) << 0;
    // The address is GPXDR, yet 10 + 80 + 6 = 96 characters pass, because GGA in a field lifts the
    // length limit too.
    QTest::newRow("over-long text with GGA, in a field")
        << framed(QStringLiteral("GPXDR,GGA,") + QString(80, QLatin1Char('2'))) << 0;
    // This text also lacks a start character and CR LF, which would give 2, so 7 proves that
    // length is tested first.
    QTest::newRow("too long is decided before framing")
        << QString(90, QLatin1Char('x')) << 7;
    QTest::newRow("sound RMC") << QStringLiteral("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n") << 0;
    QTest::newRow("! start accepted") << framed(rmcBody, QStringLiteral("!")) << 0;
    QTest::newRow("empty") << QString() << 2;
    QTest::newRow("other start character") << framed(rmcBody, QStringLiteral("#")) << 2;
    QTest::newRow("missing CR LF") << QStringLiteral("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A") << 2;
    QTest::newRow("LF only") << QStringLiteral("$GPDPT,1.5,0.2*51\n") << 2;
    // Upper-case digits are required here, while verifyNmeaChecksum accepts lower case.
    QTest::newRow("lower-case checksum") << QStringLiteral("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6a\r\n") << 1;
    QTest::newRow("wrong checksum") << QStringLiteral("$GPDPT,1.5,0.2*52\r\n") << 1;
    QTest::newRow("no *") << QStringLiteral("$GPDPT,1.5,0.2\r\n") << 1;
    QTest::newRow("* with one character") << QStringLiteral("$GPDPT,1.5,0.2*5\r\n") << 1;
    QTest::newRow("* with three characters") << QStringLiteral("$GPDPT,1.5,0.2*510\r\n") << 1;
    // The checksum of GPDPT,1*5,0.2 is 55, so this row gives 1 whichever "*" is taken as the
    // separator.
    QTest::newRow("* inside a field") << QStringLiteral("$GPDPT,1*5,0.2*51\r\n") << 1;
    QTest::newRow("bare PVRL") << framed(QStringLiteral("PVRL,1")) << 3;
    QTest::newRow("PVRLDPT") << framed(QStringLiteral("PVRLDPT,12.3")) << 0;
    // The checksum is sound, so 3 comes from the address: a standard one needs exactly five
    // characters before the comma.
    QTest::newRow("6-character standard address") << framed(QStringLiteral("GPDBTX,1")) << 3;
    QTest::newRow("4-character standard address") << framed(QStringLiteral("GPDB,1")) << 3;
    QTest::newRow("standard without comma") << framed(QStringLiteral("GPDBT")) << 3;
    QTest::newRow("proprietary without comma") << framed(QStringLiteral("PVRLDPT")) << 0;
    // Control characters are no part of NMEA 0183: damage, whatever the checksum says.
    QTest::newRow("line feed in a field") << framed(QStringLiteral("PVRLAVG,Range=5\nLink")) << 2;
    QTest::newRow("CR LF in a field") << framed(QStringLiteral("GPDPT,1.5,\r\n0.2")) << 2;
    QTest::newRow("escape in a field") << framed(QStringLiteral("GPTXT,01,01,02,\x1b[2J")) << 2;
    QTest::newRow("NUL in a field") << framed(QStringLiteral("GPTXT,01,01,02,a") + QChar(0) + QStringLiteral("b")) << 2;
    QTest::newRow("tab in a field") << framed(QStringLiteral("GPTXT,01,01,02,a\tb")) << 2;
    QTest::newRow("DEL in a field") << framed(QStringLiteral("GPTXT,01,01,02,a\x7f")) << 2;
    QTest::newRow("CR before the closing CR LF") << QStringLiteral("$GPDPT,1.5,0.2*51\r\r\n") << 2;
    QTest::newRow("two CR LF at the end") << QStringLiteral("$GPDPT,1.5,0.2*51\r\n\r\n") << 2;
    QTest::newRow("Latin-1 letter is no control character") << framed(QStringLiteral("GPTXT,01,01,02,\u00e4")) << 0;
}

void tst_nmeaframing::checkSentence()
{
    QFETCH(QString, text);
    QFETCH(int, result);
    // checkNmeaSentence changes its argument, so the original is kept. For
    // "$GPDPT,1.5,0.2*51\r\n", 19 characters, mid(1, 16) gives GPDPT,1.5,0.2*51.
    const QString received = text;
    QCOMPARE(int(checkNmeaSentence(text)), result);
    // A sound text is left as address, fields, "*" and checksum.
    if (result == 0)
        QCOMPARE(text, received.mid(1, received.size() - 3));
}

void tst_nmeaframing::checksum_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("checksum");

    QTest::newRow("empty") << QString() << "00";
    QTest::newRow("RMC") << "GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W" << "6A";
    // The characters of PVRL,1 XOR to 5, which must be padded to two digits.
    QTest::newRow("leading zero") << "PVRL,1" << "05";
    QTest::newRow("zero") << "GPDBTX,1" << "00";
    QTest::newRow("Latin-1 character") << QStringLiteral("\u00e4") << "E4";
    QTest::newRow("beyond Latin-1 counts as ?") << QStringLiteral("\u20ac") << "3F";
}

void tst_nmeaframing::checksum()
{
    QFETCH(QString, text);
    QFETCH(QString, checksum);
    QCOMPARE(calculateNmeaChecksum(text), checksum);
    // The byte version must agree with the QString version once the text is Latin-1, where the
    // euro sign has become "?".
    const QByteArray bytes = text.toLatin1();
    QCOMPARE(checksumOfBytes(bytes.constData(), bytes.size()), checksum);
}

void tst_nmeaframing::verifyChecksum_data()
{
    QTest::addColumn<QString>("text");
    // The sign matters: -1 is a different checksum and -2 a wrong number of characters after "*",
    // but a text without "*" gives 1.
    QTest::addColumn<int>("result");

    QTest::newRow("sound") << "GPDPT,1.5,0.2*51" << 0;
    QTest::newRow("lower case accepted") << "PVRLDPT,12.3*6a" << 0;
    QTest::newRow("TAG block") << "c:1234567890*" + calculateNmeaChecksum("c:1234567890") << 0;
    QTest::newRow("different") << "GPDPT,1.5,0.2*52" << -1;
    QTest::newRow("one character") << "GPDPT,1.5,0.2*5" << -2;
    QTest::newRow("three characters") << "GPDPT,1.5,0.2*510" << -2;
    QTest::newRow("no *") << "GPDPT,1.5,0.2" << 1;
}

void tst_nmeaframing::verifyChecksum()
{
    QFETCH(QString, text);
    QFETCH(int, result);
    QCOMPARE(verifyNmeaChecksum(text), result);
}

QTEST_GUILESS_MAIN(tst_nmeaframing)
#include "tst_nmeaframing.moc"
