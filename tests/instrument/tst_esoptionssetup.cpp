/*
 * Tests how ESOptionsSetup starts out and when its setters signal. Each test builds its own object
 * and counts notifications with QSignalSpy, which records only what is emitted after the spy
 * exists. Two notification rules are pinned down: the setup-set properties stay silent when the
 * same value is written again, while AutoFunctions signals on both of two equal writes. The
 * automatic sensor request is a third case, because it returns to 0 by itself once the event loop
 * has run.
 */
#include "instrument/esoptionssetup.h"
#include "settings/signalemitter.h"
#include "support/testworkdir.h"

#include <QtTest>

class tst_esoptionssetup : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void autoSensorSettingsRequestFallsBackAfterOneTurn();
    void autoSensorSettingsIgnoreTriggersNothing();
    void setupSetRequestsSignalOnlyOnChange_data();
    void setupSetRequestsSignalOnlyOnChange();
    void otherSettersSignalEveryWrite();

private:
    // Built together with the test object, so it is in place before a test function creates an
    // ESOptionsSetup.
    TestWorkDir m_workDir;
};

void tst_esoptionssetup::defaults()
{
    ESOptionsSetup options(nullptr, QStringLiteral("OptionsSetup"));
    // The empty ExclusionMap excludes nothing, so every value checked below comes from the
    // class-info defaults.
    options.setDefaultValuesFromClassInfo_RecursivelyForAllChildren(SerializableClass::ExclusionMap());
    QCOMPARE(options.getCurrentSpeedOfSound(), 1500);
    QCOMPARE(options.getSetupSave(), QStringLiteral("_"));
    QCOMPARE(options.getAvailableSetupsList(), QStringLiteral("_"));
    QCOMPARE(options.getSetupRestore(), QStringLiteral("_"));
    QCOMPARE(options.getTransceiverSerialNumber(), QStringLiteral("Unknown"));
    QCOMPARE(options.getTvgAt100Percent(), 20.0);
    QCOMPARE(options.getSwitchChannelBasedOnDepth(), 1);
    QCOMPARE(options.getSwitchToDeepWaterTransAtRange(), 6);
    QCOMPARE(options.getSwitchToShallowWaterTransAtRange(), 5);
    QCOMPARE(options.getRequestDefaultAutoSensorSettings(), 0);
}

void tst_esoptionssetup::autoSensorSettingsRequestFallsBackAfterOneTurn()
{
    ESOptionsSetup options(nullptr, QStringLiteral("OptionsSetup"));
    QSignalSpy changed(&options, &ESOptionsSetup::RequestDefaultAutoSensorSettingsChanged);
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);

    QVERIFY(options.setProperty("RequestDefaultAutoSensorSettings", 1));
    // Still 1 here: the fallback must wait for the event loop, so listeners of the first signal
    // can read the request as pending.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 1);
    QCOMPARE(options.getRequestDefaultAutoSensorSettings(), 1);

    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toInt(), 0);
    QCOMPARE(options.getRequestDefaultAutoSensorSettings(), 0);

    // A second turn proves that the fallback's own write of 0 does not schedule another one; the
    // count stays at 2.
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 2);
    QCOMPARE(sent.count(), 0);
}

void tst_esoptionssetup::autoSensorSettingsIgnoreTriggersNothing()
{
    ESOptionsSetup options(nullptr, QStringLiteral("OptionsSetup"));
    QSignalSpy changed(&options, &ESOptionsSetup::RequestDefaultAutoSensorSettingsChanged);
    options.setRequestDefaultAutoSensorSettings(0);
    QCoreApplication::processEvents();
    // The single signal belongs to the explicit write of 0. A scheduled fallback would have raised
    // the count to 2 during processEvents.
    QCOMPARE(changed.count(), 1);
}

void tst_esoptionssetup::setupSetRequestsSignalOnlyOnChange_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("SetupSave") << "SetupSave" << QVariant(QStringLiteral("Harbour1"));
    QTest::newRow("RequestAvailableSetupsList") << "RequestAvailableSetupsList" << QVariant(1);
    QTest::newRow("AvailableSetupsList") << "AvailableSetupsList" << QVariant(QStringLiteral("A?B"));
    QTest::newRow("SetupRestore") << "SetupRestore" << QVariant(QStringLiteral("Harbour1"));
}

void tst_esoptionssetup::setupSetRequestsSignalOnlyOnChange()
{
    QFETCH(QString, property);
    QFETCH(QVariant, value);
    ESOptionsSetup options(nullptr, QStringLiteral("OptionsSetup"));
    const QByteArray name = property.toLatin1();
    // The variant's type selects the signal signature, so a row's value must have the same type as
    // the property: text for SetupSave, int for RequestAvailableSetupsList.
    const QByteArray argument = value.type() == QVariant::String ? "QString" : "int";
    // The leading 2 is the code that Qt's SIGNAL macro puts before a signature, giving for example
    // 2SetupSaveChanged(QString). Without it the spy would not accept the string as a signal.
    QSignalSpy changed(&options, QByteArray("2") + name + "Changed(" + argument + ")");
    QVERIFY(changed.isValid());

    QVERIFY(options.setProperty(name.constData(), value));
    QVERIFY(options.setProperty(name.constData(), value));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0), value);
    QCOMPARE(options.property(name.constData()), value);
}

void tst_esoptionssetup::otherSettersSignalEveryWrite()
{
    ESOptionsSetup options(nullptr, QStringLiteral("OptionsSetup"));
    QSignalSpy changed(&options, &ESOptionsSetup::AutoFunctionsChanged);
    options.setAutoFunctions(1);
    options.setAutoFunctions(1);
    QCOMPARE(changed.count(), 2);
}

QTEST_GUILESS_MAIN(tst_esoptionssetup)
#include "tst_esoptionssetup.moc"
