#include "instrument/esdataclass.h"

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

#include <QDebug>
#include <QMetaType>

namespace {

template<typename T>
void registerByValueAndPointer(const char *name, const char *pointerName)
{
    if (QMetaType::type(name) == QMetaType::UnknownType)
        qRegisterMetaType<T>(name);
    if (QMetaType::type(pointerName) == QMetaType::UnknownType)
        qRegisterMetaType<T *>(pointerName);
}

#define CU_REGISTER(Class) registerByValueAndPointer<Class>(#Class, #Class "*")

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
    static ESDataClass *const instance = new ESDataClass();
    return instance;
}

ESDataClass::ESDataClass()
    : AbstractDataClass(nullptr)
{
    registerSettingsMetaTypes();
    createDataObjects();
}

ESDataClass::~ESDataClass()
{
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
    initRestoreExclusionMaps();
}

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

    setupExclusionsExceptIO = setupExclusions;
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
    if (SerializableClass *object = settingsObject(localSetupRoot, "DisplaySetup"))
        localExclusionsExceptIO.insert(object, display + QStringList{QStringLiteral("LocalSFI"), QStringLiteral("PairedSFI"),
                                                                     QStringLiteral("SystemName"), QStringLiteral("Group")});
}

void ESDataClass::restoreSetup(const SerializableClass::ExclusionMap &exclusions)
{
    setupRoot->setDefaultValuesFromClassInfo_RecursivelyForAllChildren(exclusions);
    setupRoot->serializeAndSend(QStringList());
    setupRoot->writeAllToFiles();
}

void ESDataClass::restoreLocalSetup(const SerializableClass::ExclusionMap &exclusions)
{
    localSetupRoot->setDefaultValuesFromClassInfo_RecursivelyForAllChildren(exclusions);
    localSetupRoot->writeAllToFiles();
}

void ESDataClass::restoreSetupDefaults()
{
    restoreSetup(setupExclusions);
}

void ESDataClass::restoreSetupDefaultsExceptIO()
{
    restoreSetup(setupExclusionsExceptIO);
}

void ESDataClass::restoreLocalSetupDefaults()
{
    restoreLocalSetup(localExclusions);
}

void ESDataClass::restoreLocalSetupDefaultsExceptIO()
{
    restoreLocalSetup(localExclusionsExceptIO);
}

void ESDataClass::restoreAllDefaults()
{
    restoreLocalSetupDefaults();
    restoreSetupDefaults();
}

void ESDataClass::restoreAllDefaultsExceptIO()
{
    restoreLocalSetupDefaultsExceptIO();
    restoreSetupDefaultsExceptIO();
}

void ESDataClass::initReceivedTimestampHashes()
{
    setupRoot->initReceivedTimestampHash();
    communicationInformation->initReceivedTimestampHash();
}
