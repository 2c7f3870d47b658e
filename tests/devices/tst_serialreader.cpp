/*
 * Runs SerialReader against the slave side of a pseudo-terminal while the test plays the connected
 * device on the other side: it writes bytes for the reader, collects what the reader sends and
 * asks which speed was set. Received lines are counted with a signal spy, and since they arrive
 * through the event loop the checks on them wait with the QTRY macros. Log texts are checked
 * through a MessageCapture that has to exist before the call that logs. A new pseudo-terminal is
 * made for each test, so no port state passes from one to the next.
 */
#include "devices/serialport.h"
#include "devices/serialreader.h"
#include "support/messagecapture.h"
#include "support/pseudoterminal.h"
#include "support/systeminformationtestseam.h"

#include <QSignalSpy>
#include <QThread>
#include <QtTest>

#include <memory>

class tst_serialreader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void deviceNames_data();
    void deviceNames();
    void linesArriveWithPortNumber();
    void speedChangesKeepPortReading();
    void unsupportedRateChangesNothing();
    void failedOpenReopenedByNewRate();
    void sendMessageWritesLatin1();
    void undeliveredLinesAreConsumed();
    void rs485OnOpenPortKeepsItWorking();
    void pollingReaderTakesItsPortToPollingThread();

private:
    // Made in init() and released in cleanup(); readers get only its slave path, so it has to
    // outlive their use of the port.
    std::unique_ptr<PseudoTerminal> m_pty;
};

const QString Dpt = QStringLiteral("$GPDPT,12.3,0.5*62\r\n");
const QString Dbt = QStringLiteral("$SDDBT,1.0,f,0.3,M,0.2,F*06\r\n");

void tst_serialreader::initTestCase()
{
    // A board identity, so that the RS-485 switch reaches the device driver.
    QVERIFY(SystemInformationTestSeam::useIdentity(SystemInformationTestSeam::identity("JB", "LINUX", "KVD410")));
}

void tst_serialreader::init()
{
    m_pty.reset(new PseudoTerminal);
    // A skip in init() keeps the test function from running, so a machine without pseudo-terminals
    // reports skips and not failures.
    if (!m_pty->isValid())
        QSKIP("No pseudo-terminal available on this machine");
}

void tst_serialreader::cleanup()
{
    m_pty.reset();
}

void tst_serialreader::deviceNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("location");

    QTest::newRow("short name") << "ttyS3" << "/dev/ttyS3";
    QTest::newRow("full path") << "/dev/pts/7" << "/dev/pts/7";
    QTest::newRow("no name") << "" << "";
}

// Only a bare name gets the /dev/ prefix: "ttyS3" becomes "/dev/ttyS3", while a full path and an
// empty name come back unchanged.
void tst_serialreader::deviceNames()
{
    QFETCH(QString, name);
    QFETCH(QString, location);
    QCOMPARE(SerialPort::systemLocation(name), location);
}

void tst_serialreader::linesArriveWithPortNumber()
{
    SerialReader reader(m_pty->slavePath(), 2, SerialReader::ReadWrite, 4800);
    MessageCapture capture;
    QVERIFY(reader.open());
    QVERIFY(capture.contains(QStringLiteral("About to open port: ") + m_pty->slavePath()));
    QVERIFY(capture.contains(QStringLiteral("Opened port for reading: ") + m_pty->slavePath()));
    QCOMPARE(m_pty->baudRate(), 4800);
    QSignalSpy lines(&reader, &SerialReader::lineReceived);

    // The first write holds stray characters, a whole sentence and the first 10 characters of the
    // next; the second write brings the rest. Two clean lines must come out, each with the port
    // number 2 given to the constructor.
    QVERIFY(m_pty->write("xy" + Dpt.toLatin1() + Dbt.toLatin1().left(10)));
    QVERIFY(m_pty->write(Dbt.toLatin1().mid(10)));

    QTRY_COMPARE(lines.count(), 2);
    QCOMPARE(lines.at(0), (QVariantList{Dpt, 2}));
    QCOMPARE(lines.at(1), (QVariantList{Dbt, 2}));

    reader.close();
    QVERIFY(capture.contains(QStringLiteral("Closed port ") + m_pty->slavePath()));
}

void tst_serialreader::speedChangesKeepPortReading()
{
    SerialReader reader(m_pty->slavePath(), 0, SerialReader::ReadWrite, 4800);
    QVERIFY(reader.open());
    QSignalSpy lines(&reader, &SerialReader::lineReceived);

    // Pairs of speed index and resulting baud rate. Index 7 follows 115200 and gives 4800, so the
    // last step is a real change as well.
    const QList<QPair<int, int>> steps{{1, 38400}, {2, 115200}, {7, 4800}};
    MessageCapture quiet;
    for (int i = 0; i < steps.size(); ++i) {
        QVERIFY(reader.setBaudRateIndex(steps.at(i).first));
        QCOMPARE(reader.baudRate(), steps.at(i).second);
        QCOMPARE(m_pty->baudRate(), steps.at(i).second);
        // The step number makes each line different, so a line repeated from an earlier speed
        // could not pass for the new one.
        const QString line = QStringLiteral("$GPZDA,%1\r\n").arg(i);
        QVERIFY(m_pty->write(line.toLatin1()));
        QTRY_COMPARE(lines.count(), i + 1);
        QCOMPARE(lines.at(i).at(0).toString(), line);
    }
}

void tst_serialreader::unsupportedRateChangesNothing()
{
    SerialReader reader(m_pty->slavePath(), 0, SerialReader::ReadWrite, 38400);
    QVERIFY(reader.open());
    QSignalSpy lines(&reader, &SerialReader::lineReceived);

    // A refused rate must leave both the stored value and the terminal's own speed at 38400, and
    // the port must go on reading.
    QVERIFY(!reader.setBaudRate(9600));
    QCOMPARE(reader.baudRate(), 38400);
    QCOMPARE(m_pty->baudRate(), 38400);
    QVERIFY(m_pty->write(Dpt.toLatin1()));
    QTRY_COMPARE(lines.count(), 1);
}

void tst_serialreader::failedOpenReopenedByNewRate()
{
    // Keeps the port occupied, so that the second reader's open() fails until holder.close().
    SerialReader holder(m_pty->slavePath(), 0, SerialReader::ReadWrite, 4800);
    QVERIFY(holder.open());
    SerialReader reader(m_pty->slavePath(), 1, SerialReader::ReadOnly, 4800);
    QSignalSpy lines(&reader, &SerialReader::lineReceived);
    {
        MessageCapture capture;
        QVERIFY(!reader.open());
        QVERIFY(capture.contains(QStringLiteral("Error opening port: ") + m_pty->slavePath()));
    }
    QVERIFY(!reader.errorString().isEmpty());

    holder.close();
    // There is no second call to open(): setting a new rate after a failed open must open the port
    // by itself, which the line received next proves.
    QVERIFY(reader.setBaudRate(38400));
    QVERIFY(m_pty->write(Dpt.toLatin1()));
    QTRY_COMPARE(lines.count(), 1);
    QCOMPARE(lines.at(0), (QVariantList{Dpt, 1}));

    // A port closed on purpose stays closed when its speed changes.
    reader.close();
    QVERIFY(reader.setBaudRate(4800));
    // The holder can open the port only if the speed change above did not take it again for the
    // closed reader.
    QVERIFY(holder.open());
}

void tst_serialreader::sendMessageWritesLatin1()
{
    SerialReader writer(m_pty->slavePath(), 0, SerialReader::WriteOnly, 4800);
    // Before open() there is nothing to write to, and the result is -1 and not a count of 0.
    QCOMPARE(writer.sendMessage(Dpt), -1);
    QVERIFY(writer.open());

    // The degree sign stands at index 13, after 9 characters up to the comma and the 4 of "21.5".
    // Latin-1 makes it the single byte 0xB0, so characters and bytes are equal in number; UTF-8
    // would need two bytes.
    const QString message = QStringLiteral("$PVRLTXT,21.5\u00b0C*00\r\n");
    QCOMPARE(writer.sendMessage(message), message.size());
    QByteArray received;
    // The macro evaluates its expression again on each try, and the += gathers a message that
    // arrives in several pieces.
    QTRY_VERIFY((received += m_pty->readAvailable()).size() >= message.size());
    QCOMPARE(received, message.toLatin1());
    QCOMPARE(received.at(13), char(0xb0));
    // Frees the port for the next reader, as a port that is still held cannot be opened a second
    // time.
    writer.close();

    SerialReader readOnly(m_pty->slavePath(), 0, SerialReader::ReadOnly, 4800);
    QVERIFY(readOnly.open());
    QCOMPARE(readOnly.sendMessage(Dpt), -1);
}

void tst_serialreader::undeliveredLinesAreConsumed()
{
    SerialReader reader(m_pty->slavePath(), 0, SerialReader::ReadOnly, 4800);
    reader.setDeliverLines(false);
    QVERIFY(reader.open());
    QSignalSpy lines(&reader, &SerialReader::lineReceived);
    // Connected after the reader's own slot: once it fires, the bytes are taken.
    auto *port = reader.findChild<SerialPort *>();
    QVERIFY(port);
    QSignalSpy taken(port, &SerialPort::readyRead);

    QVERIFY(m_pty->write(Dpt.toLatin1()));
    QTRY_VERIFY(taken.count() > 0);
    QCOMPARE(lines.count(), 0);

    reader.setDeliverLines(true);
    // Only this second line may be reported. Had the first one been stored instead of consumed, it
    // would come out now and spoil the count or the text.
    QVERIFY(m_pty->write(Dbt.toLatin1()));
    QTRY_COMPARE(lines.count(), 1);
    QCOMPARE(lines.at(0).at(0).toString(), Dbt);
}

void tst_serialreader::rs485OnOpenPortKeepsItWorking()
{
    SerialReader reader(m_pty->slavePath(), 0, SerialReader::ReadWrite, 4800);
    QVERIFY(reader.open());
    QSignalSpy lines(&reader, &SerialReader::lineReceived);

    MessageCapture capture;
    reader.setUseRs485(true);
    QVERIFY(reader.useRs485());
    // A pseudo-terminal has no RS-485 mode: it says so and keeps its own.
    QVERIFY(capture.contains(QStringLiteral("RS-485 mode not available on")));

    // Traffic is checked in both directions, since a refused mode switch must leave reading and
    // writing as they were.
    QVERIFY(m_pty->write(Dpt.toLatin1()));
    QTRY_COMPARE(lines.count(), 1);
    QCOMPARE(reader.sendMessage(Dbt), Dbt.size());
    QByteArray received;
    QTRY_COMPARE(received += m_pty->readAvailable(), Dbt.toLatin1());
}

void tst_serialreader::pollingReaderTakesItsPortToPollingThread()
{
    // Created on the heap without a parent: open() moves the reader to another thread, a QObject
    // with a parent cannot be moved, and deleteLater() below needs a heap object.
    auto *reader = new SerialReader(m_pty->slavePath(), 0, SerialReader::ReadWrite, 4800);
    reader->setQueryMode(SerialReader::Polling);
    MessageCapture capture;
    QVERIFY(reader->open());

    QThread *polling = SerialReader::pollingThread();
    QVERIFY(polling);
    QVERIFY(polling != QThread::currentThread());
    QCOMPARE(reader->thread(), polling);
    // The port has to be a child of the reader, because moveToThread() takes children along; a
    // port left behind would have its events handled in the wrong thread.
    const QList<SerialPort *> ports = reader->findChildren<SerialPort *>();
    QCOMPARE(ports.size(), 1);
    QCOMPARE(ports.first()->thread(), polling);
    QVERIFY(capture.contains(m_pty->slavePath() + QStringLiteral(" Query mode QueryMode::Polling.")));

    // Deleted in its own thread, the last polling reader stops the thread.
    reader->deleteLater();
    QTRY_VERIFY(polling->isFinished());
}

QTEST_GUILESS_MAIN(tst_serialreader)
#include "tst_serialreader.moc"
