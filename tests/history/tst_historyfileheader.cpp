/*
 * Pins down the binary header that opens a history file and the bytes that follow it. Headers go
 * through QDataStream and back, either written by the class itself or field by field so that bad
 * tokens and versions can be fed in. After that come the verdict of check(), its text, the file
 * name suffix and the total size of header plus samples. A test function with a _data partner runs
 * once for each row of that partner, and the tests share no state.
 */
#include "history/basichistorypoint.h"
#include "history/historyfileheader.h"

#include <QtTest>

namespace {

// Fields go out in the order the header reads them, with the ordinal fixed at 7 and both times
// null. A change to the header's stream order must be made here too, or the fields after it are
// misread.
QByteArray headerBytes(const QString &token, qint32 major, qint32 minor)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << token << major << minor << qint32(2) << qint32(7) << QDateTime() << QDateTime();
    return bytes;
}

} // namespace

class tst_historyfileheader : public QObject
{
    Q_OBJECT

private slots:
    void defaultHeaderRoundTrip();
    void check_data();
    void check();
    void checkResultText_data();
    void checkResultText();
    void fileNameSuffix_data();
    void fileNameSuffix();
    void fileLayout();
};

void tst_historyfileheader::defaultHeaderRoundTrip()
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << HistoryFileHeader();
    }
    // Starts with a channel and ordinal that differ from the defaults, so the zeros compared below
    // can only come from the stream.
    HistoryFileHeader back(5, 99);
    QDataStream in(bytes);
    in >> back;
    QCOMPARE(back.token(), QStringLiteral("Vorlund KVD4x0 History"));
    QCOMPARE(back.majorVersion(), 3);
    QCOMPARE(back.minorVersion(), 1);
    QCOMPARE(back.channel(), 0);
    QCOMPARE(back.ordinalNumber(), 0u);
    QVERIFY(back.firstTime().isNull());
    QVERIFY(back.lastTime().isNull());
    QCOMPARE(back.check(), HistoryHeaderCheck::None);

    // The ordinal travels as the signed encoding of the unsigned value.
    HistoryFileHeader big(2, 0xFFFFFFFEu);
    bytes.clear();
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << big;
    }
    QDataStream again(bytes);
    again >> back;
    // 0xFFFFFFFE is above the largest qint32, 2147483647, and has the same bits as -2, so a
    // conversion that clamped the value would show here.
    QCOMPARE(back.ordinalNumber(), 0xFFFFFFFEu);
    QCOMPARE(back.channel(), 2);
}

void tst_historyfileheader::check_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("result");

    QTest::newRow("sound") << "Vorlund KVD4x0 History" << 3 << 1 << int(HistoryHeaderCheck::None);
    QTest::newRow("token in other case") << "vorlund kvd4x0 history" << 3 << 1 << int(HistoryHeaderCheck::WrongToken);
    // Rows with more than one wrong field fix the order of the checks: token first, then major,
    // then minor version. With versions 2 and 2, only the major one is reported.
    QTest::newRow("token wins over versions") << "other" << 2 << 2 << int(HistoryHeaderCheck::WrongToken);
    QTest::newRow("major 2") << "Vorlund KVD4x0 History" << 2 << 1 << int(HistoryHeaderCheck::WrongMajorVersion);
    QTest::newRow("minor 2") << "Vorlund KVD4x0 History" << 3 << 2 << int(HistoryHeaderCheck::WrongMinorVersion);
    QTest::newRow("both 2") << "Vorlund KVD4x0 History" << 2 << 2 << int(HistoryHeaderCheck::WrongMajorVersion);
}

void tst_historyfileheader::check()
{
    QFETCH(QString, token);
    QFETCH(int, major);
    QFETCH(int, minor);
    HistoryFileHeader header;
    QDataStream in(headerBytes(token, major, minor));
    in >> header;
    QTEST(int(header.check()), "result");
    // Holds for the faulty rows too: a wrong token or version does not stop the rest of the header
    // from being read.
    QCOMPARE(header.ordinalNumber(), 7u);
}

void tst_historyfileheader::checkResultText_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "None";
    QTest::newRow("1") << 1 << "Wrong Token";
    QTest::newRow("2") << 2 << "Wrong Major Version";
    QTest::newRow("3") << 3 << "Wrong Minor Version";
    // 4 and -1 lie outside the four known results and must fall back to a text.
    QTest::newRow("4") << 4 << "Other";
    QTest::newRow("-1") << -1 << "Other";
}

void tst_historyfileheader::checkResultText()
{
    QFETCH(int, value);
    QTEST(HistoryFileHeader::checkResultText(static_cast<HistoryHeaderCheck>(value)), "text");
}

void tst_historyfileheader::fileNameSuffix_data()
{
    QTest::addColumn<quint32>("ordinal");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QDateTime>("first");
    QTest::addColumn<QString>("suffix");

    const QDateTime utc(QDate(2020, 1, 5), QTime(14, 3, 59), Qt::UTC);
    QTest::newRow("ordinal 12") << 12u << 1 << utc << "_n00012_ch1_utc2020_Jan_05-14_03_59";
    // Five digits are a minimum width: 12 is padded to 00012, while 123456 is not cut.
    QTest::newRow("six digits kept") << 123456u << 2 << utc << "_n123456_ch2_utc2020_Jan_05-14_03_59";
    // 16:03:59 at 7200 s ahead of UTC is 14:03:59 UTC, so the suffix equals that of a time given
    // in UTC.
    QTest::newRow("offset time shown in UTC")
        << 1u << 1 << QDateTime(QDate(2020, 1, 5), QTime(16, 3, 59), Qt::OffsetFromUTC, 7200)
        << "_n00001_ch1_utc2020_Jan_05-14_03_59";
    QTest::newRow("invalid time") << 12u << 1 << QDateTime() << "_n00012_ch1_utcNA";
}

void tst_historyfileheader::fileNameSuffix()
{
    QFETCH(quint32, ordinal);
    QFETCH(int, channel);
    QFETCH(QDateTime, first);
    HistoryFileHeader header(channel, 0);
    // Set one too low and then incremented, so that the increment is covered as well; for 12 the
    // header goes from 11 to 12.
    header.setOrdinalNumber(ordinal - 1);
    header.incrementOrdinalNumber();
    header.setTimes(first, first.addSecs(60));
    QTEST(header.fileNameSuffix(), "suffix");
}

void tst_historyfileheader::fileLayout()
{
    const QDateTime start(QDate(2020, 1, 5), QTime(14, 3, 59), Qt::UTC);
    QList<BasicHistoryPoint> points;
    for (int i = 0; i < 5; ++i)
        points.append(BasicHistoryPoint(start.addSecs(10 * i), 0, DepthProperties(), MarkProperties(),
                                        NavigationProperties(), SpeedProperties(), SignalProperties()));
    HistoryFileHeader header(1, 12);
    header.setTimes(points.first().dateTime, points.last().dateTime);

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << header << points;
    }
    // The 94 bytes are the token (4 for its length, 44 for 22 UTF-16 characters), four qint32
    // (16), two date-times of 13 each (26) and the sample count (4). Each sample adds 113, so a
    // field added to either type changes this sum and makes files already stored unreadable in the
    // new layout.
    QCOMPARE(bytes.size(), 94 + 113 * 5);

    HistoryFileHeader readHeader;
    QList<BasicHistoryPoint> readPoints;
    QDataStream in(bytes);
    in >> readHeader >> readPoints;
    QCOMPARE(readHeader.check(), HistoryHeaderCheck::None);
    QCOMPARE(readHeader.ordinalNumber(), 12u);
    QCOMPARE(readHeader.firstTime(), start);
    QCOMPARE(readHeader.lastTime(), start.addSecs(40));
    QCOMPARE(readPoints.size(), 5);
    QCOMPARE(readPoints.at(4).dateTime, start.addSecs(40));
}

QTEST_GUILESS_MAIN(tst_historyfileheader)
#include "tst_historyfileheader.moc"
