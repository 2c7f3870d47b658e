/*
 * Feeds GSA, GSV and GST sentences to their handlers and checks the records, stored parts and
 * groups that result. Sentence text becomes an NmeaMessage through receivedSentenceText(), goes
 * into a handler made for the test, and is then read back from that handler or from the shared
 * NmeaData instance. Because NmeaData outlives the tests, init() invalidates the navigation data
 * before each one. Expiry is tested by firing the validity timer by hand, so no test waits for
 * real time.
 */
#include "nmea/nmeaerrortype.h"
#include "nmea/nmeamessage.h"
#include "nmea/sentences/gsadata.h"
#include "nmea/sentences/handlergsa.h"
#include "nmea/sentences/handlergst.h"
#include "nmea/sentences/handlergsv.h"
#include "nmea/sentences/msggst.h"
#include "nmea/sentences/msggsv.h"
#include "nmea/sentences/nmeadata.h"
#include "settings/validatedfloatproperty.h"
#include "settings/validatedproperty.h"
#include "support/navigationdatareset.h"
#include "support/receivedsentence.h"
#include "support/timerdriver.h"

#include <QtTest>

#include <memory>

namespace {

using Satellites = QList<QList<int>>;

// "name=value" (as sent) of every valid field of the holder, in name order.
QStringList validValues(const QObject *holder)
{
    QStringList values;
    for (const QByteArray &name : holder->dynamicPropertyNames()) {
        // A dynamic property that holds no ValidatedProperty pointer converts to null here and is
        // skipped by the test below.
        auto *field = holder->property(name.constData()).value<ValidatedProperty *>();
        if (field && field->isValid())
            values.append(QString::fromLatin1(name) + QLatin1Char('=') + field->toString());
    }
    // Dynamic property names come in the order they were added, so sorting keeps the expected
    // lists independent of how a record is set up.
    values.sort();
    return values;
}


// Parses one sentence and hands it over synchronously. The message is destroyed on return, so
// whatever a test later reads from the handler must not depend on that object. QVERIFY2 leaves
// only this helper: after a parse failure the calling test still runs on.
void receive(NmeaHandler *handler, const QString &sentence)
{
    std::unique_ptr<NmeaMessage> message = receivedSentenceText(sentence);
    QVERIFY2(message, qPrintable(sentence));
    handler->handleReceivedMessage(message.get());
}

// A full part: total parts, part number, satellites in view, four blocks of four numbers and the
// signal id, 20 fields in all.
const QString gsv1 = QStringLiteral("$GPGSV,3,1,10,23,38,230,44,29,71,156,47,07,29,116,41,08,09,081,36,1");
const QString gsv2 = QStringLiteral("$GPGSV,3,2,10,10,12,189,30,16,40,301,45,18,21,046,40,26,63,261,48,1");
// The last part: two satellites and the signal id, which lands in the third satellite id.
const QString gsv3 = QStringLiteral("$GPGSV,3,3,10,01,40,083,46,02,17,308,41,1");

// Each satellite takes five numbers: the four of its block, then the signal id. The id is sent
// once but repeated per satellite, so 01,40,083,46 with signal 1 reads 1, 40, 83, 46, 1.
const QList<int> part3Values{1, 40, 83, 46, 1, 2, 17, 308, 41, 1};

} // namespace

class tst_satellitehandlers : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void gsaFillsTheRecordOfItsSource_data();
    void gsaFillsTheRecordOfItsSource();
    void satelliteValuesOfShortParts_data();
    void satelliteValuesOfShortParts();
    void gsvPartsCompleteAGroup();
    void gsvSequenceOfAnotherLengthStartsAfresh();
    void gsvPartKeyHoldsNoTalker();
    void gsvCompletedGroupExpiresOnThe40thTick();
    void gstKeepsOnePartPerTalker();
};

void tst_satellitehandlers::init()
{
    NavigationDataReset::invalidateAll();
}

void tst_satellitehandlers::gsaFillsTheRecordOfItsSource_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("source");
    QTest::addColumn<QString>("sentence");

    // Seventeen fields: two modes, twelve satellite slots and three DOP values. The empty slots 3,
    // 6, 7 and 9 to 12 must leave their ids invalid instead of moving later ids forward.
    const QString gsa = QStringLiteral("$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");
    QTest::newRow("UDP") << "UDP" << 2 << gsa;
    QTest::newRow("Serial_1") << "Serial_1" << 1 << gsa;
    QTest::newRow("Serial_2") << "Serial_2" << 2 << gsa;
    QTest::newRow("eighteenth field ignored") << "UDP" << 2 << gsa + QStringLiteral(",1");
}

void tst_satellitehandlers::gsaFillsTheRecordOfItsSource()
{
    QFETCH(QString, port);
    QFETCH(int, source);
    QFETCH(QString, sentence);

    NmeaData *data = NmeaData::getInstance();
    HandlerGsa handler;
    // The port selects the record: Serial_1 fills record 1, while Serial_2 and UDP both fill
    // record 2.
    std::unique_ptr<NmeaMessage> message = receivedSentenceText(sentence, port);
    QVERIFY(message);
    handler.handleReceivedMessage(message.get());

    QCOMPARE(validValues(data->gpsGsaData(source)),
             (QStringList{"GSA_HDOP=1.3", "GSA_Mode=A", "GSA_ModeNumber=3", "GSA_PDOP=2.5", "GSA_SatelliteID_1=4",
                          "GSA_SatelliteID_2=5", "GSA_SatelliteID_4=9", "GSA_SatelliteID_5=12",
                          "GSA_SatelliteID_8=24", "GSA_VDOP=2.1"}));
    // 3 - source names the other record, 1 for 2 and 2 for 1, which must stay empty.
    QCOMPARE(validValues(data->gpsGsaData(3 - source)), QStringList());
    // The common data receives the three DOP values but neither the modes nor the satellite ids.
    QCOMPARE(validValues(data), (QStringList{"GSA_HDOP=1.3", "GSA_PDOP=2.5", "GSA_VDOP=2.1"}));
    // section() from index 1 drops the address "$GPGSA". The stored text keeps an eighteenth field
    // even though no record value comes from it.
    QCOMPARE(handler.getStoredSentence(), sentence.section(QLatin1Char(','), 1));
    QCOMPARE(handler.getDataObject(), data);
}

void tst_satellitehandlers::satelliteValuesOfShortParts_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QList<int>>("values");

    QTest::newRow("four blocks and signal id") << "$GPGSV,1,1,04,01,40,083,46,02,17,308,41,03,07,344,39,04,22,228,45,2"
                                               << QList<int>{1, 40, 83, 46, 2, 2, 17, 308, 41, 2,
                                                             3, 7, 344, 39, 2, 4, 22, 228, 45, 2};
    QTest::newRow("two blocks and signal id") << gsv3 << part3Values;
    // With a single block the signal id 7 sits where the second satellite id would be, yet it has
    // to be read as the signal of satellite 5.
    QTest::newRow("one block and signal id") << "$GPGSV,1,1,01,05,10,100,20,7" << QList<int>{5, 10, 100, 20, 7};
    QTest::newRow("no block") << "$GPGSV,1,1,01" << QList<int>();
}

void tst_satellitehandlers::satelliteValuesOfShortParts()
{
    QFETCH(QString, sentence);
    QFETCH(QList<int>, values);

    std::unique_ptr<NmeaMessage> message = receivedSentenceText(sentence);
    auto *gsv = qobject_cast<MsgGsv *>(message.get());
    // The cast gives null when the factory built another class, so this check has to come before
    // the reads.
    QVERIFY(gsv);
    QCOMPARE(gsv->satelliteValues(), values);
    // Settled once, the part reads the same again.
    QCOMPARE(gsv->satelliteValues(), values);
}

void tst_satellitehandlers::gsvPartsCompleteAGroup()
{
    HandlerGsv handler;
    QSignalSpy complete(&handler, &NmeaMultiSentenceHandler::sentenceComplete);
    receive(&handler, gsv1);
    receive(&handler, gsv2);
    QCOMPARE(complete.size(), 0);
    // Parts of an unfinished group are held back: satellites() stays empty until the third part
    // arrives.
    QCOMPARE(handler.satellites(), Satellites());
    receive(&handler, gsv3);

    QCOMPARE(complete.size(), 1);
    const Satellites satellites = handler.satellites();
    QCOMPARE(satellites.size(), 3);
    QCOMPARE(satellites.at(0).mid(0, 5), (QList<int>{23, 38, 230, 44, 1}));
    // Four satellites with five numbers each make 20.
    QCOMPARE(satellites.at(1).size(), 20);
    QCOMPARE(satellites.at(2), part3Values);
    // A part is looked up by its total and its own number, here part 2 of 3.
    QVERIFY(handler.storedPart(QStringLiteral("3,2")));
    // The stored sentence is the last one received, not the whole group.
    QCOMPARE(handler.getStoredSentence(), gsv3.section(QLatin1Char(','), 1));
    QCOMPARE(handler.getGroupSentences().size(), 3);
    // Stored parts go out from their settled fields, the signal id in its own field.
    QCOMPARE(handler.getGroupSentences().at(2),
             QStringLiteral("$GPGSV,3,3,10,1,40,83,46,2,17,308,41,,,,0,,,,0,1*53\r\n"));

    // A further part of the same sequence replaces its own and completes the group again.
    receive(&handler, QStringLiteral("$GPGSV,3,2,10,11,12,189,30,16,40,301,45,18,21,046,40,26,63,261,48,1"));
    QCOMPARE(complete.size(), 2);
    QCOMPARE(handler.satellites().at(1).first(), 11);
    QCOMPARE(handler.storedPartCount(), 3);
}

void tst_satellitehandlers::gsvSequenceOfAnotherLengthStartsAfresh()
{
    HandlerGsv handler;
    receive(&handler, gsv1);
    receive(&handler, gsv2);
    receive(&handler, gsv3);
    // Part 1 of 2 cannot belong to a group of three, so the parts being collected are dropped and
    // the count starts again at 1. The completed group stays readable until the new sequence is
    // complete too.
    receive(&handler, QStringLiteral("$GPGSV,2,1,05,23,38,230,44,29,71,156,47,07,29,116,41,08,09,081,36,1"));

    QCOMPARE(handler.storedPartCount(), 1);
    QCOMPARE(handler.satellites().size(), 3);
    QVERIFY(handler.storedPart(QStringLiteral("3,3")));

    receive(&handler, QStringLiteral("$GPGSV,2,2,05,10,12,189,30,1"));
    // Completion swaps the whole group: two lists replace three, and part 3 of 3 can no longer be
    // found.
    QCOMPARE(handler.satellites(), (Satellites{{23, 38, 230, 44, 1, 29, 71, 156, 47, 1, 7, 29, 116, 41, 1,
                                                8, 9, 81, 36, 1},
                                               {10, 12, 189, 30, 1}}));
    QVERIFY(!handler.storedPart(QStringLiteral("3,3")));
}

void tst_satellitehandlers::gsvPartKeyHoldsNoTalker()
{
    HandlerGsv handler;
    receive(&handler, gsv1);
    // The key "3,1" is the same for GP and GL, so this part replaces the GP one. The finished
    // group then mixes talkers, with GL satellite 65 first and GP satellites in parts 2 and 3.
    receive(&handler, QStringLiteral("$GLGSV,3,1,10,65,38,230,44,66,71,156,47,67,29,116,41,68,09,081,36,1"));
    QCOMPARE(handler.storedPartCount(), 1);
    receive(&handler, gsv2);
    receive(&handler, gsv3);
    QCOMPARE(handler.satellites().at(0).first(), 65);
    QCOMPARE(handler.storedPart(QStringLiteral("3,1"))->getTalker(), QStringLiteral("GL"));
}

void tst_satellitehandlers::gsvCompletedGroupExpiresOnThe40thTick()
{
    HandlerGsv handler;
    receive(&handler, gsv1);
    receive(&handler, gsv2);
    receive(&handler, gsv3);
    // After 39 ticks the group must still be whole; the single tick fired next removes it,
    // satellites and sentences alike.
    QVERIFY(TimerDriver::fire(ValidatedProperty::validityTimer(), 39));
    QCOMPARE(handler.satellites().size(), 3);
    QVERIFY(TimerDriver::fire(ValidatedProperty::validityTimer()));
    QCOMPARE(handler.satellites(), Satellites());
    QCOMPARE(handler.getGroupSentences(), QStringList());
}

void tst_satellitehandlers::gstKeepsOnePartPerTalker()
{
    NmeaData *data = NmeaData::getInstance();
    HandlerGst handler;
    receive(&handler, QStringLiteral("$GPGST,172814.0,0.006,0.023,0.020,273.6,0.023,0.020,0.031"));
    receive(&handler, QStringLiteral("$GLGST,172814.0,0.009,0.023,0.020,273.6,0.023,0.020,0.031"));
    // The second GP sentence replaces the first and leaves GL alone, hence two stored parts from
    // three sentences.
    receive(&handler, QStringLiteral("$GPGST,172815.0,0.007,0.023,0.020,273.6,0.023,0.020,0.031"));

    QCOMPARE(handler.storedPartCount(), 2);
    MsgGst *gp = handler.storedPart(QStringLiteral("GP"));
    QVERIFY(gp);
    QCOMPARE(static_cast<ValidatedFloatProperty *>(gp->field(QByteArrayLiteral("GST_RMS")))->value(), 0.007);
    QVERIFY(handler.storedPart(QStringLiteral("GL")));
    // Text output has one decimal, so 0.007 reads as 0.0. The next check compares the number
    // itself, as the text could not tell 0.007 from 0.009.
    QCOMPARE(validValues(data), QStringList{"GST_RMS=0.0"});
    QCOMPARE(static_cast<ValidatedFloatProperty *>(data->field("GST_RMS"))->value(), 0.007);
    QVERIFY(handler.isMessageValid());

    // GST parts last ten ticks, against 40 for a GSV group: both are present after nine and gone
    // after the next.
    QVERIFY(TimerDriver::fire(ValidatedProperty::validityTimer(), 9));
    QCOMPARE(handler.getGroupSentences().size(), 2);
    QVERIFY(TimerDriver::fire(ValidatedProperty::validityTimer()));
    QCOMPARE(handler.getGroupSentences(), QStringList());
}

// The macro supplies main() with a QCoreApplication, so no display is needed. The moc file is
// included below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_satellitehandlers)
#include "tst_satellitehandlers.moc"
