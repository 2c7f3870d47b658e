/*
 * Runs received VBW, VHW, VLW, MTW and CUR messages through their handlers, checks which fields
 * they make valid in NmeaData, and compares the sentences the handlers build for sending. Incoming
 * and outgoing values live in two separate singletons: reception writes to NmeaData, while the
 * outgoing speeds are read from NmeaOutputData. Both outlive a test, so init clears the first
 * before each case and cleanup clears the second after it. A further group of rows stops at the
 * field check and never reaches a handler.
 */
#include "nmea/nmeaerrortype.h"
#include "nmea/nmeamessage.h"
#include "nmea/nmeaoutputdata.h"
#include "nmea/sentences/handlercur.h"
#include "nmea/sentences/handleriivbw.h"
#include "nmea/sentences/handlermtw.h"
#include "nmea/sentences/handlervbw.h"
#include "nmea/sentences/handlervhw.h"
#include "nmea/sentences/handlervlw.h"
#include "nmea/sentences/msgiivbw.h"
#include "nmea/sentences/msgvbw.h"
#include "nmea/sentences/nmeadata.h"
#include "settings/validatedfloatproperty.h"
#include "settings/validatedstringproperty.h"
#include "support/messagecapture.h"
#include "support/navigationdatareset.h"
#include "support/receivedsentence.h"

#include <QtTest>

#include <memory>

namespace {

// "name=value" of every valid field of the holder, in name order.
QStringList validValues(const QObject *holder)
{
    QStringList values;
    for (const QByteArray &name : holder->dynamicPropertyNames()) {
        auto *field = holder->property(name.constData()).value<ValidatedProperty *>();
        if (field && field->isValid())
            values.append(QString::fromLatin1(name) + QLatin1Char('=') + field->toVariant().toString());
    }
    values.sort();
    return values;
}

// Lets the expected lists stand in sentence order although validValues returns its entries sorted.
QStringList sorted(QStringList values)
{
    values.sort();
    return values;
}

// The holder must already have a float field of this name, since the pointer is used unchecked.
// Setting a value also makes the field valid, so it shows up in validValues.
void setFloat(QObject *holder, const char *name, double value)
{
    holder->property(name).value<ValidatedFloatProperty *>()->setValue(value);
}

// The caller owns the message and the handlers only get a raw pointer. In received(...).get() the
// temporary lives until the end of the statement, which covers the whole handler call.
std::unique_ptr<NmeaMessage> received(const QString &talker, const QString &formatter, const QString &fields)
{
    return receivedSentence(talker, formatter, fields);
}

} // namespace

// QtTest runs init and cleanup around each data row, not just around each test function, so the
// rows of one table do not see each other's values.
class tst_speedwaterhandlers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void vbwStatusLettersGuardTheirOwnSpeeds_data();
    void vbwStatusLettersGuardTheirOwnSpeeds();
    void fieldCheckDropsTheSentence_data();
    void fieldCheckDropsTheSentence();
    void receivedIivbwIsAVbwOfTalkerII();
    void vhwStoresOnlyTheWaterSpeed();
    void outgoingVhwAddsKilometresPerHour();
    void outgoingVbwAndIivbw();
    void vlwStoresItsDistances();
    void mtwIsOnlyLogged();
    void curChangesNothing();
};

void tst_speedwaterhandlers::init()
{
    NavigationDataReset::invalidateAll();
}

// Runs after a failed test too. Without it a speed set for one outgoing sentence would appear in
// the next one, and outgoingVhwAddsKilometresPerHour, for instance, starts by expecting empty
// fields.
void tst_speedwaterhandlers::cleanup()
{
    NmeaOutputData *output = NmeaOutputData::getInstance();
    for (const QByteArray &name : output->dynamicPropertyNames())
        output->field(name.constData())->setValid(false);
}

void tst_speedwaterhandlers::vbwStatusLettersGuardTheirOwnSpeeds_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("stored");

    // The test stores these two speeds before the sentence arrives. A row that still expects them
    // shows that the status letter V kept the received ground speeds out.
    const QStringList earlierGround{"LongitudinalGroundSpeed=3.0", "TransverseGroundSpeed=0.5"};
    // The water pair is stored under its A, while 5.4 and 0.0 are discarded under V and the
    // earlier 3.0 and 0.5 remain. The stern letters are A but their speeds are empty, so only the
    // letters become valid.
    QTest::newRow("water A, ground V") << "5.2,0.1,A,5.4,0.0,V,,A,,A" << false
                                       << earlierGround + QStringList{"LongitudinalWaterSpeed=5.2",
                                                                      "TransverseWaterSpeed=0.1", "StatusWaterSpeed=A",
                                                                      "StatusGroundSpeed=V", "StatusSternWaterSpeed=A",
                                                                      "StatusSternGroundSpeed=A"};
    // The only row with A in all four letters, and the only one reported as valid. The ground
    // speeds 3.0 and 0.5 are replaced by 5.4 and 0.0.
    QTest::newRow("all A") << "5.2,0.1,A,5.4,0.0,A,0.2,A,0.3,A" << true
                           << QStringList{"LongitudinalWaterSpeed=5.2", "TransverseWaterSpeed=0.1",
                                          "LongitudinalGroundSpeed=5.4", "TransverseGroundSpeed=0.0",
                                          "SternTransverseWaterSpeed=0.2", "SternTransverseGroundSpeed=0.3",
                                          "StatusWaterSpeed=A", "StatusGroundSpeed=A", "StatusSternWaterSpeed=A",
                                          "StatusSternGroundSpeed=A"};
    // The short form is accepted. The missing stern letters count as V, which makes the whole
    // message invalid although both given letters are A and their speeds are stored.
    QTest::newRow("six fields: stern letters default to V")
        << "5.2,0.1,A,5.4,0.0,A" << false
        << QStringList{"LongitudinalWaterSpeed=5.2", "TransverseWaterSpeed=0.1", "LongitudinalGroundSpeed=5.4",
                       "TransverseGroundSpeed=0.0", "StatusWaterSpeed=A", "StatusGroundSpeed=A",
                       "StatusSternWaterSpeed=V", "StatusSternGroundSpeed=V"};
    QTest::newRow("all V: letters only") << "5.2,0.1,V,5.4,0.0,V,0.2,V,0.3,V" << false
                                         << earlierGround + QStringList{"StatusWaterSpeed=V", "StatusGroundSpeed=V",
                                                                        "StatusSternWaterSpeed=V",
                                                                        "StatusSternGroundSpeed=V"};
}

void tst_speedwaterhandlers::vbwStatusLettersGuardTheirOwnSpeeds()
{
    QFETCH(QString, fields);
    QFETCH(bool, valid);
    QFETCH(QStringList, stored);

    NmeaData *data = NmeaData::getInstance();
    setFloat(data, "LongitudinalGroundSpeed", 3.0);
    setFloat(data, "TransverseGroundSpeed", 0.5);
    QSignalSpy spy(data, &NmeaData::vbwReceived);
    QStringList seenBySignal;
    // Takes a snapshot of the fields at the moment of the signal, to show whether it comes before
    // or after storing.
    connect(data, &NmeaData::vbwReceived, this, [&seenBySignal, data] { seenBySignal = validValues(data); });

    HandlerVbw handler;
    handler.handleReceivedMessage(received("VD", "VBW", fields).get());
    // The lambda refers to a local list while data and this live on, so the connection must end
    // here. It is cut before the first comparison because a failing QCOMPARE returns at once.
    disconnect(data, nullptr, this, nullptr);

    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), valid);
    QCOMPARE(handler.isMessageValid(), valid);
    // Only the earlier speeds are valid at this moment: the signal goes out before the handler
    // stores anything from the sentence, so a receiver cannot read the new speeds from NmeaData
    // yet.
    QCOMPARE(seenBySignal, (QStringList{"LongitudinalGroundSpeed=3.0", "TransverseGroundSpeed=0.5"}));
    QCOMPARE(validValues(data), sorted(stored));
    QCOMPARE(handler.getStoredSentence(), QString());
}

void tst_speedwaterhandlers::fieldCheckDropsTheSentence_data()
{
    QTest::addColumn<QString>("formatter");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<int>("error");

    QTest::newRow("VBW empty status") << "VBW" << "5.2,0.1,,5.4,0.0,A" << int(InvalidValueError);
    QTest::newRow("VBW status X") << "VBW" << "5.2,0.1,X,5.4,0.0,A" << int(InvalidValueError);
    QTest::newRow("VHW knots letter K") << "VHW" << ",T,,M,6.0,K,11.1,K" << int(InvalidValueError);
    QTest::newRow("VHW empty km letter") << "VHW" << ",T,,M,6.0,N,11.1," << int(InvalidValueError);
    QTest::newRow("VLW letter K") << "VLW" << "1.0,K,,N,,N,,N" << int(InvalidValueError);
    QTest::newRow("MTW Fahrenheit") << "MTW" << "55.0,F" << int(InvalidValueError);
    QTest::newRow("CUR validity A") << "CUR" << "A,1,2,3.0,90.0,T,1.2,5.0,180.0,T,B" << int(InvalidValueError);
    QTest::newRow("CUR speed reference X") << "CUR" << "V,1,2,3.0,90.0,T,1.2,5.0,180.0,T,X"
                                           << int(InvalidValueError);
    // A data set of two digits is refused for its length, so the error differs from that of the
    // wrong letters above.
    QTest::newRow("CUR data set 10") << "CUR" << "V,10,2,3.0,90.0,T,1.2,5.0,180.0,T,B" << int(FieldLengthError);
}

void tst_speedwaterhandlers::fieldCheckDropsTheSentence()
{
    QFETCH(QString, formatter);
    QFETCH(QString, fields);
    QFETCH(int, error);

    MessageCapture quiet;
    std::unique_ptr<NmeaMessage> message(NmeaMessage::createMessage(QStringLiteral("VD"), formatter));
    // Only the parser runs here; the error code it returns is the whole result.
    QCOMPARE(message->deserializeParamaters(fields), error);
}

void tst_speedwaterhandlers::receivedIivbwIsAVbwOfTalkerII()
{
    // The receive path reads a five-letter address as talker and formatter.
    std::unique_ptr<NmeaMessage> received(NmeaMessage::createMessage(QStringLiteral("II"), QStringLiteral("VBW")));
    // The second cast is needed because the first alone would also accept an MsgIivbw if that
    // class derives from MsgVbw.
    QVERIFY(qobject_cast<MsgVbw *>(received.get()) && !qobject_cast<MsgIivbw *>(received.get()));
    std::unique_ptr<NmeaMessage> outgoing(NmeaMessage::createMessage(QStringLiteral("SD"), QStringLiteral("IIVBW")));
    QVERIFY(qobject_cast<MsgIivbw *>(outgoing.get()));
    // The formatter IIVBW already contains its talker, so the SD passed in is not kept. Otherwise
    // the address would carry two talkers.
    QCOMPARE(outgoing->getTalker(), QString());
}

void tst_speedwaterhandlers::vhwStoresOnlyTheWaterSpeed()
{
    HandlerVhw handler;
    // The headings 090.0 and 085.0 and the speed 11.1 km/h pass the field check but leave no valid
    // field; only the 6.0 knots do.
    handler.handleReceivedMessage(received("VW", "VHW", "090.0,T,085.0,M,6.0,N,11.1,K").get());
    QCOMPARE(validValues(NmeaData::getInstance()), QStringList{"LongitudinalWaterSpeed=6.0"});
}

void tst_speedwaterhandlers::outgoingVhwAddsKilometresPerHour()
{
    HandlerVhw handler;
    // Without a valid speed both speed fields stay empty, while the unit letters are still sent.
    QCOMPARE(handler.getSentencesToSend(), QStringList{"$SDVHW,,T,,M,,N,,K*42\r\n"});
    setFloat(NmeaOutputData::getInstance(), "LongitudinalWaterSpeed", 10.0);
    // The second speed is derived from the first: 10.0 knots times 1.852 is 18.52 km/h, sent with
    // one decimal as 18.5.
    QCOMPARE(handler.getSentencesToSend(), QStringList{"$SDVHW,,T,,M,10.0,N,18.5,K*4F\r\n"});
}

void tst_speedwaterhandlers::outgoingVbwAndIivbw()
{
    HandlerVbw vbw;
    HandlerIivbw iivbw;
    QCOMPARE(iivbw.getTalker(), QString());
    NmeaOutputData *output = NmeaOutputData::getInstance();
    setFloat(output, "LongitudinalWaterSpeed", 5.2);
    setFloat(output, "TransverseGroundSpeed", 0.1);
    // IIVBW has its own transverse ground speed but shares the water speed and its status letter
    // with VBW. The different values 0.1 and 0.4 show which field each sentence reads.
    setFloat(output, "IIVBW_TransverseGroundSpeed", 0.4);
    output->field("StatusWaterSpeed")->setValueFromString(QStringLiteral("A"));
    QCOMPARE(vbw.getSentencesToSend(), QStringList{"$SDVBW,5.2,,A,,0.1,V,,V,,V*45\r\n"});
    // The status letters that were not set go out as V. The talker is empty, so the II comes from
    // the formatter alone.
    QCOMPARE(iivbw.getSentencesToSend(), QStringList{"$IIVBW,5.2,,A,,0.4,V,,V,,V*57\r\n"});
}

void tst_speedwaterhandlers::vlwStoresItsDistances()
{
    HandlerVlw handler;
    handler.handleReceivedMessage(received("VD", "VLW", "1234.5,N,12.3,N,1300.0,N,13.0,N").get());
    // Each distance is stored together with its unit letter, which has a field of its own ending
    // in String.
    QCOMPARE(validValues(NmeaData::getInstance()),
             sorted({"VLW_TotalCumulativeWaterDistance=1234.5", "VLW_TotalCumulativeWaterDistanceString=N",
                     "VLW_WaterDistanceSinceReset=12.3", "VLW_WaterDistanceSinceResetString=N",
                     "VLW_TotalCumulativeGroundDistance=1300.0", "VLW_TotalCumulativeGroundDistanceString=N",
                     "VLW_GroundDistanceSinceReset=13.0", "VLW_GroundDistanceSinceResetString=N"}));
}

void tst_speedwaterhandlers::mtwIsOnlyLogged()
{
    HandlerMtw handler;
    // Created after the handler, so the list holds only what is logged from here on.
    MessageCapture capture;
    handler.handleReceivedMessage(received("YC", "MTW", "12.5,C").get());
    QCOMPARE(capture.messages(), QStringList{"MSG MTW : 12.5,C"});
    QCOMPARE(validValues(NmeaData::getInstance()), QStringList());
    // The received 12.5 does not come back: the temperature field is empty and only the unit C is
    // filled.
    QCOMPARE(handler.getSentencesToSend(), QStringList{"$SDMTW,,C*1A\r\n"});
}

void tst_speedwaterhandlers::curChangesNothing()
{
    HandlerCur handler;
    handler.handleReceivedMessage(received("VD", "CUR", "V,1,2,3.0,90.0,T,1.2,5.0,180.0,R,B").get());
    QCOMPARE(validValues(NmeaData::getInstance()), QStringList());
    // The sentence is built from fixed letters and empty fields. The R received as direction
    // reference is not echoed; T is sent in its place.
    QCOMPARE(handler.getSentencesToSend(), QStringList{"$SDCUR,V,,,,,T,,,,T,B*6B\r\n"});
}

QTEST_GUILESS_MAIN(tst_speedwaterhandlers)
#include "tst_speedwaterhandlers.moc"
