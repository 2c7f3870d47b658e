/*
 * Logs messages by port and checks what ends up in the recorders and on disk. A message goes in
 * through logMessageToFile(), waits in the recorder of its port and reaches that port's file with
 * writeToFiles() or flushToFiles(), so the tests look at buffers, entry counts and folder
 * listings. File names are relative, and init() makes the folder "in" anew before each test.
 */
#include "logging/bufferedrecorder.h"
#include "logging/messagelogger.h"
#include "support/testworkdir.h"

#include <QtTest>

namespace {

QByteArray fileContent(const QString &name)
{
    QFile file(name);
    // A file that can't be opened reads as empty, so a check for expected text fails on it too.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void touch(const QString &name)
{
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("old");
}

} // namespace

class tst_messagelogger : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void filePerPort_data();
    void filePerPort();
    void additionalPortsNeverLogged();
    void portSwitch();
    void newFolder();
    void writeAndFlushReachEveryFile();

private:
    std::unique_ptr<TestWorkDir> m_workDir;
};

void tst_messagelogger::init()
{
    // The old directory goes before the new one is built; a single reset(new ...) would build the
    // new one first and have both alive at once.
    m_workDir.reset();
    m_workDir.reset(new TestWorkDir);
    QVERIFY(QDir().mkpath(QStringLiteral("in")));
}

void tst_messagelogger::filePerPort_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("file");

    QTest::newRow("Serial_1") << int(Serial_1) << "in/NMEA_1.txt";
    QTest::newRow("Serial_2") << int(Serial_2) << "in/NMEA_2.txt";
    QTest::newRow("Serial_3") << int(Serial_3) << "in/NMEA_3.txt";
    QTest::newRow("UDP") << int(UDP) << "in/NMEA_UDP.txt";
}

void tst_messagelogger::filePerPort()
{
    QFETCH(int, port);
    QFETCH(QString, file);

    MessageLogger logger(QStringLiteral("in/"), 500);
    logger.logMessageToFile(Port(port), QStringLiteral("$GPZXA,1.0*00\r\n"));
    logger.writeToFiles();

    QVERIFY(fileContent(file).endsWith(" >> $GPZXA,1.0*00\r\n<<"));
    // Comparing the whole listing also catches a file made for a port that got no message.
    QCOMPARE(QDir(QStringLiteral("in")).entryList(QDir::Files), QStringList{QFileInfo(file).fileName()});
}

void tst_messagelogger::additionalPortsNeverLogged()
{
    MessageLogger logger(QStringLiteral("in/"), 500);
    for (Port port : {Add_Serial_1, Add_Serial_2, Add_Serial_3}) {
        logger.setPortLogging(port, true);
        logger.logMessageToFile(port, QStringLiteral("$GPZXA,1.0*00\r\n"));
        // Even switched on, these ports have no recorder, so the result must be null.
        QVERIFY(!logger.getRecorder(port));
    }
    logger.flushToFiles();
    for (Port port : {Serial_1, Serial_2, Serial_3, UDP})
        QCOMPARE(logger.getRecorder(port)->getEntryCount(), 0);
}

void tst_messagelogger::portSwitch()
{
    MessageLogger logger(QStringLiteral("in/"), 500);
    logger.setPortLogging(Serial_2, false);
    logger.logMessageToFile(Serial_2, QStringLiteral("off"));
    logger.logMessageToFile(Serial_1, QStringLiteral("other port"));
    logger.setPortLogging(Serial_2, true);
    logger.logMessageToFile(Serial_2, QStringLiteral("on"));

    // One entry, not two: what came while the port was off is dropped, not held back until it is
    // on again.
    QCOMPARE(logger.getRecorder(Serial_2)->getEntryCount(), 1);
    QVERIFY(logger.getRecorder(Serial_2)->getBuffer().endsWith(QStringLiteral(" >> on<<")));
    QCOMPARE(logger.getRecorder(Serial_1)->getEntryCount(), 1);
}

void tst_messagelogger::newFolder()
{
    MessageLogger logger(QString(), 500);
    logger.logMessageToFile(UDP, QStringLiteral("buffered"));
    QCOMPARE(logger.getRecorder(UDP)->getFileName(), QStringLiteral("NMEA_UDP.txt"));

    // Of these five, setDirPath() is to remove the .tmp and the .bak; the .txt files and README
    // stay, as does the directory sub.dir despite its dot.
    for (const char *name : {"in/NMEA_1.txt.tmp", "in/NMEA_1.bak", "in/NMEA_1.txt", "in/NMEA_UDP.txt", "in/README"})
        touch(QString::fromLatin1(name));
    QVERIFY(QDir().mkpath(QStringLiteral("in/sub.dir")));

    logger.setDirPath(QStringLiteral("in/"));

    QCOMPARE(QDir(QStringLiteral("in")).entryList(QDir::Files), (QStringList{"NMEA_1.txt", "NMEA_UDP.txt", "README"}));
    QVERIFY(QFileInfo::exists(QStringLiteral("in/sub.dir")));
    QCOMPARE(logger.getRecorder(Serial_3)->getFileName(), QStringLiteral("in/NMEA_3.txt"));
    // The buffered entry replaces the file of the same name there at the next write.
    logger.writeToFiles();
    QVERIFY(fileContent(QStringLiteral("in/NMEA_UDP.txt")).endsWith(" >> buffered<<"));
    QVERIFY(!fileContent(QStringLiteral("in/NMEA_UDP.txt")).startsWith("old"));
    // Serial_1 has nothing buffered, so the write leaves its older file as it was.
    QCOMPARE(fileContent(QStringLiteral("in/NMEA_1.txt")), QByteArray("old"));
}

void tst_messagelogger::writeAndFlushReachEveryFile()
{
    MessageLogger logger(QStringLiteral("in/"), 500);
    logger.logMessageToFile(Serial_1, QStringLiteral("one"));
    logger.writeToFiles();
    QCOMPARE(QDir(QStringLiteral("in")).entryList(QDir::Files), QStringList{"NMEA_1.txt"});

    // Unlike the write before, which made only NMEA_1.txt, the flush makes files for ports without
    // entries as well.
    logger.flushToFiles();
    QCOMPARE(QDir(QStringLiteral("in")).entryList(QDir::Files),
             (QStringList{"NMEA_1.txt", "NMEA_2.txt", "NMEA_3.txt", "NMEA_UDP.txt"}));
}

QTEST_GUILESS_MAIN(tst_messagelogger)
#include "tst_messagelogger.moc"
