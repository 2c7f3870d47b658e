#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "instrument/esth35setup.h"
#include "support/junctionboxpeer.h"
#include "support/privatenetwork.h"
#include "support/unitprogram.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>

#include <memory>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

// The unit and its stations on an lo of their own where the machine allows.
static const bool privateNetwork = PrivateNetwork::enter();

namespace {

const QString RuntimeText = QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,DepthTransducerCh1=23.4");
const QHostAddress Group(QStringLiteral("239.192.0.4"));
const quint16 Port = 60004;
const QString SettingsFolder = QStringLiteral("Setup_Files/KVD 410/");
const QByteArray DisplaySetupFile("CU_DisplaySetup.txt");

// The flood: stations under 300 SFIs in turn, 20 SCF a second together, each
// naming another vessel than the one before. The whole-size flood runs 60 s;
// here 25 s, with the bounds scaled to it.
const int Senders = 300;
const int PerSecond = 20;
const int FloodSeconds = 25;
const int SettleMs = 7000;
const qint64 LogBudget = 8 * 1024;
const qint64 StorageBudget = 220 * 1024;

QString checksum(const QByteArray &text)
{
    uchar sum = 0;
    for (const char c : text)
        sum ^= uchar(c);
    return QStringLiteral("%1").arg(sum, 2, 16, QLatin1Char('0')).toUpper();
}

// "UdPbC", NUL, the TAG block with the station's SFI and its checksum, and
// the SCF that names only the system.
QByteArray scfDatagram(const QByteArray &sfi, int line, const QByteArray &name)
{
    const QByteArray tag = "s:" + sfi + ",n:" + QByteArray::number(line % 999 + 1);
    const QByteArray body = "PVRLSCF," + name + ",,,,,,,";
    return QByteArray("UdPbC\0", 6) + '\\' + tag + '*' + checksum(tag).toLatin1() + '\\' + '$' + body + '*'
           + checksum(body).toLatin1() + "\r\n";
}

QByteArray sfiOf(int n)
{
    return "SD" + QByteArray::number(3000 + n % Senders);
}

QByteArray vessel(int n)
{
    return "Vessel" + QByteArray::number(n);
}

// The bytes the process has caused to be written to storage so far; -1 when
// the system does not tell.
qint64 storageWrites(qint64 pid)
{
    QFile io(QStringLiteral("/proc/%1/io").arg(pid));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("write_bytes:"))
            return line.mid(12).trimmed().toLongLong();
    }
    return -1;
}

// Counts the times a file of a folder is replaced or written and closed.
class FileWrites
{
public:
    FileWrites(const QString &folder, const QByteArray &name)
        : m_fd(inotify_init1(IN_NONBLOCK)), m_name(name)
    {
        if (m_fd >= 0)
            inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    ~FileWrites()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isValid() const { return m_fd >= 0; }
    int count()
    {
        alignas(inotify_event) char buffer[4096];
        ssize_t size = 0;
        while ((size = ::read(m_fd, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < size;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                if (event->len > 0 && m_name == event->name)
                    ++m_count;
                at += ssize_t(sizeof(inotify_event)) + event->len;
            }
        }
        return m_count;
    }

private:
    int m_fd;
    QByteArray m_name;
    int m_count = 0;
};

QString storedName(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("(?:^|,)SystemName=([^,]*)")).match(QString::fromLatin1(file.readAll()));
    return match.captured(1);
}

} // namespace

// The built program with its junction box and a crowd of other stations on
// lo: what they send, as often as they send it, costs the log and the settings
// storage at the unit's pace, not theirs, and the last name sent is the one kept.
class tst_kvdcumanysenders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void junctionBoxTextsWithinLogBudget_data();
    void junctionBoxTextsWithinLogBudget();
    void renamedByManyStationsWithinLogAndStorageBudget();

private:
    void send(int n, const QByteArray &name);

    std::unique_ptr<JunctionBoxPeer> m_peer;
    std::unique_ptr<UnitProgram> m_unit;
    QUdpSocket m_station;
    QTimer m_runtimeTicker;
};

void tst_kvdcumanysenders::initTestCase()
{
    if (!privateNetwork)
        qInfo().noquote() << "No private network:" << PrivateNetwork::unavailableReason() << "; the shared lo is used";
    if (!QNetworkInterface::interfaceFromName(QStringLiteral("lo")).isValid())
        QSKIP("No loopback interface named lo on this machine");
    QVERIFY(m_station.bind(QHostAddress(QHostAddress::LocalHost), 0));
    m_station.setMulticastInterface(QNetworkInterface::interfaceFromName(QStringLiteral("lo")));
    m_station.setSocketOption(QAbstractSocket::MulticastTtlOption, 0);
    m_peer = std::make_unique<JunctionBoxPeer>();
    if (!m_peer->listen())
        QSKIP("Cannot join 239.192.0.4 on lo here");
    // The box names an address on this lo where nothing serves its files: each
    // new file it announces is a download tried and refused at once.
    ESDataClass::getInstance()->getESSetup()->getTH35Setup()->setIP(QStringLiteral("127.0.0.1"));
    m_peer->setCompleteSetup(ESDataClass::getInstance()->getESSetup()->serialize());
    m_unit = std::make_unique<UnitProgram>();
    QString why;
    QVERIFY2(m_unit->startCopy(QStringLiteral(KVD_CU_PROGRAM), &why), qPrintable(why));
    if (!UnitProgram::waitFor([this] { return m_peer->pairsAnswered > 0; }, 20000))
        QSKIP("Multicast datagrams on lo do not arrive on this machine");
    // The unit may pair before it listens, and then again.
    QVERIFY(m_peer->waitUntilSetupTakenUpSince(0));
    m_peer->forgetSetupsNotTakenUp();
    QVERIFY(m_peer->waitUntilAllAcknowledged());
    // A junction box talks all the time: its texts keep the link.
    connect(&m_runtimeTicker, &QTimer::timeout, this, [this] { m_peer->sendSettingsText(RuntimeText); });
    m_runtimeTicker.start(1000);
}

void tst_kvdcumanysenders::junctionBoxTextsWithinLogBudget_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("perSecond");
    QTest::addColumn<int>("count");
    // Log bytes the whole row may cost; each text wrote a line or more before.
    QTest::addColumn<int>("budget");

    QTest::newRow("its complete setup, 4 a second") << "setup" << 4 << 40 << 4096;
    QTest::newRow("a new history file, 20 a second") << "history" << 20 << 100 << 2048;
    QTest::newRow("EPV with an operating mode out of range, 20 a second") << "epv" << 20 << 100 << 2048;
}

// Each of these texts made the unit write a line or a block of lines, every
// one of them: the setup a block about the history download, the printable
// echogram, the raw data logging and the logging device's space.
void tst_kvdcumanysenders::junctionBoxTextsWithinLogBudget()
{
    QFETCH(QString, what);
    QFETCH(int, perSecond);
    QFETCH(int, count);
    QFETCH(int, budget);

    const QString setup = ESDataClass::getInstance()->getESSetup()->serialize();
    const qint64 before = m_unit->outputSize();
    const int pairs = m_peer->pairsAnswered;
    QElapsedTimer clock;
    clock.start();
    for (int n = 0; n < count; ++n) {
        if (what == QLatin1String("setup"))
            m_peer->sendSettingsText(setup);
        else if (what == QLatin1String("history"))
            m_peer->sendSettingsText(
                QStringLiteral("Type_Setup,SingleProperty,ESSetup,HistorySetup,NewFileReadyCounterCh1=%1").arg(n + 1000));
        else
            m_peer->sendSentences({JunctionBoxPeer::sentence(QStringLiteral("IIEPV,C,SD,1235,2,%1").arg(n % 7 + 2))});
        const qint64 due = qint64(n + 1) * 1000 / perSecond;
        if (due > clock.elapsed())
            QTest::qWait(int(due - clock.elapsed()));
    }
    QVERIFY(m_peer->waitUntilAllAcknowledged());
    QTest::qWait(1000);
    const QString written = m_unit->outputSince(before);
    QVERIFY2(written.size() < budget, qPrintable(QString::number(written.size()) + QLatin1Char('\n') + written.right(3000)));
    // Every text was taken: nothing was lost on the way to the limit.
    QCOMPARE(m_peer->pairsAnswered, pairs);
    qInfo().noquote() << QStringLiteral("%1 texts: log +%2 bytes").arg(count).arg(written.size());
}

void tst_kvdcumanysenders::send(int n, const QByteArray &name)
{
    const QByteArray datagram = scfDatagram(sfiOf(n), n / Senders, name);
    QCOMPARE(m_station.writeDatagram(datagram, Group, Port), qint64(datagram.size()));
}

void tst_kvdcumanysenders::renamedByManyStationsWithinLogAndStorageBudget()
{
    const QString folder = m_unit->workingDirectory() + QLatin1Char('/') + SettingsFolder;
    const QString displaySetup = folder + QString::fromLatin1(DisplaySetupFile);
    FileWrites writes(folder, DisplaySetupFile);
    QVERIFY(writes.isValid());

    // The first station's first SCF, until the unit listens: its line in full.
    const QRegularExpression firstLine(QStringLiteral("SCF from SD3000: SystemName \"[^\"]*\" -> \"Vessel0\""));
    const bool heard = UnitProgram::waitFor(
        [&] {
            send(0, vessel(0));
            return m_unit->output().contains(firstLine);
        },
        20000);
    if (!heard)
        QSKIP("Multicast datagrams on lo do not arrive on this machine");
    QVERIFY(UnitProgram::waitFor([&] { return storedName(displaySetup) == QLatin1String("Vessel0"); }, 10000));

    const qint64 logBefore = m_unit->outputSize();
    const qint64 storageBefore = storageWrites(m_unit->processId());
    const int writesBefore = writes.count();

    const int total = PerSecond * FloodSeconds;
    QElapsedTimer clock;
    clock.start();
    for (int n = 1; n < total; ++n) {
        send(n, vessel(n));
        const qint64 due = qint64(n) * 1000 / PerSecond;
        if (due > clock.elapsed())
            QTest::qWait(int(due - clock.elapsed()));
    }
    const QString last = QString::fromLatin1(vessel(total - 1));
    // The last name reaches the file within the interval, unasked.
    QVERIFY2(UnitProgram::waitFor([&] { return storedName(displaySetup) == last; }, SettleMs),
             qPrintable(storedName(displaySetup)));
    QTest::qWait(qMax<qint64>(0, qint64(FloodSeconds) * 1000 + SettleMs - clock.elapsed()));

    const qint64 logGrowth = m_unit->outputSize() - logBefore;
    const QString written = m_unit->outputSince(logBefore);
    QVERIFY2(logGrowth < LogBudget, qPrintable(QString::number(logGrowth) + QLatin1Char('\n') + written.right(3000)));
    // The stations beyond the first few are counted in one summary.
    QVERIFY2(written.contains(QRegularExpression(QStringLiteral("\\d+ more of \"SCF SystemName\" from \\d+ other sources"))),
             qPrintable(written.right(3000)));
    const int fileWrites = writes.count() - writesBefore;
    // Over the time the flood and its settling took, which a busy machine stretches.
    const qint64 floodMs = clock.elapsed();
    QVERIFY2(fileWrites <= floodMs / 5000 + 2,
             qPrintable(QStringLiteral("%1 writes in %2 ms").arg(fileWrites).arg(floodMs)));
    const qint64 storageAfter = storageWrites(m_unit->processId());
    if (storageBefore >= 0 && storageAfter >= 0)
        QVERIFY2(storageAfter - storageBefore < StorageBudget, qPrintable(QString::number(storageAfter - storageBefore)));
    qInfo().noquote() << QStringLiteral("%1 SCF from %2 stations in %3 s: log +%4 bytes, %5 writes of %6, %7 bytes "
                                        "written to storage")
                             .arg(total)
                             .arg(Senders)
                             .arg(FloodSeconds)
                             .arg(logGrowth)
                             .arg(fileWrites)
                             .arg(QString::fromLatin1(DisplaySetupFile))
                             .arg(storageAfter - storageBefore);

    // A name that waits for its interval is kept when the unit is stopped:
    // the configuration report tells when the unit holds it.
    send(total, "Waiting1");
    QVERIFY(UnitProgram::waitFor([&] { return storedName(displaySetup) == QLatin1String("Waiting1"); }, 10000));
    QElapsedTimer sinceStored;
    sinceStored.start();
    send(total + 1, "Waiting2");
    QUdpSocket listener;
    QVERIFY(listener.bind(QHostAddress::AnyIPv4, Port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    QVERIFY(listener.joinMulticastGroup(Group, QNetworkInterface::interfaceFromName(QStringLiteral("lo"))));
    QByteArray reports;
    QVERIFY2(UnitProgram::waitFor(
                 [&] {
                     const QByteArray body("PVRLGCF,");
                     const QByteArray tag("s:SD2999,n:1");
                     m_station.writeDatagram(QByteArray("UdPbC\0", 6) + '\\' + tag + '*' + checksum(tag).toLatin1()
                                                 + '\\' + '$' + body + '*' + checksum(body).toLatin1() + "\r\n",
                                             Group, Port);
                     QTest::qWait(200);
                     while (listener.hasPendingDatagrams()) {
                         QByteArray datagram(int(listener.pendingDatagramSize()), Qt::Uninitialized);
                         listener.readDatagram(datagram.data(), datagram.size());
                         reports += datagram;
                     }
                     return reports.contains(",Waiting2,");
                 },
                 10000),
             reports.right(500).constData());
    if (storedName(displaySetup) != QLatin1String("Waiting1")) {
        QVERIFY2(sinceStored.elapsed() >= 4000, "written again before its interval ended");
        QSKIP("The machine was too slow to stop the unit within the interval");
    }
    QVERIFY(m_unit->endWith(SIGTERM, 30000));
    QCOMPARE(storedName(displaySetup), QStringLiteral("Waiting2"));
}

QTEST_MAIN(tst_kvdcumanysenders)
#include "tst_kvdcumanysenders.moc"
