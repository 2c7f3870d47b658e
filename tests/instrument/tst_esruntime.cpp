/*
 * Tests ESRuntime as a receiver of measured values in text form and as a set of properties
 * described by class information. In the text each property reads name=value=flag: an empty value
 * means invalid, and the flag T or F tells whether the property is enabled. The tests go from an
 * untouched object through received texts back to serialize(). Two further tests walk the
 * meta-object, so they cover the properties by index and depend on declaration order.
 */
#include "instrument/esruntime.h"
#include "support/testworkdir.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QtTest>

class tst_esruntime : public QObject
{
    Q_OBJECT

private slots:
    void freshObjectWritesEveryValueEmptyAndEnabled();
    void receivedTextsSetValuesValidityAndMarks();
    void everyDescriptionBelongsToItsProperty();
    void everyWriteStoresAndSignalsEvenWhenUnchanged();

private:
    TestWorkDir m_workDir;
};

void tst_esruntime::freshObjectWritesEveryValueEmptyAndEnabled()
{
    ESRuntime runtime(nullptr, QStringLiteral("ESRuntime"));

    // Pins the order of the properties as well as their state. Nothing has been received yet, so
    // the values are empty although the getters below return 0.0 and an empty string.
    QCOMPARE(runtime.serialize(),
             QStringLiteral("Type_Runtime,DepthSurface==T,DepthKeel==T,DepthTransducer==T,DepthSurfaceCh1==T,"
                            "DepthKeelCh1==T,DepthTransducerCh1==T,DepthSurfaceCh2==T,DepthKeelCh2==T,"
                            "DepthTransducerCh2==T,LatitudeDegreesSigned==T,LongitudeDegreesSigned==T,SpeedGPS==T,"
                            "SpeedSOGLog==T,SpeedSTWLog==T,Heading==T,ROT==T,LOGDepth==T,UtcDateTime==T,"
                            "UtcToLocalDateTimeSecsOffset==T,Cu24V==T,Cu5V==T,Cu3V3==T,Jb24V==T,Jb5V==T,Jb3V3==T,"
                            "Transceiver5V==T,TransceiverPowerSupply==T,Transceiver30V==T,"
                            "TransceiverDCTransmit==T"));
    QCOMPARE(runtime.getDepthKeel(), 0.0);
    QCOMPARE(runtime.getUtcDateTime(), QString());
}

void tst_esruntime::receivedTextsSetValuesValidityAndMarks()
{
    ESRuntime runtime(nullptr, QStringLiteral("ESRuntime"));
    QSignalSpy keel(&runtime, &ESRuntime::DepthKeelChanged);

    // A text may name just some of the properties: this one sets DepthKeel and leaves DepthSurface
    // invalid.
    QVERIFY(runtime.deserialize(QStringLiteral("Type_Runtime,DepthKeel=12.30=T")));
    QCOMPARE(runtime.getDepthKeel(), 12.3);
    QVERIFY(runtime.isPropertyValid(QStringLiteral("DepthKeel")));
    QVERIFY(!runtime.isPropertyValid(QStringLiteral("DepthSurface")));
    QCOMPARE(keel.count(), 1);

    QVERIFY(runtime.deserialize(
        QStringLiteral("Type_Runtime,LatitudeDegreesSigned=-59.123=T,UtcToLocalDateTimeSecsOffset=3600=F")));
    QCOMPARE(runtime.getLatitudeDegreesSigned(), QStringLiteral("-59.123"));
    QCOMPARE(runtime.getUtcToLocalDateTimeSecsOffset(), 3600);
    // The flag F disables the property, yet its value 3600 was still stored.
    QVERIFY(!runtime.isPropertyEnabled(QStringLiteral("UtcToLocalDateTimeSecsOffset")));

    // The single-property form carries the object name and has no enabled flag; Cu24V stays
    // enabled, as the serialized text below shows.
    QVERIFY(runtime.deserializeSingleProperty(QStringLiteral("Type_Runtime,SingleProperty,ESRuntime,Cu24V=24.5")));
    QCOMPARE(runtime.getCu24V(), 24.5);
    QVERIFY(runtime.isPropertyValid(QStringLiteral("Cu24V")));

    // An empty value marks the value invalid and keeps the number.
    QVERIFY(runtime.deserialize(QStringLiteral("Type_Runtime,DepthKeel==T")));
    QVERIFY(!runtime.isPropertyValid(QStringLiteral("DepthKeel")));
    QCOMPARE(runtime.getDepthKeel(), 12.3);
    // Losing validity also signals, although the number itself stayed at 12.3.
    QCOMPARE(keel.count(), 2);

    const QString text = runtime.serialize();
    QVERIFY(text.contains(QStringLiteral(",DepthKeel==T,")));
    QVERIFY(text.contains(QStringLiteral(",LatitudeDegreesSigned=-59.123=T,")));
    QVERIFY(text.contains(QStringLiteral(",UtcToLocalDateTimeSecsOffset=3600=F,")));
    // Numbers are written with two decimals, so the received 24.5 comes back as 24.50.
    QVERIFY(text.contains(QStringLiteral(",Cu24V=24.50=T,")));
}

// Defaults are taken by position: description n must describe property n, and
// the information lists must come after all of them.
void tst_esruntime::everyDescriptionBelongsToItsProperty()
{
    const QMetaObject *meta = &ESRuntime::staticMetaObject;
    const int first = meta->propertyOffset();
    // A new property needs its description at the same position, and this count and the loop limit
    // have to follow.
    QCOMPARE(meta->propertyCount() - first, 29);
    for (int i = 0; i < 29; ++i) {
        const QString name = QString::fromLatin1(meta->property(first + i).name());
        QCOMPARE(QString::fromLatin1(meta->classInfo(meta->classInfoOffset() + i).name()), name);
        const QString description = QString::fromUtf8(meta->classInfo(meta->classInfoOffset() + i).value());
        // Comparing whole words keeps similar names apart: a plain substring search for
        // name=DepthKeel would also accept name=DepthKeelCh1.
        QVERIFY2(description.split(QLatin1Char(' ')).contains(QStringLiteral("name=") + name),
                 qPrintable(description));
    }
    const int lists = meta->classInfoOffset() + 29;
    // Six entries form three pairs, at offsets 29 and 30, 31 and 32, 33 and 34. This is why the
    // loop advances by two.
    QCOMPARE(meta->classInfoCount() - lists, 6);
    for (int i = lists; i < meta->classInfoCount(); i += 2) {
        const QString key = QString::fromLatin1(meta->classInfo(i).name());
        QVERIFY(key.startsWith(QLatin1String("SetupInformation")));
        // The last character of the key links the two halves of a pair, so both must end in the
        // same one.
        QCOMPARE(QString::fromLatin1(meta->classInfo(i + 1).name()),
                 QStringLiteral("SetupInformationToDisplay") + key.right(1));
        // Both lists of a pair need the same number of entries. A trailing semicolon would count
        // as one more, empty, entry.
        QCOMPARE(QString::fromUtf8(meta->classInfo(i).value()).split(QLatin1Char(';')).size(), 14);
        QCOMPARE(QString::fromUtf8(meta->classInfo(i + 1).value()).split(QLatin1Char(';')).size(), 14);
    }
    // The degree sign has to survive as UTF-8 in the class information.
    QCOMPARE(QString::fromUtf8(meta->classInfo(meta->indexOfClassInfo("Heading")).value()),
             QStringLiteral("type=runtime name=Heading unit=\u00b0"));
}

void tst_esruntime::everyWriteStoresAndSignalsEvenWhenUnchanged()
{
    ESRuntime runtime(nullptr, QStringLiteral("ESRuntime"));
    const QMetaObject *meta = runtime.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        QVERIFY(property.hasNotifySignal());
        QCOMPARE(QString::fromLatin1(property.notifySignal().name()),
                 QString::fromLatin1(property.name()) + QStringLiteral("Changed"));
        // Index 0 belongs to QObject's objectName, so i * 2 is at least 2 and differs from the
        // initial 0. It also differs between properties, which exposes a setter that stores into
        // the wrong member.
        const QVariant value = property.userType() == QMetaType::QString ? QVariant(QStringLiteral("2024-05-06"))
                                                                         : QVariant(i * 2);
        QSignalSpy spy(&runtime, property.notifySignal());
        QVERIFY(property.write(&runtime, value));
        QVERIFY(property.write(&runtime, value));
        QCOMPARE(spy.count(), 2);
        // Compared as text because an int is written to properties that may hold a double; 2 and
        // 2.0 both read as "2".
        QCOMPARE(spy.at(1).at(0).toString(), value.toString());
        QCOMPARE(property.read(&runtime).toString(), value.toString());
    }
}

QTEST_GUILESS_MAIN(tst_esruntime)
#include "tst_esruntime.moc"
