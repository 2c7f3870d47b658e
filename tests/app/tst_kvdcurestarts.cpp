#include "logging/bufferedrecorder.h"
#include "logging/inputerrorlogger.h"
#include "support/fileidentity.h"
#include "support/pingingunit.h"
#include "support/privatenetwork.h"
#include "support/unitreadings.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QUdpSocket>
#include <QtTest>

#include <signal.h>

static const bool privateNetwork = PrivateNetwork::enter();

namespace {

const QString SettingsFolder = QStringLiteral("/Setup_Files/KVD 410/");
const QString DatagramLog = QStringLiteral("/Communication_Logs/Input_Errors/UDP_NMEA_Datagrams.txt");

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The built program, started again and again as a panel is, with what a
// sender can put into the strings it keeps: a display name holding "=" or a
// control byte, and a flood of rejected datagrams for the input-error log.
class tst_kvdcurestarts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void whatTheUnitKeepsAcrossStarts();

private:
    // The system name the unit reports to a configuration tool.
    QString reportedName();
    // Datagrams that do not start as sentence datagrams do, each kept whole
    // in the input-error log.
    void floodRejectedDatagrams(int count);
    bool restart(QString *why);

    std::unique_ptr<PingingUnit> m_pinging;
    QUdpSocket m_station;
};

void tst_kvdcurestarts::initTestCase()
{
    if (!privateNetwork)
        QSKIP(qPrintable(QStringLiteral("no network of the test's own: ") + PrivateNetwork::unavailableReason()));
    m_pinging = std::make_unique<PingingUnit>(QStringLiteral(KVD_CU_PROGRAM));
    QVERIFY(m_pinging->listen());
    m_station.bind(QHostAddress(QHostAddress::LocalHost), 0);
    m_station.setMulticastInterface(QNetworkInterface::interfaceFromName(QStringLiteral("lo")));
    m_station.setSocketOption(QAbstractSocket::MulticastTtlOption, 0);
    QString why;
    QVERIFY2(m_pinging->start(&why), qPrintable(why + QLatin1Char('\n') + m_pinging->unit().output().right(3000)));
}

void tst_kvdcurestarts::cleanupTestCase()
{
    m_pinging.reset();
}

QString tst_kvdcurestarts::reportedName()
{
    return UnitReadings::systemName(m_pinging->peer());
}

void tst_kvdcurestarts::floodRejectedDatagrams(int count)
{
    const QHostAddress group(QStringLiteral("239.192.0.4"));
    for (int i = 0; i < count; ++i) {
        const QByteArray number = QByteArray::number(i);
        const QByteArray datagram = "UdPbX" + number + QByteArray(1400 - number.size(), 'x');
        QCOMPARE(m_station.writeDatagram(datagram, group, 60004), qint64(datagram.size()));
        // The unit takes each batch up before the next comes, however slowly a
        // busy machine lets it read: none is lost for want of room, and all
        // have been read before the restart that follows.
        if (i % 20 == 19 || i == count - 1)
            QVERIFY(UnitProgram::waitFor(
                [this] { return m_pinging->unit().socketQueues(60004).unread == 0; }, 10000));
    }
    QTest::qWait(500);
}

bool tst_kvdcurestarts::restart(QString *why)
{
    UnitProgram &unit = m_pinging->unit();
    if (!unit.endWith(SIGTERM, 30000)) {
        *why = QStringLiteral("the program did not end within 30 s of SIGTERM");
        return false;
    }
    return m_pinging->start(why);
}

void tst_kvdcurestarts::whatTheUnitKeepsAcrossStarts()
{
    UnitProgram &unit = m_pinging->unit();
    JunctionBoxPeer &peer = m_pinging->peer();
    const QString settings = unit.folder() + SettingsFolder;
    const QString log = unit.folder() + DatagramLog;
    const QString older = BufferedRecorder::olderFileName(log);
    const auto logged = [&] { return QFileInfo(log).size() + QFileInfo(older).size(); };
    const auto damagedCopies = [&] { return QDir(settings).entryList({QStringLiteral("*.damaged-*")}, QDir::Files); };
    // Each start after the refused name reads its settings files whole.
    const auto undamaged = [&] {
        return damagedCopies().isEmpty() && !unit.output().contains(QStringLiteral("Damaged settings file"));
    };
    QString why;

    // A name with a control byte is refused with one line; one with "=" kept.
    peer.sendSentences({JunctionBoxPeer::sentence(QStringLiteral("PVRLSCF,Aft\u0081,,,,,,,"))});
    const QString refused = QStringLiteral("SCF from SD0105: system name \"Aft\\x81\" holds control characters; not "
                                           "applied");
    QVERIFY2(UnitProgram::waitFor([&] { return unit.output().contains(refused); }, 10000),
             qPrintable(unit.output().right(3000)));
    peer.sendSentences({JunctionBoxPeer::sentence(QStringLiteral("PVRLSCF,Aft=Bridge,,,,,,,"))});
    QVERIFY2(UnitProgram::waitFor([&] { return reportedName() == QLatin1String("Aft=Bridge"); }, 10000),
             qPrintable(unit.output().right(3000)));
    QCOMPARE(unit.output().count(refused), 1);

    // More rejected datagrams than the log may hold, in two lives.
    floodRejectedDatagrams(600);
    QVERIFY2(restart(&why), qPrintable(why + QLatin1Char('\n') + unit.output().right(3000)));
    QVERIFY(logged() > 0 && logged() <= InputErrorLogger::DefaultCapBytes);
    QVERIFY2(undamaged(), qPrintable(unit.output().right(3000)));
    // The disk-space checker counts it with the logs.
    const QRegularExpression used(QStringLiteral("used Logs: ([0-9]+)"));
    QVERIFY2(UnitProgram::waitFor([&] { return used.match(unit.output()).hasMatch(); }, 10000),
             qPrintable(unit.output().right(3000)));
    QVERIFY2(used.match(unit.output()).captured(1).toLongLong() >= QFileInfo(log).size(),
             qPrintable(used.match(unit.output()).captured(0)));
    QCOMPARE(reportedName(), QStringLiteral("Aft=Bridge"));

    floodRejectedDatagrams(600);
    QVERIFY2(restart(&why), qPrintable(why + QLatin1Char('\n') + unit.output().right(3000)));
    QVERIFY(QFileInfo::exists(older));
    QVERIFY2(undamaged(), qPrintable(unit.output().right(3000)));
    QVERIFY2(logged() <= InputErrorLogger::DefaultCapBytes, qPrintable(QString::number(logged())));
    for (const QString &path : {log, older}) {
        const QByteArray content = contentOf(path);
        QVERIFY2(content.endsWith(QByteArray(50, 'x') + "<<") && content.count(" >> 79: UdPbX") == content.count("<<"),
                 qPrintable(path));
    }
    QCOMPARE(reportedName(), QStringLiteral("Aft=Bridge"));

    // A life without new errors leaves the log as it was.
    const FileIdentity before = FileIdentity::of(log);
    QVERIFY2(restart(&why), qPrintable(why + QLatin1Char('\n') + unit.output().right(3000)));
    QVERIFY(FileIdentity::of(log) == before);
    QCOMPARE(reportedName(), QStringLiteral("Aft=Bridge"));

    QVERIFY2(undamaged(), qPrintable(unit.output().right(3000) + damagedCopies().join(QLatin1Char(' '))));
}

QTEST_MAIN(tst_kvdcurestarts)
#include "tst_kvdcurestarts.moc"
