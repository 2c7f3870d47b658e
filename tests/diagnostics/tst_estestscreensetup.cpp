/*
 * Checks how the test-screen settings object keeps its values in step: a channel's pinging switch
 * carries its value into a companion kept for standby, the sensor mute announces both switches
 * again, and text from a file is applied with those side effects in play. The tests build their
 * own object, change it through setters, properties or text, then look at stored values and
 * emitted signals. The last one sends the defaults through a file and compares the serialized
 * text.
 */
#include "diagnostics/estestscreensetup.h"
#include "support/testworkdir.h"

#include <QtTest>

class tst_estestscreensetup : public QObject
{
    Q_OBJECT

private slots:
    void pingingOnSetsTheStateBeforeStandby_data();
    void pingingOnSetsTheStateBeforeStandby();
    void sensorMuteReannouncesBothChannels();
    void textWithBothValuesEndsWithTheStandbyValue();
    void defaultsThroughTheFile();

private:
    // Settings objects make their directory when built: never in the source tree.
    TestWorkDir m_workDir;
};

void tst_estestscreensetup::pingingOnSetsTheStateBeforeStandby_data()
{
    QTest::addColumn<QString>("channel");
    QTest::newRow("channel 1") << QStringLiteral("Ch1");
    QTest::newRow("channel 2") << QStringLiteral("Ch2");
}

void tst_estestscreensetup::pingingOnSetsTheStateBeforeStandby()
{
    QFETCH(QString, channel);
    const QByteArray pinging = (channel + QStringLiteral("PingingOn")).toLatin1();
    const QByteArray before = (channel + QStringLiteral("PingingOnBeforeStandby")).toLatin1();
    ESTestScreenSetup setup(nullptr, QStringLiteral("TestScreenSetup"));
    // The leading "2" is the code Qt's SIGNAL() macro puts before a signature. Adding it by hand
    // allows a name made at run time: for "Ch1" this spy watches Ch1PingingOnChanged(int).
    QSignalSpy pingingSpy(&setup, "2" + pinging + "Changed(int)");
    QSignalSpy beforeSpy(&setup, "2" + before + "Changed(int)");

    // One write changes two properties: the companion takes the 1 as well, but without a Changed
    // signal of its own.
    setup.setProperty(pinging, 1);

    QCOMPARE(setup.property(before).toInt(), 1);
    QCOMPARE(pingingSpy.count(), 1);
    QCOMPARE(pingingSpy.at(0).at(0).toInt(), 1);
    QCOMPARE(beforeSpy.count(), 0);

    // The state before standby alone leaves the switch as it is.
    setup.setProperty(before, 0);
    QCOMPARE(setup.property(pinging).toInt(), 1);
}

void tst_estestscreensetup::sensorMuteReannouncesBothChannels()
{
    ESTestScreenSetup setup(nullptr, QStringLiteral("TestScreenSetup"));
    setup.setCh1PingingOn(0);
    setup.setCh2PingingOn(1);
    // One list shared by the three lambdas keeps the order across signals, which separate spies
    // would lose.
    QStringList order;
    connect(&setup, &ESTestScreenSetup::SensorMuteChanged, this,
            [&order](int v) { order << QStringLiteral("SensorMute=%1").arg(v); });
    connect(&setup, &ESTestScreenSetup::Ch1PingingOnChanged, this,
            [&order](int v) { order << QStringLiteral("Ch1PingingOn=%1").arg(v); });
    connect(&setup, &ESTestScreenSetup::Ch2PingingOnChanged, this,
            [&order](int v) { order << QStringLiteral("Ch2PingingOn=%1").arg(v); });

    // Neither switch changes its value here, yet both signals follow the mute's own, carrying the
    // current 0 and 1.
    setup.setSensorMute(0);

    QCOMPARE(order, QStringList({"SensorMute=0", "Ch1PingingOn=0", "Ch2PingingOn=1"}));
}

void tst_estestscreensetup::textWithBothValuesEndsWithTheStandbyValue()
{
    ESTestScreenSetup setup(nullptr, QStringLiteral("TestScreenSetup"));
    // The order in the text matters: Ch1PingingOn=1 also sets the companion to 1, and only a later
    // write of 0 leaves it at 0.
    setup.applyFileText(QStringLiteral("Type_Setup,Ch1PingingOn=1,Ch1PingingOnBeforeStandby=0"), QStringList());
    QCOMPARE(setup.getCh1PingingOn(), 1);
    QCOMPARE(setup.getCh1PingingOnBeforeStandby(), 0);
}

void tst_estestscreensetup::defaultsThroughTheFile()
{
    TestWorkDir dir;
    {
        // The inner scope destroys the writer before the reader is built, so the values can pass
        // only through the file.
        ESTestScreenSetup setup(nullptr, QStringLiteral("TestScreenSetup"));
        setup.setDefaultValuesFromClassInfo(QStringList());
        setup.saveToFile();
    }
    ESTestScreenSetup loaded(nullptr, QStringLiteral("TestScreenSetup"));
    loaded.readAllFromFiles(SerializableClass::ExclusionMap());
    // Compares the whole text, so a renamed, added or reordered property, a new default or another
    // number of decimals fails here.
    QCOMPARE(loaded.serialize(),
             QStringLiteral("Type_Setup,RestartTransceiver=0,TransceiverRebootCounter=0,ResetCounter=0,"
                            "CounterResetDateTime=01-01-2015-00-00,TransceiverRebootDateTime=01-01-2015-00-00,"
                            "HoursSinceCounterReset=-1.00,HoursSinceTransceiverReboot=-1.00,"
                            "UpdateTransceiverRebootInfo=0,SensorChannelNumber=0,ActivePageOnScreen=0,"
                            "ChangePageOnScreen=0,ChangePicSpeedOnScreen=0,TestDepthLimitH=205.00,"
                            "TestDepthLimitL=195.00,LedDepthIndication=0,LoadTestSettings=0,ScopeScreenOpen=0,"
                            "Nmea1MirrorToOutput=0,Nmea2MirrorToOutput=0,Nmea3MirrorToOutput=0,LoggingToDisk=0,"
                            "BitShift=7,PingingSequence=0,PingingMultiplexed=1,PingingUsingWaitState=1,"
                            "UseSensorMutedAlert=0,SensorMute=1,Ch1PingingOn=0,Ch1PingingOnBeforeStandby=0,"
                            "Ch2PingingOn=1,Ch2PingingOnBeforeStandby=0,Ch1SinglePing=0,Ch2SinglePing=0,"
                            "PingingFrequency=0,PingDelay=1000"));
}

QTEST_GUILESS_MAIN(tst_estestscreensetup)
#include "tst_estestscreensetup.moc"
