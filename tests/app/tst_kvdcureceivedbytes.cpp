#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "support/junctionboxpeer.h"
#include "support/privatenetwork.h"
#include "support/testworkdir.h"
#include "support/unitprogram.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <unistd.h>

// The unit and its junction box on an lo of their own.
static const bool privateNetwork = PrivateNetwork::enter();

namespace {

const QString Unit = QStringLiteral("SD1235");
const QString JunctionBox = QStringLiteral("SD0105");
const QString RuntimeText = QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,DepthTransducerCh1=23.4");
const QString Forged = QStringLiteral("Link to the junction box SD0105 back at 2026-01-01T00:00:00Z: forged");
const qint64 StderrBudget = 10 * 1024;

// A complete setup of this process's settings tree, as the junction box sends it.
QString completeSetup()
{
    return ESDataClass::getInstance()->getESSetup()->serialize();
}

QStringList linesOf(const QString &output)
{
    return output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Seconds of processor time the process has used, in user and system mode.
double processorSeconds(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0.0;
    const QByteArray text = stat.readAll();
    // Fields after the command name, which is in parentheses and may hold blanks.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return 0.0;
    return double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
}

// Every character of the output is printable or ends a line.
QString firstUnprintable(const QString &output)
{
    for (int i = 0; i < output.size(); ++i) {
        const ushort c = output.at(i).unicode();
        if ((c < 0x20 && c != '\n') || (c >= 0x7f && c <= 0x9f))
            return QStringLiteral("0x%1 at: ").arg(c, 2, 16, QLatin1Char('0')) + output.mid(qMax(0, i - 80), 160);
    }
    return QString();
}

} // namespace

// The built program on lo with its junction box, written from the wire
// description: what a sender puts into its bytes never reaches the log as
// it is, and a flood of images is counted, not written.
class tst_kvdcureceivedbytes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void controlCharactersNeverForgeALine();
    void hugeRefusedValueWrittenShort();
    void floodOfOneSampleImagesWrittenShort();

private:
    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<JunctionBoxPeer> m_peer;
    std::unique_ptr<UnitProgram> m_unit;
    QTimer m_runtimeTicker;
};

void tst_kvdcureceivedbytes::initTestCase()
{
    if (!privateNetwork)
        qInfo().noquote() << "No private network:" << PrivateNetwork::unavailableReason() << "; the shared lo is used";
    if (!QNetworkInterface::interfaceFromName(QStringLiteral("lo")).isValid())
        QSKIP("No loopback interface named lo on this machine");
    m_dir = std::make_unique<TestWorkDir>();
    m_peer = std::make_unique<JunctionBoxPeer>(JunctionBox, Unit);
    if (!m_peer->listen())
        QSKIP("Cannot join 239.192.0.4 on lo here");
    m_peer->setCompleteSetup(completeSetup());

    m_unit = std::make_unique<UnitProgram>();
    QString why;
    QVERIFY2(m_unit->startCopy(QStringLiteral(KVD_CU_PROGRAM), &why), qPrintable(why));
    if (!UnitProgram::waitFor([this] { return m_peer->pairsAnswered > 0; }, 20000))
        QSKIP("Multicast datagrams on lo do not arrive on this machine");
    QVERIFY(m_peer->waitUntilSetupTakenUpSince(0));
    // A junction box talks all the time: its texts keep the link.
    connect(&m_runtimeTicker, &QTimer::timeout, this, [this] { m_peer->sendSettingsText(RuntimeText); });
    m_runtimeTicker.start(1000);
}

void tst_kvdcureceivedbytes::cleanupTestCase()
{
    m_unit.reset();
}

// A line feed in a value would begin a line of the sender's choosing, and
// terminal escapes would rewrite what a service engineer reads: sentences
// holding either are NMEA 0183 damage, refused and shown escaped.
void tst_kvdcureceivedbytes::controlCharactersNeverForgeALine()
{
    const qint64 mark = m_unit->outputSize();
    const QString path = QStringLiteral("Type_Setup,SingleProperty,ESSetup,SetupSetup,TransducerSelectSetup,"
                                        "TransducerSetup1,");
    m_peer->sendSettingsText(path + QStringLiteral("Range=5\n") + Forged);
    m_peer->sendSettingsText(QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,DepthTransducerCh1=5\x1b[2J"
                                            "\x1b]0;owned\x07"));
    m_peer->sendSentences({JunctionBoxPeer::sentence(QStringLiteral("SDDBT,,f,12.3,M,\x1b[31m,F"))});

    const auto since = [this, mark] { return m_unit->outputSince(mark); };
    // The text is cut into sentences of 68 characters: the excerpt is of the damaged one.
    const QString settingsLine = QStringLiteral("control characters in $PVRLAVG,ransducerSetup1,Range=5\\nLink to the "
                                                "junction box SD0105 back at 2026*");
    const QString escapeLine = QStringLiteral("control characters in $PVRLAVG,Type_Runtime,SingleProperty,ESRuntime,"
                                              "DepthTransducerCh1=5\\x1B[2J\\x1B]0;ow*");
    const QString sentenceLine = QStringLiteral("Sentence with control characters refused (NMEA 0183 damage) from "
                                                "SD0105: $SDDBT,,f,12.3,M,\\x1B[31m,F*");
    QVERIFY2(UnitProgram::waitFor(
                 [&] {
                     const QString output = since();
                     return output.contains(settingsLine) && output.contains(escapeLine)
                            && output.contains(sentenceLine);
                 },
                 20000),
             qPrintable(since().right(3000)));
    // What the refused texts set off (a new pairing, the setup again) is written too.
    QTest::qWait(3000);

    const QString written = since();
    qInfo().noquote() << "Written:\n" << written;
    for (const QString &line : linesOf(written))
        QVERIFY2(!line.startsWith(Forged.left(50)), qPrintable(line));
    const QString unprintable = firstUnprintable(written);
    QVERIFY2(unprintable.isEmpty(), qPrintable(unprintable));
}

// A refused value of 100 kB, sent again and again: its line and every
// summary of it stay short.
void tst_kvdcureceivedbytes::hugeRefusedValueWrittenShort()
{
    const QString huge = QString(100000, QLatin1Char('9')) + QLatin1Char('x');
    const QString text = QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,DepthTransducerCh1=") + huge;
    const qint64 mark = m_unit->outputSize();
    // Some 140 datagrams a text: as many as the unit's socket holds at a time.
    m_peer->setPacing(20, 20);
    QElapsedTimer sending;
    sending.start();
    // Two summary periods and a little more.
    while (sending.elapsed() < 23000) {
        m_peer->sendSettingsText(text);
        QTest::qWait(2000);
    }
    m_peer->setPacing(0, 0);
    const auto summaries = [&] {
        return linesOf(m_unit->outputSince(mark))
            .filter(QRegularExpression(QStringLiteral("^\\d+ more of \"Value not accepted\" from SD0105 "
                                                      "ESRuntime.DepthTransducerCh1 in the last ")));
    };
    QVERIFY2(UnitProgram::waitFor([&] { return summaries().size() >= 2; }, 15000),
             qPrintable(m_unit->outputSince(mark).right(3000)));

    const QString written = m_unit->outputSince(mark);
    qInfo().noquote() << "Written for" << (sending.elapsed() / 1000) << "s of refused values:"
                      << (m_unit->outputSize() - mark) << "bytes\n"
                      << written;
    const QString refusal = QStringLiteral("Value not accepted: ESRuntime.DepthTransducerCh1=");
    const QStringList refused = linesOf(written).filter(refusal);
    QVERIFY(!refused.isEmpty());
    QVERIFY2(refused.first().startsWith(refusal + QString(200, QLatin1Char('9'))
                                        + QStringLiteral("... from SD0105 (not a number)")),
             qPrintable(refused.first().left(400)));
    for (const QString &line : refused)
        QVERIFY2(line.size() < 600, qPrintable(QString::number(line.size())));
    QVERIFY2(m_unit->outputSize() - mark < StderrBudget, qPrintable(written.right(3000)));
}

// 1,000 one-sample images a second, for 30 s (the bound is the same per
// minute): counted and dropped beyond the ping rate, padded, and written as a
// few lines with their summaries.
void tst_kvdcureceivedbytes::floodOfOneSampleImagesWrittenShort()
{
    const int perSecond = 1000;
    const int seconds = 30;
    const QByteArray sample(1, char(100));
    QDateTime stamp = QDateTime::currentDateTimeUtc();
    // Every hundredth first datagram comes cut inside its descriptor.
    const auto sendOne = [&](int n) {
        const QString information = JunctionBoxPeer::echogramColumnInformation(stamp, 30.0, 100, 150);
        if (n % 100 == 99)
            m_peer->sendImageDatagram(m_peer->imageDatagrams(sample, information).first().left(38 + 20));
        else
            m_peer->sendImage(sample, information);
        stamp = stamp.addMSecs(1);
    };

    const qint64 mark = m_unit->outputSize();
    const double cpuBefore = processorSeconds(m_unit->processId());
    QElapsedTimer sending;
    sending.start();
    int sent = 0;
    while (sending.elapsed() < seconds * 1000) {
        const int due = int(sending.elapsed() * perSecond / 1000);
        while (sent < due)
            sendOne(sent++);
        QTest::qWait(5);
    }
    const double flooded = sending.elapsed() / 1000.0;
    const double cpu = (processorSeconds(m_unit->processId()) - cpuBefore) / flooded;
    QTest::qWait(1000);
    const QString written = m_unit->outputSince(mark);

    // The columns let through at the ping rate fill echogram pages, which are
    // filed every few seconds, each with the filing's own lines: counted apart.
    static const QRegularExpression filing(
        QStringLiteral("^(LOG FILE \\(from CU app\\)|\\*\\*\\*Memory/Logging CU: processFile|\\*\\*\\*OK: File logged!|"
                       "\\*\\*\\*Memory/Logging CU: \\*\\*\\*\\*## Emit signal|Deleted after processFile)"));
    qint64 filingBytes = 0;
    qint64 floodBytes = 0;
    for (const QString &line : linesOf(written)) {
        const bool filed = filing.match(line).hasMatch();
        (filed ? filingBytes : floodBytes) += line.toLocal8Bit().size() + 1;
        QVERIFY2(filed || line.size() < 400, qPrintable(line));
    }
    qInfo().noquote() << sent << "images in" << flooded << "s; the unit used" << QString::number(cpu * 100.0, 'f', 1)
                      << "% of a core; written:" << floodBytes << "bytes, and" << filingBytes
                      << "bytes of the PDF filing\n"
                      << written;

    // Each kind of line once in full, then summed up.
    for (const QString &line : {QStringLiteral("Echo images of channel 0 dropped: more than 205 of one kind a second"),
                                QStringLiteral("Echo column shorter than 500 samples padded, length: 1, channel: 0"),
                                QStringLiteral("Damaged binary image descriptor: its length ")})
        QVERIFY2(written.contains(line), qPrintable(line));
    QVERIFY(written.contains(QStringLiteral(" more of \"Echo images of channel 0 faster than pings\" from SD0105 in "
                                            "the last ")));
    QVERIFY2(floodBytes < StderrBudget * seconds / 60, qPrintable(written.right(3000)));
}

QTEST_MAIN(tst_kvdcureceivedbytes)
#include "tst_kvdcureceivedbytes.moc"
