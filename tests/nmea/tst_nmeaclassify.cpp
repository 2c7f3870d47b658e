/*
 * Compares classifyNmeaSentence with checkNmeaSentence over a table of sound, damaged and odd
 * texts. The rows state no expected result: a row passes when both functions give the same answer,
 * whatever it is, so a change to the answers of one has to be matched in the other.
 */
#include "nmea/nmeaframing.h"

#include <QtTest>

// The receive pipeline classifies sentences in place; it must answer exactly
// as the check that strips a copy does, CR LF pairs inside the text included.
class tst_nmeaclassify : public QObject
{
    Q_OBJECT

private slots:
    void answersAsTheCheck_data();
    void answersAsTheCheck();
};

namespace {

QString framed(const QString &body, const QString &start = QStringLiteral("$"))
{
    // The checksum covers the body alone, so $ and ! starts give the same digits.
    return start + body + QLatin1Char('*') + calculateNmeaChecksum(body) + QStringLiteral("\r\n");
}

} // namespace

void tst_nmeaclassify::answersAsTheCheck_data()
{
    QTest::addColumn<QString>("text");

    const QString dpt = QStringLiteral("GPDPT,1.5,0.2");
    QTest::newRow("sound") << framed(dpt);
    QTest::newRow("! start") << framed(dpt, QStringLiteral("!"));
    // Framing adds six characters ($, *, two checksum digits, CR LF): 6 + 70 + 6 = 82 here, 83 in
    // the next row and 6 + 80 + 6 = 92 for the GGA.
    QTest::newRow("82 characters") << framed(QStringLiteral("GPTXT,") + QString(70, QLatin1Char('a')));
    QTest::newRow("83 characters") << framed(QStringLiteral("GPTXT,") + QString(71, QLatin1Char('a')));
    QTest::newRow("long GGA") << framed(QStringLiteral("GPGGA,") + QString(80, QLatin1Char('1')));
    QTest::newRow("empty") << QString();
    QTest::newRow("$ alone") << QStringLiteral("$");
    QTest::newRow("$ CR LF") << QStringLiteral("$\r\n");
    QTest::newRow("CR LF alone") << QStringLiteral("\r\n");
    QTest::newRow("LF only") << QStringLiteral("$GPDPT,1.5,0.2*51\n");
    QTest::newRow("no CR LF") << QStringLiteral("$GPDPT,1.5,0.2*51");
    QTest::newRow("lower-case checksum") << QStringLiteral("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6a\r\n");
    // 51 is the right checksum for GPDPT,1.5,0.2, so 52 misses by one while the rest stays sound.
    QTest::newRow("wrong checksum") << QStringLiteral("$GPDPT,1.5,0.2*52\r\n");
    QTest::newRow("no *") << QStringLiteral("$GPDPT,1.5,0.2\r\n");
    QTest::newRow("* inside a field") << QStringLiteral("$GPDPT,1*5,0.2*51\r\n");
    QTest::newRow("CR before the CR LF") << QStringLiteral("$GPDPT,1.5,0.2*51\r\r\n");
    // 51 fits the body without the inner CR LF, so the digits agree if that pair is taken out
    // first.
    QTest::newRow("CR LF inside, checksum over the rest") << QStringLiteral("$GPDPT,1.5,\r\n0.2*51\r\n");
    QTest::newRow("CR LF before the checksum digits") << QStringLiteral("$GPDPT,1.5,0.2*\r\n51\r\n");
    QTest::newRow("two CR LF at the end") << QStringLiteral("$GPDPT,1.5,0.2*51\r\n\r\n");
    QTest::newRow("CR LF CR LF only") << QStringLiteral("$\r\n\r\n");
    QTest::newRow("short proprietary address") << framed(QStringLiteral("PVRL,1"));
    QTest::newRow("proprietary without comma") << framed(QStringLiteral("PVRLDPT"));
    QTest::newRow("6-character standard address") << framed(QStringLiteral("GPDBTX,1"));
    QTest::newRow("beyond Latin-1") << framed(QStringLiteral("GPTXT,\u20ac"));
}

void tst_nmeaclassify::answersAsTheCheck()
{
    QFETCH(QString, text);

    // The check gets its own copy, so text reaches classifyNmeaSentence unchanged whichever
    // argument is evaluated first.
    QString copy = text;
    QCOMPARE(classifyNmeaSentence(text), checkNmeaSentence(copy));
}

QTEST_GUILESS_MAIN(tst_nmeaclassify)
#include "tst_nmeaclassify.moc"
