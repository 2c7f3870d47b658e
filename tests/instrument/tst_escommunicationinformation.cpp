/*
 * Checks the object that carries communication texts and port states between the units. The cases
 * follow its text form outwards through serialization and inwards through whole-object and
 * single-property messages, and they pin down when change signals are emitted. Ordinary property
 * writes signal even when the value stays the same, while the assign methods store silently and
 * leave sending to a separate call. The expected texts are compared literally, so field names,
 * their order and the spelling of the object name are all part of what is fixed here.
 */
#include "instrument/escommunicationinformation.h"
#include "settings/signalemitter.h"
#include "support/testworkdir.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QtTest>

// The data root is a plain QObject parent, so texts carry no settings path
// above the object.
class tst_escommunicationinformation : public QObject
{
    Q_OBJECT

private slots:
    void freshObjectWritesZerosAndEmptyTexts();
    void receivedTextsReachTheirProperties();
    void forwardersSendWithoutSignallingTheirOwnSide();
    void everyWriteStoresAndSignalsEvenWhenUnchanged();

private:
    TestWorkDir m_workDir;
    QObject m_dataRoot;
};

void tst_escommunicationinformation::freshObjectWritesZerosAndEmptyTexts()
{
    ESCommunicationInformation info(&m_dataRoot, QStringLiteral("ComminicationInformation"));

    // No defaults were applied, so this is the state straight after construction: numbers are 0
    // and texts are empty, yet each field is still written.
    QCOMPARE(info.serialize(),
             QStringLiteral("Type_SetupCommsInfo,CommsInfoOn=0,ChannelNumber=0,DataDirection=0,DataFormat=0,"
                            "CommsData=,AuxStates=0,CuPortsIn=,CuPort1Out=,CuPort3Out="));
    const QMetaObject *meta = info.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        QVERIFY2(info.isPropertyValid(QString::fromLatin1(meta->property(i).name())), meta->property(i).name());
}

void tst_escommunicationinformation::receivedTextsReachTheirProperties()
{
    ESCommunicationInformation info(&m_dataRoot, QStringLiteral("ComminicationInformation"));
    QSignalSpy port1(&info, &ESCommunicationInformation::CuPort1OutChanged);
    QSignalSpy port3(&info, &ESCommunicationInformation::CuPort3OutChanged);
    QSignalSpy aux(&info, &ESCommunicationInformation::AuxStatesChanged);

    // A single-property message holds the type, the word SingleProperty, the object name and one
    // assignment. The semicolon belongs to the value and must arrive intact.
    QVERIFY(info.deserializeSingleProperty(
        QStringLiteral("Type_SetupCommsInfo,SingleProperty,ComminicationInformation,CuPort3Out=$SDDPT;$SDDBT")));
    QCOMPARE(port3.count(), 1);
    QCOMPARE(port3.at(0).at(0).toString(), QStringLiteral("$SDDPT;$SDDBT"));
    // Only the property named in the message may signal.
    QCOMPARE(port1.count(), 0);

    QVERIFY(info.deserialize(QStringLiteral("Type_SetupCommsInfo,CommsInfoOn=1,ChannelNumber=3,DataDirection=1,"
                                            "DataFormat=1,CommsData=$GPGGA,AuxStates=5,CuPortsIn=,CuPort1Out=$X,"
                                            "CuPort3Out=")));
    QCOMPARE(info.getCommsInfoOn(), 1);
    QCOMPARE(info.getChannelNumber(), 3);
    QCOMPARE(info.getDataDirection(), 1);
    QCOMPARE(info.getDataFormat(), 1);
    QCOMPARE(info.getCommsData(), QStringLiteral("$GPGGA"));
    QCOMPARE(info.getCuPort1Out(), QStringLiteral("$X"));
    // This spy was already listening during the single-property message, so a count of 1 also
    // shows that the first message left AuxStates alone.
    QCOMPARE(aux.count(), 1);
    QCOMPARE(aux.at(0).at(0).toInt(), 5);
}

void tst_escommunicationinformation::forwardersSendWithoutSignallingTheirOwnSide()
{
    ESCommunicationInformation info(&m_dataRoot, QStringLiteral("ComminicationInformation"));
    QSignalSpy commsData(&info, &ESCommunicationInformation::CommsDataChanged);
    QSignalSpy portsIn(&info, &ESCommunicationInformation::CuPortsInChanged);
    // The emitter is reached through a static call and not through the object, so the spy hears
    // the texts there.
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);

    // The value has to be stored before the send call, which takes only the property name and
    // writes out the current value.
    info.assignCommsDataWithoutSignal(QStringLiteral("$SDDPT"));
    info.serializeSinglePropertyNoAck(QStringLiteral("CommsData"));
    info.assignCuPortsInWithoutSignal(QStringLiteral("$GPZDA"));
    info.serializeSinglePropertyNoAck(QStringLiteral("CuPortsIn"));

    QCOMPARE(commsData.count(), 0);
    QCOMPARE(portsIn.count(), 0);
    QCOMPARE(sent.count(), 2);
    // This way of sending adds NoAck to the type header, while the rest of the message keeps the
    // usual form.
    QCOMPARE(sent.at(0).at(0).toString(),
             QStringLiteral("Type_SetupCommsInfoNoAck,SingleProperty,ComminicationInformation,CommsData=$SDDPT"));
    QCOMPARE(sent.at(1).at(0).toString(),
             QStringLiteral("Type_SetupCommsInfoNoAck,SingleProperty,ComminicationInformation,CuPortsIn=$GPZDA"));
}

void tst_escommunicationinformation::everyWriteStoresAndSignalsEvenWhenUnchanged()
{
    ESCommunicationInformation info(&m_dataRoot, QStringLiteral("ComminicationInformation"));
    const QMetaObject *meta = info.metaObject();
    QCOMPARE(meta->propertyCount() - meta->propertyOffset(), 9);
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // Class-info entries and properties must be declared in the same order: the first entry
        // belongs to the first own property, and so on to the ninth.
        QCOMPARE(QString::fromLatin1(meta->classInfo(meta->classInfoOffset() + i - meta->propertyOffset()).name()),
                 QString::fromLatin1(property.name()));
        QCOMPARE(QString::fromLatin1(property.notifySignal().name()),
                 QString::fromLatin1(property.name()) + QStringLiteral("Changed"));
        // Number properties get their own index as value. It is at least 1, since objectName takes
        // index 0, so it differs from the initial 0.
        const QVariant value = property.userType() == QMetaType::QString ? QVariant(QStringLiteral("$SD")) : QVariant(i);
        QSignalSpy spy(&info, property.notifySignal());
        QVERIFY(property.write(&info, value));
        QVERIFY(property.write(&info, value));
        // The second write stores the same value again and must still signal, giving two signals
        // for two writes.
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toString(), value.toString());
        QCOMPARE(property.read(&info).toString(), value.toString());
    }
}

QTEST_GUILESS_MAIN(tst_escommunicationinformation)
#include "tst_escommunicationinformation.moc"
