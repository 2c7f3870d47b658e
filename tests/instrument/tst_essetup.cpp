/*
 * Tests the whole tree of settings objects below ESSetup: its shape, its files and what happens to
 * stored values on loading. Most tests build a root in a fresh work directory. The loading tests
 * go through reloaded(), where one root writes the files and a second one reads them in its
 * constructor. The tables at the top drive the tests, so a new settings object or a new value that
 * must not survive a restart is entered there. One loaded root, made in initTestCase, is shared by
 * the rows of the transient-value test.
 */
#include "instrument/essetup.h"
#include "settings/signalemitter.h"
#include "support/testworkdir.h"

#include <QtTest>

#include <memory>

namespace {

// The setup tree in creation order: object name, class, parent's object name.
const QStringList SetupTree = {
    "ESSetup ESSetup -",
    "AlertSetup ESAlertSetup ESSetup",
    "AUXSetup ESAUXSetup ESSetup",
    "DiagnosticsSetup ESDiagnosticsSetup ESSetup",
    "SetupSetup ESSetupSetup ESSetup",
    "OptionsSetup ESOptionsSetup SetupSetup",
    "TransducerSelectSetup ESTransducerSelectSetup SetupSetup",
    "TransducerSetup1 EsTransducerSetup TransducerSelectSetup",
    "TransducerSetup2 EsTransducerSetup TransducerSelectSetup",
    "CommunicationsSetup ESCommunicationsSetup ESSetup",
    "NmeaPort1Setup ESPortSetup CommunicationsSetup",
    "NmeaPort2Setup ESPortSetup CommunicationsSetup",
    "NmeaPort3Setup ESPortSetup CommunicationsSetup",
    "UdpPortSetup ESPortSetup CommunicationsSetup",
    "AdditionalNmeaPort1Setup ESPortSetup CommunicationsSetup",
    "AdditionalNmeaPort2Setup ESPortSetup CommunicationsSetup",
    "AdditionalNmeaPort3Setup ESPortSetup CommunicationsSetup",
    "HistorySetup ESHistorySetup ESSetup",
    "TH35Setup ESTH35Setup ESSetup",
    "OtherSettings ESOtherSettings ESSetup",
    "TestScreenSetup ESTestScreenSetup ESSetup",
    "AutoFunctionsSetup ESAutoFunctionsSetup ESSetup",
    "Freq24kSetup ESTransducerAutoFunctionsSetup AutoFunctionsSetup",
    "Freq30k33k38kSetup ESTransducerAutoFunctionsSetup AutoFunctionsSetup",
    "Freq50kSetup ESTransducerAutoFunctionsSetup AutoFunctionsSetup",
    "Freq100kSetup ESTransducerAutoFunctionsSetup AutoFunctionsSetup",
    "Freq200k210kSetup ESTransducerAutoFunctionsSetup AutoFunctionsSetup",
    "GainSetup GainAutoFunctionSetup AutoFunctionsSetup",
    "ScopeSetup EchoScopeSetup ESSetup",
    "NoiseSelfTest NoiseSelfTestContainer ESSetup",
    "NoiseTestResultsCh1FreqLow NoiseSelfTestResults NoiseSelfTest",
    "NoiseTestResultsCh2FreqLow NoiseSelfTestResults NoiseSelfTest",
    "NoiseTestResultsCh1FreqHigh NoiseSelfTestResults NoiseSelfTest",
    "NoiseTestResultsCh2FreqHigh NoiseSelfTestResults NoiseSelfTest",
    "SnrCalibSetup SnrCalibrationSetup ESSetup",
    "CommunicationsLoggingSetup CommsLoggingSetup ESSetup",
    "CommonLoggingSetup CommsLoggingCommonSetup CommunicationsLoggingSetup",
    "InputLoggingSetup CommsPortLoggingSetup CommunicationsLoggingSetup",
    "OutputLoggingSetup CommsPortLoggingSetup CommunicationsLoggingSetup",
    "ErrorLoggingSetup CommsErrorLoggingSetup CommunicationsLoggingSetup",
};

// Objects that get no file of their own. A new grouping object in SetupTree has to be listed here
// too, or oneFilePerLeaf will expect a file for it.
const QStringList Containers = {"ESSetup", "SetupSetup", "TransducerSelectSetup", "CommunicationsSetup",
                                "AutoFunctionsSetup", "NoiseSelfTest", "CommunicationsLoggingSetup"};

// Returns paths relative to the given directory. They are sorted because QDirIterator promises no
// order; a list compared with the result must be sorted as well. Directories are not reported, so
// an empty result still allows empty folders.
QStringList filesBelow(const QString &path)
{
    QStringList files;
    QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(path).relativeFilePath(it.next());
    files.sort();
    return files;
}

// The root needs its own check because findChild looks only below the object it is called on. An
// unknown name gives a null pointer, which the callers use unchecked, so names in the tables must
// exist in the tree.
SerializableClass *object(ESSetup &root, const QString &name)
{
    return root.objectName() == name ? &root : root.findChild<SerializableClass *>(name);
}

// A root whose files hold the given values: written by one root, then read
// back by the root returned.
std::unique_ptr<ESSetup> reloaded(const QList<std::tuple<QString, QString, QVariant>> &stored)
{
    {
        // The inner block destroys the writer before the second root is built, so nothing but the
        // files carries values over. Both roots work in the directory that is current at the call,
        // so the caller sets up its TestWorkDir first.
        ESSetup writer(nullptr, QStringLiteral("ESSetup"));
        for (const auto &[name, property, value] : stored)
            object(writer, name)->setProperty(qPrintable(property), value);
        writer.writeAllToFiles();
    }
    return std::make_unique<ESSetup>(nullptr, QStringLiteral("ESSetup"));
}

// One row of the transient table: the value written to the file and the value expected after
// loading. The two are equal for settings that must be kept, such as LocalSFI. A reset value need
// not be zero: BottomDetectionMaxStartingIndexAtLowRange goes from 500 to 2000.
struct StoredValue
{
    const char *object;
    const char *property;
    QVariant stored;
    QVariant afterLoad;
};

// Values that the files hold and what the root holds once loaded.
const QList<StoredValue> StoredTransients = {
    {"OtherSettings", "DateTimeReceivedCounter", 17, 0},
    {"OtherSettings", "TimeReceived", 1, 0},
    {"OtherSettings", "KVD410WindowsConnectedCounter", 5, 0},
    {"OtherSettings", "AutoTvgDialog", 1, 0},
    {"OptionsSetup", "SetupSave", "Harbour", "_"},
    {"OptionsSetup", "SetupRestore", "Harbour", "_"},
    {"OptionsSetup", "AvailableSetupsList", "Harbour?Sea", "_"},
    {"OptionsSetup", "RequestAvailableSetupsList", 1, 0},
    {"OptionsSetup", "RequestDefaultAutoSensorSettings", 1, 0},
    {"OptionsSetup", "AutoFunctions", 1, 0},
    {"OptionsSetup", "PulseWidthAutoFunction", 1, 0},
    {"DiagnosticsSetup", "SimulateDepth", 3, 0},
    {"DiagnosticsSetup", "NoiseSelfTest", 1, 0},
    {"DiagnosticsSetup", "BottomDetectionMaxStartingIndexAtLowRange", 500, 2000},
    {"DiagnosticsSetup", "TestAlarm", 1, 0},
    {"HistorySetup", "NewFileReadyCounterCh1", 3, 0},
    {"HistorySetup", "NewFileReadyCounterCh2", 4, 0},
    {"SnrCalibSetup", "ManDepthCh1", 12.5, 0.0},
    {"SnrCalibSetup", "ManDepthCh2", 7.25, 0.0},
    {"SnrCalibSetup", "Status", 4, 0},
    {"TH35Setup", "RestoreAllSetups", 1, 0},
    {"TH35Setup", "RestoreAllSetupsExceptIO", 1, 0},
    // Settings, not requests: kept.
    {"TH35Setup", "SystemInNormalOrStandbyMode", 1, 1},
    {"TH35Setup", "LocalSFI", "SD0107", "SD0107"},
    {"SnrCalibSetup", "Ch2HighSavedRes", "41.0_39.5_G_Fine", "41.0_39.5_G_Fine"},
};

} // namespace

class tst_essetup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void treeOfObjects();
    void freshRootWritesAndSendsNothing();
    void oneFilePerLeaf();
    void upgradeOnLoad_data();
    void upgradeOnLoad();
    void transientValuesIdleAfterLoad_data();
    void transientValuesIdleAfterLoad();
    void customDefaultsOnRestore();

private:
    // Settings objects make their directory when built: never in the source tree.
    TestWorkDir m_workDir;
    // Loaded from files that hold every value of StoredTransients.
    std::unique_ptr<ESSetup> m_reloaded;
};

// Qt Test calls this once before the first test function, so all transient values are written and
// loaded together instead of once per row.
void tst_essetup::initTestCase()
{
    QList<std::tuple<QString, QString, QVariant>> stored;
    for (const StoredValue &value : StoredTransients)
        stored.append({QString::fromLatin1(value.object), QString::fromLatin1(value.property), value.stored});
    m_reloaded = reloaded(stored);
}

void tst_essetup::treeOfObjects()
{
    TestWorkDir dir;
    ESSetup root(nullptr, QStringLiteral("ESSetup"));
    // findChildren does not return the object it is called on, so the root's row is added by hand,
    // with a dash for the missing parent.
    QStringList tree = {QStringLiteral("ESSetup ESSetup -")};
    // The recursive search lists a child directly before its own children, and siblings in
    // creation order. SetupTree must keep that order: the two transducer setups follow
    // TransducerSelectSetup, not the end of the list.
    for (SerializableClass *child : root.findChildren<SerializableClass *>())
        tree << QStringLiteral("%1 %2 %3").arg(child->objectName(), child->metaObject()->className(),
                                              child->parent()->objectName());
    QCOMPARE(tree, SetupTree);

    // Each child is the pointer property named after it, in creation order.
    const QMetaObject *meta = root.metaObject();
    QCOMPARE(meta->propertyCount() - meta->propertyOffset(), 14);
    // Only direct children have a property on the root; deeper ones belong to their own parent.
    // Property i must therefore point to child i, which ties the declaration order of the
    // properties to the order of construction.
    const QList<SerializableClass *> children = root.findChildren<SerializableClass *>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 0; i < children.size(); ++i) {
        const QMetaProperty property = meta->property(meta->propertyOffset() + i);
        QCOMPARE(QString::fromLatin1(property.name()), children.at(i)->objectName());
        QCOMPARE(SerializableClass::objectFromValue(property.read(&root)), children.at(i));
    }
}

void tst_essetup::freshRootWritesAndSendsNothing()
{
    TestWorkDir dir;
    // The spies must exist before the root, because the constructor is what is being tested here.
    QSignalSpy texts(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    QSignalSpy setups(SerializableClass::signalEmitter(), &SignalEmitter::signalSerializedSetupAndDestinationSfis);

    ESSetup root(nullptr, QStringLiteral("ESSetup"));

    // Building a root may create directories but no files; those appear only through a later
    // write.
    QCOMPARE(filesBelow(dir.path()), QStringList());
    QCOMPARE(texts.count(), 0);
    QCOMPARE(setups.count(), 0);
    // The tree's stored version and the static one have to agree, since upgradeOnLoad relies on
    // the comparison between a loaded version and the current one.
    QCOMPARE(root.getTH35Setup()->getSoftwareVersion(), QStringLiteral("SW-R557_1.1.0.9"));
    QCOMPARE(ESSetup::getSoftwareVersion(), QStringLiteral("SW-R557_1.1.0.9"));
    // The root's own defaults come last: channel 2 off before and after standby.
    QCOMPARE(root.getTestScreenSetup()->getCh2PingingOn(), 1);
    QCOMPARE(root.getTestScreenSetup()->getCh2PingingOnBeforeStandby(), 1);
    QCOMPARE(root.getDiagnosticsSetup()->getSimulateDepth(), 0);
    QCOMPARE(root.getSetupSetup()->getTransducerSelectSetup()->getTransducerSetup1()->getTvgPercentage(), 65);
    QVERIFY(root.getAUXSetup()->isPropertyValid(QStringLiteral("DeepLimit")));
}

void tst_essetup::oneFilePerLeaf()
{
    TestWorkDir dir;
    ESSetup root(nullptr, QStringLiteral("ESSetup"));
    root.writeAllToFiles();

    QStringList expected;
    for (const QString &row : SetupTree) {
        const QString name = row.section(QLatin1Char(' '), 0, 0);
        if (!Containers.contains(name))
            expected << QStringLiteral("Setup_Files/KVD 410/JB_") + name + QStringLiteral(".txt");
    }
    expected.sort();
    // SetupTree has 40 rows, and the 7 containers leave 33 files. The fixed number guards against
    // a container name that no longer matches a row.
    QCOMPARE(expected.size(), 33);
    QCOMPARE(filesBelow(dir.path()), expected);
}

void tst_essetup::upgradeOnLoad_data()
{
    QTest::addColumn<QString>("storedVersion");
    QTest::addColumn<bool>("upgraded");
    QTest::newRow("other version") << QStringLiteral("SW-R557_1.1.0.8") << true;
    // The version is compared with regard to letter case, so the same number in lower case still
    // counts as a different version and triggers the upgrade.
    QTest::newRow("version in other letter case") << QStringLiteral("sw-r557_1.1.0.9") << true;
    QTest::newRow("same version") << QStringLiteral("SW-R557_1.1.0.9") << false;
}

void tst_essetup::upgradeOnLoad()
{
    QFETCH(QString, storedVersion);
    QFETCH(bool, upgraded);
    TestWorkDir dir;
    const QList<std::tuple<QString, QString, QVariant>> tuned = {
        {"TransducerSetup1", "TvgPercentage", 40},
        {"TransducerSetup2", "TvgPercentage", 41},
        {"DiagnosticsSetup", "BottomDetectionWindowWidth", 2.5},
        {"DiagnosticsSetup", "BottomDetectionLostBottomLimit", 9},
        {"DiagnosticsSetup", "BottomDetectionMinNumberOfNonZeroWindows", 3},
        {"Freq24kSetup", "PowerAtLessThan20m", 11},
        {"Freq200k210kSetup", "PowerAtMoreThan100m", 12},
    };
    auto stored = tuned;
    stored.append({"TH35Setup", "SoftwareVersion", storedVersion});
    // Not part of the upgrade set: kept either way.
    stored.append({"AlertSetup", "AlarmShallow", 12.5});
    stored.append({"Freq24kSetup", "PulseWidth1", 700});

    const std::unique_ptr<ESSetup> root = reloaded(stored);

    // Matched to the rows of tuned by index, so both lists must be changed together: the third
    // default, 1.1, belongs to BottomDetectionWindowWidth.
    const QList<QVariant> defaults = {65, 65, 1.1, 14, 6, 30, 100};
    for (int i = 0; i < tuned.size(); ++i) {
        const auto &[name, property, value] = tuned.at(i);
        const QVariant expected = upgraded ? defaults.at(i) : value;
        QCOMPARE(object(*root, name)->property(qPrintable(property)), expected);
    }
    QCOMPARE(root->getAlertSetup()->getAlarmShallow(), 12.5);
    QCOMPARE(root->getAutoFunctionsSetup()->getFreq24kSetup()->getPulseWidth1(), 700);
    // Holds for every row: after loading, the object carries the current version whatever the file
    // said.
    QCOMPARE(root->getTH35Setup()->getSoftwareVersion(), QStringLiteral("SW-R557_1.1.0.9"));
}

void tst_essetup::transientValuesIdleAfterLoad_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QVariant>("afterLoad");
    for (const StoredValue &value : StoredTransients)
        QTest::addRow("%s %s", value.object, value.property)
            << QString::fromLatin1(value.object) << QString::fromLatin1(value.property) << value.stored
            << value.afterLoad;
}

void tst_essetup::transientValuesIdleAfterLoad()
{
    QFETCH(QString, object);
    QFETCH(QString, property);
    QFETCH(QVariant, stored);
    QFETCH(QVariant, afterLoad);

    // Looks at the file first. Without this, a value that was never written would pass as
    // correctly reset. It also shows that the reset happens in the loaded object while the file
    // keeps the stored value.
    QFile written(m_reloaded->getDirectory() + QStringLiteral("JB_") + object + QStringLiteral(".txt"));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY2(written.readAll().contains((property + QLatin1Char('=') + stored.toString()).toLatin1()),
             "the file does not hold the value");
    // The fetched variable named object hides the helper function, so the call needs the global
    // scope operator.
    QCOMPARE(::object(*m_reloaded, object)->property(qPrintable(property)), afterLoad);
}

// A restore of the defaults runs the root's own defaults again after the
// class-info defaults of the whole tree.
void tst_essetup::customDefaultsOnRestore()
{
    TestWorkDir dir;
    ESSetup root(nullptr, QStringLiteral("ESSetup"));
    // Moves the value away from its default before the spy is created, so the spy records only
    // what the restore does.
    root.getTestScreenSetup()->setCh2PingingOn(0);
    QSignalSpy spy(root.getTestScreenSetup(), &ESTestScreenSetup::Ch2PingingOnChanged);

    root.setDefaultValuesFromClassInfo_RecursivelyForAllChildren(SerializableClass::ExclusionMap());

    QCOMPARE(root.getTestScreenSetup()->getCh2PingingOn(), 1);
    QCOMPARE(root.getTestScreenSetup()->getCh2PingingOnBeforeStandby(), 1);
    // Checks the last signal and not the number of signals, because the restore sets defaults in
    // two passes and listeners must end up with the final value.
    QCOMPARE(spy.last().at(0).toInt(), 1);
}

QTEST_GUILESS_MAIN(tst_essetup)
#include "tst_essetup.moc"
