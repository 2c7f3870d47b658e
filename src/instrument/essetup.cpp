/*
 * Builds the settings tree and brings it to a usable state in one pass through the constructor.
 * Values pass through three layers: class-info defaults, then what the files hold, then
 * corrections made in code. The defaults of the tuning values are recorded between the first two
 * layers, since the load overwrites them, and are written back only when the loaded software
 * version differs from the running one. The final reset stores the running version, so the
 * comparison must come before it.
 */
#include "instrument/essetup.h"

namespace {

// Compared as a whole string for inequality, so any edit, a step back included, makes the next
// start restore the tuning defaults.
const QString SoftwareVersion = QStringLiteral("SW-R557_1.1.0.9");
// Marks the setup-set rows of the options as idle.
const QString NoSetupSet = QStringLiteral("_");

} // namespace

ESSetup::ESSetup(QObject *parent, const QString &name)
    : SetupSerializableClass(parent, name)
{
    // The children come first because each later step works on them. Each name repeats the
    // property name declared in the header.
    m_alertSetup = new ESAlertSetup(this, QStringLiteral("AlertSetup"));
    m_auxSetup = new ESAUXSetup(this, QStringLiteral("AUXSetup"));
    m_diagnosticsSetup = new ESDiagnosticsSetup(this, QStringLiteral("DiagnosticsSetup"));
    m_setupSetup = new ESSetupSetup(this, QStringLiteral("SetupSetup"));
    m_communicationsSetup = new ESCommunicationsSetup(this, QStringLiteral("CommunicationsSetup"));
    m_historySetup = new ESHistorySetup(this, QStringLiteral("HistorySetup"));
    m_th35Setup = new ESTH35Setup(this, QStringLiteral("TH35Setup"));
    m_otherSettings = new ESOtherSettings(this, QStringLiteral("OtherSettings"));
    m_testScreenSetup = new ESTestScreenSetup(this, QStringLiteral("TestScreenSetup"));
    m_autoFunctionsSetup = new ESAutoFunctionsSetup(this, QStringLiteral("AutoFunctionsSetup"));
    m_scopeSetup = new EchoScopeSetup(this, QStringLiteral("ScopeSetup"));
    m_noiseSelfTest = new NoiseSelfTestContainer(this, QStringLiteral("NoiseSelfTest"));
    m_snrCalibSetup = new SnrCalibrationSetup(this, QStringLiteral("SnrCalibSetup"));
    m_communicationsLoggingSetup = new CommsLoggingSetup(this, QStringLiteral("CommunicationsLoggingSetup"));

    initPropertyValidity(true);
    setDefaultValuesFromClassInfo_RecursivelyForAllChildren(ExclusionMap());
    // Must stay after the default pass and before the load: earlier it would record unset members,
    // later the values from the files.
    saveUpgradeDefaults();
    readAllFromFiles(ExclusionMap());
    // If no version was loaded, the class-info default NOT_DEFINED still stands and differs too;
    // the recorded defaults are then written.
    if (isSoftwareVersionChanged())
        applyUpgradeDefaults();
    resetAfterLoad();
}

// A copy builds no children: its pointers stay null and its map of recorded defaults is empty.
ESSetup::ESSetup(const ESSetup &other)
    : SetupSerializableClass(other)
{
}

QString ESSetup::getSoftwareVersion()
{
    return SoftwareVersion;
}

void ESSetup::setCustomDefaults()
{
    // Channel 2 starts with pinging off, before and after standby.
    m_testScreenSetup->setCh2PingingOn(1);
}

void ESSetup::saveObjectDefaults(QObject *object, const QStringList &names)
{
    RecordedValues values;
    for (const QString &name : names) {
        const QByteArray key = name.toLatin1();
        values.append(qMakePair(key, object->property(key.constData())));
    }
    // Insert replaces an earlier entry for the same object, so all names of one object must be
    // passed in a single call.
    m_upgradeDefaults.insert(object, values);
}

void ESSetup::saveUpgradeDefaults()
{
    // The calls below record 31 values: one for each of two transducers, four for bottom detection
    // and five power levels for each of five frequency setups.
    m_upgradeDefaults.clear();
    ESTransducerSelectSetup *transducers = m_setupSetup->getTransducerSelectSetup();
    const QStringList tvg = {QStringLiteral("TvgPercentage")};
    saveObjectDefaults(transducers->getTransducerSetup1(), tvg);
    saveObjectDefaults(transducers->getTransducerSetup2(), tvg);
    saveObjectDefaults(m_diagnosticsSetup, {QStringLiteral("BottomDetectionWindowWidth"),
                                            QStringLiteral("BottomDetectionLostBottomLimit"),
                                            QStringLiteral("BottomDetectionMinNumberOfNonZeroWindows"),
                                            QStringLiteral("BottomDetectionMaxStartingIndexAtLowRange")});
    const QStringList power = {QStringLiteral("PowerAtLessThan20m"), QStringLiteral("PowerAt20m"),
                               QStringLiteral("PowerAt50m"), QStringLiteral("PowerAt100m"),
                               QStringLiteral("PowerAtMoreThan100m")};
    saveObjectDefaults(m_autoFunctionsSetup->getFreq24kSetup(), power);
    saveObjectDefaults(m_autoFunctionsSetup->getFreq30k33k38kSetup(), power);
    saveObjectDefaults(m_autoFunctionsSetup->getFreq50kSetup(), power);
    saveObjectDefaults(m_autoFunctionsSetup->getFreq100kSetup(), power);
    saveObjectDefaults(m_autoFunctionsSetup->getFreq200k210kSetup(), power);
}

bool ESSetup::isSoftwareVersionChanged() const
{
    return m_th35Setup->getSoftwareVersion() != SoftwareVersion;
}

void ESSetup::applyUpgradeDefaults()
{
    // The map is ordered by pointer, so no object may rely on another being restored first.
    // Writing through setProperty runs the normal setters and their signals.
    for (auto entry = m_upgradeDefaults.constBegin(); entry != m_upgradeDefaults.constEnd(); ++entry) {
        for (const QPair<QByteArray, QVariant> &value : entry.value())
            entry.key()->setProperty(value.first.constData(), value.second);
    }
}

// The setters of the rows that must stay silent when already idle (setup-set
// exchange, self-test, restore requests) signal only a change.
void ESSetup::resetAfterLoad()
{
    ESOptionsSetup *options = m_setupSetup->getOptionsSetup();

    // From here on isSoftwareVersionChanged returns false, so the restore does not repeat once
    // this version has been stored and loaded again.
    m_th35Setup->setSoftwareVersion(SoftwareVersion);
    m_otherSettings->setDateTimeReceivedCounter(0);
    m_otherSettings->setTimeReceived(0);
    options->setSetupSave(NoSetupSet);
    options->setSetupRestore(NoSetupSet);
    options->setAvailableSetupsList(NoSetupSet);
    options->setRequestAvailableSetupsList(0);
    m_diagnosticsSetup->setSimulateDepth(0);
    m_diagnosticsSetup->setNoiseSelfTest(0);
    // Unlike its neighbours this is a fixed working value, not an idle state. It replaces both a
    // loaded value and the default restored after an upgrade, on each start.
    m_diagnosticsSetup->setBottomDetectionMaxStartingIndexAtLowRange(2000);
    m_diagnosticsSetup->setTestAlarm(0);
    m_otherSettings->setKVD410WindowsConnectedCounter(0);
    m_otherSettings->setAutoTvgDialog(0);
    m_historySetup->setNewFileReadyCounterCh1(0);
    m_historySetup->setNewFileReadyCounterCh2(0);
    options->setRequestDefaultAutoSensorSettings(0);
    options->setAutoFunctions(0);
    options->setPulseWidthAutoFunction(0);
    m_snrCalibSetup->setManDepthCh1(0.0);
    m_snrCalibSetup->setManDepthCh2(0.0);
    m_snrCalibSetup->setStatus(0);
    // A request stored in a file is no request after a restart; left at 1 it
    // would also swallow the junction box's next real one.
    m_th35Setup->setRestoreAllSetups(0);
    m_th35Setup->setRestoreAllSetupsExceptIO(0);
}
