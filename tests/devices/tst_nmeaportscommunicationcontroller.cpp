/*
 * Checks the controller that carries NMEA sentences between three serial lines and the rest of the
 * program. Incoming lines leave it as groups marked with their port, and outgoing groups go to the
 * line of the port they name. Some identities get no traffic at all, and the transceiver link is
 * left unconnected. While a loop test runs it takes over the ports, and normal traffic resumes
 * when it has finished. The tests write to and read from the far ends of pseudo-terminals.
 */
#include "devices/looptest.h"
#include "devices/nmeaports.h"
#include "devices/nmeaportscommunicationcontroller.h"
#include "devices/serialreader.h"
#include "support/messagecapture.h"
#include "support/pseudoterminal.h"
#include "support/systeminformationtestseam.h"
#include "support/timerdriver.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

const QString TestSentence = QStringLiteral("$PVRLTEST,0,1,2,3,4,5,6,7,8,9\r\n");
const QString Dpt = QStringLiteral("$GPDPT,12.3,0.5*62\r\n");
const QString Mtw = QStringLiteral("$SDMTW,12.5,C*0B\r\n");

// Swallows the messages logged during construction, so that later captures hold only what the test
// itself causes.
std::unique_ptr<SystemInformation> makeIdentity(const QString &role, const QString &platform, const QString &product)
{
    MessageCapture quiet;
    return SystemInformationTestSeam::construct(SystemInformationTestSeam::identity(role, platform, product));
}

} // namespace

// Three serial lines, their ports opened for an identity and the controller
// over them; the test plays the equipment at the other ends.
class tst_nmeaportscommunicationcontroller : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void linesBecomeGroups();
    void groupsGoToTheirPort_data();
    void groupsGoToTheirPort();
    void transceiverLinkIsNotConnected();
    void identitiesWithoutTraffic_data();
    void identitiesWithoutTraffic();
    void tooFewPortsMakeNoLoopTest();
    void loopTestBorrowsThePorts();

private:
    bool build(const QString &role, const QString &platform, const QString &product);
    // Reads one line's far end and compares it with the expected text.
    void expectOnLine(int line, const QString &text);

    // Declared first so that it is destroyed last: the ports are opened on these terminals. The
    // members below follow the same rule, each one using those above it.
    std::vector<std::unique_ptr<PseudoTerminal>> m_ptys;
    // Bytes read from each line that no check has matched yet.
    QByteArray m_heard[3];
    std::unique_ptr<SystemInformation> m_identity;
    std::unique_ptr<NmeaPorts> m_ports;
    std::unique_ptr<NmeaPortsCommunicationController> m_controller;
};

void tst_nmeaportscommunicationcontroller::init()
{
    for (int i = 0; i < 3; ++i) {
        m_ptys.emplace_back(new PseudoTerminal);
        if (!m_ptys.back()->isValid())
            QSKIP("No pseudo-terminal available on this machine");
        m_heard[i].clear();
    }
}

// Tears down from the user to the used: the controller was given pointers to the ports and the
// identity, and the ports one to the identity.
void tst_nmeaportscommunicationcontroller::cleanup()
{
    m_controller.reset();
    m_ports.reset();
    m_identity.reset();
    m_ptys.clear();
}

// Returns whether the ports were created successfully. The controller is built either way, so a
// test can also study identities whose ports are not all usable.
bool tst_nmeaportscommunicationcontroller::build(const QString &role, const QString &platform,
                                                 const QString &product)
{
    m_identity = makeIdentity(role, platform, product);
    QStringList paths;
    for (const auto &pty : m_ptys)
        paths << pty->slavePath();
    MessageCapture quiet;
    m_ports.reset(new NmeaPorts(nullptr, m_identity.get(), paths));
    const bool created = m_ports->createPorts();
    m_controller.reset(new NmeaPortsCommunicationController(m_ports.get(), nullptr, m_identity.get()));
    return created;
}

// Everything the line has carried since the last check must be exactly the text.
void tst_nmeaportscommunicationcontroller::expectOnLine(int line, const QString &text)
{
    // The macro evaluates its expression again and again until it matches or times out, so each
    // attempt appends what has newly arrived. Text that comes in pieces therefore adds up, and
    // surplus bytes make the comparison fail.
    QTRY_COMPARE((m_heard[line] += m_ptys.at(size_t(line))->readAvailable()), text.toLatin1());
    m_heard[line].clear();
}

// Waits for each group before writing to the next line, because the order of arrival between
// separate lines is not fixed. The last write carries two sentences at once and must still give
// two groups.
void tst_nmeaportscommunicationcontroller::linesBecomeGroups()
{
    QVERIFY(build("JB", "LINUX", "KVD430"));
    QSignalSpy groups(m_controller.get(), &NmeaPortsCommunicationController::receivedNmeaListFromSerial);

    QVERIFY(m_ptys.at(0)->write(Dpt.toLatin1()));
    QTRY_COMPARE(groups.count(), 1);
    QVERIFY(m_ptys.at(2)->write(Mtw.toLatin1()));
    QTRY_COMPARE(groups.count(), 2);
    QVERIFY(m_ptys.at(1)->write(Dpt.toLatin1() + Mtw.toLatin1()));
    QTRY_COMPARE(groups.count(), 4);

    const QList<QPair<QString, Port>> expected{{Dpt, Serial_1}, {Mtw, Serial_3}, {Dpt, Serial_2}, {Mtw, Serial_2}};
    for (int i = 0; i < expected.size(); ++i) {
        // The first index picks the signal, the second its only argument.
        const auto group = groups.at(i).at(0).value<NmeaGroupInfo>();
        QCOMPARE(group.getMessages(), QStringList{expected.at(i).first});
        QCOMPARE(group.getPort(), expected.at(i).second);
        QCOMPARE(group.getMessageType(), StandardMessage);
    }
}

void tst_nmeaportscommunicationcontroller::groupsGoToTheirPort_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("line");

    QTest::newRow("Serial_1") << int(Serial_1) << 0;
    QTest::newRow("Serial_2") << int(Serial_2) << 1;
    QTest::newRow("Serial_3") << int(Serial_3) << 2;
    // A line of -1 marks a port that has no serial line here: the group is dropped with one
    // message.
    QTest::newRow("UDP") << int(UDP) << -1;
    QTest::newRow("Add_Serial_1") << int(Add_Serial_1) << -1;
}

void tst_nmeaportscommunicationcontroller::groupsGoToTheirPort()
{
    QFETCH(int, port);
    QFETCH(int, line);

    QVERIFY(build("JB", "LINUX", "KVD430"));
    MessageCapture capture;
    m_controller->sendNmeaGroupOverSerialPort(NmeaGroupInfo({Dpt, Mtw}, Port(port)));
    QCOMPARE(capture.count(QStringLiteral("Wrong index/name of NMEA port!!!")), line < 0 ? 1 : 0);

    // A last sentence on every line shows what went before it.
    const QString last = QStringLiteral("$SDDBT,1.0,f,0.3,M,0.2,F*06\r\n");
    // Relies on the serial ports having the enum values 0 to 2.
    for (int i = 0; i < 3; ++i) {
        m_controller->sendNmeaGroupOverSerialPort(NmeaGroupInfo({last}, Port(i)));
        // On the target line both sentences come before the last one, in their order. On the other
        // lines the last one must stand alone, which shows that nothing was sent there without
        // waiting for silence.
        expectOnLine(i, (i == line ? Dpt + Mtw : QString()) + last);
    }
}

void tst_nmeaportscommunicationcontroller::transceiverLinkIsNotConnected()
{
    QVERIFY(build("JB", "LINUX", "KVD410"));
    QSignalSpy groups(m_controller.get(), &NmeaPortsCommunicationController::receivedNmeaListFromSerial);
    // The loop test exists for this identity too, although its third port is the link.
    QVERIFY(m_controller->getLoopTest());
    QCOMPARE(m_ports->getThirdPort()->baudRate(), 115200);

    QVERIFY(m_ptys.at(2)->write(Mtw.toLatin1()));
    // The bytes stay in the port's buffer because nobody reads them; a connected reader would have
    // emptied it.
    QTRY_COMPARE(m_ports->getThirdPort()->bytesWaiting(), qint64(Mtw.size()));
    QVERIFY(m_ptys.at(0)->write(Dpt.toLatin1()));
    QTRY_COMPARE(groups.count(), 1);
    QCOMPARE(groups.at(0).at(0).value<NmeaGroupInfo>().getPort(), Serial_1);
}

void tst_nmeaportscommunicationcontroller::identitiesWithoutTraffic_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("platform");

    QTest::newRow("Windows JB") << "JB" << "WINDOWS";
    QTest::newRow("display build CU") << "CU" << "LINUX";
}

void tst_nmeaportscommunicationcontroller::identitiesWithoutTraffic()
{
    QFETCH(QString, role);
    QFETCH(QString, platform);

    // The result is ignored on purpose of the rows: they differ in whether any port is opened, and
    // the silence is checked for both.
    build(role, platform, QStringLiteral("KVD430"));
    QSignalSpy groups(m_controller.get(), &NmeaPortsCommunicationController::receivedNmeaListFromSerial);
    QVERIFY(!m_controller->getLoopTest());

    MessageCapture quiet;
    m_controller->sendNmeaGroupOverSerialPort(NmeaGroupInfo({Dpt}, Serial_1));
    // The Windows JB opens its ports, the display build's CU none: either way
    // nothing reaches the engine and nothing leaves.
    if (SerialReader *reader = m_ports->getPort(0)) {
        // The reader itself does deliver the line, so the missing group is down to the controller
        // and not to a dead port.
        QSignalSpy lines(reader, &SerialReader::lineReceived);
        QVERIFY(m_ptys.at(0)->write(Mtw.toLatin1()));
        QTRY_COMPARE(lines.count(), 1);
        reader->sendMessage(Mtw);
        // Had the controller sent its group earlier, it would stand before this sentence and the
        // comparison would fail.
        expectOnLine(0, Mtw);
    } else {
        QVERIFY(quiet.contains(QStringLiteral("Wrong index/name of NMEA port!!!")));
    }
    // Lets queued events run before the count, so that a late group would still be noticed.
    QCoreApplication::processEvents();
    QCOMPARE(groups.count(), 0);
}

void tst_nmeaportscommunicationcontroller::tooFewPortsMakeNoLoopTest()
{
    m_identity = makeIdentity("JB", "LINUX", "KVD410");
    // No paths are given and createPorts is not called, so the count is 0 and the controller logs
    // that number instead of making a loop test.
    NmeaPorts ports(nullptr, m_identity.get());
    MessageCapture capture;
    NmeaPortsCommunicationController controller(&ports, nullptr, m_identity.get());
    QVERIFY(!controller.getLoopTest());
    QVERIFY(capture.contains(
        QStringLiteral("Something is wrong, not enough ports available! Loop test will not work! Number of ports: 0")));
}

// Follows one whole run: speeds switched, lines diverted, sending finished, then speeds and
// traffic restored.
void tst_nmeaportscommunicationcontroller::loopTestBorrowsThePorts()
{
    QVERIFY(build("JB", "LINUX", "KVD430"));
    LoopTest *test = m_controller->getLoopTest();
    QVERIFY(test);
    QSignalSpy groups(m_controller.get(), &NmeaPortsCommunicationController::receivedNmeaListFromSerial);
    QSignalSpy finished(test, &LoopTest::finishedTesting);
    MessageCapture quiet;
    // Both speeds differ from the test's 4800 and from each other, so the switch and the return
    // can be seen for each port.
    QVERIFY(m_ports->getFirstPort()->setBaudRate(38400));
    QVERIFY(m_ports->getSecondPort()->setBaudRate(115200));
    // Only the test moves the test's time: on a busy machine a real 200 ms
    // send would slip in while the lines are read.
    test->sendTimer()->setInterval(3600000);
    // One hour in milliseconds, far longer than the test takes, so the timers fire only when the
    // test makes them.
    test->evaluationTimer()->setInterval(3600000);

    test->runTest();
    QCOMPARE(m_ptys.at(0)->baudRate(), 4800);
    QCOMPARE(m_ptys.at(1)->baudRate(), 4800);
    // The first round is sent by runTest itself, on the first and third lines only.
    expectOnLine(0, TestSentence);
    expectOnLine(2, TestSentence);

    // Lines reach the test, not the engine; outgoing groups are held back.
    for (int i = 0; i < 3; ++i)
        QVERIFY(m_ptys.at(size_t(i))->write(TestSentence.toLatin1()));
    QVERIFY(m_ptys.at(1)->write(Dpt.toLatin1()));
    // Three test sentences and one ordinary sentence arrive, 4 in all. The ordinary one on the
    // second line counts as received but not as matching, which leaves 1 there.
    QTRY_COMPARE(test->receivedCount(0) + test->receivedCount(1) + test->receivedCount(2), 4);
    QCOMPARE(test->matchingCount(1), 1);
    m_controller->sendNmeaGroupOverSerialPort(NmeaGroupInfo({Mtw}, Serial_2));

    // A second start while the test runs changes nothing but the saved rates.
    test->runTest();
    // Nineteen ticks send the remaining rounds, and the twentieth stops the sending and starts the
    // wait for the judgement.
    QVERIFY(TimerDriver::fire(test->sendTimer(), 20));
    QVERIFY(TimerDriver::fire(test->evaluationTimer()));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(groups.count(), 0);
    QString rest;
    // Starts at 1 because the first sentence was already checked and cleared above, leaving 19.
    for (int i = 1; i < 20; ++i)
        rest += TestSentence;
    expectOnLine(0, rest);
    expectOnLine(2, rest);
    // The speeds return to those set before the first start, although the second start came while
    // the lines were at 4800.
    QCOMPARE(m_ptys.at(0)->baudRate(), 38400);
    QCOMPARE(m_ptys.at(1)->baudRate(), 115200);

    // Only one sentence came back on each port.
    QVERIFY(!test->isPort1Ok());
    m_controller->sendNmeaGroupOverSerialPort(NmeaGroupInfo({Dpt}, Serial_2));
    // The line carries this sentence alone. The group sent during the test was dropped, not kept
    // for later.
    expectOnLine(1, Dpt);
    QVERIFY(m_ptys.at(0)->write(Dpt.toLatin1()));
    // This is the first group since the spy was connected, so incoming lines reach the engine
    // again.
    QTRY_COMPARE(groups.count(), 1);
}

QTEST_GUILESS_MAIN(tst_nmeaportscommunicationcontroller)
#include "tst_nmeaportscommunicationcontroller.moc"
