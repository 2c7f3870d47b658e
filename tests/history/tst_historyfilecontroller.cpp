/*
 * Runs the history file download against a stub HTTP server on loopback and checks what is left
 * behind: the saved file, the newFileAvailable signal, the timers, the open connections and the
 * log lines. A test sets the stub's answer first, calls downloadFile, then waits with QTRY macros
 * while the event loop carries both sides. Long time-outs are not waited for but fired through
 * TimerDriver. The log limiter is one instance for the process, so its clock is renewed per case.
 * File names are relative, so the work folder must be current before a controller is set up.
 */
#include "app/ratelimitedlog.h"
#include "history/basichistorypoint.h"
#include "history/historyfilecontroller.h"
#include "history/historyfileheader.h"
#include "support/busydeadline.h"
#include "support/copycutshort.h"
#include "support/historyfilebytes.h"
#include "support/httpstub.h"
#include "support/limitedlogclock.h"
#include "support/messagecapture.h"
#include "support/smallvolume.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QDataStream>
#include <QFile>
#include <QSignalSpy>
#include <QTimeZone>
#include <QtTest>

#include <algorithm>
#include <memory>

// An initializer at namespace scope, so the call is made before main creates the application
// object and before the first test runs.
static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();

namespace {

// Builds the same bytes for the same count, so a test can call it again to get the expected
// content. With UTC times the size is 90 bytes of header, 4 of point count and 113 per point: 3
// points give 94 + 339 = 433 bytes. The rows that patch or cut a file rely on these offsets.
QByteArray historyFile(int depthCount)
{
    QList<BasicHistoryPoint> points;
    for (int i = 0; i < depthCount; ++i) {
        BasicHistoryPoint point;
        // The seconds start at 9 and grow by one per point, so a count above 51 would pass second
        // 59 and give an invalid time. UTC matters too: other time specs are streamed with an
        // extra offset or zone name, which would move every later offset.
        point.dateTime = QDateTime(QDate(2021, 3, 5), QTime(14, 7, 9 + i), Qt::UTC);
        point.secondDateTime = point.dateTime;
        point.depths.depthTransducer = 10.0f + i;
        points.append(point);
    }
    HistoryFileHeader header(1, 3);
    // value() gives a default-made point when the index is out of range, so a count of 0 reads no
    // element that is not there.
    header.setTimes(points.value(0).dateTime, points.value(depthCount - 1).dateTime);
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // The list is streamed as a 32-bit big-endian count followed by its points, which is why the
    // count can be overwritten in place at offset 90.
    stream << header << points;
    return bytes;
}

// The bytes as a chunked body: chunks of 100 bytes, then the last, empty one.
QByteArray chunked(const QByteArray &bytes)
{
    // 433 bytes become four chunks of size 64 (hexadecimal for 100) and one of size 21 (33 bytes).
    // The ending is 5 bytes long: callers chop 2 to lose the closing blank line, or all 5 to leave
    // the body unfinished. Empty input gives the ending alone.
    QByteArray body;
    for (int i = 0; i < bytes.size(); i += 100) {
        const QByteArray chunk = bytes.mid(i, 100);
        body += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    }
    return body + "0\r\n\r\n";
}

// A file that cannot be opened reads as the word "missing", so a failed comparison tells an absent
// file from an empty one.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    // The file is closed, and so flushed, when this function returns; callers depend on that when
    // they read the folder or fill the volume next. A failed QVERIFY marks the test as failed but
    // leaves only this helper.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Holds a retry that waits for the test to fire it: its real 2 s could pass
// while a busy machine lets the test see the connection closed.
void holdRetry(HistoryFileController &controller)
{
    QTimer *retry = controller.getRetryTimer(0);
    // The retry must already be waiting, so call this only after the download has been seen to
    // fail. A timer that is not running would mean there is nothing to hold.
    QVERIFY(retry->isActive());
    // Setting the interval of a running timer starts its wait anew, here with one hour. Check the
    // real interval before this call, since it is overwritten.
    retry->setInterval(3600000);
}

const QString Ip = QStringLiteral("127.0.0.1");
// Relative to the current directory: a test that changes the directory has to do so before it
// writes or reads this file.
const QString LocalFile = QStringLiteral("History/KVD_History_Ch1");

// A controller of one channel in a folder of its own, and its peer.
struct StubbedPeer
{
    // The members exist before this body runs, so the folder is in place when the controller is
    // set up. The stub has to listen before its port is read, as the port is known only then.
    StubbedPeer()
    {
        listening = stub.listen();
        controller.createDownloadProcesses();
        controller.setPort(stub.port());
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/KVD_History_Ch1").arg(stub.port()); }

    // The order of the members counts: they are destroyed from the last to the first, so the
    // controller goes before the stub it talks to, and the folder goes last.
    TestWorkDir work;
    HttpStub stub;
    HistoryFileController controller{1};
    // A QVERIFY in the constructor could not stop the test that makes the peer, so the result is
    // kept here and each test checks it first.
    bool listening = false;
};

// A peer that answers every request with 404.
struct RefusingPeer : StubbedPeer
{
    RefusingPeer() { stub.setResponse(404, "gone"); }
};

// A peer that answers with the bytes the test gives and keeps the connection
// open after them.
struct HoldingPeer : StubbedPeer
{
    // In this mode the bytes given to setResponse are the whole answer, so tests write the status
    // line and headers themselves and the status argument does not shape the answer.
    HoldingPeer()
    {
        stub.setMode(HttpStub::Mode::Raw);
        stub.setRawKeepsOpen(true);
    }
};

} // namespace

// QtTest runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, and init and cleanup run around each row, not just around
// each test.
class tst_historyfilecontroller : public QObject
{
    Q_OBJECT

private slots:
    // Each case starts a period of the log limiter of its own: the first line
    // of a download's kind and address is written in full.
    void init() { m_logClock = std::make_unique<LimitedLogClock>(); }
    // The clock is dropped before the next init makes another, so two of them never exist at the
    // same time.
    void cleanup() { m_logClock.reset(); }
    void filesAndNumberedCopies();
    void validFileSavedAndAnnounced_data();
    void validFileSavedAndAnnounced();
    void failureKeepsLastGoodFile_data();
    void failureKeepsLastGoodFile();
    void framingHeldToItsCapExactly_data();
    void framingHeldToItsCapExactly();
    void floodGivenUpClosedAndTriedAnew_data();
    void floodGivenUpClosedAndTriedAnew();
    void interimAnswersEachTryOnANewConnection();
    void retriesSlowDownWhilePaired();
    void unpairedGivesUpForNow();
    void notAnAddressStartsNothing_data();
    void notAnAddressStartsNothing();
    void requestsAsFastAsTheyComeCostAFewLines_data();
    void requestsAsFastAsTheyComeCostAFewLines();
    void requestWhileDownloadingFollowsOnce();
    void newRequestReplacesWaitingRetry();
    void slowBodyGivenUpThenNewerFileFetched();

private:
    // Held by pointer so that it can be made and dropped per row.
    // requestsAsFastAsTheyComeCostAFewLines also moves it past the period to get the summaries.
    std::unique_ptr<LimitedLogClock> m_logClock;
};

// Setting up a controller clears leftovers of earlier saves from the folder but leaves the
// channel's own file and files that merely have a longer name. An index beyond the last channel is
// refused without a download.
void tst_historyfilecontroller::filesAndNumberedCopies()
{
    TestWorkDir work;
    QVERIFY(QDir().mkpath(QStringLiteral("History")));
    for (const QString &name : {QStringLiteral("KVD_History_Ch1"), QStringLiteral("KVD_History_Ch1_short"),
                                QStringLiteral("KVD_History_Ch1.2")})
        writeFile(QStringLiteral("History/") + name, "x");
    // A save of a downloaded file cut short: said as it goes.
    const QString copy = QFileInfo(plantCopyCutShort(QStringLiteral("History/KVD_History_Ch1"))).absoluteFilePath();

    // Installed before the controller is made, because the removal lines are written while it is
    // being set up.
    MessageCapture removals;
    HistoryFileController controller(1);
    controller.createDownloadProcesses();

    // The numbered copy and the planted, cut short one are gone. The name ending in _short stays:
    // a clean-up that went by the beginning of the name alone would delete it. entryList sorts by
    // name, so the order is fixed.
    QCOMPARE(QDir(QStringLiteral("History")).entryList(QDir::Files),
             (QStringList{QStringLiteral("KVD_History_Ch1"), QStringLiteral("KVD_History_Ch1_short")}));
    QCOMPARE(removals.count(QStringLiteral("; removed: ") + copy), 1);
    QCOMPARE(controller.channelFilePath(0), LocalFile);
    // With one channel the only valid index is 0. Index 1 gives an empty path here, and below a
    // log line in place of a download.
    QCOMPARE(controller.channelFilePath(1), QString());

    MessageCapture capture;
    controller.downloadFile(Ip, 1);
    QVERIFY(!controller.isDownloading(1));
    QVERIFY(capture.contains(QStringLiteral("no history file for channel index 1")));
}

// Each row is a different but acceptable way to frame a file. The last column is what must be on
// disk afterwards, byte for byte, with no trace of chunk sizes, extensions or trailers.
void tst_historyfilecontroller::validFileSavedAndAnnounced_data()
{
    QTest::addColumn<HttpStub::Mode>("mode");
    QTest::addColumn<QByteArray>("headers");
    // The body, or with Raw the whole answer.
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("file");

    const QByteArray bytes = historyFile(3);
    const QByteArray length = QByteArray::number(bytes.size());
    // Written by hand because chunked() makes neither extensions nor upper-case sizes. 433 bytes
    // give the sizes C8, C8 and 21, so the letter case is really put to the test. The quoted
    // semicolon must not be taken for the start of another extension.
    QByteArray extended = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (int i = 0; i < bytes.size(); i += 200) {
        const QByteArray chunk = bytes.mid(i, 200);
        extended += QByteArray::number(chunk.size(), 16).toUpper() + " ;name=\"a;b\";flag\r\n" + chunk + "\r\n";
    }
    extended += "0;last\r\nX-Checksum: 1\r\nX-Other: 2\r\n\r\n";
    // Another unit may write its points in the zone it keeps.
    const QTimeZone tokyo("Asia/Tokyo");
    // One mark has a named zone and one a fixed offset of 32400 s, so both forms that QDataStream
    // writes longer than a UTC time are read back.
    const QByteArray zoned = HistoryFileBytes::withMarks(
        {{QDateTime(QDate(2021, 3, 5), QTime(11, 50), tokyo), QStringLiteral("Manual")},
         {QDateTime(QDate(2021, 3, 5), QTime(13, 50), Qt::OffsetFromUTC, 9 * 3600), QStringLiteral("Reboot")}});

    QTest::newRow("length") << HttpStub::Mode::Serve << QByteArray() << bytes << bytes;
    // This mode sends no Content-Length. With one, the answer would announce both chunks and a
    // length, which is refused.
    QTest::newRow("chunks") << HttpStub::Mode::Close << QByteArray("Transfer-Encoding: chunked\r\n") << chunked(bytes)
                            << bytes;
    // Two interim answers come first, one with a header field of its own. Their blank lines must
    // not be taken for the end of the final answer's headers.
    QTest::newRow("interim answers first")
        << HttpStub::Mode::Raw << QByteArray()
        << "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\nX-Progress: 50%\r\n\r\nHTTP/1.1 200 OK\r\n"
           "Content-Length: "
               + length + "\r\n\r\n" + bytes
        << bytes;
    QTest::newRow("chunk extensions, upper-case sizes, trailers") << HttpStub::Mode::Raw << QByteArray() << extended
                                                                   << bytes;
    // Lines end in a bare line feed and the length stands on a continuation line that starts with
    // blanks, so the reader has to join the two before it reads the number.
    QTest::newRow("bare line ends and a folded length")
        << HttpStub::Mode::Raw << QByteArray()
        << "HTTP/1.0 200 OK\nContent-Type: application/octet-stream\nContent-Length:\n  " + length + "\n\n" + bytes
        << bytes;
    // Chopping 2 bytes removes the blank line after the last chunk. The zero-size chunk has
    // already said that the file is whole, so the closed connection does no harm.
    QTest::newRow("closed after the last chunk") << HttpStub::Mode::Close
                                                 << QByteArray("Transfer-Encoding: chunked\r\n")
                                                 << chunked(bytes).chopped(2) << bytes;
    QTest::newRow("points in other zones") << HttpStub::Mode::Serve << QByteArray() << zoned << zoned;
}

// Takes every well-framed answer through the whole path: one request, one saved file, one signal
// for channel 0, then no retry waiting and no connection left open.
void tst_historyfilecontroller::validFileSavedAndAnnounced()
{
    QFETCH(HttpStub::Mode, mode);
    QFETCH(QByteArray, headers);
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, file);

    TestWorkDir work;
    HttpStub stub;
    QVERIFY(stub.listen());
    stub.setMode(mode);
    stub.setResponse(200, answer);
    stub.setExtraHeaders(headers);

    HistoryFileController controller(1);
    controller.createDownloadProcesses();
    controller.setPort(stub.port());
    // The spy is connected before the download starts, so no signal can be missed.
    QSignalSpy spy(&controller, &HistoryFileController::newFileAvailable);
    controller.downloadFile(Ip, 0);

    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, BusyDeadlineMs);
    QCOMPARE(spy.first().at(0).toInt(), 0);
    QCOMPARE(stub.paths(), QStringList{QStringLiteral("/KVD_History_Ch1")});
    // Anything but identity lets a body be inflated before it is counted; a
    // kept connection may hold what a server sent to an earlier try.
    QCOMPARE(stub.lastRequest(), "GET /KVD_History_Ch1 HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(stub.port())
                                     + "\r\nAccept-Encoding: identity\r\nConnection: close\r\n\r\n");
    QCOMPARE(readAll(LocalFile), file);
    QVERIFY(!controller.getRetryTimer(0)->isActive());
    QTRY_COMPARE_WITH_TIMEOUT(stub.openConnections(), 0, BusyDeadlineMs);
}

// Each row gives an answer that must be refused and the start of the reason that must be logged.
// The test sets a cap of 2000 bytes, which every unpadded file here stays under; the largest, ten
// points, has 1224 bytes, so a row fails for its own reason and not for its size.
void tst_historyfilecontroller::failureKeepsLastGoodFile_data()
{
    QTest::addColumn<HttpStub::Mode>("mode");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("headers");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("logged");
    // The download folder is on a volume that is full when the answer comes.
    QTest::addColumn<bool>("fullDisk");

    const HttpStub::Mode serve = HttpStub::Mode::Serve;
    // No Content-Length: the end of the connection ends the body.
    const HttpStub::Mode close = HttpStub::Mode::Close;
    QByteArray wrongToken = historyFile(2);
    // QDataStream writes strings as big-endian UTF-16, so these letters lie two bytes apart. The
    // sixth byte is the literal's own closing zero. Only the first letter changes and the size
    // stays the same, so nothing but the token is wrong.
    wrongToken.replace(QByteArray("V\0o\0r", 6), QByteArray("X\0o\0r", 6));
    // The count follows the 90 bytes of a header with UTC times.
    QByteArray overClaiming = historyFile(1);
    // The four bytes are 100000000 in big-endian order, while one point follows. A reader that
    // made room for the claimed count before reading would ask for gigabytes.
    overClaiming.replace(90, 4, QByteArray::fromHex("05f5e100"));
    const QByteArray ten = historyFile(10);
    // The first point's time (13 bytes after the count) in a zone named by a path.
    QByteArray zoneByPath = historyFile(3);
    {
        QByteArray time;
        QDataStream out(&time, QIODevice::WriteOnly);
        // The same fields as a streamed date and time: day number, milliseconds, then the time
        // spec. Spec 3 is Qt::TimeZone, so a zone name follows, and here it is a path that leads
        // out of the zone folder.
        out << qint64(2459000) << quint32(0) << qint8(3) << QStringLiteral("../../../../../../etc/passwd");
        // The new time is longer than the 13 bytes it replaces, so everything behind it moves
        // back. The first point is already refused, so the shifted rest is not what the row is
        // about.
        zoneByPath.replace(94, 13, time);
    }
    const QByteArray gzipped("Content-Encoding: gzip\r\n");

    QTest::newRow("404") << serve << 404 << QByteArray() << QByteArray("no such file")
                         << QStringLiteral("HTTP status 404") << false;
    // 433 + 3000 = 3433 bytes. The reason speaks of the announced size, so the length header alone
    // is enough to refuse the file.
    QTest::newRow("announced over the cap") << serve << 200 << QByteArray() << historyFile(3) + QByteArray(3000, 'x')
                                            << QStringLiteral("the file is announced as 3433 bytes, larger than 2000 bytes")
                                            << false;
    // The same bytes without a length: the size can only be counted as the body comes in, hence
    // the other wording of the reason.
    QTest::newRow("over the cap, no length") << close << 200 << QByteArray() << historyFile(3) + QByteArray(3000, 'x')
                                             << QStringLiteral("the file is larger than 2000 bytes") << false;
    QTest::newRow("gzip of a good file, not asked for")
        << serve << 200 << gzipped << HttpStub::gzip(historyFile(3))
        << QStringLiteral("the file came in the encoding \"gzip\", which was not asked for") << false;
    // The body would inflate to 5 MiB. The expected reason is the encoding and not the size, so
    // the file is refused before anything is inflated or measured.
    QTest::newRow("gzip bomb, no length") << close << 200 << gzipped << HttpStub::gzip(QByteArray(5 << 20, '\0'))
                                          << QStringLiteral("the file came in the encoding \"gzip\", which was not "
                                                            "asked for")
                                          << false;
    // The library reads by the first length and by chunks before a length.
    QTest::newRow("negative length") << close << 200 << QByteArray("Content-Length: -5\r\n") << historyFile(3)
                                     << QStringLiteral("the length the answer announces, \"-5\", is not one number of "
                                                       "bytes")
                                     << false;
    QTest::newRow("two lengths") << close << 200 << QByteArray("Content-Length: 10\r\nContent-Length: 433\r\n")
                                 << historyFile(3)
                                 << QStringLiteral("the length the answer announces, \"10, 433\", is not one number "
                                                   "of bytes")
                                 << false;
    // Twenty nines are more than an unsigned 64-bit number holds. The reason repeats the digits as
    // they were sent, so the value must neither wrap round nor be cut to fit.
    QTest::newRow("length beyond 64 bits")
        << close << 200 << QByteArray("Content-Length: 99999999999999999999\r\n") << historyFile(3)
        << QStringLiteral("the file is announced as 99999999999999999999 bytes, larger than 2000 bytes") << false;
    // The serving mode adds a Content-Length to the chunked header. The two could disagree on
    // where the body ends, so neither is believed.
    QTest::newRow("chunks and a length") << serve << 200 << QByteArray("Transfer-Encoding: chunked\r\n")
                                         << chunked(historyFile(3))
                                         << QStringLiteral("the answer announces both chunks and a length") << false;
    QTest::newRow("chunks of gzip") << close << 200 << QByteArray("Transfer-Encoding: gzip, chunked\r\n")
                                    << chunked(HttpStub::gzip(historyFile(3)))
                                    << QStringLiteral("the file came in the transfer encoding \"gzip, chunked\", which "
                                                      "was not asked for")
                                    << false;
    // The stub announces 1000 bytes more than it sends and then closes, so 433 of 1433 arrive. The
    // bytes that came are a whole history file, but the framing decides.
    QTest::newRow("connection ends before the length") << HttpStub::Mode::Cut << 200 << QByteArray() << historyFile(3)
                                                       << QStringLiteral("the connection ended after 433 of 1433 bytes")
                                                       << false;
    QTest::newRow("silence") << HttpStub::Mode::Stall << 200 << QByteArray() << historyFile(3)
                             << QStringLiteral("no whole answer headers within 10000 ms") << false;
    QTest::newRow("one byte now and then") << HttpStub::Mode::Drip << 200 << QByteArray() << historyFile(3)
                                           << QStringLiteral("not whole within the deadline of 64 s, ") << false;
    QTest::newRow("wrong token") << serve << 200 << QByteArray() << wrongToken << QStringLiteral("Wrong Token") << false;
    QTest::newRow("cut inside the header") << close << 200 << QByteArray() << ten.left(60)
                                           << QStringLiteral("the file holds no whole history file header") << false;
    // 1224 - 50 = 1174 bytes. Nine whole points end at 94 + 9 * 113 = 1111, so the cut falls
    // inside the tenth. The length matches what is sent, so only the check of the content can
    // notice.
    QTest::newRow("cut inside a point, length as sent")
        << serve << 200 << QByteArray() << ten.left(ten.size() - 50)
        << QStringLiteral("the file ends inside point 10 of 10") << false;
    // 94 + 4 * 113 = 546 bytes end exactly after the fourth point. Each point read is good, so
    // only the claimed count of 10 shows that some are lacking.
    QTest::newRow("cut between points, no length") << close << 200 << QByteArray() << ten.left(94 + 4 * 113)
                                                   << QStringLiteral("the file ends after 4 of the 10 points it claims")
                                                   << false;
    QTest::newRow("header claims 100000000 points over one")
        << serve << 200 << QByteArray() << overClaiming
        << QStringLiteral("the file ends after 1 of the 100000000 points it claims") << false;
    QTest::newRow("a time in a zone named by a path") << serve << 200 << QByteArray() << zoneByPath
                                                      << QStringLiteral("point 1 of 3 is damaged") << false;
    QTest::newRow("bytes after the last point") << serve << 200 << QByteArray() << historyFile(3) + "junk"
                                                << QStringLiteral("4 bytes follow the last of the file's 3 points")
                                                << false;
    // The answer itself is good. What fails is the save, and the earlier file has to survive that
    // as well.
    QTest::newRow("full disk") << serve << 200 << QByteArray() << historyFile(3)
                               << QStringLiteral("the file could not be saved") << true;
    // The address given would lead to another port. The status is logged as a failure like any
    // other, so the redirect is not followed.
    QTest::newRow("redirect") << serve << 302 << QByteArray("Location: http://127.0.0.1:1/KVD_History_Ch1\r\n")
                              << historyFile(3) << QStringLiteral("HTTP status 302") << false;

    // Answers written out whole.
    const HttpStub::Mode raw = HttpStub::Mode::Raw;
    const QByteArray chunks("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
    // One chunk of 100 bytes (64 hexadecimal) without the line end that must follow it, so that
    // each row below can add a right or a wrong one.
    const QByteArray hundred = "64\r\n" + ten.left(100);
    QTest::newRow("closed before any answer") << raw << 200 << QByteArray() << QByteArray()
                                              << QStringLiteral("the connection was closed before any answer") << false;
    QTest::newRow("no status line") << raw << 200 << QByteArray() << QByteArray("ICY 200 OK\r\n\r\n") + ten
                                    << QStringLiteral("the answer begins with \"ICY 200 OK\", which is no HTTP/1.1 "
                                                      "status line")
                                    << false;
    QTest::newRow("header line that is no field")
        << raw << 200 << QByteArray() << QByteArray("HTTP/1.1 200 OK\r\nnot a field\r\n\r\n") + ten
        << QStringLiteral("the answer holds the header line \"not a field\", which is no field") << false;
    QTest::newRow("empty length") << raw << 200 << QByteArray() << QByteArray("HTTP/1.1 200 OK\r\nContent-Length:\r\n\r\n")
                                  << QStringLiteral("the length the answer announces, \"\", is not one number of bytes")
                                  << false;
    // Status 101 is in the 1xx range but is a final answer, so it must not be skipped like 100 or
    // 102 in the hope of another one.
    QTest::newRow("switching protocols")
        << raw << 200 << QByteArray() << QByteArray("HTTP/1.1 101 Switching Protocols\r\nUpgrade: h2c\r\n\r\n") + ten
        << QStringLiteral("HTTP status 101") << false;
    QTest::newRow("connection ends inside the headers") << raw << 200 << QByteArray()
                                                        << QByteArray("HTTP/1.1 200 OK\r\nContent-Le")
                                                        << QStringLiteral("the connection ended inside the answer "
                                                                          "headers")
                                                        << false;
    QTest::newRow("chunk size zz") << raw << 200 << QByteArray() << chunks + "zz\r\n" + ten
                                   << QStringLiteral("the chunk size \"zz\" is no hexadecimal number of bytes") << false;
    // The largest unsigned 64-bit value. Added to a byte count it could wrap to a small sum and
    // slip under the cap; the next row is one more and does not fit in 64 bits at all.
    QTest::newRow("chunk size 2^64-1") << raw << 200 << QByteArray() << chunks + "ffffffffffffffff\r\n" + ten
                                       << QStringLiteral("a chunk of ffffffffffffffff (hexadecimal) bytes is announced "
                                                         "after 0 bytes, the file would be larger than 2000 bytes")
                                       << false;
    QTest::newRow("chunk size 2^64") << raw << 200 << QByteArray() << chunks + "10000000000000000\r\n" + ten
                                     << QStringLiteral("a chunk of 10000000000000000 (hexadecimal) bytes is announced "
                                                       "after 0 bytes, the file would be larger than 2000 bytes")
                                     << false;
    // 7d0 is 2000, which alone would just fit the cap. With the 100 bytes already taken it would
    // be 2100, so the sum has to be compared, and before the chunk is read.
    QTest::newRow("second chunk over the cap") << raw << 200 << QByteArray() << chunks + hundred + "\r\n7d0\r\n" + ten
                                               << QStringLiteral("a chunk of 7d0 (hexadecimal) bytes is announced after "
                                                                 "100 bytes, the file would be larger than 2000 bytes")
                                               << false;
    // After the 100 announced bytes comes an x where the line end belongs, so the size and the
    // data do not agree.
    QTest::newRow("chunk longer than its size") << raw << 200 << QByteArray() << chunks + hundred + "x\r\n0\r\n\r\n"
                                                << QStringLiteral("the chunk that ends after 100 bytes of the file is "
                                                                  "not followed by a line end")
                                                << false;
    QTest::newRow("connection ends between chunks") << raw << 200 << QByteArray() << chunks + hundred + "\r\n"
                                                    << QStringLiteral("the connection ended inside the chunked file "
                                                                      "after 100 bytes")
                                                    << false;
}

// Puts a good file in place, lets one download fail, and checks that the file is untouched,
// nothing is announced, the reason is logged, a quick retry waits and the connection is closed.
void tst_historyfilecontroller::failureKeepsLastGoodFile()
{
    QFETCH(HttpStub::Mode, mode);
    QFETCH(int, status);
    QFETCH(QByteArray, headers);
    QFETCH(QByteArray, body);
    QFETCH(QString, logged);
    QFETCH(bool, fullDisk);

    TestWorkDir work;
    std::unique_ptr<SmallVolume> volume;
    if (fullDisk) {
        volume = std::make_unique<SmallVolume>();
        if (!volume->isValid())
            QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume->why()));
        // This has to come before the folder and the good file are made, since both go by the
        // current directory and must lie on the small volume.
        QVERIFY(QDir::setCurrent(volume->path()));
    }
    QVERIFY(QDir().mkpath(QStringLiteral("History")));
    const QByteArray good = historyFile(5);
    writeFile(LocalFile, good);
    // Filled only now: with the volume full, the good file above could not have been written.
    if (volume)
        QVERIFY(volume->fill());
    HttpStub stub;
    QVERIFY(stub.listen());
    stub.setMode(mode);
    stub.setResponse(status, body);
    stub.setExtraHeaders(headers);

    HistoryFileController controller(1);
    controller.createDownloadProcesses();
    controller.setPort(stub.port());
    controller.setMaxBodySize(2000);
    QSignalSpy spy(&controller, &HistoryFileController::newFileAvailable);
    // Starts after the set-up, so it holds the lines of the download and not those of getting
    // ready.
    MessageCapture capture;
    controller.downloadFile(Ip, 0);

    // The request has to reach the stub before a timer is fired by hand. Otherwise the try could
    // be given up before the stub has played its part.
    QTRY_COMPARE_WITH_TIMEOUT(stub.requestCount(), 1, BusyDeadlineMs);
    // Stands in for 10 s without a whole block of headers. fire() is checked as well, since firing
    // must have had a running timer to work on.
    if (mode == HttpStub::Mode::Stall)
        QVERIFY(TimerDriver::fire(controller.getStallTimer(0)));
    if (mode == HttpStub::Mode::Drip) {
        // Each byte restarts the silence time-out; only the deadline ends it.
        QTRY_VERIFY_WITH_TIMEOUT(stub.bytesDripped() >= 3, BusyDeadlineMs);
        QVERIFY(controller.isDownloading(0));
        QCOMPARE(controller.getDeadlineTimer(0)->interval(), 64000);
        QVERIFY(TimerDriver::fire(controller.getDeadlineTimer(0)));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isDownloading(0), BusyDeadlineMs);

    QCOMPARE(spy.count(), 0);
    QCOMPARE(readAll(LocalFile), good);
    QVERIFY(controller.getRetryTimer(0)->isActive());
    // The first failure is followed by a quick retry, 2 s later. This is read before holdRetry
    // replaces the interval.
    QCOMPARE(controller.getRetryTimer(0)->interval(), 2000);
    const QString line = QStringLiteral("History file not downloaded. http://127.0.0.1:%1/KVD_History_Ch1: ")
                             .arg(stub.port());
    QVERIFY2(capture.contains(line + logged),
             qPrintable(capture.messages().filter(QStringLiteral("not downloaded")).join(QLatin1Char('\n'))));
    // Without this the retry could open a second connection during the wait below, and the count
    // of open ones might not be seen at zero.
    holdRetry(controller);
    QTRY_COMPARE_WITH_TIMEOUT(stub.openConnections(), 0, BusyDeadlineMs);
}

// Each of the three framing parts is built once at 32768 bytes and once with one byte more. The
// file inside is good in all six rows, so only the length of the part decides.
void tst_historyfilecontroller::framingHeldToItsCapExactly_data()
{
    QTest::addColumn<QByteArray>("answer");
    // Empty when the file is taken.
    QTest::addColumn<QString>("logged");

    const QByteArray file = historyFile(3);
    const QByteArray chunks("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
    const QByteArray size = QByteArray::number(file.size(), 16);
    for (int bytes : {32768, 32769}) {
        const bool over = bytes > 32768;
        const QString tag = over ? QStringLiteral("%1, one byte over") : QStringLiteral("%1, exactly at the cap");
        // Padded so that the part takes exactly that many bytes with every line end.
        QByteArray head = "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(file.size()) + "\r\nX-Pad: ";
        // The 4 bytes kept back are the two closing line ends. With 433 as the length, the text so
        // far has 45 bytes, so 32768 - 45 - 4 = 32719 letters fill the block exactly.
        head += QByteArray(bytes - head.size() - 4, 'a') + "\r\n\r\n";
        QTest::newRow(qPrintable(tag.arg(QStringLiteral("header block")))) << head + file
            << (over ? QStringLiteral("the answer headers are longer than 32768 bytes") : QString());

        QByteArray line = size + ";x=";
        // The line starts with "1b1;x=", 6 bytes, and ends with 2, so 32760 letters bring it to
        // 32768. The padding is an extension, which leaves the chunk size valid.
        line += QByteArray(bytes - line.size() - 2, 'b') + "\r\n";
        QTest::newRow(qPrintable(tag.arg(QStringLiteral("chunk-size line")))) << chunks + line + file + "\r\n0\r\n\r\n"
            << (over ? QStringLiteral("a chunk-size line is longer than 32768 bytes") : QString());

        QByteArray trailers = "X-Pad: ";
        // Counted from behind the "0" line to the closing blank line: 7 bytes of name, 32757
        // letters and 4 bytes of line ends make 32768.
        trailers += QByteArray(bytes - trailers.size() - 4, 'c') + "\r\n\r\n";
        QTest::newRow(qPrintable(tag.arg(QStringLiteral("trailers"))))
            << chunks + size + "\r\n" + file + "\r\n0\r\n" + trailers
            << (over ? QStringLiteral("the trailer lines are longer than 32768 bytes") : QString());
    }
}

// The header block, a chunk-size line and the trailers each take up to
// 32 KiB with their line ends, and not one byte more.
void tst_historyfilecontroller::framingHeldToItsCapExactly()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, logged);

    StubbedPeer peer;
    QVERIFY(peer.listening);
    peer.stub.setMode(HttpStub::Mode::Raw);
    peer.stub.setResponse(200, answer);
    QSignalSpy spy(&peer.controller, &HistoryFileController::newFileAvailable);
    MessageCapture capture;
    peer.controller.downloadFile(Ip, 0);

    QTRY_COMPARE_WITH_TIMEOUT(peer.stub.requestCount(), 1, BusyDeadlineMs);
    // Waiting for the end of the download covers both outcomes, a file taken and a file refused,
    // so the checks below need no wait of their own.
    QTRY_VERIFY_WITH_TIMEOUT(!peer.controller.isDownloading(0), BusyDeadlineMs);
    if (logged.isEmpty()) {
        // Compared without a wait: by the time the channel no longer counts as downloading, the
        // file must be saved and announced.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(readAll(LocalFile), historyFile(3));
    } else {
        QCOMPARE(spy.count(), 0);
        QVERIFY2(capture.contains(QStringLiteral("History file not downloaded. ") + peer.url() + QStringLiteral(": ")
                                  + logged),
                 qPrintable(capture.messages().filter(QStringLiteral("not downloaded")).join(QLatin1Char('\n'))));
    }
}

// The head leads the reader to one particular place in an answer, and the filler then keeps it
// there without end. Each row names the cap that has to stop it.
void tst_historyfilecontroller::floodGivenUpClosedAndTriedAnew_data()
{
    QTest::addColumn<QByteArray>("head");
    // Sent over and over after the head, as fast as the unit takes it.
    QTest::addColumn<QByteArray>("filler");
    QTest::addColumn<QString>("logged");

    const QByteArray ok("HTTP/1.1 200 OK\r\n");
    const QByteArray chunks = ok + "Transfer-Encoding: chunked\r\n\r\n";
    const QString headers = QStringLiteral("the answer headers are longer than 32768 bytes");
    QTest::newRow("header lines without end") << ok << "X-Pad: " + QByteArray(100, 'a') + "\r\n" << headers;
    QTest::newRow("one header line without end") << ok + "X-Pad: " << QByteArray("a") << headers;
    // One interim answer has 27 bytes and would never reach a cap of its own. The cap covers them
    // all together, so the 1214th crosses it (1213 * 27 = 32751, 1214 * 27 = 32778).
    QTest::newRow("interim answers without end") << QByteArray() << QByteArray("HTTP/1.1 102 Processing\r\n\r\n")
                                                 << headers;
    QTest::newRow("chunk extension without end") << chunks + "10;a=" << QByteArray("b")
                                                 << QStringLiteral("a chunk-size line is longer than 32768 bytes");
    QTest::newRow("trailers without end") << chunks + "0\r\n" << QByteArray("X-Pad: aaaa\r\n")
                                          << QStringLiteral("the trailer lines are longer than 32768 bytes");
    // No length and no chunks, so only the end of the connection would end the file. The limit of
    // 4194304 bytes is the one in force when a test does not call setMaxBodySize.
    QTest::newRow("body without length or end") << ok + "\r\n" << QByteArray("x")
                                                << QStringLiteral("the file is larger than 4194304 bytes");
    // Each body byte costs 6 bytes on the wire, so the cap is reached after 25165824 bytes of
    // filler. That is the most any row takes, and still below the 64 MiB the test allows.
    QTest::newRow("one-byte chunks without end")
        << chunks << QByteArray("1\r\nx\r\n")
        << QStringLiteral("a chunk of 1 (hexadecimal) bytes is announced after 4194304 bytes, the file would be larger "
                          "than 4194304 bytes");
}

// Whatever a server sends without end, the unit holds a bounded amount,
// gives up with a line that says why, closes the connection at once and
// fetches the next file on a new one.
void tst_historyfilecontroller::floodGivenUpClosedAndTriedAnew()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, filler);
    QFETCH(QString, logged);

    StubbedPeer peer;
    QVERIFY(peer.listening);
    HttpStub &stub = peer.stub;
    HistoryFileController &controller = peer.controller;
    // Up to 1 GiB is on offer, far more than the 64 MiB checked below, so a controller that kept
    // on reading would show up in the count.
    stub.setFlood(head, filler, qint64(1) << 30);
    QSignalSpy spy(&controller, &HistoryFileController::newFileAvailable);
    MessageCapture capture;
    controller.downloadFile(Ip, 0);

    const QString line = QStringLiteral("History file not downloaded. ") + peer.url() + QStringLiteral(": ") + logged;
    // Longer than the usual wait, as megabytes may have to pass before a cap is reached.
    QTRY_VERIFY_WITH_TIMEOUT(capture.contains(line), 30000);
    QVERIFY(!controller.isDownloading(0));
    holdRetry(controller);
    QTRY_COMPARE_WITH_TIMEOUT(stub.openConnections(), 0, BusyDeadlineMs);
    // What the kernel buffers on loopback besides the cap, far from the flood.
    QVERIFY2(stub.bytesFlooded() < 64 << 20, qPrintable(QString::number(stub.bytesFlooded())));

    // The stub's behaviour is changed while the retry is held, so the next try is the first to
    // meet the new answer.
    stub.setMode(HttpStub::Mode::Serve);
    stub.setResponse(200, historyFile(4));
    QVERIFY(TimerDriver::fire(controller.getRetryTimer(0)));
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, BusyDeadlineMs);
    // One connection for the flood and one for the file: nothing left over from the flood can be
    // read as part of the second answer.
    QCOMPARE(stub.connectionCount(), 2);
    QCOMPARE(readAll(LocalFile), historyFile(4));
}

// A server that answers "still working" and then nothing: every try is given
// up on its own connection and the next try opens a new one, where the final
// answer after interim ones is taken.
void tst_historyfilecontroller::interimAnswersEachTryOnANewConnection()
{
    HoldingPeer peer;
    QVERIFY(peer.listening);
    HttpStub &stub = peer.stub;
    HistoryFileController &controller = peer.controller;
    // The raw answer ends after the interim one and the connection stays open, so the controller
    // waits for a final answer that does not come.
    stub.setResponse(200, "HTTP/1.1 102 Processing\r\n\r\n");
    QSignalSpy spy(&controller, &HistoryFileController::newFileAvailable);
    MessageCapture capture;
    controller.downloadFile(Ip, 0);

    // One pass is one whole try: the request arrives, the silence is declared, the connection
    // closes, the retry starts the next try. As the retry is fired last, the third pass leaves a
    // fourth try begun.
    for (int tries = 1; tries <= 3; ++tries) {
        QTRY_COMPARE_WITH_TIMEOUT(stub.requestCount(), tries, BusyDeadlineMs);
        QCOMPARE(stub.connectionCount(), tries);
        QVERIFY(TimerDriver::fire(controller.getStallTimer(0)));
        // Done before the wait for the closed connection, for the reason given at holdRetry. The
        // timer is then fired by hand once the old connection is gone.
        holdRetry(controller);
        QTRY_COMPARE_WITH_TIMEOUT(stub.openConnections(), 0, BusyDeadlineMs);
        QVERIFY(TimerDriver::fire(controller.getRetryTimer(0)));
    }
    QCOMPARE(capture.count(QStringLiteral("History file not downloaded. ") + peer.url()
                           + QStringLiteral(": no whole answer headers within 10000 ms")),
             3);

    const QByteArray file = historyFile(2);
    // The fourth try has been started but its request not yet waited for, so the mode and the
    // answer are set before the next wait runs the event loop.
    stub.setRawKeepsOpen(false);
    stub.setResponse(200, "HTTP/1.1 102 Processing\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: "
                              + QByteArray::number(file.size()) + "\r\n\r\n" + file);
    QTRY_COMPARE_WITH_TIMEOUT(stub.requestCount(), 4, BusyDeadlineMs);
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, BusyDeadlineMs);
    QCOMPARE(stub.connectionCount(), 4);
    QCOMPARE(readAll(LocalFile), file);
}

// Ten quick retries, then one about every minute for as long as the junction
// box stays paired: a line when the quick ones are over, none for each slow
// one with the same reason, and one when the file comes at last.
void tst_historyfilecontroller::retriesSlowDownWhilePaired()
{
    RefusingPeer peer;
    QVERIFY(peer.listening);
    HistoryFileController &controller = peer.controller;
    QSignalSpy spy(&controller, &HistoryFileController::newFileAvailable);
    MessageCapture capture;
    controller.downloadFile(Ip, 0);
    QTRY_VERIFY_WITH_TIMEOUT(controller.getRetryTimer(0)->isActive(), BusyDeadlineMs);

    QTimer *retry = controller.getRetryTimer(0);
    // The first try has failed before the loop. Each pass checks the wait in front of a try, fires
    // it and lets it fail: tries 2 to 11 come after 2000 ms, tries 12 and 13 after 60000 ms.
    for (int tries = 2; tries <= HistoryFileController::MaxRetries + 3; ++tries) {
        QCOMPARE(retry->interval(), tries <= HistoryFileController::MaxRetries + 1 ? 2000 : 60000);
        QVERIFY(TimerDriver::fire(retry));
        QTRY_COMPARE_WITH_TIMEOUT(peer.stub.requestCount(), tries, BusyDeadlineMs);
        // The timer runs again only once the failure has been dealt with. Without this wait the
        // next pass could look at the interval too early.
        QTRY_VERIFY_WITH_TIMEOUT(retry->isActive(), BusyDeadlineMs);
    }
    QCOMPARE(retry->interval(), 60000);
    // The first ten failures write this line. The eleventh writes the one that counts the tries,
    // and the twelfth and thirteenth, with the same reason, add neither.
    QCOMPARE(capture.count(QStringLiteral("History file not downloaded. ") + peer.url()
                           + QStringLiteral(": HTTP status 404")),
             HistoryFileController::MaxRetries);
    QCOMPARE(capture.count(QStringLiteral("History file not downloaded after")), 1);
    QVERIFY(capture.contains(QStringLiteral("History file not downloaded after 11 tries. ") + peer.url()
                             + QStringLiteral(": HTTP status 404; tried again every 60 s while the junction box stays "
                                              "paired")));

    // Thirteen tries have failed by now, so this one is the fourteenth, the number the success
    // line has to give.
    peer.stub.setResponse(200, historyFile(2));
    QVERIFY(TimerDriver::fire(retry));
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, BusyDeadlineMs);
    QVERIFY(!retry->isActive());
    // Success sets the count back, so the next file starts again with quick retries.
    QCOMPARE(controller.retryCount(0), 0);
    QCOMPARE(capture.count(QStringLiteral("History file downloaded after 14 tries: ") + peer.url()), 1);
    QCOMPARE(readAll(LocalFile), historyFile(2));
}

// Follows one controller through losing the pairing, a request without pairing and a new pairing.
// Retries belong to a paired junction box only, while a request made by hand gets its one try in
// either state.
void tst_historyfilecontroller::unpairedGivesUpForNow()
{
    RefusingPeer peer;
    QVERIFY(peer.listening);
    HistoryFileController &controller = peer.controller;
    MessageCapture capture;
    controller.downloadFile(Ip, 0);
    QTRY_VERIFY_WITH_TIMEOUT(controller.getRetryTimer(0)->isActive(), BusyDeadlineMs);
    QVERIFY(TimerDriver::fire(controller.getRetryTimer(0)));
    QTRY_COMPARE_WITH_TIMEOUT(peer.stub.requestCount(), 2, BusyDeadlineMs);
    QTRY_VERIFY_WITH_TIMEOUT(controller.getRetryTimer(0)->isActive(), BusyDeadlineMs);

    const QString givenUp = QStringLiteral("History file not downloaded after 2 tries. ") + peer.url()
                            + QStringLiteral(": HTTP status 404; given up while the junction box is not paired, "
                                             "fetched again at the next pairing");
    // Takes effect at once and without an event loop: the waiting retry is stopped, the count goes
    // back to 0 and the line with the two failed tries is written within this call.
    controller.setPeerPaired(false);
    QVERIFY(!controller.getRetryTimer(0)->isActive());
    QCOMPARE(controller.retryCount(0), 0);
    QCOMPARE(capture.count(givenUp), 1);

    // Asked while not paired: one try, and no retry.
    controller.downloadFile(Ip, 0);
    QTRY_COMPARE_WITH_TIMEOUT(peer.stub.requestCount(), 3, BusyDeadlineMs);
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isDownloading(0), BusyDeadlineMs);
    QVERIFY(!controller.getRetryTimer(0)->isActive());
    // The second such line comes from the single try just made, which was given up as soon as it
    // failed.
    QCOMPARE(capture.count(QStringLiteral("given up while the junction box is not paired")), 2);

    controller.setPeerPaired(true);
    controller.downloadFile(Ip, 0);
    QTRY_COMPARE_WITH_TIMEOUT(peer.stub.requestCount(), 4, BusyDeadlineMs);
    // A failure after the new pairing is followed by a retry again, so the unpaired state leaves
    // nothing behind.
    QTRY_VERIFY_WITH_TIMEOUT(controller.getRetryTimer(0)->isActive(), BusyDeadlineMs);
}

// Only a plain IPv4 address of a single unit is accepted. The rows cover text that is no address,
// addresses that stand for no one unit, and text that would add options or a path to a request.
void tst_historyfilecontroller::notAnAddressStartsNothing_data()
{
    QTest::addColumn<QString>("ip");
    // How the line shows the address.
    QTest::addColumn<QString>("shown");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("part above 255") << QStringLiteral("10.0.0.300") << QStringLiteral("10.0.0.300");
    QTest::newRow("three parts") << QStringLiteral("1.2.3") << QStringLiteral("1.2.3");
    QTest::newRow("multicast") << QStringLiteral("239.192.0.4") << QStringLiteral("239.192.0.4");
    QTest::newRow("options after the address") << QStringLiteral("127.0.0.1 -O x") << QStringLiteral("127.0.0.1 -O x");
    QTest::newRow("host name") << QStringLiteral("host.example") << QStringLiteral("host.example");
    QTest::newRow("any address") << QStringLiteral("0.0.0.0") << QStringLiteral("0.0.0.0");
    QTest::newRow("broadcast") << QStringLiteral("255.255.255.255") << QStringLiteral("255.255.255.255");
    QTest::newRow("URL with user and path") << QStringLiteral("u@10.0.0.1/../x") << QStringLiteral("u@10.0.0.1/../x");
    QTest::newRow("IPv6") << QStringLiteral("::1") << QStringLiteral("::1");
    // The line keeps the first 40 characters, counted before they are escaped: 8 of the address, a
    // line break, 11 of text, an escape character, 3 more and 16 of the 5000 letters. Control
    // characters are written as visible escapes, so the address cannot start a log line of its
    // own.
    QTest::newRow("line breaks, escapes and length")
        << QStringLiteral("10.0.0.1\nforged line\x1b[2J") + QString(5000, QLatin1Char('x'))
        << QStringLiteral("10.0.0.1\\nforged line\\x1B[2Jxxxxxxxxxxxxxxxx...");
}

// A refused address must leave no trace but one log line: no download, no retry and no request at
// the stub, however often it is repeated.
void tst_historyfilecontroller::notAnAddressStartsNothing()
{
    QFETCH(QString, ip);
    QFETCH(QString, shown);

    // Each row starts a period of its own (init), far from the last row's line.
    RateLimitedLog *log = RateLimitedLog::instance();
    TestWorkDir work;
    HttpStub stub;
    QVERIFY(stub.listen());
    HistoryFileController controller(1);
    controller.createDownloadProcesses();
    controller.setPort(stub.port());
    MessageCapture capture;
    // The junction box's setup repeats the address with every new file.
    for (int i = 0; i < 3; ++i)
        controller.downloadFile(ip, 0);

    QVERIFY(!controller.isDownloading(0));
    QVERIFY(!controller.getRetryTimer(0)->isActive());
    // Gives a request that was wrongly started a chance to show up before the count is compared
    // with zero.
    QCoreApplication::processEvents();
    QCOMPARE(stub.requestCount(), 0);
    const QString line = QStringLiteral("History file not downloaded: \"") + shown
                         + QStringLiteral("\" is not the IPv4 address of a unit");
    // Compares a whole message and not a part of one, so anything added before or after the shown
    // address would fail.
    QVERIFY2(capture.messages().contains(line), qPrintable(capture.messages().join(QLatin1Char('\n'))));
    const QStringList lines = capture.messages();
    QCOMPARE(int(std::count_if(lines.begin(), lines.end(),
                               [](const QString &written) {
                                   return written.startsWith(QStringLiteral("History file not downloaded: \""));
                               })),
             1);
    // Three calls, one written line, so two are held back for the summary. They are counted under
    // the source and not under the address.
    QCOMPARE(log->pendingCount(QStringLiteral("History file address"), QStringLiteral("the junction box")), 2);
    // Leading zeros are dropped and the parts read as decimal: 010 becomes 10 and not 8, as it
    // would when read as octal.
    QCOMPARE(HistoryFileController::validatedIpAddress(QStringLiteral("010.000.000.001")), QStringLiteral("10.0.0.1"));
}

// The last column lists how each expected log line begins. The URL follows directly, so the text
// must end right where the URL starts.
void tst_historyfilecontroller::requestsAsFastAsTheyComeCostAFewLines_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("paired");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("file served") << 200 << true
                                 << QStringList{QStringLiteral("GET: "), QStringLiteral("DOWNLOAD FINISHED: ")};
    QTest::newRow("file refused")
        << 404 << true
        << QStringList{QStringLiteral("GET: "), QStringLiteral("DOWNLOAD FINISHED: "),
                       QStringLiteral("History file not downloaded. ")};
    QTest::newRow("file refused, box not paired")
        << 404 << false
        << QStringList{QStringLiteral("GET: "), QStringLiteral("DOWNLOAD FINISHED: "),
                       QStringLiteral("History file not downloaded after 1 try. ")};
}

// The junction box announces a new file as often as it likes, and each
// announcement is one download: the lines of fifty are those of the first,
// and one summary of the rest each.
void tst_historyfilecontroller::requestsAsFastAsTheyComeCostAFewLines()
{
    QFETCH(int, status);
    QFETCH(bool, paired);
    QFETCH(QStringList, lines);

    StubbedPeer peer;
    QVERIFY(peer.listening);
    peer.stub.setResponse(status, status == 200 ? historyFile(2) : QByteArray("gone"));
    HistoryFileController &controller = peer.controller;
    controller.setPeerPaired(paired);
    QSignalSpy spy(&controller, &HistoryFileController::newFileAvailable);
    MessageCapture capture;
    const int requests = 50;
    // Each download is over before the next is asked for. Requests made during a download would be
    // merged into one, and the stub would not see fifty.
    for (int n = 1; n <= requests; ++n) {
        controller.downloadFile(Ip, 0);
        QTRY_COMPARE_WITH_TIMEOUT(peer.stub.requestCount(), n, BusyDeadlineMs);
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isDownloading(0), BusyDeadlineMs);
    }
    // The limiter holds back lines, not downloads: every one of the fifty files is still
    // announced.
    QCOMPARE(spy.count(), status == 200 ? requests : 0);

    for (const QString &line : lines)
        QVERIFY2(capture.count(line + peer.url()) == 1, qPrintable(capture.messages().join(QLatin1Char('\n'))));
    // With each expected line found exactly once above, this bound means that nothing else was
    // written.
    QVERIFY2(capture.messages().size() <= lines.size(), qPrintable(capture.messages().join(QLatin1Char('\n'))));
    // Ends the limiter's period without waiting for it, which brings out the summaries of what was
    // held back.
    m_logClock->passPeriod();
    for (const QString &line : lines) {
        // Fifty of a kind less the one written in full leaves "49 more of ".
        const QString summary = QStringLiteral("%1 more of ").arg(requests - 1);
        QVERIFY2(std::any_of(capture.messages().cbegin(), capture.messages().cend(),
                             [&](const QString &written) {
                                 return written.startsWith(summary) && written.contains(peer.url())
                                        && written.contains(QStringLiteral("the latest: ") + line);
                             }),
                 qPrintable(line + QLatin1Char('\n') + capture.messages().join(QLatin1Char('\n'))));
    }
}

// A newer file announced while one comes is fetched right after it, once
// however often it was announced, and the file that came whole is taken as
// well: announcements during every try still let every file in.
void tst_historyfilecontroller::requestWhileDownloadingFollowsOnce()
{
    // Each file comes whole but for its last chunk, which the test sends.
    HoldingPeer peer;
    QVERIFY(peer.listening);
    HttpStub &stub = peer.stub;
    HistoryFileController &controller = peer.controller;
    const QList<QByteArray> files{historyFile(1), historyFile(2), historyFile(3)};
    const auto answer = [](const QByteArray &file) {
        // Chopping 5 bytes takes away the last, empty chunk, so all the data is there but the file
        // is not finished until the test sends the rest.
        return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(file).chopped(5);
    };
    stub.setResponse(200, answer(files.first()));
    QSignalSpy spy(&controller, &HistoryFileController::newFileAvailable);
    controller.downloadFile(Ip, 0);

    // Pass i has file i in progress, asks twice for the next one and then finishes the current
    // one. The last pass asks for nothing, so three requests in all show that each pair of
    // announcements led to one fetch.
    for (int i = 0; i < files.size(); ++i) {
        // The request for this file must have arrived, or there would be no open connection to
        // send the last chunk on.
        QTRY_COMPARE_WITH_TIMEOUT(stub.requestCount(), i + 1, BusyDeadlineMs);
        if (i + 1 < files.size()) {
            // Set before the current file is finished, since the waiting request goes out as soon
            // as it is.
            stub.setResponse(200, answer(files.at(i + 1)));
            controller.downloadFile(Ip, 0);
            controller.downloadFile(Ip, 0);
        }
        QVERIFY(controller.isDownloading(0));
        // This ends the body. It is the test and not a timer that decides when, so both
        // announcements surely fall inside the download.
        stub.sendOnOpenConnections("0\r\n\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), i + 1, BusyDeadlineMs);
        QCOMPARE(readAll(LocalFile), files.at(i));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!controller.isDownloading(0), BusyDeadlineMs);
    QCOMPARE(stub.requestCount(), files.size());
    QCOMPARE(spy.count(), files.size());
}

// A new file announced while a failed try waits for its retry is fetched at
// once, and the retry goes with it: no second fetch, no try counted that
// never failed.
void tst_historyfilecontroller::newRequestReplacesWaitingRetry()
{
    RefusingPeer peer;
    QVERIFY(peer.listening);
    HistoryFileController &controller = peer.controller;
    QSignalSpy spy(&controller, &HistoryFileController::newFileAvailable);
    MessageCapture capture;
    controller.downloadFile(Ip, 0);
    QTRY_VERIFY_WITH_TIMEOUT(controller.getRetryTimer(0)->isActive(), BusyDeadlineMs);

    // The answer is changed first, as the call below starts a download at once and does not wait
    // for the retry.
    peer.stub.setResponse(200, historyFile(2));
    controller.downloadFile(Ip, 0);
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, BusyDeadlineMs);
    QVERIFY(!controller.getRetryTimer(0)->isActive());
    // The refused request and the new one. A retry that had been left running would add a third.
    QCOMPARE(peer.stub.requestCount(), 2);
    QCOMPARE(controller.retryCount(0), 0);
    // The file came on the first try of a new request, so the line that counts tries must not
    // appear.
    QVERIFY(!capture.contains(QStringLiteral("History file downloaded after")));
}

// A body that comes a byte at a time is given up at the deadline, and the
// newer file asked for meanwhile is fetched at once and arrives whole.
void tst_historyfilecontroller::slowBodyGivenUpThenNewerFileFetched()
{
    TestWorkDir work;
    QVERIFY(QDir().mkpath(QStringLiteral("History")));
    writeFile(LocalFile, historyFile(5));
    HttpStub stub;
    QVERIFY(stub.listen());
    stub.setMode(HttpStub::Mode::Drip);
    stub.setResponse(200, historyFile(3));

    HistoryFileController controller(1);
    controller.createDownloadProcesses();
    controller.setPort(stub.port());
    QSignalSpy spy(&controller, &HistoryFileController::newFileAvailable);
    MessageCapture capture;
    controller.downloadFile(Ip, 0);
    // Bytes are already arriving, so the download is inside the body when the newer file is
    // announced.
    QTRY_VERIFY_WITH_TIMEOUT(stub.bytesDripped() >= 3, BusyDeadlineMs);

    const QByteArray newer = historyFile(7);
    // The stub is set up for the next request while the slow one is still open; the request count
    // of 1 below shows that no second one has gone out.
    stub.setMode(HttpStub::Mode::Serve);
    stub.setResponse(200, newer);
    controller.downloadFile(Ip, 0);
    QVERIFY(controller.isDownloading(0));
    QCOMPARE(stub.requestCount(), 1);

    // Ends the slow body in place of the real 64 s. The request that waited then goes out without
    // a retry in between.
    QVERIFY(TimerDriver::fire(controller.getDeadlineTimer(0)));
    QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, BusyDeadlineMs);
    QCOMPARE(stub.requestCount(), 2);
    QCOMPARE(readAll(LocalFile), newer);
    // The newer file took the place of the retry. One left over would fetch the same file again.
    QVERIFY(!controller.getRetryTimer(0)->isActive());
    const QString line = QStringLiteral("History file not downloaded. http://127.0.0.1:%1/KVD_History_Ch1: not whole "
                                        "within the deadline of 64 s, ")
                             .arg(stub.port());
    QCOMPARE(capture.messages().filter(line).size(), 1);
    // The line for the abandoned file also says what happens next, so a reader of the log does not
    // look for a retry.
    QVERIFY(capture.messages().filter(line).first().endsWith(QStringLiteral("; a newer file is fetched now")));
}

// Provides a main with a QCoreApplication, whose event loop the sockets and timers need, and no
// display. The moc output is included below because the Q_OBJECT class is defined in a source file
// and not in a header.
QTEST_GUILESS_MAIN(tst_historyfilecontroller)
#include "tst_historyfilecontroller.moc"
