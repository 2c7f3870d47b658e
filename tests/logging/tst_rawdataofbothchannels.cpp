/*
 * Feeds the built program pings from two channels with equal time stamps and counts what it writes
 * to disk for each channel. PingingUnit supplies the paired program and its peer; the test sends
 * an echogram column and a raw column per channel and ping, in real time. The raw files are never
 * decoded: their total size divided by the fixed record size gives the number of columns logged,
 * so RawColumnBytes must suit both the sending and the counting.
 */
#include "support/pingingunit.h"
#include "support/privatenetwork.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QtTest>

// Entered during static initialisation, before main; the test reads the result and skips if there
// is no such network.
static const bool privateNetwork = PrivateNetwork::enter();

namespace {

const int RawColumnBytes = 2541;
// The writer's record: a 30-byte header, the column's length in 2 bytes, the column.
const int RecordBytes = 30 + 2 + RawColumnBytes;

// Adds up the sizes of all the channel's files, so it does not matter over how many files the
// records are spread. A record is 2573 bytes, so 514600 bytes make 200; a last record written only
// in part is dropped by the division.
qint64 recordsOfChannel(const QString &raw, int channel)
{
    qint64 bytes = 0;
    for (const QString &file : PingingUnit::filesUnder(raw, QStringLiteral("EchoData_ch%1_*.bin").arg(channel)))
        bytes += QFileInfo(file).size();
    return bytes / RecordBytes;
}

} // namespace

// The built program paired with a dual-frequency junction box that stamps
// both channels' columns with the ping's time: each channel's raw data are
// logged whole.
class tst_rawdataofbothchannels : public QObject
{
    Q_OBJECT

private slots:
    void channelsStampedAlikeAreBothLogged_data();
    void channelsStampedAlikeAreBothLogged();
};

// Both orders are tried, since with equal stamps the order of arrival is all that could favour one
// channel.
void tst_rawdataofbothchannels::channelsStampedAlikeAreBothLogged_data()
{
    QTest::addColumn<int>("firstChannel");
    QTest::newRow("channel 1 sent first") << 1;
    QTest::newRow("channel 2 sent first") << 2;
}

void tst_rawdataofbothchannels::channelsStampedAlikeAreBothLogged()
{
    QFETCH(int, firstChannel);
    if (!privateNetwork)
        QSKIP(qPrintable(QStringLiteral("no network of the test's own: ") + PrivateNetwork::unavailableReason()));
    PingingUnit pinging(QStringLiteral(KVD_CU_PROGRAM));
    QVERIFY(pinging.listen());
    UnitProgram &unit = pinging.unit();
    QString why;
    QVERIFY2(pinging.start(&why), qPrintable(why + QLatin1Char('\n') + unit.output().right(3000)));
    // Columns sent before raw logging is on would not be in the files and would make the count too
    // low.
    QVERIFY2(UnitProgram::waitFor(
                 [&] { return unit.output().contains(QStringLiteral("Raw data logging is on")); }, 30000),
             qPrintable(PingingUnit::loggingLines(unit.output())));

    // 10 pings a second for 20 s, the link kept by a depth every 20.
    const int pings = 200;
    const QByteArray samples(500, char(128));
    const QByteArray raw(RawColumnBytes, 'r');
    QDateTime stamp = QDateTime::currentDateTimeUtc();
    QElapsedTimer elapsed;
    elapsed.start();
    for (int ping = 0; ping < pings; ++ping) {
        if (ping % 20 == 0)
            pinging.peer().sendSettingsText(
                QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,DepthTransducerCh1=30.00"));
        // 3 - firstChannel is the other channel: 1 gives 2, and 2 gives 1.
        for (int channel : {firstChannel, 3 - firstChannel}) {
            // Built anew for each channel from the same stamp, because the replacement below
            // changes the text in place. The echogram column must go out before that change.
            QString information = JunctionBoxPeer::echogramColumnInformation(stamp, 30.0, 100, 150);
            pinging.peer().sendImage(samples, information, channel);
            pinging.peer().sendImage(raw, information.replace(9, 3, QStringLiteral("Raw")), channel);
        }
        stamp = stamp.addMSecs(100);
        // Due times are counted from the start, not from the previous ping, so delays do not add
        // up: ping 0 ends at 100 ms and ping 199 at 20000 ms. A loop that is late sends on without
        // waiting.
        const qint64 due = qint64(ping + 1) * 100;
        if (due > elapsed.elapsed())
            QTest::qWait(int(due - elapsed.elapsed()));
    }

    const QString folder = unit.folder() + QStringLiteral("/Raw_Echo_Data");
    // The writer's thread catches up within moments, on a busy machine within seconds.
    qint64 first = 0;
    qint64 second = 0;
    // The result is not checked: after a time-out, the counts of the last poll stay in first and
    // second and are judged below.
    UnitProgram::waitFor(
        [&] {
            first = recordsOfChannel(folder, 1);
            second = recordsOfChannel(folder, 2);
            return first >= pings && second >= pings;
        },
        15000);
    const QString counts =
        QStringLiteral("channel 1: %1, channel 2: %2 of %3 raw columns").arg(first).arg(second).arg(pings);
    qInfo().noquote() << counts;
    const QString lines = counts + QLatin1Char('\n') + PingingUnit::loggingLines(unit.output());
    // At least 190 of the 200 columns must be there, which leaves room for a few lost datagrams.
    // The upper bound catches columns logged twice or put in the other channel's files.
    QVERIFY2(first >= pings * 95 / 100 && first <= pings, qPrintable(lines));
    QVERIFY2(second >= pings * 95 / 100 && second <= pings, qPrintable(lines));
}

QTEST_MAIN(tst_rawdataofbothchannels)
#include "tst_rawdataofbothchannels.moc"
