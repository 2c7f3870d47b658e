/*
 * Checks that the PVRL depth sentences are output only: handlers build them from one depth record
 * held by NmeaData, and received ones leave that record alone. The tests write properties of the
 * record directly, then ask a handler for its sentence. Three keys, DPT, DPT1 and DPT2, have their
 * own message and handler classes but share the record and the sentence sent. The record outlives
 * each test, so init() invalidates it first.
 */
#include "instrument/tmpportssetupadapter.h"
#include "nmea/nmeaerrortype.h"
#include "nmea/nmeamessage.h"
#include "nmea/port.h"
#include "nmea/sentences/handlerpvrldpt.h"
#include "nmea/sentences/handlerpvrldpt1.h"
#include "nmea/sentences/handlerpvrldpt2.h"
#include "nmea/sentences/nmeadata.h"
#include "nmea/sentences/pvrldptdata.h"
#include "settings/signalemitter.h"
#include "settings/validatedfloatproperty.h"
#include "settings/validatedintproperty.h"
#include "settings/validatedstringproperty.h"
#include "support/navigationdatareset.h"
#include "support/timerdriver.h"

#include <QtTest>

#include <memory>

namespace {

// Callers use the result without a null check, so the name must exist in the record and Field must
// fit the property's type, either exactly or as the common ValidatedProperty.
template<class Field>
Field *recordField(const char *name)
{
    return NmeaData::getInstance()->pvrlDptData()->property(name).value<Field *>();
}

// Texts of the record's valid fields, in wire order.
QStringList validRecordFields()
{
    // Names come from the record's own field table, so a field added there is covered without a
    // change here. Each entry has the form name=text, which makes a failed comparison show what
    // was filled.
    QStringList valid;
    const NmeaFieldTable &fields = PvrlDptData::fields();
    for (int i = 0; i < fields.size(); ++i) {
        auto *field = recordField<ValidatedProperty>(fields.nameAt(i).constData());
        if (field->isValid())
            valid.append(QString::fromLatin1(fields.nameAt(i)) + QLatin1Char('=') + field->toString());
    }
    return valid;
}

} // namespace

class tst_pvrldepthhandlers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void keysAndFormatters_data();
    void keysAndFormatters();
    void handlersAsConstructed();
    void recordWithoutValidDataGivesEmptyFields();
    void depthGoesOutWhileValid();
    void singleRecordFormsSendTheSameSentence();
    void receivedDepthRecordsChangeNothing();
};

void tst_pvrldepthhandlers::initTestCase()
{
    // QSignalSpy can record only argument types known to the meta-type system, so Port is
    // registered before any spy is created.
    qRegisterMetaType<Port>();
}

void tst_pvrldepthhandlers::init()
{
    NavigationDataReset::invalidateAll();
}

void tst_pvrldepthhandlers::keysAndFormatters_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("className");

    // The key selects the class, but all three messages must then report the formatter DPT and
    // produce the same text.
    QTest::newRow("DPT") << "DPT" << "MsgPvrlDpt";
    QTest::newRow("DPT1") << "DPT1" << "MsgPvrlDpt1";
    QTest::newRow("DPT2") << "DPT2" << "MsgPvrlDpt2";
}

void tst_pvrldepthhandlers::keysAndFormatters()
{
    QFETCH(QString, key);
    QFETCH(QString, className);

    // The talker given is not used.
    std::unique_ptr<NmeaMessage> message(NmeaMessage::createMessage(QStringLiteral("PVRL"), key));
    // The message is used right away, so a key that creates nothing has to end the test here.
    QVERIFY(message);
    QCOMPARE(QString::fromLatin1(message->metaObject()->className()), className);
    QCOMPARE(message->getTalker(), QStringLiteral("PVRL"));
    QCOMPARE(message->getFormatter(), QStringLiteral("DPT"));
    // Takes the fields alone, without header or checksum; getCompleteSentence() below adds both.
    QCOMPARE(message->deserializeParamaters(QStringLiteral("12.5,0.5,100,87,200,Fwd")), int(SentenceOk));
    QCOMPARE(message->fieldCount(), 6);
    // Field indexes start at 0, so 3 is the fourth field, the one holding 87.
    QCOMPARE(message->fieldName(3), QByteArray("BottomEchoStrength"));
    QCOMPARE(message->getCompleteSentence(), QStringLiteral("$PVRLDPT,12.5,0.5,100,87,200,Fwd*32\r\n"));
}

void tst_pvrldepthhandlers::handlersAsConstructed()
{
    HandlerPvrlDpt handler;
    QCOMPARE(handler.getTalker(), QStringLiteral("PVRL"));
    QVERIFY(handler.isProprietary() && handler.isPeriodicOutput() && !handler.isAlertForwarding());
    QVERIFY(handler.getExtraOutputPorts().isEmpty());
    // The data object is the depth record inside NmeaData, not NmeaData itself.
    QCOMPARE(handler.getDataObjects(), QList<QObject *>{NmeaData::getInstance()->pvrlDptData()});

    HandlerPvrlDpt1 first;
    HandlerPvrlDpt2 second;
    // Handlers keep the numbered formatter, unlike the messages, which report DPT for every key.
    // The number tells the handlers apart but does not go out on the wire.
    QCOMPARE(first.getFormatter(), QStringLiteral("DPT1"));
    QCOMPARE(second.getFormatter(), QStringLiteral("DPT2"));
    QCOMPARE(first.getDataObject(), second.getDataObject());
    QVERIFY(first.isProprietary() && first.isPeriodicOutput());
}

void tst_pvrldepthhandlers::recordWithoutValidDataGivesEmptyFields()
{
    HandlerPvrlDpt handler;
    // An invalid record does not suppress the sentence: it goes out with all six fields empty.
    QCOMPARE(handler.getSentencesToSend(), QStringList{"$PVRLDPT,,,,,,*58\r\n"});
}

void tst_pvrldepthhandlers::depthGoesOutWhileValid()
{
    HandlerPvrlDpt handler;
    // Set once and never renewed, so from here on only the validity timer decides how long the
    // depth is sent.
    recordField<ValidatedFloatProperty>("DepthBlwTransducerMeters")->setValue(12.5);
    QCOMPARE(handler.getSentencesToSend(), QStringList{"$PVRLDPT,12.5,,,,,*40\r\n"});

    QTimer *validity = ValidatedProperty::validityTimer();
    // Ten timeouts are not enough to expire the value, and the further fire() below is. The
    // handler looks at validity each time it builds a sentence, so the same handler then sends an
    // empty field.
    QVERIFY(TimerDriver::fire(validity, 10));
    QCOMPARE(handler.getSentencesToSend(), QStringList{"$PVRLDPT,12.5,,,,,*40\r\n"});
    QVERIFY(TimerDriver::fire(validity));
    QCOMPARE(handler.getSentencesToSend(), QStringList{"$PVRLDPT,,,,,,*58\r\n"});
}

void tst_pvrldepthhandlers::singleRecordFormsSendTheSameSentence()
{
    // Sets the first, fifth and sixth fields only. The three between stay invalid and must still
    // keep their places, giving "7.5,,,,200,Aft".
    recordField<ValidatedFloatProperty>("DepthBlwTransducerMeters")->setValue(7.5);
    recordField<ValidatedIntProperty>("TransducerFrequency")->setValue(200);
    recordField<ValidatedStringProperty>("TransducerPosition")->setValue(QStringLiteral("Aft"));
    HandlerPvrlDpt handler;
    HandlerPvrlDpt1 first;
    HandlerPvrlDpt2 second;
    // One expected text serves all three, checksum included, because the header is $PVRLDPT
    // whichever handler sends it.
    const QStringList expected{QStringLiteral("$PVRLDPT,7.5,,,,200,Aft*15\r\n")};
    QCOMPARE(handler.getSentencesToSend(), expected);
    QCOMPARE(first.getSentencesToSend(), expected);
    QCOMPARE(second.getSentencesToSend(), expected);
}

void tst_pvrldepthhandlers::receivedDepthRecordsChangeNothing()
{
    HandlerPvrlDpt handler;
    HandlerPvrlDpt1 first;
    HandlerPvrlDpt2 second;
    // The emitter is shared by the handlers, so the two spies on it see requests and prepared
    // sentences from all three. The third spy watches only the DPT handler.
    SignalEmitter *hub = NmeaHandler::getSignalEmitter();
    QSignalSpy requests(hub, &SignalEmitter::signalNmeaMessageTypeAndPortAndId);
    QSignalSpy prepared(hub, &SignalEmitter::signalTypeAndCompleteNmeaMessageAndPort);
    QSignalSpy valid(&handler, &NmeaHandler::validMessageReceived);
    TmpPortsSetupAdapter ports(nullptr);
    // A port setup is installed so that the silence checked below does not come merely from having
    // none.
    NmeaHandler::setPortSentenceSetup(&ports);

    // Every message goes to every handler, nine deliveries in all, so a handler is also tried with
    // the keys of the other two.
    for (const char *key : {"DPT", "DPT1", "DPT2"}) {
        std::unique_ptr<NmeaMessage> received(NmeaMessage::createMessage(QStringLiteral("PVRL"), QString::fromLatin1(key)));
        QCOMPARE(received->deserializeParamaters(QStringLiteral("12.5,0.5,100,87,200,Fwd")), int(SentenceOk));
        received->setPort(QStringLiteral("UDP"));
        handler.handleReceivedMessage(received.get());
        first.handleReceivedMessage(received.get());
        second.handleReceivedMessage(received.get());
    }
    // The setup pointer belongs to the class and ports is a local object, so the pointer is
    // cleared before ports is destroyed.
    NmeaHandler::setPortSentenceSetup(nullptr);
    QCOMPARE(validRecordFields(), QStringList());
    // Sizes cannot be negative, so a sum of 0 means that each spy saw nothing.
    QCOMPARE(requests.size() + prepared.size() + valid.size(), 0);
    QVERIFY(handler.getStoredSentence().isEmpty());
}

QTEST_GUILESS_MAIN(tst_pvrldepthhandlers)
#include "tst_pvrldepthhandlers.moc"
