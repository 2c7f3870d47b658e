#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "support/busydeadline.h"
#include "support/junctionboxpeer.h"
#include "support/privatenetwork.h"
#include "support/testworkdir.h"
#include "support/unitprogram.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

// The unit and its junction box on an lo of their own, which the test may
// take down.
static const bool privateNetwork = PrivateNetwork::enter();

namespace {

const QString Unit = QStringLiteral("SD1235");
const QString JunctionBox = QStringLiteral("SD0105");
const QHostAddress Group(QStringLiteral("239.192.0.4"));
const quint16 Port = 60004;
const QString RuntimeText = QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,DepthTransducerCh1=23.4");
const int FloodSize = 1000;
const qint64 StderrBudget = 10 * 1024;

QString checksum(const QByteArray &text)
{
    uchar sum = 0;
    for (const char c : text)
        sum ^= uchar(c);
    return QStringLiteral("%1").arg(sum, 2, 16, QLatin1Char('0')).toUpper();
}

// "\", the TAG block, "*", its checksum, "\" and the sentence.
QByteArray tagLine(const QByteArray &tag, const QByteArray &sentence)
{
    return '\\' + tag + '*' + checksum(tag).toLatin1() + '\\' + sentence;
}

const QByteArray Header("UdPbC\0", 6);

// The n-th datagram of a flood too large for the network, from another station.
QByteArray oversize(int n)
{
    const QByteArray tag = "g:1-1-" + QByteArray::number(n % 99 + 1) + ",s:GP0002,n:" + QByteArray::number(n % 999 + 1);
    QByteArray sentence = "$GPTXT,01,01,02," + QByteArray(1500 + n % 500, 'x');
    sentence += '*' + checksum(sentence.mid(1)).toLatin1() + "\r\n";
    return Header + tagLine(tag, sentence);
}

// The n-th datagram under the junction box's SFI that lost its end on the
// way, each kind counted once by the unit: cut in the header (79), in its only
// TAG block (73), in its only sentence (76), or in the TAG block of its second
// line (73).
QByteArray truncated(int n)
{
    const QByteArray group = QByteArray::number(n % 99 + 1);
    const QByteArray line = QByteArray::number(n % 999 + 1);
    const QByteArray first = "g:1-1-" + group + ",s:SD0105,d:SD1235,n:" + line + ",t:pvrlruntime";
    const QByteArray sentence = JunctionBoxPeer::sentence(RuntimeText.left(60).prepend("PVRLAVG,")).toLatin1();
    switch (n % 4) {
    case 0:
        return Header.left(5);
    case 1:
        return Header + '\\' + first.left(25 + n % 20);
    case 2:
        // Its group stays open for a while; no group of the junction box's has
        // as many sentences, so none of its later groups can join it.
        return Header + tagLine("g:1-999-" + group + ",s:SD0105,d:SD1235,n:" + line + ",t:pvrlruntime",
                                sentence.left(20 + n % 30));
    default:
        return Header + tagLine("g:1-2-" + group + ",s:SD0105,d:SD1235,n:" + line + ",t:pvrlruntime", sentence)
               + "\\g:2-2-" + group + ",s:SD0";
    }
}

// A whole settings group whose one sentence was cut and kept its CR LF: the
// datagram is damage, refused without an acknowledgement.
QByteArray damagedSettings(int n)
{
    const QByteArray tag = "g:1-1-" + QByteArray::number(n % 99 + 1) + ",s:SD0105,d:SD1235,n:"
                           + QByteArray::number(n % 999 + 1) + ",t:pvrlruntime";
    return Header + tagLine(tag, "$PVRLAVG,Type_Runtime,SingleProperty,ESRuntime,Dept\r\n");
}

// A complete setup of this process's settings tree, as the junction box sends it.
QString completeSetup()
{
    return ESDataClass::getInstance()->getESSetup()->serialize();
}

// The lines of the program's debug output that match.
QStringList linesMatching(const QString &output, const QRegularExpression &form)
{
    return output.split(QLatin1Char('\n')).filter(form);
}

} // namespace

// The built program on lo with its junction box, written from the wire
// description: what a flood of bad datagrams writes, and what an outage of
// the network leaves in the logs.
class tst_kvdcuerrorlines : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void outageLoggedOnceAndRefusedSendsNeverAsSent();
    void floodsOfBadDatagramsCountedButWrittenShort();
    void damagedSettingsTextsLoggedOnce();

private:
    // The unit's communication error counters, read as a peer reads them: a
    // VMPCGTER 1 command and the two ERRORTABLE sentences it answers.
    QMap<int, int> errorTable();
    // Sends the datagrams in batches that the unit's socket can hold, each
    // after the unit has read the one before.
    void sendPaced(const QByteArrayList &datagrams);

    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<JunctionBoxPeer> m_peer;
    std::unique_ptr<UnitProgram> m_unit;
    QTimer m_runtimeTicker;
    QUdpSocket m_station;
};

void tst_kvdcuerrorlines::initTestCase()
{
    if (!privateNetwork)
        qInfo().noquote() << "No private network:" << PrivateNetwork::unavailableReason()
                          << "; the shared lo is used and the outage is skipped";
    if (!QNetworkInterface::interfaceFromName(QStringLiteral("lo")).isValid())
        QSKIP("No loopback interface named lo on this machine");
    m_dir = std::make_unique<TestWorkDir>();
    m_peer = std::make_unique<JunctionBoxPeer>(JunctionBox, Unit);
    if (!m_peer->listen())
        QSKIP("Cannot join 239.192.0.4 on lo here");
    m_peer->setCompleteSetup(completeSetup());
    m_station.bind(QHostAddress(QHostAddress::LocalHost), 0);
    m_station.setMulticastInterface(QNetworkInterface::interfaceFromName(QStringLiteral("lo")));
    m_station.setSocketOption(QAbstractSocket::MulticastTtlOption, 0);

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

void tst_kvdcuerrorlines::cleanupTestCase()
{
    m_unit.reset();
}

QMap<int, int> tst_kvdcuerrorlines::errorTable()
{
    const auto answers = [this] { return m_peer->sentencesFromUnit(QStringLiteral("$PVRLERRORTABLE,")); };
    const int before = answers().size();
    m_peer->sendSentences({JunctionBoxPeer::sentence(QStringLiteral("PVRLVMPCGTER,1"))});
    if (!UnitProgram::waitFor([&] { return answers().size() >= before + 2; }, 10000))
        return {};
    QMap<int, int> table;
    for (const QString &answer : answers().mid(before, 2)) {
        QString fields = answer.section(QLatin1Char(','), 1);
        fields.truncate(fields.lastIndexOf(QLatin1Char('*')));
        const QStringList values = fields.split(QLatin1Char(','));
        const int codes = values.size() / 2;
        for (int i = 0; i < codes; ++i)
            table.insert(values.at(i).toInt(), values.at(codes + i).toInt());
    }
    return table;
}

void tst_kvdcuerrorlines::sendPaced(const QByteArrayList &datagrams)
{
    const int batch = 50;
    for (int i = 0; i < datagrams.size(); ++i) {
        QCOMPARE(m_station.writeDatagram(datagrams.at(i), Group, Port), qint64(datagrams.at(i).size()));
        if ((i + 1) % batch == 0)
            QVERIFY(UnitProgram::waitFor([this] { return m_unit->socketQueues(Port).unread == 0; }, BusyDeadlineMs));
    }
}

void tst_kvdcuerrorlines::outageLoggedOnceAndRefusedSendsNeverAsSent()
{
    if (!privateNetwork)
        QSKIP(qPrintable(QStringLiteral("lo cannot be taken down without a network of the test's own: ")
                         + PrivateNetwork::unavailableReason()));
    // Linked: the junction box's texts arrive and a PAIR has been answered.
    QVERIFY(UnitProgram::waitFor([this] { return m_peer->settingsTextsFromUnit().size() > 0; }, 15000));
    QTest::qWait(2000);
    const qint64 mark = m_unit->outputSize();
    const int pairsAnswered = m_peer->pairsAnswered;

    QString why;
    const QDateTime down = QDateTime::currentDateTimeUtc();
    QVERIFY2(PrivateNetwork::setLoopbackUp(false, &why), qPrintable(why));
    QTest::qWait(15000);
    const QDateTime up = QDateTime::currentDateTimeUtc();
    QVERIFY2(PrivateNetwork::setLoopbackUp(true, &why), qPrintable(why));

    const auto since = [this, mark] { return m_unit->outputSince(mark); };
    const QRegularExpression link(
        QStringLiteral("Link to the junction box SD0105 (lost|back) at (\\S+): "));
    QVERIFY2(UnitProgram::waitFor([&] { return linesMatching(since(), link).size() >= 2; }, 30000),
             qPrintable(since().right(3000)));
    QTest::qWait(2000);
    const QStringList linkLines = linesMatching(since(), link);
    QCOMPARE(linkLines.size(), 2);
    const QRegularExpressionMatch lost = link.match(linkLines.at(0));
    const QRegularExpressionMatch back = link.match(linkLines.at(1));
    QCOMPARE(lost.captured(1), QStringLiteral("lost"));
    QCOMPARE(back.captured(1), QStringLiteral("back"));
    const QDateTime lostAt = QDateTime::fromString(lost.captured(2), Qt::ISODate);
    const QDateTime backAt = QDateTime::fromString(back.captured(2), Qt::ISODate);
    QVERIFY2(lostAt >= down.addSecs(-1) && lostAt <= up, qPrintable(linkLines.at(0)));
    QVERIFY2(backAt >= up.addSecs(-1), qPrintable(linkLines.at(1)));
    // It paired again by itself.
    QVERIFY(m_peer->pairsAnswered > pairsAnswered);

    // One line for the refusals of the outage on each socket, with the system's reason.
    const QStringList refused = linesMatching(since(), QRegularExpression(QStringLiteral("^ERROR STRING: ")));
    QSet<QString> sockets;
    for (const QString &line : refused) {
        QVERIFY2(line.contains(QStringLiteral("(Network is unreachable)")), qPrintable(line));
        sockets.insert(line.section(QLatin1Char(' '), -1));
    }
    QCOMPARE(sockets.size(), refused.size());
    QVERIFY2(sockets.contains(QStringLiteral("nmeaSocket")), qPrintable(refused.join(QLatin1Char('\n'))));

    // The output log is written every minute: no PAIR of the outage is in it.
    const QString sentLog = m_unit->folder() + QStringLiteral("/Communication_Logs/Output_Messages/NMEA_UDP.txt");
    QVERIFY2(UnitProgram::waitFor([&] { return QFileInfo(sentLog).lastModified().toUTC() > backAt.addSecs(1); }, 75000),
             qPrintable(sentLog));
    QFile file(sentLog);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString entries = QString::fromLatin1(file.readAll());
    // The box gives no time here: the entries carry the unit's own clock, right on this machine.
    const QRegularExpression pairEntry(
        QStringLiteral("(\\d\\d-\\w{3}-\\d{4}_\\d\\d:\\d\\d:\\d\\d) \\((?:UTC|unit clock)\\) >> \\$PVRLPAIR,"));
    int pairsLogged = 0;
    int pairsOfTheOutage = 0;
    for (auto match = pairEntry.globalMatch(entries); match.hasNext();) {
        QDateTime at = QLocale::c().toDateTime(match.next().captured(1), QStringLiteral("dd-MMM-yyyy_hh:mm:ss"));
        at.setTimeSpec(Qt::UTC);
        ++pairsLogged;
        pairsOfTheOutage += at > down.addSecs(1) && at < up.addSecs(-1) ? 1 : 0;
    }
    QVERIFY(pairsLogged > 0);
    QCOMPARE(pairsOfTheOutage, 0);
}

void tst_kvdcuerrorlines::floodsOfBadDatagramsCountedButWrittenShort()
{
    const QMap<int, int> before = errorTable();
    QVERIFY(!before.isEmpty());
    const UnitProgram::SocketQueues queuesBefore = m_unit->socketQueues(Port);
    QByteArrayList datagrams;
    for (int n = 0; n < FloodSize; ++n)
        datagrams << oversize(n) << truncated(n);
    const qint64 mark = m_unit->outputSize();

    QElapsedTimer sending;
    sending.start();
    sendPaced(datagrams);
    qInfo() << datagrams.size() << "datagrams sent in" << sending.elapsed() << "ms";

    // Every one is counted.
    QMap<int, int> after;
    const auto table = [](const QMap<int, int> &counts) {
        QStringList entries;
        for (auto entry = counts.cbegin(); entry != counts.cend(); ++entry)
            entries << QStringLiteral("%1: %2").arg(entry.key()).arg(entry.value());
        return entries.join(QStringLiteral(", "));
    };
    QVERIFY2(UnitProgram::waitFor(
                 [&] {
                     after = errorTable();
                     return after.value(78) >= before.value(78) + 2 * FloodSize;
                 },
                 20000),
             qPrintable(table(before) + QStringLiteral(" / ") + table(after)));
    QCOMPARE(m_unit->socketQueues(Port).dropped, queuesBefore.dropped);
    QCOMPARE(after.value(75) - before.value(75), FloodSize);
    QCOMPARE(after.value(78) - before.value(78), 2 * FloodSize);

    // With the summary of each kind and sender, due a period after its first line.
    const QStringList summaries{QStringLiteral(" more of \"UDP datagram size\" from GP0002 in the last "),
                                QStringLiteral(" more of \"Source tag not found\" from SD0105 in the last "),
                                QStringLiteral(" more of \"Sentence datagram without a sentence\" from SD0105 in the last ")};
    const auto summed = [&] {
        const QString output = m_unit->outputSince(mark);
        return std::all_of(summaries.cbegin(), summaries.cend(),
                           [&output](const QString &summary) { return output.contains(summary); });
    };
    QVERIFY2(UnitProgram::waitFor(summed, 30000), qPrintable(m_unit->outputSince(mark).right(3000)));
    QTest::qWait(1000);
    const QString written = m_unit->outputSince(mark);
    qInfo().noquote() << "Written for the flood:" << (m_unit->outputSize() - mark) << "bytes\n" << written;
    QVERIFY2(m_unit->outputSize() - mark < StderrBudget, qPrintable(written.right(3000)));
    QVERIFY(written.contains(QStringLiteral("UDP datagram size: ")));
    // What came in place of the source tag.
    QVERIFY(written.contains(QStringLiteral("Source tag not found: UdPbC\\x00\\g:1-2-")));
}

void tst_kvdcuerrorlines::damagedSettingsTextsLoggedOnce()
{
    const auto pairs = [this] { return m_peer->sentencesFromUnit(QStringLiteral("$PVRLPAIR,")).size(); };
    const int pairsBefore = pairs();
    const qint64 mark = m_unit->outputSize();
    QByteArrayList datagrams;
    for (int n = 0; n < 200; ++n)
        datagrams << damagedSettings(n);
    sendPaced(datagrams);

    // Said once in full (an earlier flood may have said it already) and then summed up.
    const QRegularExpression refused(
        QStringLiteral("^(Unit-to-unit datagram 1-1-\\d+-\\d+ from SD0105 refused and not acknowledged: 1 of its 1 "
                       "sentences damaged|\\d+ more of \"Damaged unit-to-unit datagram\" from SD0105 in the last )"));
    QVERIFY2(UnitProgram::waitFor([&] { return !linesMatching(m_unit->outputSince(mark), refused).isEmpty(); },
                                  30000),
             qPrintable(m_unit->outputSince(mark).right(3000)));
    QTest::qWait(3000);
    // Damage costs neither a pairing nor the link.
    const QString written = m_unit->outputSince(mark);
    QVERIFY(linesMatching(written, refused).size() <= 2);
    QCOMPARE(pairs(), pairsBefore);
    QVERIFY(linesMatching(written, QRegularExpression(QStringLiteral("^Link to the junction box SD0105 lost")))
                .isEmpty());
}

QTEST_MAIN(tst_kvdcuerrorlines)
#include "tst_kvdcuerrorlines.moc"
