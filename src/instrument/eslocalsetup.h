/*
 * Joins eight groups of local settings under one root and hands them out by pointer. Construction
 * layers the values: class info defaults first, the files over them, then a few fixed values that
 * override the files. Only after that are pages A and B connected, and from then on a change of a
 * linked property on one page is written to the other and saved there.
 */
#pragma once

#include "settings/localserializableclass.h"

#include <QString>

class CU_R550_Setup;
class ESOtherLocalSettings;
class ESRuntimeScreenSetup;
class LocalDimmingSetup;
class LocalDimmingSetupContainer;
class RemoteDimmingSetup;

// Root of the control unit's local settings, stored in "CU_" files and never
// exchanged with the junction box. The constructor builds, defaults and loads
// the tree, then keeps parts of runtime pages A and B in step.
class ESLocalSetup : public LocalSerializableClass
{
    Q_OBJECT
    Q_PROPERTY(ESRuntimeScreenSetup *RuntimeScreenSetupA READ getRuntimeScreenSetupA CONSTANT)
    Q_PROPERTY(ESRuntimeScreenSetup *RuntimeScreenSetupB READ getRuntimeScreenSetupB CONSTANT)
    Q_PROPERTY(ESRuntimeScreenSetup *RuntimeScreenSetupC READ getRuntimeScreenSetupC CONSTANT)
    Q_PROPERTY(ESRuntimeScreenSetup *RuntimeScreenSetupD READ getRuntimeScreenSetupD CONSTANT)
    Q_PROPERTY(CU_R550_Setup *DisplaySetup READ getDisplaySetup CONSTANT)
    Q_PROPERTY(ESOtherLocalSettings *OtherLocalSettings READ getOtherLocalSettings CONSTANT)
    Q_PROPERTY(LocalDimmingSetupContainer *DimmingSetupContainer READ getDimmingSetupContainer CONSTANT)
    Q_PROPERTY(RemoteDimmingSetup *DimmingSetup READ getDimmingSetup CONSTANT)

public:
    // Reads the settings files itself, so the tree is filled when this returns.
    explicit ESLocalSetup(QObject *parent = nullptr, const QString &name = QStringLiteral("UNINITIALIZED"));
    // Exists for value meta-type registration only.
    ESLocalSetup(const ESLocalSetup &other);

    static QString getSoftwareVersion();

    // "A" to "D", exactly; null for any other text.
    ESRuntimeScreenSetup *getRuntimeScreenSetup(const QString &page) const;

    ESRuntimeScreenSetup *getRuntimeScreenSetupA() const { return m_runtimeScreenSetupA; }
    ESRuntimeScreenSetup *getRuntimeScreenSetupB() const { return m_runtimeScreenSetupB; }
    ESRuntimeScreenSetup *getRuntimeScreenSetupC() const { return m_runtimeScreenSetupC; }
    ESRuntimeScreenSetup *getRuntimeScreenSetupD() const { return m_runtimeScreenSetupD; }
    CU_R550_Setup *getDisplaySetup() const { return m_displaySetup; }
    ESOtherLocalSettings *getOtherLocalSettings() const { return m_otherLocalSettings; }
    LocalDimmingSetupContainer *getDimmingSetupContainer() const { return m_dimmingSetupContainer; }
    RemoteDimmingSetup *getDimmingSetup() const { return m_dimmingSetup; }

    // Class info belongs to a class, so pages A to D share its defaults; what page B alone needs
    // is set here, along with the dimming presets. The child objects must exist already.
    void setCustomDefaults() override;

private:
    // Has to follow the reading of the files, which would otherwise put their old values back.
    void resetAfterLoad();
    // Call once: each call adds another set of connections. Fifteen properties go from A to B, and
    // four of them also go back.
    void linkRuntimeScreenPageAToB();
    void linkRuntimeScreenPageBToA();
    void setDimmingDefaults();

    // This and the pointers below stay null in a copy, since the copy constructor creates no
    // children.
    ESRuntimeScreenSetup *m_runtimeScreenSetupA = nullptr;
    ESRuntimeScreenSetup *m_runtimeScreenSetupB = nullptr;
    ESRuntimeScreenSetup *m_runtimeScreenSetupC = nullptr;
    ESRuntimeScreenSetup *m_runtimeScreenSetupD = nullptr;
    CU_R550_Setup *m_displaySetup = nullptr;
    ESOtherLocalSettings *m_otherLocalSettings = nullptr;
    LocalDimmingSetupContainer *m_dimmingSetupContainer = nullptr;
    RemoteDimmingSetup *m_dimmingSetup = nullptr;
};
