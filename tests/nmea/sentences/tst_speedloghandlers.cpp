/*
 * Runs the proprietary PVRL speed log, distance, sensor and service sentences through their
 * handlers and checks which data, signals and outgoing text result. A sentence is parsed by
 * received(), given to a handler and judged by the valid fields of the shared NmeaData or by the
 * signals it emits. Outgoing text is checked separately, since it is built from NmeaOutputData or
 * from a handler's own defaults and not from received values. init() resets the navigation data
 * and spies on the send requests, and cleanup() fails a test in which a handler asked to send.
 */
#include "diagnostics/esdiagnosticssetup.h"
#include "instrument/esdataclass.h"
#include "instrument/esoptionssetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/tmpportssetupadapter.h"
#include "nmea/nmeaerrortype.h"
#include "nmea/nmeahandlerregistration.h"
#include "nmea/nmeamessage.h"
#include "nmea/nmeaoutputdata.h"
#include "nmea/port.h"
#include "nmea/sentences/handlerpvrlcfg.h"
#include "nmea/sentences/handlerpvrldat.h"
#include "nmea/sentences/handlerpvrlmtwf.h"
#include "nmea/sentences/handlerpvrlpara.h"
#include "nmea/sentences/handlerpvrlrsto.h"
#include "nmea/sentences/handlerpvrlrstt.h"
#include "nmea/sentences/handlerpvrlsnf.h"
#include "nmea/sentences/handlerpvrlstl.h"
#include "nmea/sentences/handlerpvrlsyc.h"
#include "nmea/sentences/handlerpvrltst.h"
#include "nmea/sentences/handlerpvrlvbwf.h"
#include "nmea/sentences/handlerpvrlvbwx.h"
#include "nmea/sentences/nmeadata.h"
#include "settings/signalemitter.h"
#include "settings/validatedfloatproperty.h"
#include "settings/validatedstringproperty.h"
#include "support/messagecapture.h"
#include "support/navigationdatareset.h"
#include "support/sentencedatagrams.h"
#include "support/testworkdir.h"

#include <QtTest>

#include <memory>

using SentenceDatagrams::sentence;

namespace {

// Builds a PVRL message from its formatter and the fields after the address. Without a result
// pointer a parse error ends the run through qFatal, so tests of valid input need no check. With
// one, the code is passed back and the message is returned even if parsing failed. The caller owns
// the message.
std::unique_ptr<NmeaMessage> received(const QString &formatter, const QString &fields, int *result = nullptr)
{
    std::unique_ptr<NmeaMessage> message(NmeaMessage::createMessage(QStringLiteral("PVRL"), formatter));
    const int parsed = message->deserializeParamaters(fields);
    if (result)
        *result = parsed;
    else if (parsed != SentenceOk)
        qFatal("test sentence %s,%s does not parse", qPrintable(formatter), qPrintable(fields));
    message->setPort(QStringLiteral("Serial_1"));
    return message;
}

// "name=text" of every valid field of the navigation data, in name order.
QStringList validNavigationData()
{
    const NmeaData *data = NmeaData::getInstance();
    QStringList valid;
    for (const QByteArray &name : data->dynamicPropertyNames()) {
        ValidatedProperty *field = data->field(name.constData());
        if (field->isValid())
            valid.append(QString::fromLatin1(name) + QLatin1Char('=') + field->toString());
    }
    // Sorted so that the result does not depend on the order in which the fields were created.
    valid.sort();
    return valid;
}

// Takes a copy and returns it sorted, which lets the tests write their expected values in the
// order of the sentence.
QStringList sorted(QStringList values)
{
    values.sort();
    return values;
}

// The trip and total signals of the navigation data, in order of emission.
class DistanceSignals : public QObject
{
public:
    // Both signals write to one list, so the order between trip and total can be checked, which
    // two separate spies would not show. This object is the context of the connections, so they
    // end with it although NmeaData lives on. QString::number drops a zero fraction: 345.0 is
    // noted as "total 345".
    DistanceSignals()
    {
        NmeaData *data = NmeaData::getInstance();
        connect(data, &NmeaData::tripSetSignal, this,
                [this](float trip) { emitted.append(QStringLiteral("trip ") + QString::number(double(trip))); });
        connect(data, &NmeaData::totalSetSignal, this,
                [this](float total) { emitted.append(QStringLiteral("total ") + QString::number(double(total))); });
    }
    QStringList emitted;
};

} // namespace

class tst_speedloghandlers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void vbwfWaterStatusDecides();
    void vbwfGroundStatusKeepsEarlierGroundSpeeds();
    void vbwfReceiversReadThePreviousSentence();
    void vbwxCountsEveryStatus();
    void mtwfKeepsItsOwnTemperature();
    void speedLogSentencesGoOutFromTheOutputData();
    void sensorRecordWithoutItsProductChangesNothing();
    void statusAndRangeRulesRefuseSentences_data();
    void statusAndRangeRulesRefuseSentences();

    void distanceSignals_data();
    void distanceSignals();
    void sensorAndSystemSentencesChangeNothing();
    void sensorHandlersKeepTheirSettings();
    void serviceSentencesAsSent();

private:
    // Declared first, so it is constructed before the ports setup and destroyed after it.
    TestWorkDir m_workDir;
    // The handlers share a pointer to this object between init() and cleanup().
    TmpPortsSetupAdapter m_ports{nullptr};
    // Both spies are made anew for each test, so their counts cover that test alone.
    std::unique_ptr<QSignalSpy> m_requests;
    std::unique_ptr<QSignalSpy> m_prepared;
};

void tst_speedloghandlers::initTestCase()
{
    // QSignalSpy stores signal arguments as variants, which needs the type Port to be registered
    // before init() creates the first spies.
    qRegisterMetaType<Port>();
}

void tst_speedloghandlers::init()
{
    NavigationDataReset::invalidateAll();
    // The setup is shared by all handlers, so it is set before a test constructs any.
    NmeaHandler::setPortSentenceSetup(&m_ports);
    SignalEmitter *hub = NmeaHandler::getSignalEmitter();
    m_requests.reset(new QSignalSpy(hub, &SignalEmitter::signalNmeaMessageTypeAndPortAndId));
    m_prepared.reset(new QSignalSpy(hub, &SignalEmitter::signalTypeAndCompleteNmeaMessageAndPort));
}

void tst_speedloghandlers::cleanup()
{
    // The adapter belongs to the test object, so the shared pointer to it is withdrawn after each
    // test.
    NmeaHandler::setPortSentenceSetup(nullptr);
    // Handlers never send of their own accord.
    QCOMPARE(m_requests->size() + m_prepared->size(), 0);
    m_requests.reset();
    m_prepared.reset();
}

void tst_speedloghandlers::vbwfWaterStatusDecides()
{
    HandlerPvrlVbwf handler;
    QSignalSpy vbwf(NmeaData::getInstance(), &NmeaData::vbwfReceived);
    handler.handleReceivedMessage(received("VBWF", "12.5,0.3,A,12.4,0.2,A,0.1,A,0.2,A").get());
    QVERIFY(handler.isMessageValid());

    // Only the water status is V. The signal carries false and the message counts as invalid, yet
    // the sentence is still evaluated: the water speeds 12.5 and 0.3 become invalid, while the
    // ground and stern values are taken over.
    handler.handleReceivedMessage(received("VBWF", "11.0,0.4,V,11.1,0.5,A,0.6,A,0.7,A").get());
    QCOMPARE(vbwf.size(), 2);
    QCOMPARE(vbwf.at(0).at(0).toBool(), true);
    QCOMPARE(vbwf.at(1).at(0).toBool(), false);
    QVERIFY(!handler.isMessageValid());
    QCOMPARE(validNavigationData(),
             sorted({"StatusWaterSpeed=V", "LongitudinalGroundSpeed=11.1", "TransverseGroundSpeed=0.5", "StatusGroundSpeed=A",
                           "SternTransverseWaterSpeed=0.6", "StatusSternWaterSpeed=A",
                           "SternTransverseGroundSpeed=0.7", "StatusSternGroundSpeed=A"}));
}

void tst_speedloghandlers::vbwfGroundStatusKeepsEarlierGroundSpeeds()
{
    HandlerPvrlVbwf handler;
    QSignalSpy vbwf(NmeaData::getInstance(), &NmeaData::vbwfReceived);
    handler.handleReceivedMessage(received("VBWF", "12.5,0.3,A,12.4,0.2,A,,V,,V").get());
    // A ground status of V works differently from a water status of V: 9.9 and 9.8 are ignored and
    // the earlier 12.4 and 0.2 stay valid, with only the status changing to V. The signal still
    // carries true because the water status is A.
    handler.handleReceivedMessage(received("VBWF", "13.5,0.1,A,9.9,9.8,V,,V,,V").get());
    QCOMPARE(vbwf.size(), 2);
    QCOMPARE(vbwf.at(1).at(0).toBool(), true);
    QVERIFY(handler.isMessageValid());
    QCOMPARE(validNavigationData(),
             sorted({"LongitudinalWaterSpeed=13.5", "TransverseWaterSpeed=0.1", "StatusWaterSpeed=A",
                           "LongitudinalGroundSpeed=12.4", "TransverseGroundSpeed=0.2", "StatusGroundSpeed=V",
                     "StatusSternWaterSpeed=V", "StatusSternGroundSpeed=V"}));
}

void tst_speedloghandlers::vbwfReceiversReadThePreviousSentence()
{
    HandlerPvrlVbwf handler;
    // Received before the reader is connected, so the text in "seen" can only come from the second
    // sentence.
    handler.handleReceivedMessage(received("VBWF", "12.5,0.3,A,,,A,,A,,A").get());
    QString seen;
    // The signal is emitted before the new values are stored: while 14.0 is being handled, a
    // receiver still reads 12.5. Code that needs the new speed cannot take it from NmeaData inside
    // this signal.
    const QMetaObject::Connection reader = connect(NmeaData::getInstance(), &NmeaData::vbwfReceived, this, [&seen]() {
        seen = NmeaData::getInstance()->field("LongitudinalWaterSpeed")->toString();
    });
    handler.handleReceivedMessage(received("VBWF", "14.0,0.3,A,,,A,,A,,A").get());
    // The lambda refers to a local variable and NmeaData outlives this function, so the connection
    // must end here.
    disconnect(reader);
    QCOMPARE(seen, QStringLiteral("12.5"));
    QCOMPARE(NmeaData::getInstance()->field("LongitudinalWaterSpeed")->toString(), QStringLiteral("14.0"));
}

void tst_speedloghandlers::vbwxCountsEveryStatus()
{
    HandlerPvrlVbwx handler;
    QSignalSpy vbwf(NmeaData::getInstance(), &NmeaData::vbwfReceived);
    handler.handleReceivedMessage(received("VBWX", "12.5,0.3,A,12.4,0.2,A,0.1,A,0.2,A,12.6,A").get());
    QVERIFY(handler.isMessageValid());
    // One V among the five statuses is enough to make the message invalid, here the one for the
    // stern ground speed. That speed keeps its earlier 0.2 instead of taking 0.9, and the other
    // values are updated.
    handler.handleReceivedMessage(received("VBWX", "13.5,0.4,A,13.4,0.5,A,0.6,A,0.9,V,13.6,A").get());
    QVERIFY(!handler.isMessageValid());
    // VBWX fills the same speed fields as VBWF but does not emit vbwfReceived.
    QCOMPARE(vbwf.size(), 0);
    QCOMPARE(validNavigationData(),
             sorted({"LongitudinalWaterSpeed=13.5", "TransverseWaterSpeed=0.4", "StatusWaterSpeed=A",
                           "LongitudinalGroundSpeed=13.4", "TransverseGroundSpeed=0.5", "StatusGroundSpeed=A",
                           "SternTransverseWaterSpeed=0.6", "StatusSternWaterSpeed=A",
                           "SternTransverseGroundSpeed=0.2", "StatusSternGroundSpeed=V",
                           "VBWX_Wx7LongitudinalWaterSpeed=13.6", "VBWX_Wx7StatusWaterSpeed=A"}));

    // The additional water speed follows the same rule: with status V the 1.0 is ignored and 13.6
    // remains.
    handler.handleReceivedMessage(received("VBWX", ",,A,,,A,,A,,A,1.0,V").get());
    QVERIFY(!handler.isMessageValid());
    QCOMPARE(NmeaData::getInstance()->field("VBWX_Wx7LongitudinalWaterSpeed")->toString(), QStringLiteral("13.6"));
}

void tst_speedloghandlers::mtwfKeepsItsOwnTemperature()
{
    HandlerPvrlMtwf handler;
    QSignalSpy mtwf(NmeaData::getInstance(), &NmeaData::mtwfReceived);
    handler.handleReceivedMessage(received("MTWF", "12.5,C").get());
    QCOMPARE(mtwf.size(), 1);
    QCOMPARE(mtwf.at(0).at(0).toBool(), true);
    // The temperature is stored under the name with the MTWF_ prefix, and no other navigation
    // field becomes valid.
    QCOMPARE(validNavigationData(), sorted({"MTWF_WaterTemperature=12.5"}));
}

void tst_speedloghandlers::speedLogSentencesGoOutFromTheOutputData()
{
    HandlerPvrlVbwf vbwf;
    HandlerPvrlVbwx vbwx;
    HandlerPvrlMtwf mtwf;
    // The element type is spelled out because the three handlers have different classes and the
    // list needs their common base.
    for (NmeaHandler *handler : std::initializer_list<NmeaHandler *>{&vbwf, &vbwx, &mtwf}) {
        QCOMPARE(handler->getOutputDataObject(), NmeaOutputData::getInstance());
        QVERIFY(handler->isPeriodicOutput() && handler->isProprietary());
    }
    // Received values are not what goes out.
    mtwf.handleReceivedMessage(received("MTWF", "12.5,C").get());
    // Has to run before the output values are set below. The 12.5 just received does not appear,
    // and the unit C is written even without a temperature.
    QCOMPARE(mtwf.getSentencesToSend(), QStringList{sentence("PVRLMTWF,,C")});

    NmeaOutputData *output = NmeaOutputData::getInstance();
    // field() returns the base type, so the casts must match the real type of each field: float
    // for speeds and temperature, string for statuses.
    static_cast<ValidatedFloatProperty *>(output->field("WaterTemperature"))->setValue(9.5);
    static_cast<ValidatedFloatProperty *>(output->field("LongitudinalWaterSpeed"))->setValue(10.5);
    static_cast<ValidatedStringProperty *>(output->field("StatusWaterSpeed"))->setValue(QStringLiteral("A"));
    static_cast<ValidatedFloatProperty *>(output->field("Wx7LongitudinalWaterSpeed"))->setValue(10.6);
    static_cast<ValidatedStringProperty *>(output->field("Wx7StatusWaterSpeed"))->setValue(QStringLiteral("A"));
    QCOMPARE(mtwf.getSentencesToSend(), QStringList{sentence("PVRLMTWF,9.5,C")});
    // Unset speeds go out empty but unset statuses go out as V, so a speed that is not there is
    // marked as not valid.
    QCOMPARE(vbwf.getSentencesToSend(), QStringList{sentence("PVRLVBWF,10.5,,A,,,V,,V,,V")});
    // The same nine or more fields as VBWF start the sentence, and the second water speed with its
    // status, 10.6 and A, is added at the end.
    QCOMPARE(vbwx.getSentencesToSend(), QStringList{sentence("PVRLVBWX,10.5,,A,,,V,,V,,V,10.6,A")});
}

void tst_speedloghandlers::sensorRecordWithoutItsProductChangesNothing()
{
    HandlerPvrlDat handler;
    // The remaining checks depend on this: the product in this test has no DAT record, so the
    // handler has no data object either.
    QVERIFY(!NmeaData::getInstance()->pvrlDatData());
    QVERIFY(!handler.getDataObject());
    QVERIFY(!handler.isPeriodicOutput());
    QSignalSpy valid(&handler, &NmeaHandler::validMessageReceived);
    // The sentence itself parses, otherwise received() would end the run. It is dropped because
    // there is no record to fill.
    handler.handleReceivedMessage(received("DAT", "1,1.5,8,1.4,7,12.0,0.5,-0.5,1.0").get());
    QCOMPARE(valid.size(), 0);
    // Without a record the sentence goes out with its system id only.
    QCOMPARE(handler.getSentencesToSend(), QStringList{sentence("PVRLDAT,0,,,,,,,,")});
}

void tst_speedloghandlers::statusAndRangeRulesRefuseSentences_data()
{
    QTest::addColumn<QString>("formatter");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<int>("result");

    // Case matters: a lower-case a is not accepted for A. The next row shows that the status,
    // unlike a speed, may not be left empty.
    QTest::newRow("VBWF status a") << "VBWF" << "1.0,0.1,a,,,V,,V,,V" << int(InvalidValueError);
    QTest::newRow("VBWF empty status") << "VBWF" << "1.0,0.1,,,,V,,V,,V" << int(InvalidValueError);
    // Length is judged separately from value: two letters give a length error although A and V are
    // each valid alone.
    QTest::newRow("VBWX status AV") << "VBWX" << "1.0,0.1,A,,,V,,V,,V,1.0,AV" << int(FieldLengthError);
    QTest::newRow("MTWF in Fahrenheit") << "MTWF" << "54.5,F" << int(InvalidValueError);
    QTest::newRow("MTWF without unit") << "MTWF" << "12.5," << int(InvalidValueError);
    QTest::newRow("DAT system 5") << "DAT" << "5,1.5,8,1.4,7,12.0,0.5,-0.5,1.0" << int(InvalidValueError);
    QTest::newRow("DAT without system") << "DAT" << ",1.5,8,1.4,7,12.0,0.5,-0.5,1.0" << int(InvalidValueError);
    // The accepted row marks the upper limit of the system id: 4 passes with the same fields that
    // fail with 5.
    QTest::newRow("DAT system 4") << "DAT" << "4,1.5,8,1.4,7,12.0,0.5,-0.5,1.0" << int(SentenceOk);
    QTest::newRow("SNF system 3") << "SNF" << "3,123456,01,002,1000,1000,05,100,01" << int(InvalidValueError);
    // Five digits where the accepted sentence in a later test has six, 123456.
    QTest::newRow("SNF short serial") << "SNF" << "1,12345,01,002,1000,1000,05,100,01" << int(FieldLengthError);
    // One above the accepted value: the same fields with power 3 and range offset 05 parse without
    // error in a later test.
    QTest::newRow("CFG power 4") << "CFG" << "1,2,4,1,05,0012" << int(InvalidValueError);
    QTest::newRow("CFG range offset 0") << "CFG" << "1,2,3,1,00,0012" << int(InvalidValueError);
    QTest::newRow("TST simulation 1") << "TST" << "1,1,05.50,00,1000" << int(InvalidValueError);
    // The speed needs its leading zero: 05.50 is accepted with simulation 2, while 5.50 is one
    // character short.
    QTest::newRow("TST short speed") << "TST" << "1,2,5.50,00,1000" << int(FieldLengthError);
    QTest::newRow("PARA empty") << "PARA" << "" << int(InvalidValueError);
    QTest::newRow("SYC command 4") << "SYC" << "4" << int(InvalidValueError);
}

void tst_speedloghandlers::statusAndRangeRulesRefuseSentences()
{
    QFETCH(QString, formatter);
    QFETCH(QString, fields);
    QFETCH(int, result);

    MessageCapture quiet;
    // -1 is replaced by the parse result. Passing the pointer also keeps received() from ending
    // the run on the expected errors.
    int parsed = -1;
    received(formatter, fields, &parsed);
    QCOMPARE(parsed, result);
}

void tst_speedloghandlers::distanceSignals_data()
{
    QTest::addColumn<QString>("formatter");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QStringList>("emitted");

    QTest::newRow("STL trip and total") << "STL" << "12.5,345.0" << QStringList{"trip 12.5", "total 345"};
    // An empty field emits nothing, not a distance of 0, so a sentence can set one value and leave
    // the other alone.
    QTest::newRow("STL without trip") << "STL" << ",10" << QStringList{"total 10"};
    QTest::newRow("STL without total") << "STL" << "7.5," << QStringList{"trip 7.5"};
    QTest::newRow("STL empty") << "STL" << "," << QStringList();
    // For a reset the content does not matter: x and an empty field both give a trip of 0.
    QTest::newRow("RSTT") << "RSTT" << "x" << QStringList{"trip 0"};
    QTest::newRow("RSTT empty") << "RSTT" << "" << QStringList{"trip 0"};
    QTest::newRow("RSTO") << "RSTO" << "1" << QStringList{"total 0"};
}

void tst_speedloghandlers::distanceSignals()
{
    QFETCH(QString, formatter);
    QFETCH(QString, fields);
    QFETCH(QStringList, emitted);

    HandlerPvrlStl stl;
    HandlerPvrlRstt rstt;
    HandlerPvrlRsto rsto;
    DistanceSignals distances;
    std::unique_ptr<NmeaMessage> message = received(formatter, fields);
    // Only the handler whose formatter matches the row gets the message, as the three handlers
    // expect different sentences.
    for (NmeaHandler *handler : std::initializer_list<NmeaHandler *>{&stl, &rstt, &rsto}) {
        if (handler->getFormatter() == formatter)
            handler->handleReceivedMessage(message.get());
    }
    QCOMPARE(distances.emitted, emitted);
    // The distances leave the handler as signals only, and no navigation field becomes valid.
    QCOMPARE(validNavigationData(), QStringList());
}

void tst_speedloghandlers::sensorAndSystemSentencesChangeNothing()
{
    // The registration returns a creator function, which is called at once with a null argument.
    // The unique_ptr owns the handler it makes.
    const auto create = [](const char *formatter) {
        return std::unique_ptr<NmeaHandler>(
            NmeaHandlerRegistration::creator(NmeaHandlerRegistration::Proprietary, QString::fromLatin1(formatter))(nullptr));
    };
    const std::unique_ptr<NmeaHandler> handlers[] = {create("SNF"), create("CFG"), create("TST"), create("PARA"),
                                                     create("SYC")};
    // Paired with the handlers by index, so both lists must keep the same order and the same
    // length as the loop bound of 5.
    const QStringList sentences{"SNF,1,123456,01,002,1000,1000,05,100,01", "CFG,1,2,3,1,05,0012",
                                "TST,1,2,05.50,00,1000", "PARA,KVD410", "SYC,2"};
    DistanceSignals distances;
    for (int i = 0; i < 5; ++i) {
        int parsed = -1;
        // Section 0 is the formatter and everything from section 1 on is the field text: "SYC,2"
        // gives SYC and 2.
        std::unique_ptr<NmeaMessage> message =
            received(sentences.at(i).section(QLatin1Char(','), 0, 0), sentences.at(i).section(QLatin1Char(','), 1), &parsed);
        QCOMPARE(parsed, int(SentenceOk));
        QSignalSpy valid(handlers[i].get(), &NmeaHandler::validMessageReceived);
        handlers[i]->handleReceivedMessage(message.get());
        // These sentences parse correctly and are still not reported as valid messages, because
        // their handlers have no data object to fill.
        QCOMPARE(valid.size(), 0);
        QVERIFY(!handlers[i]->getDataObject());
        QVERIFY(!handlers[i]->isPeriodicOutput());
    }
    // Checked after the loop, so it covers all five sentences together.
    QCOMPARE(distances.emitted, QStringList());
    QCOMPARE(validNavigationData(), QStringList());
}

void tst_speedloghandlers::sensorHandlersKeepTheirSettings()
{
    const auto create = [](const char *formatter) {
        return NmeaHandlerRegistration::creator(NmeaHandlerRegistration::Proprietary, QString::fromLatin1(formatter))(nullptr);
    };
    ESSetup *setup = ESDataClass::getInstance()->getESSetup();
    std::unique_ptr<NmeaHandler> snf(create("SNF"));
    std::unique_ptr<NmeaHandler> cfg(create("CFG"));
    std::unique_ptr<NmeaHandler> tst(create("TST"));
    // The casts are unchecked and rely on the creator returning exactly this class. The pointers
    // are compared, so the handler must refer to the shared settings object and not to one of its
    // own.
    QCOMPARE(static_cast<HandlerPvrlSnf *>(snf.get())->getOptionsSetup(), setup->getSetupSetup()->getOptionsSetup());
    QCOMPARE(static_cast<HandlerPvrlCfg *>(cfg.get())->getOptionsSetup(), setup->getSetupSetup()->getOptionsSetup());
    // TST takes its settings from the diagnostics setup, unlike SNF and CFG, which use the options
    // setup.
    QCOMPARE(static_cast<HandlerPvrlTst *>(tst.get())->getDiagnosticsSetup(), setup->getDiagnosticsSetup());
}

void tst_speedloghandlers::serviceSentencesAsSent()
{
    // TST and CFG are constructed with a null setup here, unlike those from the registration, so
    // the expected text holds only what the handlers supply without settings.
    HandlerPvrlTst tst(nullptr);
    HandlerPvrlPara para;
    HandlerPvrlCfg cfg(nullptr);
    HandlerPvrlStl stl;
    HandlerPvrlRstt rstt;
    HandlerPvrlSyc syc;
    // Three fields stay empty and the last two have the fixed defaults 00 and 1000.
    QCOMPARE(tst.getSentencesToSend(), QStringList{sentence("PVRLTST,,,,00,1000")});
    // PARA sends 0 where the others leave their field empty, which fits the rule that an empty
    // PARA is refused on reception.
    QCOMPARE(para.getSentencesToSend(), QStringList{sentence("PVRLPARA,0")});
    QCOMPARE(cfg.getSentencesToSend(), QStringList{sentence("PVRLCFG,,,,,,")});
    QCOMPARE(stl.getSentencesToSend(), QStringList{sentence("PVRLSTL,,")});
    QCOMPARE(rstt.getSentencesToSend(), QStringList{sentence("PVRLRSTT,")});
    QCOMPARE(syc.getSentencesToSend(), QStringList{sentence("PVRLSYC,")});

    // A sentence object whose fields were set keeps them: the prepare step leaves them.
    std::unique_ptr<NmeaMessage> outgoing = received("TST", "2,3,12.50,00,1000");
    // Clearing the received text means the sentence compared below has to be put together from the
    // single fields.
    outgoing->setFieldsText(QString());
    tst.prepareOutgoingMessage(outgoing.get());
    // Had the prepare step filled the fields again, 2, 3 and 12.50 would be gone and the empty
    // fields from the first check would appear.
    QCOMPARE(outgoing->getCompleteSentence(), sentence("PVRLTST,2,3,12.50,00,1000"));
}

QTEST_GUILESS_MAIN(tst_speedloghandlers)
#include "tst_speedloghandlers.moc"
