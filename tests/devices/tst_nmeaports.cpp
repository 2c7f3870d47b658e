/*
 * Checks which serial readers are created for each identity and how they are set up and opened.
 * Pseudo-terminals stand in for the serial lines, so the tests can compare the settings a reader
 * reports with those that reached the terminal. The role, the product and the display flag decide
 * the mode, speed and kind of the ports. A missing path shows that one failure does not stop the
 * remaining ports.
 */
#include "devices/echosounderserialreader.h"
#include "devices/nmeaports.h"
#include "support/messagecapture.h"
#include "support/pseudoterminal.h"
#include "support/systeminformationtestseam.h"
#include "support/testworkdir.h"

#include <QtTest>

#include <memory>

namespace {

// The display flag is set after construction, overriding whatever value construction gave it. The
// ports get only a raw pointer to the result, so the caller has to keep it alive longer than them.
std::unique_ptr<SystemInformation> makeIdentity(const QString &role, const QString &platform,
                                                const QString &product, bool display_build)
{
    MessageCapture quiet;
    auto identity = SystemInformationTestSeam::construct(SystemInformationTestSeam::identity(role, platform, product));
    identity->isTarnScreen = display_build;
    return identity;
}

} // namespace

class tst_nmeaports : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void readersPerIdentity_data();
    void readersPerIdentity();
    void displayBuildControlUnitListsNothing();
    void everyPortIsOpenedAfterFailure();

private:
    std::vector<std::unique_ptr<PseudoTerminal>> m_ptys;
    QStringList m_paths;
};

// Runs before each test function and gives it three fresh terminals. A skip here skips that test
// function rather than failing it.
void tst_nmeaports::init()
{
    m_ptys.clear();
    m_paths.clear();
    for (int i = 0; i < 3; ++i) {
        m_ptys.emplace_back(new PseudoTerminal);
        if (!m_ptys.back()->isValid())
            QSKIP("No pseudo-terminal available on this machine");
        m_paths << m_ptys.back()->slavePath();
    }
}

void tst_nmeaports::cleanup()
{
    m_ptys.clear();
}

// The lists hold one entry per port, in the order first, second, third.
void tst_nmeaports::readersPerIdentity_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("product");
    QTest::addColumn<bool>("displayBuild");
    QTest::addColumn<QList<int>>("modes");
    QTest::addColumn<QList<int>>("rates");
    QTest::addColumn<bool>("thirdIsLink");
    QTest::addColumn<int>("thirdConnection");

    // Copied to plain ints because the columns are lists of int.
    const int rw = SerialReader::ReadWrite;
    const int ro = SerialReader::ReadOnly;
    QTest::newRow("not the display build") << "CU" << "KVD410" << false << QList<int>{rw, ro, rw}
                                           << QList<int>{4800, 4800, 4800} << false << 2;
    // The third port becomes the echosounder link only here: 115200 baud, RS-485, and its lines
    // not connected.
    QTest::newRow("display build, JB of KVD410") << "JB" << "KVD410" << true << QList<int>{rw, rw, rw}
                                                 << QList<int>{4800, 4800, 115200} << true << 2;
    QTest::newRow("display build, JB of KVD430") << "JB" << "KVD430" << true << QList<int>{rw, rw, rw}
                                                 << QList<int>{4800, 4800, 4800} << false << 1;
}

void tst_nmeaports::readersPerIdentity()
{
    QFETCH(QString, role);
    QFETCH(QString, product);
    QFETCH(bool, displayBuild);
    QFETCH(QList<int>, modes);
    QFETCH(QList<int>, rates);
    QFETCH(bool, thirdIsLink);
    QFETCH(int, thirdConnection);

    const auto identity = makeIdentity(role, QStringLiteral("LINUX"), product, displayBuild);
    NmeaPorts ports(nullptr, identity.get(), m_paths);
    // The readers do not exist until createPorts has run.
    QVERIFY(!ports.getFirstPort());
    MessageCapture capture;
    QVERIFY(ports.createPorts());
    QCOMPARE(ports.getPortCount(), 3);

    const QList<SerialReader *> readers{ports.getFirstPort(), ports.getSecondPort(), ports.getThirdPort()};
    for (int i = 0; i < 3; ++i) {
        // Access by index and access by name must give the same reader.
        QCOMPARE(ports.getPort(i), readers.at(i));
        QCOMPARE(readers.at(i)->portName(), m_paths.at(i));
        QCOMPARE(readers.at(i)->portNumber(), i);
        QCOMPARE(readers.at(i)->openMode(), modes.at(i));
        QCOMPARE(readers.at(i)->baudRate(), rates.at(i));
        // Read from the terminal's side, which shows that the speed was applied to the line and
        // not merely stored in the reader.
        QCOMPARE(m_ptys.at(size_t(i))->baudRate(), rates.at(i));
        QVERIFY(capture.contains(QStringLiteral("Opened port for reading: ") + m_paths.at(i)));
    }
    // The cast gives null for a plain reader, so the pointer itself tells which class was created.
    auto *link = qobject_cast<EchosounderSerialReader *>(readers.at(2));
    QCOMPARE(link != nullptr, thirdIsLink);
    QCOMPARE(readers.at(2)->connectLines(), !thirdIsLink);
    QCOMPARE(readers.at(2)->useRs485(), thirdIsLink);
    QCOMPARE(readers.at(2)->connectionType(), thirdConnection);
    QCOMPARE(readers.at(0)->connectionType(), 2);

    // Valid indexes are 0 to 2. One past the end and a negative one both return null, and each
    // logs one message.
    QVERIFY(!ports.getPort(3));
    QVERIFY(!ports.getPort(-1));
    QCOMPARE(capture.count(QStringLiteral("Wrong index/name of NMEA port!!!")), 2);
}

void tst_nmeaports::displayBuildControlUnitListsNothing()
{
    // The three paths are passed in, yet this identity uses none of them.
    const auto identity = makeIdentity(QStringLiteral("CU"), QStringLiteral("WINDOWS"), QStringLiteral("KVD410"), true);
    NmeaPorts ports(nullptr, identity.get(), m_paths);
    MessageCapture capture;
    QVERIFY(ports.createPorts());
    QCOMPARE(ports.getPortCount(), 0);
    // The named getters still return readers, with no port name and the default mode and speed, so
    // callers get no null pointer from them.
    for (SerialReader *reader : {ports.getFirstPort(), ports.getSecondPort(), ports.getThirdPort()}) {
        QVERIFY(reader);
        QVERIFY(reader->portName().isEmpty());
        QCOMPARE(reader->openMode(), int(SerialReader::ReadWrite));
        QCOMPARE(reader->baudRate(), 4800);
    }
    // Lookup by index goes by the list, which is empty here, so even 0 to 2 are refused with one
    // message each.
    for (int i = 0; i < 3; ++i)
        QVERIFY(!ports.getPort(i));
    QCOMPARE(capture.count(QStringLiteral("Wrong index/name of NMEA port!!!")), 3);
    QVERIFY(!capture.contains(QStringLiteral("About to open port")));
}

void tst_nmeaports::everyPortIsOpenedAfterFailure()
{
    TestWorkDir dir;
    const QString missing = dir.filePath(QStringLiteral("ttyMissing"));
    const auto identity = makeIdentity(QStringLiteral("JB"), QStringLiteral("LINUX"), QStringLiteral("KVD430"), true);
    // The path that cannot be opened is in the middle, so the third port shows whether opening
    // continues after an error.
    NmeaPorts ports(nullptr, identity.get(), {m_paths.at(0), missing, m_paths.at(2)});
    MessageCapture capture;
    QVERIFY(!ports.createPorts());

    // Keeps only the messages that announce an attempt; their order is the order of opening.
    const QStringList opening = capture.messages().filter(QStringLiteral("About to open port: "));
    QCOMPARE(opening, QStringList({QStringLiteral("About to open port: ") + m_paths.at(0),
                                   QStringLiteral("About to open port: ") + missing,
                                   QStringLiteral("About to open port: ") + m_paths.at(2)}));
    QVERIFY(capture.contains(QStringLiteral("Error opening port: ") + missing));
    QVERIFY(capture.contains(QStringLiteral("Opened port for reading: ") + m_paths.at(2)));
    // The failed port is still counted.
    QCOMPARE(ports.getPortCount(), 3);
}

QTEST_GUILESS_MAIN(tst_nmeaports)
#include "tst_nmeaports.moc"
