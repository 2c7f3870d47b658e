/*
 * Builds and owns the program's settings objects and restores their defaults. On first use
 * getInstance registers the settings classes with Qt, creates the roots and then notes which
 * values a restore leaves alone. The public restore methods merely choose trees and exclusions;
 * restoreDefaults does the work in two passes. The first runs silently to obtain the file contents
 * and is undone; the second applies the defaults for all to hear, once the files have been
 * prepared. The exclusion maps are keyed by object pointer, so they are valid only for the roots
 * they were built from.
 */
#include "instrument/esdataclass.h"

#include "app/ratelimitedlog.h"
#include "app/systeminformation.h"
#include "diagnostics/noiseselftestresults.h"
#include "echogram/echocolourpalettes.h"
#include "echogram/markclass.h"
#include "echogram/multiplees_transducersbuffer.h"
#include "instrument/commserrorloggingsetup.h"
#include "instrument/commsloggingcommonsetup.h"
#include "instrument/commsportloggingsetup.h"
#include "instrument/es_alerts.h"
#include "instrument/esbottombars.h"
#include "instrument/escommunicationinformation.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esotherlocalsettings.h"
#include "instrument/esruntime.h"
#include "instrument/esruntimescreensetup.h"
#include "instrument/essetup.h"
#include "instrument/estransducerautofunctionssetup.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/gainautofunctionsetup.h"
#include "instrument/localdimmingsetup.h"
#include "instrument/localdimmingsetupcontainer.h"
#include "instrument/remotedimmingsetup.h"
#include "instrument/serializablealertinfo.h"
#include "settings/settingsfileset.h"
#include "settings/settingsfilewriter.h"
#include "settings/signalemitter.h"

#include <QDebug>
#include <QMetaProperty>
#include <QMetaType>
#include <QSignalBlocker>
#include <QVector>

#include <vector>

namespace {

// Registers a name only while Qt does not know it, so repeated calls change nothing. Value and
// pointer are separate types to Qt and are checked apart. The value form needs a public default
// constructor and copy constructor in T.
template<typename T>
void registerByValueAndPointer(const char *name, const char *pointerName)
{
    if (QMetaType::type(name) == QMetaType::UnknownType)
        qRegisterMetaType<T>(name);
    if (QMetaType::type(pointerName) == QMetaType::UnknownType)
        qRegisterMetaType<T *>(pointerName);
}

// Derives both names from the class name: CU_REGISTER(ESSetup) registers "ESSetup" and "ESSetup*",
// the spellings under which Qt looks up property types.
#define CU_REGISTER(Class) registerByValueAndPointer<Class>(#Class, #Class "*")

// The plain values of one settings object, to be put back as they were.
struct HeldValues
{
    // Not owned; the held list must not outlive the settings tree it was taken from.
    SerializableClass *object;
    QVector<QPair<int, QVariant>> values;
};

QList<HeldValues> heldValuesOf(SerializableClass *root)
{
    // findChildren goes through all levels below the root but leaves out the root itself, so it is
    // put in front.
    QList<SerializableClass *> objects{root};
    objects += root->findChildren<SerializableClass *>();
    QList<HeldValues> held;
    for (SerializableClass *object : qAsConst(objects)) {
        HeldValues entry{object, {}};
        const QMetaObject *meta = object->metaObject();
        // Index 0 is QObject's own objectName, which is no setting.
        for (int i = 1; i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            const QVariant value = property.read(object);
            // Read-only properties could not be written back, and nested settings objects have an
            // entry of their own in the list.
            if (property.isWritable() && !SerializableClass::objectFromValue(value))
                entry.values.append({i, value});
        }
        // Appended even when it holds no values, because restoreDefaults also uses this list to
        // find every object it has to silence.
        held.append(entry);
    }
    return held;
}

// Every value that is no longer as held is written back, as a settings file
// is read: links between settings copy nothing of it.
void putBack(const QList<HeldValues> &held)
{
    for (const HeldValues &entry : held) {
        const SerializableClass::ValueOrigin origin(SerializableClass::ValueOrigin::File,
                                                    entry.object->getDirectory() + entry.object->getFileName());
        const QMetaObject *meta = entry.object->metaObject();
        for (const auto &value : entry.values) {
            const QMetaProperty property = meta->property(value.first);
            // Only differences are written, so setters of untouched values do not run. If 50 was
            // held and the default made it 30, 50 is written; if it is still 50, nothing happens.
            if (property.read(entry.object) != value.second)
                property.write(entry.object, value.second);
        }
    }
}

// Finds a descendant by object name at any depth. An unknown name gives null and a debug line, and
// the callers then add no exclusion, so the names used here must be kept in step with those given
// to the objects.
SerializableClass *settingsObject(QObject *root, const char *name)
{
    SerializableClass *object = root->findChild<SerializableClass *>(QLatin1String(name));
    if (!object)
        qDebug().noquote() << QStringLiteral("No settings object for the restore exclusions: ") + QLatin1String(name);
    return object;
}

} // namespace

ESDataClass *ESDataClass::getInstance()
{
    // Built on the first call and kept in a static pointer, which nothing here deletes. Code that
    // runs inside the constructor must not call getInstance, as re-entering the initialisation of
    // a local static is undefined.
    static ESDataClass *const instance = new ESDataClass();
    return instance;
}

ESDataClass::ESDataClass()
    : AbstractDataClass(nullptr)
{
    // Comes before the objects, so that their pointer-typed properties can already be read as
    // QVariant when they are built.
    registerSettingsMetaTypes();
    createDataObjects();
}

ESDataClass::~ESDataClass()
{
    // The roots have no parent and must be deleted here. communicationInformation is missing from
    // the list because this object is its parent and QObject deletes it.
    delete setupRoot;
    delete runtimeRoot;
    delete localSetupRoot;
    delete bottomBars;
    delete markObject;
    delete transducersBuffer;
    delete echoPalettes;
}

void ESDataClass::registerSettingsMetaTypes()
{
    CU_REGISTER(ESAlertSetup);
    CU_REGISTER(ESAUXSetup);
    CU_REGISTER(ESCommunicationsSetup);
    CU_REGISTER(ESHistorySetup);
    CU_REGISTER(ESDiagnosticsSetup);
    CU_REGISTER(ESTH35Setup);
    CU_REGISTER(ESSetup);
    CU_REGISTER(ESSetupSetup);
    CU_REGISTER(ESOtherSettings);
    CU_REGISTER(ESRuntime);
    CU_REGISTER(ESTransducerSelectSetup);
    CU_REGISTER(ESAutoFunctionsSetup);
    CU_REGISTER(ESTransducerAutoFunctionsSetup);
    CU_REGISTER(GainAutoFunctionSetup);
    CU_REGISTER(EchoScopeSetup);
    CU_REGISTER(SnrCalibrationSetup);
    CU_REGISTER(NoiseSelfTestResults);
    CU_REGISTER(NoiseSelfTestContainer);
    // These five types are registered only when softwareIsCu is set; otherwise this function
    // leaves their names alone.
    if (SystemInformation::getInstance()->softwareIsCu) {
        CU_REGISTER(ESLocalSetup);
        CU_REGISTER(ESRuntimeScreenSetup);
        CU_REGISTER(ESOtherLocalSettings);
        CU_REGISTER(LocalDimmingSetup);
        CU_REGISTER(LocalDimmingSetupContainer);
    }
    CU_REGISTER(RemoteDimmingSetup);
    CU_REGISTER(SerializableAlertInfo);
    CU_REGISTER(ES_Alerts);
    CU_REGISTER(MarkClass);
    CU_REGISTER(ESCommunicationInformation);
    CU_REGISTER(CommsLoggingSetup);
    CU_REGISTER(CommsPortLoggingSetup);
    CU_REGISTER(CommsErrorLoggingSetup);
    CU_REGISTER(CommsLoggingCommonSetup);
}

void ESDataClass::createDataObjects()
{
    // A restore of defaults cut short is finished, or undone, before any of its files is read.
    SettingsFileSet::finishLeftOver(SerializableClass::settingsDirectory());
    setupRoot = new ESSetup(nullptr, QStringLiteral("ESSetup"));
    runtimeRoot = new ESRuntime(nullptr, QStringLiteral("ESRuntime"));
    runtimeRoot->initPropertyValidity(false);
    runtimeRoot->setAllPropertiesEnabled(true);
    localSetupRoot = new ESLocalSetup(nullptr, QStringLiteral("ESLocalSetup"));
    bottomBars = new ESBottomBars(nullptr, QStringLiteral("ESBottomBars"));
    transducersBuffer = new MultipleES_TransducersBuffer(this);
    echoPalettes = new EchoColourPalettes();
    esAlerts = new ES_Alerts(this, QStringLiteral("ESAlerts"));
    markObject = new MarkClass(nullptr, QStringLiteral("MarkObject"));
    communicationInformation = new ESCommunicationInformation(this, QStringLiteral("ComminicationInformation"));
    // Must stay behind the creation of both setup roots, since it searches them by name for the
    // objects to exclude.
    initRestoreExclusionMaps();
}

// Ownership stays here; callers must not delete the returned root. The same holds for the two
// getters below.
SetupSerializableClass *ESDataClass::getSetupData()
{
    return setupRoot;
}

RuntimeSerializableClass *ESDataClass::getRuntimeData()
{
    return runtimeRoot;
}

LocalSerializableClass *ESDataClass::getLocalSetupData()
{
    return localSetupRoot;
}

void ESDataClass::initRestoreExclusionMaps()
{
    const QStringList th35{QStringLiteral("SoftwareVersion"), QStringLiteral("TH35SerialNumber"), QStringLiteral("IP"),
                           QStringLiteral("MacAddress")};
    const auto addSetup = [this](const char *name, const QStringList &properties) {
        if (SerializableClass *object = settingsObject(setupRoot, name))
            setupExclusions.insert(object, properties);
    };
    addSetup("TransducerSetup2", {QStringLiteral("ApprovedPrimary")});
    // An empty list still makes an entry: the object is a key in the map with no property named.
    addSetup("NoiseTestResultsCh1FreqLow", {});
    addSetup("NoiseTestResultsCh2FreqLow", {});
    addSetup("NoiseTestResultsCh1FreqHigh", {});
    addSetup("NoiseTestResultsCh2FreqHigh", {});
    addSetup("SnrCalibSetup", {QStringLiteral("Ch1LowSavedRes"), QStringLiteral("Ch1HighSavedRes"),
                               QStringLiteral("Ch2LowSavedRes"), QStringLiteral("Ch2HighSavedRes")});
    addSetup("TH35Setup", th35);
    addSetup("OptionsSetup", {QStringLiteral("TransceiverSerialNumber"), QStringLiteral("TranscieverHardwareVersion"),
                              QStringLiteral("TranscieverFirmwareVersion"),
                              QStringLiteral("TranscieverCommunicationProtocolVersion")});
    addSetup("OtherSettings", {});

    // Copied once the common entries are complete. An exclusion added to setupExclusions after
    // this point would be missing from the ExceptIO map.
    setupExclusionsExceptIO = setupExclusions;
    // The full list is given again because inserting under an existing key replaces its value: the
    // four names in th35 plus three more make seven.
    if (SerializableClass *jb = settingsObject(setupRoot, "TH35Setup"))
        setupExclusionsExceptIO.insert(jb, th35 + QStringList{QStringLiteral("LocalSFI"), QStringLiteral("SystemName"),
                                                              QStringLiteral("Group")});

    const QStringList display{QStringLiteral("SoftwareVersion"), QStringLiteral("DisplaySerialNumber"),
                              QStringLiteral("IP"), QStringLiteral("MacAddress")};
    if (SerializableClass *object = settingsObject(localSetupRoot, "DisplaySetup"))
        localExclusions.insert(object, display);
    if (SerializableClass *object = settingsObject(localSetupRoot, "OtherLocalSettings"))
        localExclusions.insert(object, {QStringLiteral("NmeaPort1Status"), QStringLiteral("NmeaPort2Status"),
                                        QStringLiteral("NmeaPort3Status")});
    localExclusionsExceptIO = localExclusions;
    // Replaces the entry copied above in the same way, with four names growing to eight.
    if (SerializableClass *object = settingsObject(localSetupRoot, "DisplaySetup"))
        localExclusionsExceptIO.insert(object, display + QStringList{QStringLiteral("LocalSFI"), QStringLiteral("PairedSFI"),
                                                                     QStringLiteral("SystemName"), QStringLiteral("Group")});
}

// Needs at least one tree, since the first one supplies the directory, and all trees must keep
// their files in that directory. False means that the files could not be prepared and the old
// values are still in force.
bool ESDataClass::restoreDefaults(const QList<RestoredTree> &trees)
{
    QList<HeldValues> before;
    QList<SerializableClass *> leaves;
    for (const RestoredTree &tree : trees) {
        before += heldValuesOf(tree.root);
        leaves += tree.root->leavesWithFiles();
    }
    const QString directory = trees.first().root->getDirectory();
    QStringList paths;
    for (SerializableClass *leaf : qAsConst(leaves))
        paths << directory + leaf->getFileName();
    const auto setDefaults = [&trees] {
        for (const RestoredTree &tree : trees)
            tree.root->setDefaultValuesFromClassInfo_RecursivelyForAllChildren(tree.exclusions);
    };

    // The defaults are worked out unheard first: a restore the files cannot
    // take is told to no screen, peer or settings file.
    SettingsFileSet files(directory);
    // Filled in the order of leaves, just like paths, so the same index means the same file in
    // both.
    QList<QByteArray> contents;
    {
        // One blocker for the shared signal emitter and one for each held object. They last to the
        // end of this block and then restore the earlier blocking state, so putting the values
        // back is silent too.
        std::vector<QSignalBlocker> silence;
        silence.reserve(size_t(before.size()) + 1);
        silence.emplace_back(SerializableClass::signalEmitter());
        for (const HeldValues &entry : qAsConst(before))
            silence.emplace_back(entry.object);
        setDefaults();
        // The contents are taken while the objects hold the defaults, which is why this stands
        // between setting them and putting the old values back.
        for (SerializableClass *leaf : qAsConst(leaves)) {
            contents << leaf->fileContent();
            files.add(leaf->getFileName(), contents.last());
        }
        putBack(before);
    }
    QString reason;
    // Nothing has to be undone on failure, because the old values are already back in the objects.
    if (!files.prepare(&reason)) {
        RateLimitedLog::instance()->report(QStringLiteral("Defaults not restored"), directory,
                                           QStringLiteral("Defaults not restored, the settings in force are kept: ")
                                               + reason);
        return false;
    }
    {
        // What the defaults make anyone save waits: the files take them all at once.
        const SettingsFileWriter::Hold hold(paths);
        // This second run is the lasting one. The blockers are gone, so listeners hear the
        // changes, while the hold keeps back the saves they cause.
        setDefaults();
        for (const RestoredTree &tree : trees) {
            // Only trees marked for it are sent; the public methods mark the setup tree and not
            // the local one.
            if (tree.send)
                tree.root->serializeAndSend(QStringList());
        }
        // A failure here does not make the restore fail: the defaults are already in force, and
        // finishLeftOver deals with the leftover files when the objects are next created.
        if (!files.replace(&reason))
            RateLimitedLog::instance()->report(QStringLiteral("Defaults restored late"), directory,
                                               QStringLiteral("Defaults restored, their files are put in place at the "
                                                              "next start: ")
                                                   + reason);
        // Tells the writer what each file now stands for, also after a late replacement, before
        // the saves below run.
        for (int i = 0; i < paths.size(); ++i)
            SettingsFileWriter::instance()->replaced(paths.at(i), contents.at(i));
    }
    // What heard the defaults may have carried one further, as a change
    // made just after them: saved as such.
    for (SerializableClass *leaf : qAsConst(leaves))
        leaf->saveToFile();
    return true;
}

bool ESDataClass::restoreSetupDefaults()
{
    return restoreDefaults({{setupRoot, setupExclusions, true}});
}

// Differs from the full restore only in its map, which also leaves LocalSFI, SystemName and Group
// of TH35Setup alone.
bool ESDataClass::restoreSetupDefaultsExceptIO()
{
    return restoreDefaults({{setupRoot, setupExclusionsExceptIO, true}});
}

bool ESDataClass::restoreLocalSetupDefaults()
{
    return restoreDefaults({{localSetupRoot, localExclusions, false}});
}

bool ESDataClass::restoreLocalSetupDefaultsExceptIO()
{
    return restoreDefaults({{localSetupRoot, localExclusionsExceptIO, false}});
}

bool ESDataClass::restoreAllDefaults()
{
    // Both trees go through one call, so if the files cannot be prepared neither is changed. Two
    // separate calls could restore one and refuse the other.
    return restoreDefaults({{localSetupRoot, localExclusions, false}, {setupRoot, setupExclusions, true}});
}

bool ESDataClass::restoreAllDefaultsExceptIO()
{
    return restoreDefaults(
        {{localSetupRoot, localExclusionsExceptIO, false}, {setupRoot, setupExclusionsExceptIO, true}});
}

void ESDataClass::initReceivedTimestampHashes()
{
    setupRoot->initReceivedTimestampHash();
    // This object hangs directly below the data class and not below setupRoot, so it needs a call
    // of its own.
    communicationInformation->initReceivedTimestampHash();
}
