/*
 * Tests the data root that owns the setup, runtime and local setup trees, and above all its
 * restoring of defaults. A restore resets values except those named in an exclusion map, sends the
 * setup tree to the peer but not the local one, and writes the files. If the files cannot be
 * written, it must leave values, files and listeners untouched and report failure. The root is
 * created once in initTestCase and shared, so each case sets the values it depends on and does not
 * assume a fresh tree.
 */
#include "diagnostics/noiseselftestresults.h"
#include "diagnostics/snrcalibrationsetup.h"
#include "echogram/markclass.h"
#include "echogram/multiplees_transducersbuffer.h"
#include "instrument/cu_r550_setup.h"
#include "instrument/datasingleton.h"
#include "instrument/es_alerts.h"
#include "instrument/esbottombars.h"
#include "instrument/escommunicationinformation.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esotherlocalsettings.h"
#include "instrument/esruntime.h"
#include "instrument/esruntimescreensetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/estransducerselectsetup.h"
#include "settings/settingsfilewriter.h"
#include "settings/signalemitter.h"
#include "support/limitedlogclock.h"
#include "support/messagecapture.h"
#include "support/smallvolume.h"
#include "support/testworkdir.h"

#include <QFile>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <vector>

// Initialised before main runs, so the namespace is entered before the application object or the
// data root exists.
static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();

namespace {

// A file that cannot be opened gives an empty text, so a contains check on a missing file fails
// instead of passing by accident.
QString fileText(SerializableClass *leaf)
{
    QFile file(leaf->getDirectory() + leaf->getFileName());
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

// Every entry of a folder, folders too, with the bytes of each file.
QMap<QString, QByteArray> entriesOf(const QString &folder)
{
    QMap<QString, QByteArray> entries;
    for (const QFileInfo &entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QFile file(entry.filePath());
        // A folder cannot be opened as a file and is recorded by a marker, so its appearance or
        // removal still shows. The map is sorted by name, so comparing two snapshots does not
        // depend on the listing order.
        entries.insert(entry.fileName(), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<folder>"));
    }
    return entries;
}

// Plain enum values, because the test table carries them as int and the test compares them with
// that int again.
enum Restore { Local, LocalExceptIO, Setup };

struct Value
{
    // Points into the shared tree and owns nothing.
    SerializableClass *object;
    const char *name;
    QVariant changed;
};

} // namespace

// One data root for the whole program, built in this test's working directory.
class tst_esdataclass : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void buildsAndOwnsTheTree();
    void exclusionMapsAreHandedOutAsCopies();
    void setupRestoreSparesIdentityAndSendsBeforeWriting_data();
    void setupRestoreSparesIdentityAndSendsBeforeWriting();
    void localRestoreSparesIdentityAndSendsNothing_data();
    void localRestoreSparesIdentityAndSendsNothing();
    void restoreTheFilesCannotTakeChangesNothing_data();
    void restoreTheFilesCannotTakeChangesNothing();
    void receivedTimestampsAreReset();
    void dataSingletonSelectsTheEchoSounder();

private:
    TestWorkDir m_workDir;
    ESDataClass *m_root = nullptr;
};

void tst_esdataclass::initTestCase()
{
    // Each case reads the files it has just saved.
    SettingsFileWriter::instance()->setIntervalMs(0);
    m_root = ESDataClass::getInstance();
    QCOMPARE(ESDataClass::getInstance(), m_root);
}

void tst_esdataclass::buildsAndOwnsTheTree()
{
    // The general accessors and the typed ones must return the same objects, not equal copies.
    QCOMPARE(m_root->getSetupData(), m_root->getESSetup());
    QCOMPARE(m_root->getRuntimeData(), m_root->getESRuntime());
    QCOMPARE(m_root->getLocalSetupData(), m_root->getESLocalSetup());
    QCOMPARE(m_root->getESSetup()->objectName(), QStringLiteral("ESSetup"));
    QCOMPARE(m_root->getESRuntime()->objectName(), QStringLiteral("ESRuntime"));
    QCOMPARE(m_root->getESLocalSetup()->objectName(), QStringLiteral("ESLocalSetup"));
    QCOMPARE(m_root->getESBottomBars()->objectName(), QStringLiteral("ESBottomBars"));
    QCOMPARE(m_root->getMarkObject()->objectName(), QStringLiteral("MarkObject"));
    QCOMPARE(m_root->getMarkObject()->getTypeHeader(), QStringLiteral("Type_Mark"));
    QCOMPARE(m_root->esAlerts->objectName(), QStringLiteral("ESAlerts"));
    QCOMPARE(m_root->communicationInformation->objectName(), QStringLiteral("ComminicationInformation"));
    QVERIFY(m_root->getEchoPalettes());

    QCOMPARE(m_root->esAlerts->parent(), m_root);
    QCOMPARE(m_root->communicationInformation->parent(), m_root);
    QCOMPARE(m_root->getTransducersBuffer()->parent(), m_root);
    // These five have no parent, so deleting the root would not delete them through the QObject
    // tree.
    const QList<QObject *> unparentedObjects{m_root->getESSetup(), m_root->getESRuntime(), m_root->getESLocalSetup(),
                                            m_root->getESBottomBars(), m_root->getMarkObject()};
    for (QObject *unparented : unparentedObjects)
        QCOMPARE(unparented->parent(), nullptr);

    // Runtime values start invalid and enabled.
    const QMetaObject *meta = m_root->getESRuntime()->metaObject();
    // Starting at 1 skips only objectName, so properties from classes between QObject and the
    // runtime class are covered as well.
    for (int i = 1; i < meta->propertyCount(); ++i) {
        const QString name = QString::fromLatin1(meta->property(i).name());
        QVERIFY2(!m_root->getESRuntime()->isPropertyValid(name), qPrintable(name));
        QVERIFY2(m_root->getESRuntime()->isPropertyEnabled(name), qPrintable(name));
    }

    // The names must be known to the meta-type system once the root is built; value types and
    // pointer types are separate registrations, as the star shows.
    for (const char *name : {"ESAlertSetup", "ESTH35Setup*", "ESSetup", "ESOtherSettings*", "NoiseSelfTestContainer",
                             "ESLocalSetup*", "LocalDimmingSetupContainer", "MarkClass", "MarkClass*",
                             "CommsLoggingCommonSetup*", "CU_R550_Setup*"})
        QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name);
    // With the meta-object known for the pointer type, a variant holding an ESSetup pointer can be
    // handled as a QObject.
    QCOMPARE(QMetaType::metaObjectForType(QMetaType::type("ESSetup*")), &ESSetup::staticMetaObject);
}

void tst_esdataclass::exclusionMapsAreHandedOutAsCopies()
{
    SerializableClass *th35 = m_root->getESSetup()->getTH35Setup();
    SerializableClass::ExclusionMap map = m_root->getSetupExclusions();
    QCOMPARE(map.size(), 9);
    // The key is the object and the list names the properties that a restore must keep.
    QCOMPARE(map.value(th35), (QStringList{"SoftwareVersion", "TH35SerialNumber", "IP", "MacAddress"}));
    QVERIFY(map.contains(m_root->getESSetup()->getOtherSettings()));
    // An empty list keeps the whole object: the restore case below expects both Mark and
    // DateTimeReceivedCounter of these settings to survive.
    QVERIFY(map.value(m_root->getESSetup()->getOtherSettings()).isEmpty());
    // The except-IO variant adds three names to the four above, so seven properties of this object
    // are kept.
    QCOMPARE(m_root->getSetupExclusionsExceptIO().value(th35),
             (QStringList{"SoftwareVersion", "TH35SerialNumber", "IP", "MacAddress", "LocalSFI", "SystemName", "Group"}));
    QCOMPARE(m_root->getLocalSetupExclusions().size(), 2);
    QCOMPARE(m_root->getLocalSetupExclusionsExceptIO().value(m_root->getESLocalSetup()->getDisplaySetup()),
             (QStringList{"SoftwareVersion", "DisplaySerialNumber", "IP", "MacAddress", "LocalSFI", "PairedSFI",
                          "SystemName", "Group"}));

    // Changes to the received map must stay local. The root still reports nine entries, and four
    // names for this object, although the copy now holds one of each.
    map.clear();
    map.insert(th35, QStringList{"Group"});
    QCOMPARE(m_root->getSetupExclusions().size(), 9);
    QCOMPARE(m_root->getSetupExclusions().value(th35).size(), 4);
}

void tst_esdataclass::setupRestoreSparesIdentityAndSendsBeforeWriting_data()
{
    QTest::addColumn<bool>("exceptIO");
    // The flag tells whether the io values further down are expected to be kept.
    QTest::newRow("all") << false;
    QTest::newRow("except IO") << true;
}

void tst_esdataclass::setupRestoreSparesIdentityAndSendsBeforeWriting()
{
    QFETCH(bool, exceptIO);
    ESSetup *setup = m_root->getESSetup();
    SerializableClass *th35 = setup->getTH35Setup();
    SerializableClass *options = setup->getSetupSetup()->getOptionsSetup();
    SerializableClass *snr = setup->getSnrCalibSetup();
    // Found by object name at any depth below the noise test; the null check that follows protects
    // the uses below.
    SerializableClass *noise = setup->getNoiseSelfTest()->findChild<NoiseSelfTestResults *>(
        QStringLiteral("NoiseTestResultsCh2FreqHigh"));
    SerializableClass *transducer2 = setup->findChild<SerializableClass *>(QStringLiteral("TransducerSetup2"));
    QVERIFY(noise && transducer2);

    // These must keep their changed values in both rows. Each changed value has to differ from the
    // default, or a wrongly reset property would go unnoticed.
    const QList<Value> spared{
        {th35, "SoftwareVersion", QStringLiteral("SW-OTHER")},
        {th35, "TH35SerialNumber", 4711u},
        {th35, "IP", QStringLiteral("10.0.0.7")},
        {th35, "MacAddress", QStringLiteral("00:11:22:33:44:55")},
        {options, "TransceiverSerialNumber", QStringLiteral("T-77")},
        {options, "TranscieverHardwareVersion", QStringLiteral("HW9")},
        {options, "TranscieverFirmwareVersion", QStringLiteral("FW9")},
        {options, "TranscieverCommunicationProtocolVersion", QStringLiteral("P9")},
        {snr, "Ch1LowSavedRes", QStringLiteral("r1")},
        {snr, "Ch2HighSavedRes", QStringLiteral("r4")},
        {setup->getOtherSettings(), "Mark", 1},
        {setup->getOtherSettings(), "DateTimeReceivedCounter", 12},
        {noise, "InternalNoiseMax", 42.5},
        {noise, "TestDateTime", QStringLiteral("2020-01-02")},
    };
    // Reset by the full restore and kept by the one except IO.
    const QList<Value> io{
        {th35, "LocalSFI", QStringLiteral("SD0777")},
        {th35, "SystemName", QStringLiteral("Bridge2")},
        {th35, "Group", 5},
    };
    // Writing a property the class does not declare returns false, so a mistyped name fails here
    // instead of silently creating a dynamic property.
    for (const Value &value : spared + io)
        QVERIFY(value.object->setProperty(value.name, value.changed));
    // The marker of this case: 33.00 stands for the state before the restore and 10.00 for the
    // state after it, both in the files and in the sent text.
    setup->getAlertSetup()->setProperty("AlarmShallow", 33.0);
    setup->getTestScreenSetup()->setProperty("Ch2PingingOnBeforeStandby", 0);
    transducer2->setProperty("ApprovedPrimary", 0);
    setup->writeAllToFiles();
    QVERIFY(fileText(setup->getAlertSetup()).contains(QStringLiteral("AlarmShallow=33.00")));

    // The whole setup goes out once, while the files still hold the old values.
    QStringList sent;
    QStringList filesWhenSent;
    // Sender and receiver live in the same thread, so the lambda runs inside the emission and
    // reads the file exactly as it is at that moment. A queued call would come too late to show
    // the order.
    const QMetaObject::Connection watch = connect(
        m_root, &AbstractDataClass::parseData, this,
        [&](QString text, QString formatter, QStringList destinations) {
            // The three signal arguments are joined with bars. An ending of |PVRLAVG| therefore
            // means that formatter and an empty destination list.
            sent << text + QLatin1Char('|') + formatter + QLatin1Char('|') + destinations.join(QLatin1Char(';'));
            filesWhenSent << fileText(setup->getAlertSetup());
        });
    if (exceptIO)
        m_root->restoreSetupDefaultsExceptIO();
    else
        m_root->restoreSetupDefaults();
    // The lambda refers to local variables while the root lives on into the next cases, so the
    // connection must end before this function returns.
    disconnect(watch);

    QCOMPARE(sent.size(), 1);
    QVERIFY(sent.first().startsWith(QStringLiteral("Type_Setup,SerializableClass1=AlertSetup,AlarmShallow=10.00,")));
    QVERIFY(sent.first().endsWith(QStringLiteral("|PVRLAVG|")));
    // The sent text already has 10.00 while the file still has 33.00, which fixes the order as
    // reset, send, write.
    QVERIFY(filesWhenSent.first().contains(QStringLiteral("AlarmShallow=33.00")));
    QVERIFY(fileText(setup->getAlertSetup()).contains(QStringLiteral("AlarmShallow=10.00")));
    QCOMPARE(setup->getAlertSetup()->property("AlarmShallow").toDouble(), 10.0);

    for (const Value &value : spared)
        QVERIFY2(value.object->property(value.name) == value.changed, value.name);
    // One comparison serves both rows: a value must equal its changed one exactly when exceptIO is
    // true. Group, for example, stays 5 in one row and must no longer be 5 in the other.
    for (const Value &value : io)
        QVERIFY2((value.object->property(value.name) == value.changed) == exceptIO, value.name);
    // A kept value must also be in the newly written file, or it would be lost at the next read.
    QVERIFY(fileText(th35).contains(QStringLiteral("IP=10.0.0.7")));

    // The custom defaults run after the class-info defaults, whatever the maps say.
    QCOMPARE(transducer2->property("ApprovedPrimary").toInt(), 1);
    QCOMPARE(transducer2->property("Position").toInt(), 4);
    QCOMPARE(setup->getTestScreenSetup()->property("Ch2PingingOn").toInt(), 1);
    QCOMPARE(setup->getTestScreenSetup()->property("Ch2PingingOnBeforeStandby").toInt(), 1);
}

void tst_esdataclass::localRestoreSparesIdentityAndSendsNothing_data()
{
    QTest::addColumn<bool>("exceptIO");
    QTest::newRow("all") << false;
    QTest::newRow("except IO") << true;
}

void tst_esdataclass::localRestoreSparesIdentityAndSendsNothing()
{
    QFETCH(bool, exceptIO);
    ESLocalSetup *local = m_root->getESLocalSetup();
    SerializableClass *display = local->getDisplaySetup();
    SerializableClass *other = local->getOtherLocalSettings();
    const QList<Value> spared{
        {display, "SoftwareVersion", QStringLiteral("SW-OTHER")},
        {display, "DisplaySerialNumber", 1234u},
        {display, "IP", QStringLiteral("10.0.0.8")},
        {display, "MacAddress", QStringLiteral("00:11:22:33:44:66")},
        {other, "NmeaPort1Status", 1},
        {other, "NmeaPort2Status", 2},
        {other, "NmeaPort3Status", 1},
    };
    // The display has one more of these than the setup side, PairedSFI.
    const QList<Value> io{
        {display, "LocalSFI", QStringLiteral("SD2222")},
        {display, "PairedSFI", QStringLiteral("SD0333")},
        {display, "SystemName", QStringLiteral("Wing")},
        {display, "Group", 6},
    };
    for (const Value &value : spared + io)
        QVERIFY(value.object->setProperty(value.name, value.changed));
    // Two values named in neither list, in two different objects, show that the restore really
    // reset something.
    display->setProperty("ButtonBeep", 1);
    local->getRuntimeScreenSetupC()->setProperty("EchoColour", 3);

    // Attached after the preparations, so only what the restore itself emits is counted.
    QSignalSpy sent(m_root, &AbstractDataClass::parseData);
    if (exceptIO)
        m_root->restoreLocalSetupDefaultsExceptIO();
    else
        m_root->restoreLocalSetupDefaults();

    QCOMPARE(sent.count(), 0);
    QCOMPARE(display->property("ButtonBeep").toInt(), 0);
    QCOMPARE(local->getRuntimeScreenSetupC()->property("EchoColour").toInt(), 0);
    for (const Value &value : spared)
        QVERIFY2(value.object->property(value.name) == value.changed, value.name);
    for (const Value &value : io)
        QVERIFY2((value.object->property(value.name) == value.changed) == exceptIO, value.name);
    // The file must show both effects at once: the reset button beep and the kept address.
    QVERIFY(fileText(display).contains(QStringLiteral("ButtonBeep=0")));
    QVERIFY(fileText(display).contains(QStringLiteral("IP=10.0.0.8")));
}

void tst_esdataclass::restoreTheFilesCannotTakeChangesNothing_data()
{
    QTest::addColumn<int>("restore");
    QTest::addColumn<bool>("readOnly");
    // The system's error text, which has to end the logged line.
    QTest::addColumn<QString>("reason");

    QTest::newRow("local, full volume") << int(Local) << false << "No space left on device";
    QTest::newRow("local except IO, read-only folder") << int(LocalExceptIO) << true << "Read-only file system";
    QTest::newRow("setup, full volume") << int(Setup) << false << "No space left on device";
}

// Whole or not at all: values, files and the peer as before, and one line.
void tst_esdataclass::restoreTheFilesCannotTakeChangesNothing()
{
    QFETCH(int, restore);
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);
    SmallVolume volume;
    // Without such a volume the failure cannot be produced, so the row is skipped and not failed.
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    const QString settings = QDir::current().absoluteFilePath(SerializableClass::settingsDirectory());
    // From here on the settings path shows the volume's folder, so saving goes there and can be
    // made to fail.
    QVERIFY(volume.showFolderAt(QStringLiteral("Settings"), settings));

    ESLocalSetup *local = m_root->getESLocalSetup();
    ESSetup *setup = m_root->getESSetup();
    // Only this tree is restored and compared, although both trees are prepared the same way for
    // all rows.
    SerializableClass *tree = restore == Setup ? static_cast<SerializableClass *>(setup) : local;
    local->getDisplaySetup()->setProperty("ButtonBeep", 1);
    local->getRuntimeScreenSetupA()->setPicSpeed(3);
    {
        // Pages A and B apart, as their files can leave them.
        const QSignalBlocker apart(local->getRuntimeScreenSetupB());
        // With the signals of B blocked, nothing connected to them learns of the 4, so A keeps 3.
        // Both numbers are checked again after the failed restore.
        local->getRuntimeScreenSetupB()->setPicSpeed(4);
    }
    setup->getAlertSetup()->setProperty("AlarmShallow", 33.0);
    // A second display's own SFI and a junction box of its own: their change is told at once.
    local->getDisplaySetup()->setLocalSFI(QStringLiteral("SD1236"));
    local->getDisplaySetup()->setPairedSFI(QStringLiteral("SD0106"));
    setup->getSetupSetup()->getTransducerSelectSetup()->getTransducerSetup1()->setProperty("Range", 9);
    // Saved while there is still room, so memory and files agree before the failure is set up.
    tree->writeAllToFiles();
    const QString values = tree->serialize();
    // A tree holds only one of the two markers, depending on the row.
    QVERIFY(values.contains(QStringLiteral("ButtonBeep=1")) || values.contains(QStringLiteral("AlarmShallow=33.00")));
    // A leaf whose file the unit never wrote, as on a new unit: nothing writes one now.
    SerializableClass *neverSaved =
        restore == Setup ? static_cast<SerializableClass *>(setup->getTestScreenSetup()) : local->getRuntimeScreenSetupD();
    // The file is removed before the snapshot, so a failed restore that creates it would show up
    // as an extra entry.
    QVERIFY(QFile::remove(settings + neverSaved->getFileName()));
    const QMap<QString, QByteArray> files = entriesOf(settings);
    // Two different obstacles: a read-only volume refuses any change, while a full one still
    // accepts some operations and fails when data needs space.
    if (readOnly)
        QVERIFY2(volume.setReadOnly(true), qPrintable(volume.why()));
    else
        QVERIFY(volume.fill());

    // Called twice, first against the obstacle and again once it is gone, so both attempts take
    // the same path.
    const auto restoreTree = [this, restore] {
        return restore == Local ? m_root->restoreLocalSetupDefaults()
            : restore == LocalExceptIO ? m_root->restoreLocalSetupDefaultsExceptIO()
                                       : m_root->restoreSetupDefaults();
    };
    LimitedLogClock clock;
    MessageCapture capture;
    QSignalSpy sent(m_root, &AbstractDataClass::parseData);
    // Every notify signal of the tree and the marks of the settings hub.
    std::vector<std::unique_ptr<QSignalSpy>> heard;
    // findChildren returns only descendants, so the top object is put in by hand.
    QList<SerializableClass *> objects{tree};
    objects += tree->findChildren<SerializableClass *>();
    for (SerializableClass *object : qAsConst(objects)) {
        const QMetaObject *meta = object->metaObject();
        for (int i = 1; i < meta->propertyCount(); ++i) {
            // The leading 2 is the code the SIGNAL macro puts before a signature, needed here
            // because the signature is known only at run time. The spies are held by pointer,
            // since a QObject can be neither copied nor moved within the vector.
            if (meta->property(i).hasNotifySignal())
                heard.emplace_back(std::make_unique<QSignalSpy>(
                    object, QByteArray("2" + meta->property(i).notifySignal().methodSignature()).constData()));
        }
    }
    heard.emplace_back(std::make_unique<QSignalSpy>(SerializableClass::signalEmitter(), &SignalEmitter::signalMarkString));
    QVERIFY(!restoreTree());
    QStringList told;
    // Each spy that heard something adds its signature and count, for instance ending in x2 after
    // two emissions. An empty list thus means silence from the whole tree and from the settings
    // hub.
    for (const auto &spy : heard) {
        if (!spy->isEmpty())
            told << QString::fromLatin1(spy->signal()) + QLatin1Char('x') + QString::number(spy->count());
    }
    QCOMPARE(told, QStringList());
    // Equal text before and after shows that the values were kept, and the silent spies show that
    // they were not changed and put back with signals in between.
    QCOMPARE(tree->serialize(), values);
    QCOMPARE(local->getRuntimeScreenSetupA()->getPicSpeed(), 3);
    QCOMPARE(local->getRuntimeScreenSetupB()->getPicSpeed(), 4);
    QCOMPARE(entriesOf(settings), files);
    QCOMPARE(sent.count(), 0);
    const QStringList said = capture.messages().filter(QStringLiteral("restored"));
    // One failed restore gives one line, however many files the tree has.
    QCOMPARE(said.size(), 1);
    QVERIFY2(said.first().startsWith(QStringLiteral("Defaults not restored, the settings in force are kept: "
                                                    "Setup_Files/KVD 410/"))
                 && said.first().endsWith(QStringLiteral(": ") + reason),
             qPrintable(said.first()));
    // A write left waiting would create the file later, after the restore had already reported
    // failure.
    QVERIFY(!SettingsFileWriter::instance()->isPending(settings + neverSaved->getFileName()));
    // Carries out whatever is due now, so a forgotten write would either log a failure or alter
    // the folder in the checks below.
    SettingsFileWriter::instance()->writeDue();
    QCOMPARE(capture.messages().filter(QStringLiteral("File not saved")), QStringList());
    QCOMPARE(entriesOf(settings), files);

    // With room again it is done, whole.
    QVERIFY(volume.setReadOnly(false));
    // Both obstacles are lifted in every row, whichever of them was set.
    volume.release();
    QVERIFY(restoreTree());
    // The spy has listened since before the failed attempt and stood at 0 after it, so the one
    // message comes from this call. Local settings are still not sent.
    QCOMPARE(sent.count(), restore == Setup ? 1 : 0);
    const QString restored = tree->serialize();
    QVERIFY(restored.contains(QStringLiteral("ButtonBeep=0"))
            || restored.contains(QStringLiteral("AlarmShallow=10.00")));
    // Covers the leaf whose file was removed too: a missing file gives empty bytes here, which do
    // not match the content of a leaf that has any.
    for (SerializableClass *leaf : tree->leavesWithFiles())
        QCOMPARE(entriesOf(settings).value(leaf->getFileName()), leaf->fileContent());
}

void tst_esdataclass::receivedTimestampsAreReset()
{
    SerializableClass *th35 = m_root->getESSetup()->getTH35Setup();
    // Stamps are kept per property name, and two separate objects are marked to show that the
    // reset reaches beyond the setup tree.
    th35->setReceivedTimestamp(QStringLiteral("Group"), 1234);
    m_root->communicationInformation->setReceivedTimestamp(QStringLiteral("ChannelNumber"), 99);
    QCOMPARE(th35->receivedTimestamp(QStringLiteral("Group")), 1234);

    m_root->initReceivedTimestampHashes();
    // Back to the mark of a value never received.
    const qint64 never = th35->receivedTimestamp(QStringLiteral("IP"));
    // The mark is taken from IP, which this case never stamped, so its number need not be known
    // here. It must differ from 1234, or the next comparison would prove nothing.
    QVERIFY(never != 1234);
    QCOMPARE(th35->receivedTimestamp(QStringLiteral("Group")), never);
    QCOMPARE(m_root->communicationInformation->receivedTimestamp(QStringLiteral("ChannelNumber")), never);
}

void tst_esdataclass::dataSingletonSelectsTheEchoSounder()
{
    DataSingleton *singleton = DataSingleton::getInstance();
    QCOMPARE(singleton->getData(), m_root);
    // Different letter cases, other keys and an empty key must all lead to the same single data
    // root.
    for (const QString &key : {QStringLiteral("es"), QStringLiteral("ES"), QStringLiteral("eS"),
                               QStringLiteral("KvdEs"), QStringLiteral("rqt"), QString()}) {
        singleton->setDataForSystem(key);
        QCOMPARE(singleton->getData(), m_root);
    }
    // Selecting a system must not replace the singleton.
    QCOMPARE(DataSingleton::getInstance(), singleton);
}

QTEST_GUILESS_MAIN(tst_esdataclass)
#include "tst_esdataclass.moc"
