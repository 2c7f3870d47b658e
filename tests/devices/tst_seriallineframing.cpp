/*
 * Feeds chunks of bytes to a SerialLineFraming and checks the lines it returns, the partial text
 * it keeps and the bytes it still holds. Each row lists its reads, and a fresh framing object
 * takes them in order, so state carries over between the reads of one row but not between rows.
 * Text left behind a line feed shows up as pending text, while bytes that came without any line
 * feed are counted as waiting.
 */
#include "devices/seriallineframing.h"

#include <QtTest>

class tst_seriallineframing : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
};

using Reads = QList<QByteArray>;

void tst_seriallineframing::reads_data()
{
    QTest::addColumn<Reads>("reads");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("pending");
    QTest::addColumn<int>("waiting");

    // A $ goes in front of these to reach the length limits: 80 makes 81 bytes, 81 makes 82 and 82
    // makes 83.
    const QByteArray x81(81, 'x');
    const QByteArray x80(80, 'x');
    const QByteArray x82(82, 'x');

    QTest::newRow("stray characters before a sentence")
        << Reads{"xy$GPDPT,12.3,0.5*62\r\n"} << QStringList{"$GPDPT,12.3,0.5*62\r\n"} << QString() << 0;
    // The last $ before the line feed starts the sentence, so the cut-off first one is lost
    // instead of being joined to the second.
    QTest::newRow("two $ before one line feed")
        << Reads{"$GPDBT,1.0,f,0.$GPDPT,12.3,0.5*62\r\n"} << QStringList{"$GPDPT,12.3,0.5*62\r\n"} << QString()
        << 0;
    QTest::newRow("! line without $")
        << Reads{"!AIVDM,1,1,,A,15M67FC000G?ufbE`FepT@3n00Sa,0*5F\r\n"}
        << QStringList{"!AIVDM,1,1,,A,15M67FC000G?ufbE`FepT@3n00Sa,0*5F\r\n"} << QString() << 0;
    QTest::newRow("! line with a later $")
        << Reads{"!AIVDM,1,1,$GPDPT,12.3,0.5*62\r\n"} << QStringList{"$GPDPT,12.3,0.5*62\r\n"} << QString() << 0;
    QTest::newRow("sentence split over two reads")
        << Reads{"$SDDBT,1.0,f,0.3,M,0.2,F*06\r\n$GPDPT,12.3,", "0.5*62\r\n"}
        << QStringList{"$SDDBT,1.0,f,0.3,M,0.2,F*06\r\n", "$GPDPT,12.3,0.5*62\r\n"} << QString() << 0;
    QTest::newRow("noise line dropped") << Reads{"noise\r\n"} << QStringList() << QString() << 0;
    QTest::newRow("83 pending characters dropped")
        << Reads{"$A*41\r\n$" + x82, "\r\n"} << QStringList{"$A*41\r\n"} << QString() << 0;
    QTest::newRow("82 pending characters kept")
        << Reads{"$A*41\r\n$" + x81, "\r\n"}
        << QStringList{"$A*41\r\n", QStringLiteral("$") + QString::fromLatin1(x81) + QStringLiteral("\r\n")}
        << QString() << 0;
    QTest::newRow("82 waiting bytes without line feed dropped")
        << Reads{"$" + x81} << QStringList() << QString() << 0;
    // One byte under the row above: 81 bytes are held and counted, and a line feed can still
    // complete them, as the next row shows.
    QTest::newRow("81 waiting bytes wait") << Reads{"$" + x80} << QStringList() << QString() << 81;
    QTest::newRow("81 waiting bytes finished by a line feed")
        << Reads{"$" + x80, "\n"} << QStringList{QStringLiteral("$") + QString::fromLatin1(x80) + QStringLiteral("\n")}
        << QString() << 0;
    QTest::newRow("two sentences and a partial")
        << Reads{"$GPDPT,12.3,0.5*62\r\n$SDDBT,1.0,f,0.3,M,0.2,F*06\r\n$GPZDA,1"}
        << QStringList{"$GPDPT,12.3,0.5*62\r\n", "$SDDBT,1.0,f,0.3,M,0.2,F*06\r\n"} << QStringLiteral("$GPZDA,1")
        << 0;
    // The length 9 is given because a QByteArray built from a bare literal would end at the NUL.
    QTest::newRow("NUL between sentences") << Reads{QByteArray("$A\r\n\0$B\r\n", 9)}
                                           << QStringList{"$A\r\n", "$B\r\n"} << QString() << 0;
    // An octal escape takes at most three digits, so \000 is the NUL and the 0 after it belongs to
    // "0.5".
    QTest::newRow("NUL inside a sentence") << Reads{QByteArray("$GPDPT,12.3,\0000.5*62\r\n", 21)}
                                           << QStringList{"$GPDPT,12.3,0.5*62\r\n"} << QString() << 0;
}

void tst_seriallineframing::reads()
{
    QFETCH(Reads, reads);
    QFETCH(QStringList, lines);
    QFETCH(QString, pending);
    QFETCH(int, waiting);

    SerialLineFraming framing;
    QStringList delivered;
    for (const QByteArray &bytes : reads)
        delivered += framing.addBytes(bytes);

    QCOMPARE(delivered, lines);
    QCOMPARE(framing.pendingText(), pending);
    QCOMPARE(framing.waitingBytes(), waiting);
}

QTEST_APPLESS_MAIN(tst_seriallineframing)
#include "tst_seriallineframing.moc"
