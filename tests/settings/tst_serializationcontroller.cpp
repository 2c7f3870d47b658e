#include "alerts/timeoutconditionevaluator.h"
#include "instrument/es_alerts.h"
#include "instrument/escommunicationinformation.h"
#include "instrument/esruntime.h"
#include "nmea/nmeaparserclass.h"
#include "settings/abstractdataclass.h"
#include "settings/serializationcontroller.h"
#include "support/demosettings.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A data root over small settings objects and the real runtime, alert and
// communication objects.
class TestDataRoot : public AbstractDataClass
{
    Q_OBJECT

public:
    TestDataRoot()
    {
        runtime.initPropertyValidity(true);
    }
    void createDataObjects() override {}
    SetupSerializableClass *getSetupData() override { return &setup; }
    RuntimeSerializableClass *getRuntimeData() override { return &runtime; }
    LocalSerializableClass *getLocalSetupData() override { return nullptr; }

    DemoSetup setup{nullptr, QStringLiteral("DemoSetup")};
    ESRuntime runtime{nullptr, QStringLiteral("ESRuntime")};
    ES_Alerts alerts{nullptr, QStringLiteral("ESAlerts")};
    DemoLocal mark{nullptr, QStringLiteral("MarkObject")};
    ESCommunicationInformation comms{nullptr, QStringLiteral("ComminicationInformation")};
};

// Stands for the sentence handlers' PAIR handler: announces, then counts the request.
class PairHandler : public QObject
{
    Q_OBJECT

public:
    void sendPairRequest()
    {
        emit aboutToSendPairMsg();
        ++requests;
    }
    int requests = 0;

signals:
    void aboutToSendPairMsg();
};

const QString CompleteSetup = QStringLiteral("Type_Setup,Gain=7.50,Mode=2,SerializableClass1=Limits,Low=1.00,High=9.75");
const QString BrokenSetup = QStringLiteral("Type_Setup,Gain=7.50,Mode");

} // namespace

class tst_serializationcontroller : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dispatchByHeader_data();
    void dispatchByHeader();
    void silentLinkIsDeclaredLostOnce();
    void textsKeepTheLinkOnlyAfterACompleteSetup();
    void completeSetupRestoresTheLink();
    void failedCompleteSetupPairsAtOnce();
    void droppedTextPairsAtOnce();
    void singleSetupPropertyWhileLost();
    void withoutPairHandlerNothingIsSent();
    void timeReportReachesTheEvaluator();

private:
    SerializationController *build();
    QString snapshot() const;

    TestWorkDir *m_workDir = nullptr;
    TestDataRoot *m_root = nullptr;
    PairHandler *m_pair = nullptr;
    SerializationController *m_controller = nullptr;
    MessageCapture *m_messages = nullptr;
};

void tst_serializationcontroller::init()
{
    m_workDir = new TestWorkDir();
    m_messages = new MessageCapture();
    m_root = new TestDataRoot();
    m_pair = new PairHandler();
}

void tst_serializationcontroller::cleanup()
{
    delete m_controller;
    m_controller = nullptr;
    delete m_pair;
    delete m_root;
    delete m_messages;
    delete m_workDir;
}

SerializationController *tst_serializationcontroller::build()
{
    m_controller = new SerializationController();
    m_controller->setTargets(m_root, &m_root->alerts, &m_root->mark, &m_root->comms);
    PairHandler *pair = m_pair;
    m_controller->setPairHandler([pair] { return pair; },
                                 [](QObject *handler) { static_cast<PairHandler *>(handler)->sendPairRequest(); });
    m_controller->connectToPairHandler();
    m_controller->startLinkTimer();
    return m_controller;
}

QString tst_serializationcontroller::snapshot() const
{
    return QStringList{m_root->setup.serialize(), m_root->runtime.serialize(), m_root->alerts.serialize(),
                       m_root->mark.serialize(), m_root->comms.serialize()}
        .join(QLatin1Char('\n'));
}

void tst_serializationcontroller::dispatchByHeader_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("target"); // 0 setup, 1 runtime, 2 alerts, 3 mark, 4 communication, -1 none

    QTest::newRow("runtime") << "Type_Runtime,DepthKeel=12.30=T" << 1;
    QTest::newRow("runtime property") << "Type_Runtime,SingleProperty,ESRuntime,Cu24V=24.5" << 1;
    QTest::newRow("runtime without comma") << "Type_Runtime" << -1;
    QTest::newRow("setup property") << "Type_Setup,SingleProperty,DemoSetup,Limits,High=4.25" << 0;
    QTest::newRow("setup property NoAck") << "Type_SetupNoAck,SingleProperty,DemoSetup,Gain=3.5" << 0;
    QTest::newRow("setup with mark") << "Type_Setup,Gain=1.00,Mode=1,Set_Mark" << -1;
    QTest::newRow("alert list") << "Type_Alert,AckFromDisplay=Deep" << 2;
    QTest::newRow("alert property") << "Type_Alert,SingleProperty,ESAlerts,AlertDeep,AlertState=0" << 2;
    QTest::newRow("mark") << "Type_Mark,Label=Manual" << 3;
    QTest::newRow("mark property") << "Type_Mark,SingleProperty,MarkObject,Label=Manual" << -1;
    QTest::newRow("communication") << "Type_SetupCommsInfo,ChannelNumber=2" << 4;
    QTest::newRow("communication NoAck property")
        << "Type_SetupCommsInfoNoAck,SingleProperty,ComminicationInformation,CommsData=$SDDPT" << 4;
    QTest::newRow("unknown header") << "Type_LocalSetup,SingleProperty,DemoSetup,Gain=3.5" << -1;
    QTest::newRow("header in other case") << "type_runtime,DepthKeel=12.30=T" << -1;
}

void tst_serializationcontroller::dispatchByHeader()
{
    QFETCH(QString, text);
    QFETCH(int, target);
    SerializationController *controller = build();
    QSignalSpy about(controller, &SerializationController::aboutToDeserializeCompleteSetup);

    const QStringList before = snapshot().split(QLatin1Char('\n'));
    controller->deserializeData(text);
    const QStringList after = snapshot().split(QLatin1Char('\n'));
    for (int i = 0; i < before.size(); ++i)
        QVERIFY2((before.at(i) != after.at(i)) == (i == target), qPrintable(QString::number(i)));
    QCOMPARE(about.count(), 0);
}

void tst_serializationcontroller::silentLinkIsDeclaredLostOnce()
{
    SerializationController *controller = build();
    QSignalSpy link(controller, &SerializationController::commsToTH35StateChanged);
    QSignalSpy keel(&m_root->runtime, &ESRuntime::DepthKeelChanged);
    QCOMPARE(controller->getLinkTimer()->interval(), 1000);
    QVERIFY(controller->isCommsToTH35Ok());

    QVERIFY(TimerDriver::fire(controller->getLinkTimer(), 10));
    QCOMPARE(link.count(), 0);
    QCOMPARE(m_pair->requests, 0);

    TimerDriver::fire(controller->getLinkTimer());
    QCOMPARE(link.count(), 1);
    QCOMPARE(link.at(0).at(0).toBool(), false);
    QVERIFY(!controller->isCommsToTH35Ok());
    QCOMPARE(m_pair->requests, 1);
    QCOMPARE(keel.count(), 1);
    const QMetaObject *meta = m_root->runtime.metaObject();
    for (int i = 1; i < meta->propertyCount(); ++i)
        QVERIFY2(!m_root->runtime.isPropertyValid(QString::fromLatin1(meta->property(i).name())),
                 meta->property(i).name());

    TimerDriver::fire(controller->getLinkTimer(), 10);
    QCOMPARE(m_pair->requests, 1);
    TimerDriver::fire(controller->getLinkTimer());
    QCOMPARE(m_pair->requests, 2);
    QCOMPARE(link.count(), 1);
    QCOMPARE(keel.count(), 1);
}

void tst_serializationcontroller::textsKeepTheLinkOnlyAfterACompleteSetup()
{
    SerializationController *controller = build();
    QSignalSpy link(controller, &SerializationController::commsToTH35StateChanged);

    // Before a complete setup no text counts.
    for (int i = 0; i < 11; ++i) {
        controller->deserializeData(QStringLiteral("Type_Runtime,DepthKeel=12.30=T"));
        TimerDriver::fire(controller->getLinkTimer());
    }
    QCOMPARE(link.count(), 1);
    QCOMPARE(m_pair->requests, 1);

    controller->deserializeData(CompleteSetup);
    QCOMPARE(link.count(), 2);
    for (int i = 0; i < 50; ++i) {
        TimerDriver::fire(controller->getLinkTimer(), 10);
        controller->deserializeData(QStringLiteral("Type_Runtime"));
    }
    QCOMPARE(link.count(), 2);
    QCOMPARE(m_pair->requests, 1);
    TimerDriver::fire(controller->getLinkTimer(), 11);
    QCOMPARE(link.count(), 3);
    QCOMPARE(m_pair->requests, 2);
}

void tst_serializationcontroller::completeSetupRestoresTheLink()
{
    SerializationController *controller = build();
    QSignalSpy link(controller, &SerializationController::commsToTH35StateChanged);
    QSignalSpy about(controller, &SerializationController::aboutToDeserializeCompleteSetup);
    QSignalSpy finished(controller, &SerializationController::finishedDeserializingCompleteSetup);

    // From start the link is not announced again.
    controller->deserializeData(CompleteSetup);
    QCOMPARE(link.count(), 0);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QVERIFY(!controller->isNewConnection());
    QCOMPARE(m_root->setup.getMode(), 2);

    TimerDriver::fire(controller->getLinkTimer(), 11);
    QCOMPARE(link.count(), 1);
    QVERIFY(controller->isNewConnection());

    m_root->setup.setMode(0);
    controller->deserializeData(QString(CompleteSetup).replace(QLatin1String("Type_Setup,"),
                                                               QLatin1String("Type_SetupNoAck,")));
    QCOMPARE(link.count(), 2);
    QCOMPARE(link.at(1).at(0).toBool(), true);
    QVERIFY(controller->isCommsToTH35Ok());
    QCOMPARE(m_root->setup.getMode(), 2);
    QCOMPARE(finished.count(), 2);
    QCOMPARE(finished.at(1).at(0).toBool(), true);

    controller->deserializeData(CompleteSetup);
    QCOMPARE(finished.count(), 3);
    QCOMPARE(finished.at(2).at(0).toBool(), false);
    QCOMPARE(about.count(), 3);
    QCOMPARE(link.count(), 2);
}

void tst_serializationcontroller::failedCompleteSetupPairsAtOnce()
{
    SerializationController *controller = build();
    controller->deserializeData(CompleteSetup);
    QSignalSpy link(controller, &SerializationController::commsToTH35StateChanged);
    QSignalSpy finished(controller, &SerializationController::finishedDeserializingCompleteSetup);
    TimerDriver::fire(controller->getLinkTimer(), 5);

    controller->deserializeData(BrokenSetup);
    QVERIFY(m_messages->contains(QStringLiteral("Deserialization of setups failed, sending new PAIR message...")));
    QCOMPARE(finished.count(), 0);
    QCOMPARE(link.count(), 1);
    QCOMPARE(link.at(0).at(0).toBool(), false);
    QCOMPARE(m_pair->requests, 1);

    // The count starts again from 0.
    TimerDriver::fire(controller->getLinkTimer(), 10);
    QCOMPARE(m_pair->requests, 1);
    TimerDriver::fire(controller->getLinkTimer());
    QCOMPARE(m_pair->requests, 2);

    // While lost, another failure only pairs again.
    controller->deserializeData(BrokenSetup);
    QCOMPARE(m_pair->requests, 3);
    QCOMPARE(link.count(), 1);
}

void tst_serializationcontroller::droppedTextPairsAtOnce()
{
    SerializationController *controller = build();
    controller->deserializeData(CompleteSetup);
    QSignalSpy link(controller, &SerializationController::commsToTH35StateChanged);

    NmeaParserClass parser;
    connect(&parser, &NmeaParserClass::dataDropped, controller, &SerializationController::receivedDataDropped);
    QStringList sentences = parser.dataToNmeaList(CompleteSetup, QStringLiteral("PVRLAVG")).getMessages();
    QVERIFY(!sentences.isEmpty());
    // A changed letter no longer matches the checksum.
    sentences.first().replace(QLatin1String("Gain"), QLatin1String("Gbin"));
    const NmeaGroupInfo group(QStringLiteral("SD0105"), {QStringLiteral("SD1235")}, sentences, UDP, InternalMessage);
    QSignalSpy received(&parser, &NmeaParserClass::dataReceived);
    parser.nmeaListToData(group);

    QCOMPARE(received.count(), 0);
    QCOMPARE(link.count(), 1);
    QCOMPARE(link.at(0).at(0).toBool(), false);
    QCOMPARE(m_pair->requests, 1);
    TimerDriver::fire(controller->getLinkTimer(), 10);
    QCOMPARE(m_pair->requests, 1);
}

void tst_serializationcontroller::singleSetupPropertyWhileLost()
{
    SerializationController *controller = build();
    TimerDriver::fire(controller->getLinkTimer(), 11);
    QVERIFY(!controller->isCommsToTH35Ok());
    QSignalSpy link(controller, &SerializationController::commsToTH35StateChanged);

    controller->deserializeData(QStringLiteral("Type_Setup,SingleProperty,DemoSetup,Gain=3.5"));
    QCOMPARE(m_root->setup.getGain(), 3.5);
    QVERIFY(!controller->isCommsToTH35Ok());
    QCOMPARE(link.count(), 0);
    TimerDriver::fire(controller->getLinkTimer(), 11);
    QCOMPARE(m_pair->requests, 2);
}

void tst_serializationcontroller::withoutPairHandlerNothingIsSent()
{
    SerializationController controller;
    controller.setTargets(m_root, &m_root->alerts, &m_root->mark, &m_root->comms);
    controller.connectToPairHandler();
    QObject *handler = nullptr;
    int sent = 0;
    controller.setPairHandler([&handler] { return handler; }, [&sent](QObject *) { ++sent; });
    controller.startLinkTimer();
    QSignalSpy link(&controller, &SerializationController::commsToTH35StateChanged);

    TimerDriver::fire(controller.getLinkTimer(), 11);
    QCOMPARE(link.count(), 1);
    QCOMPARE(sent, 0);

    // The handler is looked up at every use.
    handler = m_pair;
    TimerDriver::fire(controller.getLinkTimer(), 11);
    QCOMPARE(sent, 1);
}

void tst_serializationcontroller::timeReportReachesTheEvaluator()
{
    SerializationController *controller = build();
    QVERIFY(QMetaObject::invokeMethod(controller, "utcTimeReceivedFromNmea"));

    QPointer<TimeoutConditionEvaluator> evaluator =
        new TimeoutConditionEvaluator(QStringLiteral("AlertUnsynchronizedClock"), QStringLiteral("ZDA"));
    evaluator->setConditionNormal(false);
    QSignalSpy cleared(evaluator.data(), &TimeoutConditionEvaluator::clearAlert);
    controller->setTimeoutEvaluator(evaluator);
    QVERIFY(QMetaObject::invokeMethod(controller, "utcTimeReceivedFromNmea"));
    QCOMPARE(cleared.count(), 1);
    QVERIFY(evaluator->isConditionNormal());

    delete m_controller;
    m_controller = nullptr;
    QVERIFY(evaluator.isNull());
}

QTEST_GUILESS_MAIN(tst_serializationcontroller)
#include "tst_serializationcontroller.moc"
