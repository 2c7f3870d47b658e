/*
 * Checks the sea-test part of the calibration settings tree: its defaults, its command properties
 * and its way through files. A fresh CalibrationSetup is built for every test and owns the objects
 * the tests reach through m_seaTest. Commands act as pulses: writing 1 emits a trigger signal and
 * then a change signal, and the property reads 0 again afterwards. SignalRecorder makes that order
 * visible by listening to the signals a command object declares itself.
 */
#include "diagnostics/calibrationsetup.h"
#include "diagnostics/seatestcontainer.h"
#include "support/testworkdir.h"

#include <QMetaMethod>
#include <QtTest>

#include <memory>

namespace {

// Records every signal of an object in the order emitted: "Name" for a signal
// without argument, "Name(value)" for one with an int.
class SignalRecorder : public QObject
{
    Q_OBJECT

public:
    // Connects through the meta-object, so a new signal in the source class is recorded without a
    // change here. A signal that has an argument must take one int, because the connection is made
    // to record(int).
    explicit SignalRecorder(QObject *source)
    {
        const QMetaObject *meta = source->metaObject();
        const QMetaMethod withoutArgument = metaObject()->method(metaObject()->indexOfSlot("record()"));
        const QMetaMethod withInt = metaObject()->method(metaObject()->indexOfSlot("record(int)"));
        // Starting at methodOffset() leaves out inherited signals such as destroyed() and
        // objectNameChanged().
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod signal = meta->method(i);
            if (signal.methodType() != QMetaMethod::Signal)
                continue;
            connect(source, signal, this, signal.parameterCount() == 0 ? withoutArgument : withInt);
        }
    }

    QStringList events;

public slots:
    void record() { events.append(QString::fromLatin1(senderSignal().name())); }
    void record(int value) { events.append(QStringLiteral("%1(%2)").arg(QString::fromLatin1(senderSignal().name())).arg(value)); }

private:
    // Valid only while a slot runs on behalf of a signal, since sender() and senderSignalIndex()
    // have no meaning outside it. The index counts inherited methods too, which is what method()
    // expects.
    QMetaMethod senderSignal() const { return sender()->metaObject()->method(senderSignalIndex()); }
};

// The order is part of the check: commandsPairTheirSignals() compares it with the order in which
// the signals are declared.
const QStringList Commands = {
    QStringLiteral("StartSeaTest"), QStringLiteral("CancelSeaTest"), QStringLiteral("EndSeaTest"),
    QStringLiteral("StartZone"), QStringLiteral("StopZone"), QStringLiteral("SkipZone"),
    QStringLiteral("RedoZone"), QStringLiteral("CancelZone"), QStringLiteral("TemporarilySaveZone"),
    QStringLiteral("AcceptZoneCalib"), QStringLiteral("RejectZoneCalib"), QStringLiteral("AcceptAvgAngleOffset"),
    QStringLiteral("RecalibZoneUsingGps")};

} // namespace

class tst_seatestsettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void defaults();
    void commands_data();
    void commands();
    void commandsPairTheirSignals();
    void settersDoNotCheckRanges();
    void filesRestoreTheTree();

private:
    std::unique_ptr<TestWorkDir> m_workDir;
    std::unique_ptr<CalibrationSetup> m_calibration;
    SeaTestContainer *m_seaTest = nullptr;
};

void tst_seatestsettings::init()
{
    // The directory comes first because settings objects create theirs when built.
    m_workDir.reset(new TestWorkDir);
    m_calibration.reset(new CalibrationSetup(nullptr, QStringLiteral("CalibrationSetup")));
    m_calibration->setDefaultValuesFromClassInfo_RecursivelyForAllChildren({});
    // A borrowed pointer: the tree in m_calibration owns the object, so it is good only until
    // cleanup() and is fetched anew here.
    m_seaTest = m_calibration->getSeaTestContainerStp();
}

void tst_seatestsettings::cleanup()
{
    // Releases in the reverse order of init(), so the directory outlives the settings that use it.
    m_calibration.reset();
    m_workDir.reset();
}

void tst_seatestsettings::defaults()
{
    const SeaTestZoneSelectionSetup *zones = m_seaTest->getSeaTestZoneSelStp();
    // Zones 1, 2 and 4 are selected by default; index 0 stands for zone 1, hence the zone - 1
    // below.
    const QList<int> selected = {1, 1, 0, 1, 0};
    for (int zone = 1; zone <= 5; ++zone) {
        // Properties are numbered by name: zone 4 reads ZoneSelected4, ZoneSpeed4, ZoneDistance4,
        // ResultZ4L1 and ResultZ4L2.
        const QByteArray n = QByteArray::number(zone);
        QCOMPARE(zones->property("ZoneSelected" + n).toInt(), selected.at(zone - 1));
        QCOMPARE(zones->property("ZoneSpeed" + n).toDouble(), 0.1);
        QCOMPARE(zones->property("ZoneDistance" + n).toDouble(), 1.0);
        QCOMPARE(zones->property("ResultZ" + n + "L1").toInt(), 0);
        QCOMPARE(zones->property("ResultZ" + n + "L2").toInt(), 0);
    }
    QCOMPARE(zones->getTotalTime(), 0.0);
    QCOMPARE(zones->getTotalDistance(), 1.0);

    const SeaTestResults *results = m_seaTest->getSeaTestTempRes();
    QCOMPARE(results->getDateTimeStamp(), QStringLiteral("-/-"));
    QCOMPARE(results->getPosLong(), QStringLiteral("-/-"));
    QCOMPARE(results->getPosLat(), QStringLiteral("-/-"));
    QCOMPARE(results->getStatus(), 0);

    const SeaTestStatus *status = m_seaTest->getSeaTestStatusObj();
    QCOMPARE(status->getMainStatus(), 0);
    QCOMPARE(status->getCurrentZoneStatus(), 0);
    QCOMPARE(status->getCurrentZoneSpeed(), 0.1);
    QCOMPARE(status->getCurrentZoneDistance(), 1.0);
}

// The columns give the command, the values written in turn and the signals expected in order. 1
// triggers and notifies, 0 does nothing, and another value such as 2 only notifies.
void tst_seatestsettings::commands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<int>>("writes");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("Execute twice fires twice")
        << "StartZone" << QList<int>{1, 1}
        << QStringList{"StartZoneCommand", "StartZoneChanged(1)", "StartZoneCommand", "StartZoneChanged(1)"};
    QTest::newRow("Ignore is no command") << "StartZone" << QList<int>{0} << QStringList{};
    QTest::newRow("another value notifies only") << "StartZone" << QList<int>{2} << QStringList{"StartZoneChanged(2)"};
    for (const QString &command : Commands)
        QTest::newRow(qPrintable(command + QStringLiteral(" Execute")))
            << command << QList<int>{1} << QStringList{command + "Command", command + "Changed(1)"};
}

void tst_seatestsettings::commands()
{
    QFETCH(QString, command);
    QFETCH(QList<int>, writes);
    QFETCH(QStringList, events);
    SeaTestCommands *commands = m_seaTest->getSeaTestCmds();
    SignalRecorder recorder(commands);
    for (int value : writes)
        QVERIFY(commands->setProperty(qPrintable(command), value));
    QCOMPARE(recorder.events, events);
    // Written values do not stay: the property is back at 0 even after a 2. That is why a second 1
    // can fire again.
    QCOMPARE(commands->property(qPrintable(command)).toInt(), 0);
}

void tst_seatestsettings::commandsPairTheirSignals()
{
    // Peers and screens find the signals by position: trigger 2i, notify 2i+1.
    const QMetaObject *meta = &SeaTestCommands::staticMetaObject;
    // Collects the signals in declaration order. StartZone has index 3 in Commands, so its pair
    // belongs at 6 and 7; a command inserted before it would shift both.
    QStringList signalNames;
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        if (meta->method(i).methodType() == QMetaMethod::Signal)
            signalNames.append(QString::fromLatin1(meta->method(i).name()));
    }
    QStringList expected;
    for (const QString &command : Commands)
        expected << command + QStringLiteral("Command") << command + QStringLiteral("Changed");
    QCOMPARE(signalNames, expected);
}

void tst_seatestsettings::settersDoNotCheckRanges()
{
    // Range checks are the editors' business: the setter stores what it is given.
    SeaTestZoneSelectionSetup *zones = m_seaTest->getSeaTestZoneSelStp();
    zones->setZoneSpeed1(600.0);
    QCOMPARE(zones->getZoneSpeed1(), 600.0);
}

void tst_seatestsettings::filesRestoreTheTree()
{
    // These values differ from the defaults, 0.1 and 1 for zone 4, so finding them again later
    // proves that they were read from the files.
    m_seaTest->getSeaTestZoneSelStp()->setZoneSpeed4(12.5);
    m_seaTest->getSeaTestZoneSelStp()->setZoneSelected4(0);
    m_seaTest->getSeaTestStp()->setGpsAvailable(1);
    m_seaTest->getSeaTestTempRes()->setPosLat(QStringLiteral("5912.35N"));
    m_calibration->writeAllToFiles();

    const QString directory = m_calibration->getDirectory();
    // Objects that hold values get a file of their own, while those that only group others, listed
    // in the next loop, get none.
    for (const char *leaf : {"SeaTestStp", "SeaTestTempRes", "SeaTestCmds", "SeaTestStatusObj", "SeaTestZoneSelStp",
                                "SpeedCalibPoint1", "SpeedCalibPoint5", "TempCalibSetup", "TempHistory"})
        QVERIFY2(QFile::exists(directory + "JB_" + leaf + ".txt"), leaf);
    for (const char *parent : {"CalibrationSetup", "SeaTestContainerStp", "SpeedCalibSetup"})
        QVERIFY2(!QFile::exists(directory + "JB_" + parent + ".txt"), parent);

    CalibrationSetup restored(nullptr, QStringLiteral("CalibrationSetup"));
    // Defaults come first and the files second; the other way round the defaults would overwrite
    // what was read.
    restored.setDefaultValuesFromClassInfo_RecursivelyForAllChildren({});
    restored.readAllFromFiles({});
    SeaTestContainer *seaTest = restored.getSeaTestContainerStp();
    QCOMPARE(seaTest->getSeaTestZoneSelStp()->getZoneSpeed4(), 12.5);
    QCOMPARE(seaTest->getSeaTestZoneSelStp()->getZoneSelected4(), 0);
    // Zone 5 was not changed and must still show its default, so the new value of zone 4 has not
    // spilled over.
    QCOMPARE(seaTest->getSeaTestZoneSelStp()->getZoneSelected5(), 0);
    QCOMPARE(seaTest->getSeaTestStp()->getGpsAvailable(), 1);
    QCOMPARE(seaTest->getSeaTestTempRes()->getPosLat(), QStringLiteral("5912.35N"));
}

QTEST_GUILESS_MAIN(tst_seatestsettings)
#include "tst_seatestsettings.moc"
