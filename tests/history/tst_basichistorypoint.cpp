/*
 * Tests how BasicHistoryPoint, alone and in a QList, passes through QDataStream: the exact bytes
 * written, the values that come back, and what reading does with cut, damaged or foreign input.
 * The helpers either stream a filled point whole or write its fields by hand, so that a test can
 * put in values the class itself would not write. A point without a mark takes 113 bytes, and
 * several tests compute sizes and cut positions from that number, so a change to the stream form
 * shows up in many of them. The test object holds no fields; one test changes the process-wide TZ
 * variable and puts it back before it checks anything.
 */
#include "history/basichistorypoint.h"

#include <QBuffer>
#include <QTimeZone>
#include <QtTest>

#include <cfloat>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Gives each field a value that differs from its default, so a field lost or swapped in streaming
// shows. The depths follow from the argument: 12.5 gives a transducer depth of 12.5, a keel depth
// of 11.5 and a surface depth of 14.5. A null markText leaves the mark as MarkProperties builds
// it, while an empty one that is not null sets the text but keeps isMark false.
BasicHistoryPoint sample(const QDateTime &time, float depth, const QString &markText = QString())
{
    DepthProperties depths;
    depths.depthTransducer = depth;
    depths.depthKeel = depth - 1.0f;
    depths.depthSurface = depth + 2.0f;
    depths.logDepth = 7.25f;
    MarkProperties mark;
    if (!markText.isNull()) {
        mark.text = markText;
        mark.isMark = !markText.isEmpty();
    }
    NavigationProperties navigation;
    navigation.latitude = 59.5f;
    navigation.longitude = -10.25f;
    navigation.heading = 271.0f;
    navigation.rateOfTurn = -3.5f;
    SpeedProperties speeds;
    speeds.speedGps = 12.5f;
    speeds.speedSogLog = 12.0f;
    speeds.speedStwLog = 11.5f;
    SignalProperties signal;
    // Differs from the -1 that roundTrip expects after a read, which proves that these values are
    // neither written nor left over in the target.
    signal.values.fill(42.0f);
    return BasicHistoryPoint(time, 3, depths, mark, navigation, speeds, signal);
}

// The length of the result is what the size checks measure: 13 bytes of UTC time, 8 for offset and
// interval count, 32 for four depths, 4 for an empty text and 56 for the last seven values make
// 113.
QByteArray streamed(const BasicHistoryPoint &point)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << point;
    return bytes;
}

// The rest of a point whose time the stream holds already: the offset, no
// interval, depths of 9.5, no mark and 1.5 for the other values.
void writeRestOfPoint(QDataStream &out, qint32 utcOffset)
{
    out << utcOffset << qint32(0);
    for (int i = 0; i < 4; ++i)
        out << 9.5;
    // A null string takes 4 bytes, as an empty one does, so a point written this way has the same
    // length as one written by the class.
    out << QString();
    for (int i = 0; i < 7; ++i)
        out << 1.5;
}

} // namespace

// QtTest runs each private slot as a test, except that a slot whose name ends in _data supplies
// the rows for the slot named before that suffix. Renaming one of a pair means renaming the other.
class tst_basichistorypoint : public QObject
{
    Q_OBJECT

private slots:
    void defaultSampleStreamForm();
    void roundTrip_data();
    void roundTrip();
    void listRoundTrip();
    void truncatedListKeepsWholeSamples();
    void damagedCountReservesNoMoreThanTheData();
    void nonFiniteDepthsReadAsMissing_data();
    void nonFiniteDepthsReadAsMissing();
    void zoneNamedByAPathIsNotOpened_data();
    void zoneNamedByAPathIsNotOpened();
    void timeReadAsTheInstantItsWriterMeant_data();
    void timeReadAsTheInstantItsWriterMeant();
};

// Reads the fields back one at a time instead of through the point's own operator, so their order
// and types are pinned down independently of the reading code.
void tst_basichistorypoint::defaultSampleStreamForm()
{
    const BasicHistoryPoint point;
    QVERIFY(point.dateTime.isNull());
    QVERIFY(point.secondDateTime.isNull());
    QCOMPARE(point.mark.text, QLatin1String(""));
    // A null and an empty string compare equal and take the same 4 bytes, but the stream tells
    // them apart, so neither the comparison above nor the size check below would notice a change
    // from one to the other.
    QVERIFY(!point.mark.text.isNull());

    const QByteArray bytes = streamed(point);
    QCOMPARE(bytes.size(), 113);
    QDataStream in(bytes);
    QDateTime time;
    qint32 offset = -1, intervals = -1;
    in >> time >> offset >> intervals;
    QVERIFY(time.isNull());
    QCOMPARE(time.timeSpec(), Qt::UTC);
    QCOMPARE(offset, 0);
    QCOMPARE(intervals, 0);
    for (int i = 0; i < 4; ++i) {
        // By default QDataStream stores a float as an 8-byte double and narrows it on reading.
        // -FLT_MAX, which stands for a missing value, survives both steps exactly.
        float depth = 0;
        in >> depth;
        QCOMPARE(depth, -FLT_MAX);
    }
    QString text;
    in >> text;
    QVERIFY(!text.isNull() && text.isEmpty());
    for (int i = 0; i < 7; ++i) {
        float value = 0;
        in >> value;
        QCOMPARE(value, -FLT_MAX);
    }
    // Together with the size check, this shows that nothing follows the seven values.
    QVERIFY(in.atEnd());
    QCOMPARE(in.status(), QDataStream::Ok);
}

void tst_basichistorypoint::roundTrip_data()
{
    QTest::addColumn<BasicHistoryPoint>("point");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("offset");

    const QDateTime utc(QDate(2020, 1, 5), QTime(14, 3, 59, 250), Qt::UTC);
    QTest::newRow("utc, no mark") << sample(utc, 12.5f) << 113 << 0;
    // The text is stored as UTF-16, so the six letters of "Reboot" add 12 bytes.
    QTest::newRow("mark point") << sample(utc, 12.5f, QStringLiteral("Reboot")) << 113 + 12 << 0;
    // 15:03:59.250 at +3600 is 14:03:59.250 UTC. The size stays 113 because the time is stored as
    // UTC, with the offset only in its own field; a QDateTime streamed with a fixed offset would
    // take 4 bytes more.
    QTest::newRow("offset +3600") << sample(QDateTime(QDate(2020, 1, 5), QTime(15, 3, 59, 250), Qt::OffsetFromUTC, 3600), 8.0f)
                                  << 113 << 3600;
}

void tst_basichistorypoint::roundTrip()
{
    QFETCH(BasicHistoryPoint, point);
    QCOMPARE(point.secondDateTime, point.dateTime);
    const QByteArray bytes = streamed(point);
    QTEST(int(bytes.size()), "size");

    // The target starts with another time, other depths and a mark, so a field that reading fails
    // to overwrite, such as the mark text in a row without a mark, makes a check below fail.
    BasicHistoryPoint back = sample(QDateTime::currentDateTimeUtc(), 99.0f, QStringLiteral("stale"));
    QDataStream in(bytes);
    in >> back;
    QCOMPARE(in.status(), QDataStream::Ok);
    // QDateTime compares instants, so this holds for the +3600 row too, although the time comes
    // back in UTC.
    QCOMPARE(back.dateTime, point.dateTime);
    QCOMPARE(back.dateTime.timeSpec(), Qt::UTC);
    QCOMPARE(back.secondDateTime, back.dateTime);
    QTEST(back.utcOffset, "offset");
    QCOMPARE(back.intervalCount, 3);
    QCOMPARE(back.depths.depthTransducer, point.depths.depthTransducer);
    QCOMPARE(back.depths.depthKeel, point.depths.depthKeel);
    QCOMPARE(back.depths.depthSurface, point.depths.depthSurface);
    QCOMPARE(back.depths.logDepth, 7.25f);
    QCOMPARE(back.mark.text, point.mark.text);
    // The stream holds only the text, so reading has to derive this flag from it and clear the
    // flag the target had before.
    QCOMPARE(back.mark.isMark, !point.mark.text.isEmpty());
    QCOMPARE(back.navigation.latitude, 59.5f);
    QCOMPARE(back.navigation.longitude, -10.25f);
    QCOMPARE(back.navigation.heading, 271.0f);
    QCOMPARE(back.navigation.rateOfTurn, -3.5f);
    QCOMPARE(back.speeds.speedGps, 12.5f);
    QCOMPARE(back.speeds.speedSogLog, 12.0f);
    QCOMPARE(back.speeds.speedStwLog, 11.5f);
    // Signal values are not part of the stream form.
    for (float value : back.signal.values)
        QCOMPARE(value, -1.0f);
}

void tst_basichistorypoint::listRoundTrip()
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << QList<BasicHistoryPoint>();
    }
    // An empty list is just its 32-bit count of zero.
    QCOMPARE(bytes, QByteArray(4, '\0'));
    // Starts with one element to show that reading replaces the list's contents and does not
    // append to them.
    QList<BasicHistoryPoint> points{sample(QDateTime::currentDateTimeUtc(), 1.0f)};
    QDataStream emptyIn(bytes);
    emptyIn >> points;
    QVERIFY(points.isEmpty());

    const QDateTime start(QDate(2021, 6, 1), QTime(0, 0), Qt::UTC);
    const QList<BasicHistoryPoint> written{sample(start, 1.0f), sample(start.addSecs(10), 2.0f, QStringLiteral("M")),
                                           sample(start.addSecs(20), 3.0f)};
    bytes.clear();
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << written;
    }
    // The count takes 4 bytes, and the one-letter mark of the middle sample adds 2, which makes
    // 345 in all.
    QCOMPARE(bytes.size(), 4 + 3 * 113 + 2);
    QList<BasicHistoryPoint> back;
    QDataStream in(bytes);
    in >> back;
    QCOMPARE(back.size(), 3);
    QCOMPARE(back.at(1).mark.text, QStringLiteral("M"));
    QCOMPARE(back.at(2).dateTime, start.addSecs(20));
}

// The count still says three, so reading has to notice the end of the data within a sample and
// drop that sample, while keeping those read before it.
void tst_basichistorypoint::truncatedListKeepsWholeSamples()
{
    const QDateTime start(QDate(2021, 6, 1), QTime(0, 0), Qt::UTC);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << QList<BasicHistoryPoint>{sample(start, 1.0f), sample(start.addSecs(10), 2.0f),
                                        sample(start.addSecs(20), 3.0f)};
    }
    // Cut inside the third sample's depths: no zero-filled third sample.
    bytes.chop(113 - 30);
    QList<BasicHistoryPoint> back;
    QDataStream in(bytes);
    in >> back;
    QCOMPARE(back.size(), 2);
    QCOMPARE(back.at(1).depths.depthTransducer, 2.0f);
}

// The count comes from the data and cannot be believed: here it claims over two billion samples
// and a single one follows. Reading must not allocate by it, yet must still deliver the sample
// that is there.
void tst_basichistorypoint::damagedCountReservesNoMoreThanTheData()
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Reserving this many would take 16 GiB.
        out << quint32(0x7FFFFFF0u) << sample(QDateTime(QDate(2021, 6, 1), QTime(0, 0), Qt::UTC), 5.0f);
    }
    QList<BasicHistoryPoint> back;
    QDataStream in(bytes);
    in >> back;
    QCOMPARE(back.size(), 1);
}

void tst_basichistorypoint::nonFiniteDepthsReadAsMissing_data()
{
    QTest::addColumn<double>("written");
    QTest::addColumn<float>("read");

    QTest::newRow("NaN") << qQNaN() << -FLT_MAX;
    QTest::newRow("+infinity") << qInf() << -FLT_MAX;
    QTest::newRow("-infinity") << -qInf() << -FLT_MAX;
    // Finite as a double but too large for a float, so a check for finite values made only on the
    // double would let it through.
    QTest::newRow("beyond the float range") << 1e300 << -FLT_MAX;
    // The control row: an ordinary depth must pass unchanged.
    QTest::newRow("a depth") << 12.5 << 12.5f;
}

// Such a value from a file would otherwise be shown as a figure ("inf m").
void tst_basichistorypoint::nonFiniteDepthsReadAsMissing()
{
    QFETCH(double, written);
    QFETCH(float, read);

    // Written field by field as a peer's file holds them: each depth a double.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << QDateTime(QDate(2021, 6, 1), QTime(0, 0), Qt::UTC) << qint32(0) << qint32(0);
        for (int i = 0; i < 4; ++i)
            out << written;
        out << QString();
        for (int i = 0; i < 7; ++i)
            out << 1.5;
    }
    QCOMPARE(bytes.size(), 113);
    BasicHistoryPoint point;
    QDataStream in(bytes);
    in >> point;
    QCOMPARE(in.status(), QDataStream::Ok);
    QCOMPARE(point.depths.depthTransducer, read);
    QCOMPARE(point.depths.depthKeel, read);
    QCOMPARE(point.depths.depthSurface, read);
    QCOMPARE(point.depths.logDepth, read);
    // Sits behind the depths in the stream, so it shows that replacing a depth does not shift or
    // stop the reading of later fields.
    QCOMPARE(point.speeds.speedStwLog, 1.5f);
}

void tst_basichistorypoint::zoneNamedByAPathIsNotOpened_data()
{
    QTest::addColumn<QString>("zone");
    // A zone of its own offset: "OffsetFromUtc", then the name it was made from.
    QTest::addColumn<bool>("ownOffset");
    QTest::addColumn<bool>("readable");

    // The zone database lies below /usr/share; enough steps up reach the root.
    const QString up = QStringLiteral("../../../../../..");
    QTest::newRow("system zone") << QStringLiteral("Europe/Oslo") << false << true;
    QTest::newRow("own offset of a system name") << QStringLiteral("UTC+01:00") << true << true;
    QTest::newRow("zone named by a path") << up + QStringLiteral("%1") << false << false;
    QTest::newRow("own offset named by a path") << up + QStringLiteral("%1") << true << false;
}

// Opening a name from a file as a path would let the file's writer have the
// program open any device (a pipe or a terminal blocks it, a watchdog or a
// serial port acts on the open); a pipe here shows whether it was opened.
void tst_basichistorypoint::zoneNamedByAPathIsNotOpened()
{
    QFETCH(QString, zone);
    QFETCH(bool, ownOffset);
    QFETCH(bool, readable);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray pipePath = QFile::encodeName(dir.filePath(QStringLiteral("zone")));
    QCOMPARE(::mkfifo(pipePath.constData(), 0600), 0);
    // Held open for writing and full, so an open and a read of it never block.
    const int pipe = ::open(pipePath.constData(), O_RDWR | O_NONBLOCK);
    QVERIFY(pipe >= 0);
    const QByteArray filling(65536, 'z');
    // The pipe does not block, so it may take less than the whole filling. The count actually
    // written is what the read at the end is compared with.
    const qint64 filled = ::write(pipe, filling.constData(), size_t(filling.size()));
    QVERIFY(filled > 16384);
    // The pipe's path is known only at run time. For a pipe at /tmp/x/zone the row's name becomes
    // "../../../../../../tmp/x/zone"; rows without the placeholder stay as they are.
    zone.replace(QStringLiteral("%1"), QString::fromLocal8Bit(pipePath));

    const QDateTime time(QDate(2021, 6, 1), QTime(12, 0), Qt::UTC);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // The stream form of a QDateTime: Julian day, milliseconds since midnight, then the kind
        // of time, where 3 announces a time zone. A zone with its own offset follows as marker,
        // id, offset in seconds, name, abbreviation, country and comment.
        out << qint64(time.date().toJulianDay()) << quint32(time.time().msecsSinceStartOfDay()) << qint8(3);
        if (ownOffset)
            out << QStringLiteral("OffsetFromUtc") << zone << qint32(3600) << zone << zone << qint32(0) << QString();
        else
            out << zone;
        writeRestOfPoint(out, 0);
    }
    BasicHistoryPoint point;
    QDataStream in(bytes);
    in >> point;

    // Emptying the pipe shows whether reading the point took bytes from it: any byte consumed
    // makes this count smaller than the one written. It is done and the pipe closed before the
    // checks, since a failing check returns from the function at once.
    QByteArray left(filling.size(), '\0');
    const qint64 unread = ::read(pipe, left.data(), size_t(left.size()));
    ::close(pipe);
    QCOMPARE(unread, filled);
    // A refused zone has to be reported as corrupt data, because the caller could not otherwise
    // tell that the time is unusable.
    QCOMPARE(in.status(), readable ? QDataStream::Ok : QDataStream::ReadCorruptData);
    if (readable) {
        // The same instant, in UTC.
        QCOMPARE(point.dateTime, QDateTime(time.date(), time.time(), QTimeZone(zone.toUtf8())));
        QCOMPARE(point.dateTime.timeSpec(), Qt::UTC);
        // Both readable zones are ahead of UTC, so noon there is an earlier hour in UTC: 10:00 for
        // Oslo in June, 11:00 for the +01:00 zone. Noon here would mean that the zone had been
        // ignored.
        QVERIFY(point.dateTime.time() != time.time());
        QCOMPARE(point.depths.depthTransducer, 9.5f);
    }
}

void tst_basichistorypoint::timeReadAsTheInstantItsWriterMeant_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    // As the stream gives it: 0 local time, 1 UTC, 3 a named zone.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("zone");
    // Written beside the time: seconds east of UTC.
    QTest::addColumn<int>("utcOffset");
    QTest::addColumn<QDateTime>("expected");

    const QString berlin = QStringLiteral("Europe/Berlin");
    const QDate june(2021, 6, 1);
    const QTime noon(12, 0);
    // Read where local time is Berlin's, which skips 02:00 to 03:00 on 28 March
    // and has 02:00 to 03:00 twice on 31 October.
    QTest::newRow("local time 9 h east, at an hour the reader skips")
        << QDate(2021, 3, 28) << QTime(2, 30) << 0 << QString() << 9 * 3600
        << QDateTime(QDate(2021, 3, 27), QTime(17, 30), Qt::UTC);
    QTest::newRow("local time 5 h west") << june << noon << 0 << QString() << -5 * 3600
                                         << QDateTime(june, QTime(17, 0), Qt::UTC);
    // An offset of 20 hours is not usable, so the time counts as the reader's local time: noon in
    // Berlin's summer, at +2 hours, is 10:00 UTC.
    QTest::newRow("local time with an offset no zone has")
        << june << noon << 0 << QString() << 20 * 3600 << QDateTime(june, QTime(10, 0), Qt::UTC);
    // Here the zone alone is ambiguous and the offset picks the pass: 02:30 less 7200 s is 00:30
    // UTC, and in the next row 02:30 less 3600 s is 01:30 UTC.
    QTest::newRow("named zone, the first of an hour that comes twice")
        << QDate(2021, 10, 31) << QTime(2, 30) << 3 << berlin << 7200
        << QDateTime(QDate(2021, 10, 31), QTime(0, 30), Qt::UTC);
    QTest::newRow("named zone, the second of that hour")
        << QDate(2021, 10, 31) << QTime(2, 30) << 3 << berlin << 3600
        << QDateTime(QDate(2021, 10, 31), QTime(1, 30), Qt::UTC);
    // Berlin is at +2 hours in June, so an offset of 0 contradicts the zone. The zone wins and
    // noon becomes 10:00 UTC.
    QTest::newRow("named zone, an offset it does not have then")
        << june << noon << 3 << berlin << 0 << QDateTime(june, QTime(10, 0), Qt::UTC);
    QTest::newRow("UTC, whatever offset beside it") << june << noon << 1 << QString() << 3600
                                                    << QDateTime(june, noon, Qt::UTC);
}

// A point's time comes back as the instant its writer meant, in UTC, however
// the writer kept it and wherever it is read.
void tst_basichistorypoint::timeReadAsTheInstantItsWriterMeant()
{
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(int, kind);
    QFETCH(QString, zone);
    QFETCH(int, utcOffset);
    QFETCH(QDateTime, expected);

    // A null result means the variable was not set, which differs from being set but empty; the
    // restoring step below relies on that.
    const QByteArray formerZone = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    ::tzset();
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << qint64(date.toJulianDay()) << quint32(time.msecsSinceStartOfDay()) << qint8(kind);
        if (kind == 3)
            out << zone;
        writeRestOfPoint(out, utcOffset);
    }
    BasicHistoryPoint point;
    QDataStream in(bytes);
    in >> point;
    // Restored before the first check, because a failing QCOMPARE leaves the function and would
    // hand Berlin's time zone on to whatever runs next.
    if (formerZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", formerZone);
    ::tzset();

    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(in.atEnd());
    QCOMPARE(point.dateTime, expected);
    QCOMPARE(point.dateTime.timeSpec(), Qt::UTC);
    // The offset is kept as written even where it was not used to find the instant, as in the
    // 20-hour row.
    QCOMPARE(point.utcOffset, utcOffset);
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file has to be included
// after it because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(tst_basichistorypoint)
#include "tst_basichistorypoint.moc"
