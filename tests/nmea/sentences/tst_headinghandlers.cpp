/*
 * Checks the handlers for HDT, THS and ROT in both directions. A received sentence is parsed,
 * announced by a signal of NmeaData and then stored in its fields if it is valid. Outgoing
 * sentences are built from NmeaOutputData instead, so a received heading does not come back out.
 * Both are shared instances, and init invalidates the navigation data before a test. The echo
 * sounder's THS handler differs: it writes to a runtime object and emits no signal.
 */
#include "instrument/esruntime.h"
#include "nmea/nmeaerrortype.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/nmeahandlerset.h"
#include "nmea/nmeamessage.h"
#include "nmea/nmeaoutputdata.h"
#include "nmea/sentences/handlerhdt.h"
#include "nmea/sentences/handlerrot.h"
#include "nmea/sentences/handlerths.h"
#include "nmea/sentences/nmeadata.h"
#include "settings/validatedfloatproperty.h"
#include "support/messagecapture.h"
#include "support/navigationdatareset.h"
#include "support/receivedsentence.h"
#include "support/testworkdir.h"

#include <QtTest>

#include <memory>

namespace {

// "name=value" of every valid field of the navigation data, in name order.
QStringList validValues()
{
    const NmeaData *data = NmeaData::getInstance();
    QStringList values;
    for (const QByteArray &name : data->dynamicPropertyNames()) {
        ValidatedProperty *field = data->field(name.constData());
        // Invalid fields are left out, so a sentence that stores nothing shows up as an empty
        // list.
        if (field->isValid())
            values.append(QString::fromLatin1(name) + QLatin1Char('=') + field->toVariant().toString());
    }
    // The expected lists in the tests have to be written in this sorted order, for example
    // THS_HeadingTrue before THS_ModeIndicator.
    values.sort();
    return values;
}

std::unique_ptr<NmeaMessage> received(const QString &formatter, const QString &fields)
{
    return receivedSentence(QStringLiteral("HE"), formatter, fields);
}

// The caller owns the new handler. A formatter other than HDT or THS gives the ROT handler.
NmeaHandler *handlerFor(const QString &formatter)
{
    if (formatter == QLatin1String("HDT"))
        return new HandlerHdt();
    if (formatter == QLatin1String("THS"))
        return new HandlerThs();
    return new HandlerRot();
}

} // namespace

class tst_headinghandlers : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void receivedSentences_data();
    void receivedSentences();
    void fieldCheckDropsTheSentence_data();
    void fieldCheckDropsTheSentence();
    void outgoingSentencesShareTheOutputHeading();
    void echoSounderThsWritesTheRuntimeRootSilently();

private:
    TestWorkDir m_workDir;
};

void tst_headinghandlers::init()
{
    NavigationDataReset::invalidateAll();
}

void tst_headinghandlers::receivedSentences_data()
{
    QTest::addColumn<QString>("formatter");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("stored");

    // Of the five modes, A is the one whose heading is stored. E, M, S and V pass the field check,
    // but the signal reports false and no field is filled.
    QTest::newRow("THS mode A") << "THS" << "123.4,A" << true
                                << QStringList{"THS_HeadingTrue=123.4", "THS_ModeIndicator=A"};
    for (const char *mode : {"E", "M", "S", "V"})
        QTest::addRow("THS mode %s", mode) << "THS" << QStringLiteral("123.4,%1").arg(QLatin1String(mode)) << false
                                           << QStringList();
    QTest::newRow("HDT") << "HDT" << "274.5,T" << true
                         << QStringList{"HDT_HeadingTrue=274.5", "HDT_HeadingTrueString=T"};
    // An empty heading does not make the sentence invalid: the letter is stored and the heading
    // field stays invalid.
    QTest::newRow("HDT empty heading") << "HDT" << ",T" << true << QStringList{"HDT_HeadingTrueString=T"};
    QTest::newRow("HDT empty letter keeps T") << "HDT" << "10.5," << true
                                              << QStringList{"HDT_HeadingTrue=10.5", "HDT_HeadingTrueString=T"};
    // An empty status counts as valid for ROT; V makes the sentence invalid and its rate is not
    // stored.
    QTest::newRow("ROT empty status") << "ROT" << "-12.5," << true << QStringList{"ROT=-12.5"};
    QTest::newRow("ROT status A") << "ROT" << "-0.3,A" << true << QStringList{"ROT=-0.3"};
    QTest::newRow("ROT status V") << "ROT" << "-12.5,V" << false << QStringList();
}

void tst_headinghandlers::receivedSentences()
{
    QFETCH(QString, formatter);
    QFETCH(QString, fields);
    QFETCH(bool, valid);
    QFETCH(QStringList, stored);

    NmeaData *data = NmeaData::getInstance();
    // HDT announces itself through thsReceived as well; rotReceived is for ROT alone.
    QSignalSpy ths(data, &NmeaData::thsReceived);
    QSignalSpy rot(data, &NmeaData::rotReceived);
    // A receiver connected directly still reads the values from before the sentence.
    QStringList seenBySignal;
    // Runs inside the handler's signal, before the values are written. As init has invalidated the
    // data, the list it takes must be empty.
    auto seen = [&seenBySignal] { seenBySignal = validValues(); };
    connect(data, &NmeaData::thsReceived, this, seen);
    connect(data, &NmeaData::rotReceived, this, seen);

    std::unique_ptr<NmeaHandler> handler(handlerFor(formatter));
    std::unique_ptr<NmeaMessage> message = received(formatter, fields);
    QVERIFY(message);
    handler->handleReceivedMessage(message.get());
    // The lambda refers to local variables, while the data object lives on after the test, so the
    // connections are cut here. The spies are separate receivers and keep their counts.
    disconnect(data, nullptr, this, nullptr);

    QSignalSpy &spy = formatter == QLatin1String("ROT") ? rot : ths;
    // Exactly one signal in total, so the one not picked above stayed silent.
    QCOMPARE(ths.size() + rot.size(), 1);
    QCOMPARE(spy.at(0).at(0).toBool(), valid);
    QCOMPARE(handler->isMessageValid(), valid);
    QCOMPARE(seenBySignal, QStringList());
    QCOMPARE(validValues(), stored);
    // Nothing received is forwarded or kept for sending.
    QCOMPARE(handler->getStoredSentence(), QString());
}

void tst_headinghandlers::fieldCheckDropsTheSentence_data()
{
    QTest::addColumn<QString>("formatter");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<int>("error");

    // THS needs its mode, while an empty HDT letter or ROT status is accepted.
    QTest::newRow("THS empty mode") << "THS" << "123.4," << int(InvalidValueError);
    QTest::newRow("THS mode X") << "THS" << "123.4,X" << int(InvalidValueError);
    // Two characters fail on length before the value matters; a single wrong one such as X gives
    // InvalidValueError.
    QTest::newRow("THS mode AA") << "THS" << "123.4,AA" << int(FieldLengthError);
    QTest::newRow("HDT magnetic letter") << "HDT" << "123.4,M" << int(InvalidValueError);
    QTest::newRow("ROT status X") << "ROT" << "1.0,X" << int(InvalidValueError);
}

void tst_headinghandlers::fieldCheckDropsTheSentence()
{
    QFETCH(QString, formatter);
    QFETCH(QString, fields);
    QFETCH(int, error);

    MessageCapture quiet;
    std::unique_ptr<NmeaMessage> message(NmeaMessage::createMessage(QStringLiteral("HE"), formatter));
    QCOMPARE(message->deserializeParamaters(fields), error);
}

void tst_headinghandlers::outgoingSentencesShareTheOutputHeading()
{
    HandlerHdt hdt;
    HandlerThs ths;
    HandlerRot rot;
    QCOMPARE(hdt.getOutputDataObject(), NmeaOutputData::getInstance());
    QVERIFY(hdt.isPeriodicOutput() && ths.isPeriodicOutput() && rot.isPeriodicOutput());

    // A received heading is not what the unit sends; the output letters start empty but THS's mode.
    ths.handleReceivedMessage(received("THS", "123.4,A").get());
    rot.handleReceivedMessage(received("ROT", "-12.5,A").get());
    // The sentences received just above have no effect here: heading and rate go out empty.
    QCOMPARE(hdt.getSentencesToSend(), QStringList{"$SDHDT,,*4F\r\n"});
    QCOMPARE(ths.getSentencesToSend(), QStringList{"$SDTHS,,V*0E\r\n"});
    QCOMPARE(rot.getSentencesToSend(), QStringList{"$SDROT,,*5E\r\n"});

    NmeaOutputData *output = NmeaOutputData::getInstance();
    // field() returns the base type, so the cast is needed to set a number. Setting it also makes
    // the field valid, as the filled sentences below show.
    static_cast<ValidatedFloatProperty *>(output->field("HeadingTrue"))->setValue(45.5);
    static_cast<ValidatedFloatProperty *>(output->field("ROT"))->setValue(3.0);
    // HDT and THS read the same field. The characters 45.5 XOR to 1A hex, which turns the checksum
    // 4F of the empty HDT sentence into 55 and the 0E of THS into 14.
    QCOMPARE(hdt.getSentencesToSend(), QStringList{"$SDHDT,45.5,*55\r\n"});
    QCOMPARE(ths.getSentencesToSend(), QStringList{"$SDTHS,45.5,V*14\r\n"});
    QCOMPARE(rot.getSentencesToSend(), QStringList{"$SDROT,3.0,*73\r\n"});
    // The output data is shared, so both fields are made invalid again before the test ends.
    output->field("HeadingTrue")->setValid(false);
    output->field("ROT")->setValid(false);
}

void tst_headinghandlers::echoSounderThsWritesTheRuntimeRootSilently()
{
    MessageCapture quiet;
    ESRuntime runtime(nullptr, QStringLiteral("ESRuntime"));
    // The runtime object is picked up while the container is built. The static pointer is cleared
    // right after, so it does not outlast this local object.
    NmeaHandlerContainer::setRuntimeData(&runtime);
    NmeaHandlerContainer registry({&NmeaHandlerSet::echoSounderSet()}, nullptr);
    NmeaHandlerContainer::setRuntimeData(nullptr);
    NmeaHandler *ths = registry.getHandler(QStringLiteral("HE"), QStringLiteral("THS"));
    QVERIFY(qobject_cast<HandlerThs *>(ths));
    QCOMPARE(ths->getDataObject(), &runtime);
    // The THS handler made without a container is periodic; this one is for receiving.
    QVERIFY(!ths->isPeriodicOutput());

    QSignalSpy spy(NmeaData::getInstance(), &NmeaData::thsReceived);
    const double heading = runtime.getHeading();
    ths->handleReceivedMessage(received("THS", "123.4,A").get());

    QCOMPARE(spy.size(), 0);
    QVERIFY(ths->isMessageValid());
    // The runtime's properties have no THS_ prefix, unlike the fields of the navigation data.
    QCOMPARE(runtime.property("HeadingTrue").toDouble(), 123.4);
    QCOMPARE(runtime.property("ModeIndicator").toString(), QStringLiteral("A"));
    // getHeading() reads a value separate from the HeadingTrue property, and the sentence leaves
    // it alone.
    QCOMPARE(runtime.getHeading(), heading);
    QCOMPARE(validValues(), QStringList());

    // Mode E is refused here too: the 200.0 is dropped and the earlier 123.4 stays.
    ths->handleReceivedMessage(received("THS", "200.0,E").get());
    QCOMPARE(spy.size(), 0);
    QCOMPARE(runtime.property("HeadingTrue").toDouble(), 123.4);
}

QTEST_GUILESS_MAIN(tst_headinghandlers)
#include "tst_headinghandlers.moc"
