/*
 * Logs errors through the single ErrorLogger instance and checks the counts, totals and last codes
 * that come out of it and of the datagram and binary loggers it holds. A sentence error counts for
 * its port, and one on UDP also counts as a datagram error under code 74 or 76. Codes 78 and 84
 * read as the totals of their groups. All tests share the instance, so the counters are reset
 * before each one; the last codes outlive that reset, and a test must log a code before it reads
 * the last one.
 */
#include "net450/binaryoverudperrorlogger.h"
#include "net450/errorlogger.h"
#include "net450/nmeaoverudperrorlogger.h"
#include "net450/udperrorlogger.h"
#include "support/messagecapture.h"

#include <QtTest>

class tst_errorlogger : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void sentenceErrors_data();
    void sentenceErrors();
    void datagramTotalsAndLastCode();
    void unknownDatagramCodes_data();
    void unknownDatagramCodes();
    void reportOrder();
    void binaryCodesAreWrittenToTheDebugLog();
    void resetKeepsLastCodes();
    void portTotals();
};

// Qt Test calls this before each test function and before each row of a table, so the expected
// counts can start from zero.
void tst_errorlogger::init()
{
    ErrorLogger::getInstance()->resetCounters();
}

// A portCount of -1 means that no counter exists for that kind. On UDP a sentence that is too long
// goes to 74 and the other counted kinds here go to 76; errors on serial ports reach neither.
void tst_errorlogger::sentenceErrors_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("portCount");
    QTest::addColumn<int>("code74");
    QTest::addColumn<int>("code76");

    QTest::newRow("too long on UDP") << int(SentenceTooLongError) << int(UDP) << 1 << 1 << 0;
    QTest::newRow("checksum on UDP") << int(ChecksumError) << int(UDP) << 1 << 0 << 1;
    QTest::newRow("framing on UDP") << int(FramingError) << int(UDP) << 1 << 0 << 1;
    QTest::newRow("invalid value on UDP") << int(InvalidValueError) << int(UDP) << 1 << 0 << 1;
    QTest::newRow("too long on Serial_2") << int(SentenceTooLongError) << int(Serial_2) << 1 << 0 << 0;
    QTest::newRow("address on Serial_1") << int(AddressError) << int(Serial_1) << 1 << 0 << 0;
    // Together with kind 9 below this marks the upper limit: 8 is still counted, 9 is not.
    QTest::newRow("kind 8 on Serial_3") << 8 << int(Serial_3) << 1 << 0 << 0;
    QTest::newRow("sound kind on UDP") << int(SentenceOk) << int(UDP) << -1 << 0 << 0;
    QTest::newRow("kind 9 on UDP") << 9 << int(UDP) << -1 << 0 << 0;
}

// An uncounted kind reads as -1 but adds nothing to the port total, hence the qMax at the end.
void tst_errorlogger::sentenceErrors()
{
    QFETCH(int, kind);
    QFETCH(int, port);
    QFETCH(int, portCount);
    QFETCH(int, code74);
    QFETCH(int, code76);

    ErrorLogger *logger = ErrorLogger::getInstance();
    logger->logNmeaError(NmeaErrorType(kind), Port(port));

    QCOMPARE(logger->getNmeaErrorCount(NmeaErrorType(kind), Port(port)), portCount);
    QCOMPARE(logger->getNmeaOverUdpErrorCount(74), code74);
    QCOMPARE(logger->getNmeaOverUdpErrorCount(76), code76);
    QCOMPARE(logger->getNmeaOverUdpErrorCount(78), code74 + code76);
    // Only the named port counted.
    QCOMPARE(logger->getAllPortsErrorTotal(), qMax(portCount, 0));
}

void tst_errorlogger::datagramTotalsAndLastCode()
{
    ErrorLogger *logger = ErrorLogger::getInstance();
    NmeaOverUdpErrorLogger *datagrams = logger->getUdpErrorLogger()->getNmeaOverUdpErrorLogger();
    logger->logNmeaOverUdpError(71);
    logger->logNmeaOverUdpError(71);
    logger->logNmeaOverUdpError(79);

    QCOMPARE(logger->getNmeaOverUdpErrorCount(71), 2);
    // 78 sums the others, 2 + 1, and is not added to the total again: that stays at 3 below.
    QCOMPARE(logger->getNmeaOverUdpErrorCount(78), 3);
    QCOMPARE(datagrams->getLastErrorCode(), 79);
    QCOMPARE(datagrams->getLastErrorCount(), 1);
    QCOMPARE(logger->getNmeaOverUdpErrorTotal(), 3);
    QCOMPARE(logger->getUdpErrorTotal(), 3);
}

void tst_errorlogger::unknownDatagramCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("lastCount");

    // The code 73 logged before it makes the total 1, and that is what the last count shows.
    // Logging 78 itself adds nothing.
    QTest::newRow("78 reads the total") << 78 << 1;
    QTest::newRow("binary code") << 80 << -1;
    QTest::newRow("out of range") << 99 << -1;
}

// The known code 73 goes first, so a total of 1 afterwards shows that the second code was not
// counted. Code 80 does not cross over to the binary logger either.
void tst_errorlogger::unknownDatagramCodes()
{
    QFETCH(int, code);
    QFETCH(int, lastCount);

    ErrorLogger *logger = ErrorLogger::getInstance();
    NmeaOverUdpErrorLogger *datagrams = logger->getUdpErrorLogger()->getNmeaOverUdpErrorLogger();
    logger->logNmeaOverUdpError(73);
    logger->logNmeaOverUdpError(code);

    // Remembered as the last code, counted nowhere.
    QCOMPARE(datagrams->getLastErrorCode(), code);
    QCOMPARE(datagrams->getLastErrorCount(), lastCount);
    QCOMPARE(datagrams->getTotal(), 1);
    QCOMPARE(logger->getBinaryOverUdpErrorTotal(), 0);
}

void tst_errorlogger::reportOrder()
{
    ErrorLogger *logger = ErrorLogger::getInstance();
    logger->logNmeaOverUdpError(72);
    logger->logNmeaOverUdpError(75);
    logger->logNmeaError(ChecksumError, UDP);
    // Logging a binary error writes a debug line, so the capture has to exist before the first of
    // these calls.
    MessageCapture quiet;
    logger->logBinaryOverUdpError(81);
    logger->logBinaryOverUdpError(81);
    logger->logBinaryOverUdpError(83);

    UdpErrorLogger *udp = logger->getUdpErrorLogger();
    QCOMPARE(udp->getErrorCodes(), (QList<int>{70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84}));
    // Counts stand in the order of the codes, at place code - 70. Place 6 is code 76, from the
    // checksum error on UDP; place 8 is 78 with 1 + 1 + 1, and place 14 is 84 with 2 + 1.
    QCOMPARE(udp->getErrorCounts(), (QList<int>{0, 0, 1, 0, 0, 1, 1, 0, 3, 0, 0, 2, 0, 1, 3}));
}

void tst_errorlogger::binaryCodesAreWrittenToTheDebugLog()
{
    ErrorLogger *logger = ErrorLogger::getInstance();
    BinaryOverUdpErrorLogger *binary = logger->getUdpErrorLogger()->getBinaryOverUdpErrorLogger();
    MessageCapture capture;
    logger->logBinaryOverUdpError(80);
    logger->logBinaryOverUdpError(84);

    QCOMPARE(capture.messages(),
             (QStringList{"Binary over udp error type: 80", "Binary over udp error type: 84"}));
    QCOMPARE(binary->getErrorCount(80), 1);
    QCOMPARE(binary->getLastErrorCode(), 84);
    // This 1 is the error logged as 80, read through the total 84; logging 84 is written to the
    // debug log but not counted.
    QCOMPARE(binary->getLastErrorCount(), 1);
    QCOMPARE(binary->getErrorCount(79), -1);
}

// The last datagram code is 74, not 71, because the sentence error on UDP is passed on as a
// datagram error. The serial error does not touch it.
void tst_errorlogger::resetKeepsLastCodes()
{
    ErrorLogger *logger = ErrorLogger::getInstance();
    logger->logNmeaOverUdpError(71);
    logger->logNmeaError(SentenceTooLongError, UDP);
    logger->logNmeaError(ChecksumError, Serial_3);
    MessageCapture quiet;
    logger->logBinaryOverUdpError(82);

    logger->resetCounters();

    UdpErrorLogger *udp = logger->getUdpErrorLogger();
    // The list includes the totals 78 and 84, so they must fall to zero along with the single
    // codes.
    for (int count : udp->getErrorCounts())
        QCOMPARE(count, 0);
    QCOMPARE(logger->getErrorTotal(), 0);
    QCOMPARE(udp->getNmeaOverUdpErrorLogger()->getLastErrorCode(), 74);
    QCOMPARE(udp->getNmeaOverUdpErrorLogger()->getLastErrorCount(), 0);
    QCOMPARE(udp->getBinaryOverUdpErrorLogger()->getLastErrorCode(), 82);
}

void tst_errorlogger::portTotals()
{
    ErrorLogger *logger = ErrorLogger::getInstance();
    logger->logNmeaError(ChecksumError, Serial_1);
    logger->logNmeaError(FramingError, Serial_1);
    logger->logNmeaError(AddressError, Serial_3);
    logger->logNmeaError(FieldLengthError, UDP);
    // This port has no counters: both of its readings are -1, and the error is missing from every
    // total below.
    logger->logNmeaError(ChecksumError, Add_Serial_1);
    logger->logNmeaOverUdpError(79);

    QCOMPARE(logger->getPortErrorTotal(Serial_1), 2);
    QCOMPARE(logger->getPortErrorTotal(Serial_2), 0);
    QCOMPARE(logger->getPortErrorTotal(Add_Serial_1), -1);
    QCOMPARE(logger->getNmeaErrorCount(ChecksumError, Add_Serial_1), -1);
    QCOMPARE(logger->getSerialPortsErrorTotal(), 3);
    QCOMPARE(logger->getAllPortsErrorTotal(), 4);
    // 76 from the UDP sentence error and 79.
    QCOMPARE(logger->getNmeaOverUdpErrorTotal(), 2);
    // Three serial errors plus two datagram errors. The sentence error on UDP is already in the
    // second number as 76, so adding all ports, 4 + 2, would count it twice.
    QCOMPARE(logger->getErrorTotal(), 3 + 2);
}

QTEST_GUILESS_MAIN(tst_errorlogger)
#include "tst_errorlogger.moc"
