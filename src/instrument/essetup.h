/*
 * Declares the root object through which the rest of the program reaches the settings branches.
 * The constructor does the whole job of building, loading and resetting; afterwards callers fetch
 * a branch with a getter and read or write values on that branch itself. The branch properties are
 * CONSTANT because the pointers are not replaced after construction, so a listener must connect to
 * the signals of the branch and not to this class.
 */
#pragma once

#include "diagnostics/esdiagnosticssetup.h"
#include "diagnostics/estestscreensetup.h"
#include "diagnostics/noiseselftestcontainer.h"
#include "diagnostics/snrcalibrationsetup.h"
#include "instrument/commsloggingsetup.h"
#include "instrument/echoscopesetup.h"
#include "instrument/esalertsetup.h"
#include "instrument/esautofunctionssetup.h"
#include "instrument/esauxsetup.h"
#include "instrument/escommunicationssetup.h"
#include "instrument/eshistorysetup.h"
#include "instrument/esothersettings.h"
#include "instrument/essetupsetup.h"
#include "instrument/esth35setup.h"
#include "settings/setupserializableclass.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// Root of the settings kept in step with the junction box, one "JB_" file per
// leaf. The constructor builds, defaults and loads the tree; after an upgrade of
// the software it returns a set of tuning values to their defaults, and it
// always returns the transient values (counters, requests, wizard states) to
// idle, whatever the files held.
class ESSetup : public SetupSerializableClass
{
    Q_OBJECT
    Q_PROPERTY(ESAlertSetup *AlertSetup READ getAlertSetup CONSTANT)
    Q_PROPERTY(ESAUXSetup *AUXSetup READ getAUXSetup CONSTANT)
    Q_PROPERTY(ESDiagnosticsSetup *DiagnosticsSetup READ getDiagnosticsSetup CONSTANT)
    Q_PROPERTY(ESSetupSetup *SetupSetup READ getSetupSetup CONSTANT)
    Q_PROPERTY(ESCommunicationsSetup *CommunicationsSetup READ getCommunicationsSetup CONSTANT)
    Q_PROPERTY(ESHistorySetup *HistorySetup READ getHistorySetup CONSTANT)
    Q_PROPERTY(ESTH35Setup *TH35Setup READ getTH35Setup CONSTANT)
    Q_PROPERTY(ESOtherSettings *OtherSettings READ getOtherSettings CONSTANT)
    Q_PROPERTY(ESTestScreenSetup *TestScreenSetup READ getTestScreenSetup CONSTANT)
    Q_PROPERTY(ESAutoFunctionsSetup *AutoFunctionsSetup READ getAutoFunctionsSetup CONSTANT)
    Q_PROPERTY(EchoScopeSetup *ScopeSetup READ getScopeSetup CONSTANT)
    Q_PROPERTY(NoiseSelfTestContainer *NoiseSelfTest READ getNoiseSelfTest CONSTANT)
    Q_PROPERTY(SnrCalibrationSetup *SnrCalibSetup READ getSnrCalibSetup CONSTANT)
    Q_PROPERTY(CommsLoggingSetup *CommunicationsLoggingSetup READ getCommunicationsLoggingSetup CONSTANT)

public:
    // Reads the settings files before it returns, so the caller receives a tree that is already
    // loaded and reset. Changes signalled during that time are over before the caller can connect
    // to the branches.
    explicit ESSetup(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));
    // Exists for value meta-type registration only.
    ESSetup(const ESSetup &other);

    // The version of the running software.
    static QString getSoftwareVersion();

    // The getters hand out the pointers held here, not copies, so a write through one changes the
    // shared settings. On an object made by the copy constructor they return null.
    ESAlertSetup *getAlertSetup() const { return m_alertSetup; }
    ESAUXSetup *getAUXSetup() const { return m_auxSetup; }
    ESDiagnosticsSetup *getDiagnosticsSetup() const { return m_diagnosticsSetup; }
    ESSetupSetup *getSetupSetup() const { return m_setupSetup; }
    ESCommunicationsSetup *getCommunicationsSetup() const { return m_communicationsSetup; }
    ESHistorySetup *getHistorySetup() const { return m_historySetup; }
    ESTH35Setup *getTH35Setup() const { return m_th35Setup; }
    ESOtherSettings *getOtherSettings() const { return m_otherSettings; }
    ESTestScreenSetup *getTestScreenSetup() const { return m_testScreenSetup; }
    ESAutoFunctionsSetup *getAutoFunctionsSetup() const { return m_autoFunctionsSetup; }
    EchoScopeSetup *getScopeSetup() const { return m_scopeSetup; }
    NoiseSelfTestContainer *getNoiseSelfTest() const { return m_noiseSelfTest; }
    SnrCalibrationSetup *getSnrCalibSetup() const { return m_snrCalibSetup; }
    CommsLoggingSetup *getCommunicationsLoggingSetup() const { return m_communicationsLoggingSetup; }

    // Sets a default that differs from the class info. It dereferences the test screen branch and
    // therefore needs the children to exist.
    void setCustomDefaults() override;

private:
    using RecordedValues = QList<QPair<QByteArray, QVariant>>;

    // These helpers serve the constructor and depend on its order: record, load, compare, apply,
    // reset.
    void saveUpgradeDefaults();
    // The names must be spelled exactly as the properties of the object, because they are looked
    // up at run time; a misspelt one yields an invalid QVariant and no compile error.
    void saveObjectDefaults(QObject *object, const QStringList &names);
    bool isSoftwareVersionChanged() const;
    void applyUpgradeDefaults();
    void resetAfterLoad();

    // Null only until the constructor body assigns them, and for good in a copy.
    ESAlertSetup *m_alertSetup = nullptr;
    ESAUXSetup *m_auxSetup = nullptr;
    ESDiagnosticsSetup *m_diagnosticsSetup = nullptr;
    ESSetupSetup *m_setupSetup = nullptr;
    ESCommunicationsSetup *m_communicationsSetup = nullptr;
    ESHistorySetup *m_historySetup = nullptr;
    ESTH35Setup *m_th35Setup = nullptr;
    ESOtherSettings *m_otherSettings = nullptr;
    ESTestScreenSetup *m_testScreenSetup = nullptr;
    ESAutoFunctionsSetup *m_autoFunctionsSetup = nullptr;
    EchoScopeSetup *m_scopeSetup = nullptr;
    NoiseSelfTestContainer *m_noiseSelfTest = nullptr;
    SnrCalibrationSetup *m_snrCalibSetup = nullptr;
    CommsLoggingSetup *m_communicationsLoggingSetup = nullptr;

    // The defaults of the upgrade set as they stood after the default pass.
    QMap<QObject *, RecordedValues> m_upgradeDefaults;
};
