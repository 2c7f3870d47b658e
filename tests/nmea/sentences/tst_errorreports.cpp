/*
 * Checks the answers to the PVRL command VMPCGTER, whose number selects the report: 0 asks for the
 * last error code with its count, 1 for the table of all counts, 9 for the table followed by a
 * reset. Errors are logged straight into the ErrorLogger singleton, the command goes in through a
 * SentenceExchange, and the sentences it collected are compared. Counters are reset before each
 * test, but the last error code survives that, so the test that expects no error must run first.
 */
#include "net450/errorlogger.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/sentences/msgpvrlerrortable.h"
#include "settings/listofsfisonnetwork.h"
#include "support/messagecapture.h"
#include "support/sentenceexchange.h"
#include "support/testworkdir.h"

#include <QtTest>

#include <memory>

namespace {

// The table holds codes 70 to 84 and is split over two sentences. Each lists its codes first and
// then as many counts in the same order: eight here, seven in the second.
const QString ZeroTableFirst =
    QStringLiteral("$PVRLERRORTABLE,70,71,72,73,74,75,76,77,0,0,0,0,0,0,0,0*1E\r\n");
const QString ZeroTableSecond = QStringLiteral("$PVRLERRORTABLE,78,79,80,81,82,83,84,0,0,0,0,0,0,0*23\r\n");

} // namespace

// The answers to VMPCGTER from the communication error counters.
class tst_errorreports : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // First: no sentence-datagram error has been counted in this process yet.
    void errorCodeBeforeAnyError();
    void tableWithZeroCounts();
    void errorCodeAfterAnError();
    void tableTotals();
    void resetAfterTheTable();
    void commands_data();
    void commands();
    void tableSerialization_data();
    void tableSerialization();

private:
    TestWorkDir m_workDir;
    std::unique_ptr<SentenceExchange> m_exchange;
};

void tst_errorreports::initTestCase()
{
    qRegisterMetaType<Port>();
    MessageCapture quiet;
    NmeaHandlerContainer::getInstance();
    ListOfSfisOnNetwork::getInstance();
}

void tst_errorreports::init()
{
    // This clears the counts but not the last code logged.
    ErrorLogger::getInstance()->resetCounters();
    // A new exchange starts without sentences from the test before.
    m_exchange.reset(new SentenceExchange());
}

void tst_errorreports::cleanup()
{
    m_exchange.reset();
}

void tst_errorreports::errorCodeBeforeAnyError()
{
    m_exchange->receive(QStringLiteral("PVRLVMPCGTER,0"));
    // Before any error the code is 0 and the count -1, which sets this state apart from a known
    // code whose count was reset to 0.
    QCOMPARE(m_exchange->sentences(), QStringList{"$PVRLERRORCODE,0,-1*61\r\n"});
    QCOMPARE(m_exchange->sent().at(0).port, UDP);
}

void tst_errorreports::tableWithZeroCounts()
{
    m_exchange->receive(QStringLiteral("PVRLVMPCGTER,1"));
    QCOMPARE(m_exchange->sentences(), (QStringList{ZeroTableFirst, ZeroTableSecond}));
    for (const SentenceExchange::Sent &sent : m_exchange->sent()) {
        QCOMPARE(sent.port, UDP);
        // The type is the sentence name without the PVRL talker.
        QCOMPARE(sent.type, QStringLiteral("ERRORTABLE"));
    }
}

void tst_errorreports::errorCodeAfterAnError()
{
    ErrorLogger::getInstance()->logNmeaOverUdpError(71);
    m_exchange->receive(QStringLiteral("PVRLVMPCGTER,0"));
    // The last code is reported together with its current count.
    QCOMPARE(m_exchange->sentences(), QStringList{"$PVRLERRORCODE,71,1*7A\r\n"});
}

void tst_errorreports::tableTotals()
{
    ErrorLogger *counters = ErrorLogger::getInstance();
    // Code 71 is counted twice, 75 and 79 once. These four errors also make up the total reported
    // under code 78.
    for (int code : {71, 71, 75, 79})
        counters->logNmeaOverUdpError(code);
    // Datagram errors of the binary kind have their own total under code 84: one of code 80 and
    // two of code 83 make 3.
    for (int code : {80, 83, 83})
        counters->logBinaryOverUdpError(code);

    m_exchange->receive(QStringLiteral("PVRLVMPCGTER,1"));

    QCOMPARE(m_exchange->sentences(),
             (QStringList{SentenceExchange::framed("PVRLERRORTABLE,70,71,72,73,74,75,76,77,0,2,0,0,0,1,0,0"),
                          SentenceExchange::framed("PVRLERRORTABLE,78,79,80,81,82,83,84,4,1,1,0,0,2,3")}));
}

void tst_errorreports::resetAfterTheTable()
{
    ErrorLogger *counters = ErrorLogger::getInstance();
    counters->logNmeaOverUdpError(73);
    // An error of another kind, on a serial port, to show that the reset reaches beyond the
    // counters in the table.
    counters->logNmeaError(ChecksumError, Serial_2);

    m_exchange->receive(QStringLiteral("PVRLVMPCGTER,9"));
    // The table still shows the counts from before the reset: one error 73, and 1 as the total
    // under 78.
    QCOMPARE(m_exchange->sentences(),
             (QStringList{SentenceExchange::framed("PVRLERRORTABLE,70,71,72,73,74,75,76,77,0,0,0,1,0,0,0,0"),
                          SentenceExchange::framed("PVRLERRORTABLE,78,79,80,81,82,83,84,1,0,0,0,0,0,0")}));
    QCOMPARE(counters->getNmeaErrorCount(ChecksumError, Serial_2), 0);

    // Drops the sentences collected so far, so that the next comparison sees the new answer alone.
    m_exchange->clear();
    m_exchange->receive(QStringLiteral("PVRLVMPCGTER,1"));
    QCOMPARE(m_exchange->sentences(), (QStringList{ZeroTableFirst, ZeroTableSecond}));

    // The last code survives the reset, with its count.
    m_exchange->clear();
    m_exchange->receive(QStringLiteral("PVRLVMPCGTER,0"));
    // The count is 0 and not -1, because a code is known.
    QCOMPARE(m_exchange->sentences(), QStringList{"$PVRLERRORCODE,73,0*79\r\n"});
}

void tst_errorreports::commands_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("types");

    // Numbers without a report get no answer, not even an error sentence.
    QTest::newRow("2") << "PVRLVMPCGTER,2" << QStringList();
    QTest::newRow("10") << "PVRLVMPCGTER,10" << QStringList();
    QTest::newRow("-1") << "PVRLVMPCGTER,-1" << QStringList();
    // An empty number counts as 0 and asks for the last code, whereas text or a decimal is
    // refused.
    QTest::newRow("empty reads 0") << "PVRLVMPCGTER," << QStringList{"ERRORCODE"};
    QTest::newRow("not a number is a field error") << "PVRLVMPCGTER,one" << QStringList();
    QTest::newRow("decimal is a field error") << "PVRLVMPCGTER,1.0" << QStringList();
    // Reports arriving from elsewhere must stay unanswered.
    QTest::newRow("received answers are not answered") << "PVRLERRORCODE,71,1" << QStringList();
    QTest::newRow("received table is not answered") << "PVRLERRORTABLE,70,71,0,0" << QStringList();
}

void tst_errorreports::commands()
{
    QFETCH(QString, body);
    QFETCH(QStringList, types);

    MessageCapture quiet;
    m_exchange->receive(body);
    QStringList sentTypes;
    for (const SentenceExchange::Sent &sent : m_exchange->sent())
        sentTypes.append(sent.type);
    // An empty list of types means that nothing was sent. The list also fixes the number of
    // answers.
    QCOMPARE(sentTypes, types);
}

void tst_errorreports::tableSerialization_data()
{
    QTest::addColumn<QList<qint32>>("ids");
    QTest::addColumn<QList<qint32>>("counts");
    QTest::addColumn<QString>("sentence");

    QTest::newRow("codes then counts") << QList<qint32>{70, 71} << QList<qint32>{3, 0} << "$PVRLERRORTABLE,70,71,3,0*1C\r\n";
    // The value -1 marks an absent entry among codes and counts alike; its comma stays, so the
    // positions of the others do not shift.
    QTest::newRow("-1 is an empty field") << QList<qint32>{70, -1} << QList<qint32>{-1, 5}
                                          << SentenceExchange::framed("PVRLERRORTABLE,70,,,5");
    // Even without entries one empty field is written after the address.
    QTest::newRow("empty lists") << QList<qint32>() << QList<qint32>() << "$PVRLERRORTABLE,*32\r\n";
}

void tst_errorreports::tableSerialization()
{
    QFETCH(QList<qint32>, ids);
    QFETCH(QList<qint32>, counts);
    QFETCH(QString, sentence);

    // The third argument is SD, yet the sentence is written with the talker PVRL.
    MsgPvrlErrortable table(ids, counts, QStringLiteral("SD"));
    QCOMPARE(table.getTalker(), QStringLiteral("PVRL"));
    QCOMPARE(table.getCompleteSentence(), sentence);
}

QTEST_GUILESS_MAIN(tst_errorreports)
#include "tst_errorreports.moc"
