#include "logging/bufferedrecorder.h"
#include "logging/inputerrorlogger.h"
#include "support/testworkdir.h"

#include <QtTest>

namespace {

QByteArray fileContent(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_inputerrorlogger : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void datagramErrors_data();
    void datagramErrors();
    void sentenceErrorsPerPort();
    void datagramFilesWrittenWithTheOthers();
    void newFolder();

private:
    std::unique_ptr<TestWorkDir> m_workDir;
};

void tst_inputerrorlogger::init()
{
    m_workDir.reset();
    m_workDir.reset(new TestWorkDir);
    QVERIFY(QDir().mkpath(QStringLiteral("errors")));
}

void tst_inputerrorlogger::datagramErrors_data()
{
    QTest::addColumn<bool>("binary");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("entryEnd");

    QTest::newRow("header") << false << int(DatagramHeaderError) << " >> 79: UdPbX<<";
    QTest::newRow("TAG block") << false << int(TagBlockChecksumError) << " >> 71: UdPbX<<";
    QTest::newRow("binary size") << true << int(BinaryImageSizeError) << " >> 80: UdPbX<<";
}

void tst_inputerrorlogger::datagramErrors()
{
    QFETCH(bool, binary);
    QFETCH(int, code);
    QFETCH(QString, entryEnd);
    InputErrorLogger logger(QStringLiteral("errors/"), 500);
    BufferedRecorder *used = binary ? logger.getBinaryDatagramRecorder() : logger.getNmeaDatagramRecorder();
    BufferedRecorder *other = binary ? logger.getNmeaDatagramRecorder() : logger.getBinaryDatagramRecorder();
    const auto log = [&logger, binary, code](const QString &text) {
        if (binary)
            logger.logUdpDatagramErrorToFile(BinaryOverUdpErrorType(code), text);
        else
            logger.logUdpDatagramErrorToFile(NmeaOverUdpErrorType(code), text);
    };

    log(QStringLiteral("UdPbX"));
    QCOMPARE(used->getEntryCount(), 1);
    QVERIFY(used->getBuffer().endsWith(entryEnd));
    QCOMPARE(other->getEntryCount(), 0);

    if (binary)
        logger.setUdpBinaryDatagramLogging(false);
    else
        logger.setUdpNmeaDatagramLogging(false);
    log(QStringLiteral("UdPbX"));
    QCOMPARE(used->getEntryCount(), 1);
}

void tst_inputerrorlogger::sentenceErrorsPerPort()
{
    InputErrorLogger logger(QStringLiteral("errors/"), 500);
    logger.logNmeaMessageErrorToFile(ChecksumError, Serial_2, QStringLiteral("$GPZXA,4.5,1*4B\r\n"));
    logger.setPortLogging(Serial_2, false);
    logger.logNmeaMessageErrorToFile(ChecksumError, Serial_2, QStringLiteral("$GPZXA,4.5,1*4C\r\n"));
    logger.logNmeaMessageErrorToFile(ChecksumError, Add_Serial_2, QStringLiteral("$GPZXA,4.5,1*4D\r\n"));
    logger.writeToFiles();

    const QByteArray content = fileContent(QStringLiteral("errors/NMEA_2.txt"));
    QVERIFY(content.endsWith(" >> 1: $GPZXA,4.5,1*4B\r\n<<"));
    QCOMPARE(content.count("<<"), 1);
    QCOMPARE(QDir(QStringLiteral("errors")).entryList(QDir::Files), QStringList{"NMEA_2.txt"});
}

void tst_inputerrorlogger::datagramFilesWrittenWithTheOthers()
{
    InputErrorLogger logger(QStringLiteral("errors/"), 500);
    logger.logUdpDatagramErrorToFile(DatagramHeaderError, QStringLiteral("UdPbX"));
    logger.logUdpDatagramErrorToFile(BinaryHeaderError, QStringLiteral("RaUdX"));

    logger.writeToFiles();
    QVERIFY(fileContent(QStringLiteral("errors/UDP_NMEA_Datagrams.txt")).endsWith(" >> 79: UdPbX<<"));
    QVERIFY(fileContent(QStringLiteral("errors/UDP_Binary_Datagrams.txt")).endsWith(" >> 82: RaUdX<<"));

    QVERIFY(QFile::remove(QStringLiteral("errors/UDP_NMEA_Datagrams.txt")));
    logger.flushToFiles();
    QVERIFY(fileContent(QStringLiteral("errors/UDP_NMEA_Datagrams.txt")).endsWith(" >> 79: UdPbX<<"));
}

void tst_inputerrorlogger::newFolder()
{
    InputErrorLogger logger(QString(), 500);
    logger.logUdpDatagramErrorToFile(DatagramHeaderError, QStringLiteral("UdPbX"));

    logger.setDirPath(QStringLiteral("errors/"));

    QCOMPARE(logger.getNmeaDatagramRecorder()->getFileName(), QStringLiteral("errors/UDP_NMEA_Datagrams.txt"));
    QCOMPARE(logger.getBinaryDatagramRecorder()->getFileName(), QStringLiteral("errors/UDP_Binary_Datagrams.txt"));
    QCOMPARE(logger.getRecorder(UDP)->getFileName(), QStringLiteral("errors/NMEA_UDP.txt"));
    QCOMPARE(logger.getNmeaDatagramRecorder()->getEntryCount(), 1);
}

QTEST_GUILESS_MAIN(tst_inputerrorlogger)
#include "tst_inputerrorlogger.moc"
