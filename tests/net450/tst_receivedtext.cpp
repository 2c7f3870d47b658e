/*
 * Data-driven checks of the two functions that make received text fit for a log line. Qt Test
 * calls each _data() function first and then the test of the same name once per row, which fetches
 * its columns by name. The excerpt() rows expect everything outside printable ASCII to be escaped,
 * while the printableLine() rows let a letter such as ä through and escape control characters and
 * the two Unicode separators. In both, the limit counts characters of the input, not of the
 * escaped output.
 */
#include "net450/receivedtext.h"

#include <QtTest>

// Received bytes reach a log line only as an excerpt: one line, printable,
// short, whatever the sender put in.
class tst_receivedtext : public QObject
{
    Q_OBJECT

private slots:
    void excerptOfBytes_data();
    void excerptOfBytes();
    void excerptOfText_data();
    void excerptOfText();
    void printableLine_data();
    void printableLine();
};

void tst_receivedtext::excerptOfBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("shown");

    QTest::newRow("printable ASCII as it is") << QByteArray("$SDDBT,,f,12.3,M,,F*2C") << 200
                                              << QStringLiteral("$SDDBT,,f,12.3,M,,F*2C");
    QTest::newRow("line feed") << QByteArray("Range=5\nLink to the junction box") << 200
                               << QStringLiteral("Range=5\\nLink to the junction box");
    QTest::newRow("CR LF") << QByteArray("a\r\nb") << 200 << QStringLiteral("a\\r\\nb");
    QTest::newRow("terminal escape") << QByteArray("\x1b[2J\x1b]0;x\x07") << 200
                                     << QStringLiteral("\\x1B[2J\\x1B]0;x\\x07");
    // The explicit size is needed because a QByteArray made from a bare literal ends at the first
    // NUL: five letters plus NUL, tab and DEL make 8.
    QTest::newRow("NUL, tab, DEL") << QByteArray("UdPbC\0\t\x7f", 8) << 200 << QStringLiteral("UdPbC\\x00\\x09\\x7F");
    QTest::newRow("beyond ASCII") << QByteArray("\x80\xc2\x85\xff") << 200 << QStringLiteral("\\x80\\xC2\\x85\\xFF");
    // The dots come on top of the limit: a limit of 5 gives 8 characters here, and the next row
    // shows that a text of exactly 5 gets none.
    QTest::newRow("cut at the limit") << QByteArray("abcdefgh") << 5 << QStringLiteral("abcde...");
    QTest::newRow("exactly the limit") << QByteArray("abcde") << 5 << QStringLiteral("abcde");
    // Cutting happens before escaping is counted: two of the four line feeds are kept and appear
    // as four characters, so an escape is never cut in half.
    QTest::newRow("escapes count as one byte") << QByteArray("\n\n\n\n") << 2 << QStringLiteral("\\n\\n...");
    QTest::newRow("empty") << QByteArray() << 200 << QString();
}

void tst_receivedtext::excerptOfBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, maxBytes);
    QFETCH(QString, shown);

    QCOMPARE(ReceivedText::excerpt(bytes, maxBytes), shown);
    // Latin-1 maps each byte to the code point of the same number, so the text overload must give
    // the same result as the byte one. Passing the size keeps bytes after a NUL.
    QCOMPARE(ReceivedText::excerpt(QString::fromLatin1(bytes.constData(), bytes.size()), maxBytes), shown);
}

void tst_receivedtext::excerptOfText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("line separator") << QStringLiteral("a\u2028b") << QStringLiteral("a\\u2028b");
    QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << QStringLiteral("a\\u2029b");
    QTest::newRow("Latin-1 letter") << QStringLiteral("Tiefe \u00e4") << QStringLiteral("Tiefe \\xE4");
    QTest::newRow("euro sign") << QStringLiteral("\u20ac5") << QStringLiteral("\\u20AC5");
}

void tst_receivedtext::excerptOfText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);

    QCOMPARE(ReceivedText::excerpt(text), shown);
}

void tst_receivedtext::printableLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("maxCharacters");
    QTest::addColumn<QString>("written");

    QTest::newRow("a clean line as it is") << QStringLiteral("File not saved: /media/usb0/Tiefe \u00e4.txt") << 100
                                           << QStringLiteral("File not saved: /media/usb0/Tiefe \u00e4.txt");
    // Backslashes are not escaped again, so a line that already contains an excerpt can pass
    // through without its escapes being doubled.
    QTest::newRow("an excerpt's escapes stay") << QStringLiteral("Value not accepted: A=5\\nB") << 100
                                               << QStringLiteral("Value not accepted: A=5\\nB");
    QTest::newRow("line feed") << QStringLiteral("Value: 5\nLink to the junction box SD0105 back") << 100
                               << QStringLiteral("Value: 5\\nLink to the junction box SD0105 back");
    QTest::newRow("escape and bell") << QStringLiteral("x\x1b[2Jy\x07") << 100 << QStringLiteral("x\\x1B[2Jy\\x07");
    // Joined from pieces because a \x escape takes in every hex digit after it: \x85 followed
    // directly by b would be read as 0x85B.
    QTest::newRow("next line, C1") << QStringLiteral("a") + QChar(0x85) + QStringLiteral("b") + QChar(0x9b)
                                             + QStringLiteral("c")
                                      << 100 << QStringLiteral("a\\x85b\\x9Bc");
    QTest::newRow("line and paragraph separators") << QStringLiteral("a\u2028b\u2029c") << 100
                                                   << QStringLiteral("a\\u2028b\\u2029c");
    QTest::newRow("long clean line cut") << QString(1500, QLatin1Char('x')) << 1000
                                         << QString(1000, QLatin1Char('x')) + QStringLiteral("...");
    // The line feed counts as one of the 10 characters, leaving room for nine x; the output is 2 +
    // 9 + 3 = 14 characters long.
    QTest::newRow("long line with a line feed cut")
        << QStringLiteral("\n") + QString(1500, QLatin1Char('x')) << 10 << QStringLiteral("\\nxxxxxxxxx...");
}

void tst_receivedtext::printableLine()
{
    QFETCH(QString, line);
    QFETCH(int, maxCharacters);
    QFETCH(QString, written);

    QCOMPARE(ReceivedText::printableLine(line, maxCharacters), written);
}

QTEST_APPLESS_MAIN(tst_receivedtext)
#include "tst_receivedtext.moc"
