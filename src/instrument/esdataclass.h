#pragma once

#include "settings/abstractdataclass.h"
#include "settings/serializableclass.h"

class EchoColourPalettes;
class ES_Alerts;
class ESBottomBars;
class ESCommunicationInformation;
class ESLocalSetup;
class ESRuntime;
class ESSetup;
class MarkClass;
class MultipleES_TransducersBuffer;

// The echo sounder's root data object: creates, owns and hands out the setup,
// runtime and local trees, the bottom bars, the alert list, the mark object,
// the communication information, the echo store and the palettes, and restores
// defaults with its exclusion maps. Created on first use, never deleted.
class ESDataClass : public AbstractDataClass
{
    Q_OBJECT

public:
    static ESDataClass *getInstance();
    ~ESDataClass() override;

    void createDataObjects() override;
    SetupSerializableClass *getSetupData() override;
    RuntimeSerializableClass *getRuntimeData() override;
    LocalSerializableClass *getLocalSetupData() override;

    ESSetup *getESSetup() const { return setupRoot; }
    ESRuntime *getESRuntime() const { return runtimeRoot; }
    ESLocalSetup *getESLocalSetup() const { return localSetupRoot; }
    ESBottomBars *getESBottomBars() const { return bottomBars; }
    MultipleES_TransducersBuffer *getTransducersBuffer() const { return transducersBuffer; }
    MarkClass *getMarkObject() const { return markObject; }
    EchoColourPalettes *getEchoPalettes() const { return echoPalettes; }

    // Each restore is whole or none: true when its defaults are in force and
    // in the files; false, with a line that says why, when the files cannot
    // take them, and then the values in force before it are in force again.
    bool restoreSetupDefaults();
    bool restoreSetupDefaultsExceptIO();
    bool restoreLocalSetupDefaults();
    bool restoreLocalSetupDefaultsExceptIO();
    bool restoreAllDefaults();
    bool restoreAllDefaultsExceptIO();

    void initReceivedTimestampHashes();

    SerializableClass::ExclusionMap getSetupExclusions() const { return setupExclusions; }
    SerializableClass::ExclusionMap getSetupExclusionsExceptIO() const { return setupExclusionsExceptIO; }
    SerializableClass::ExclusionMap getLocalSetupExclusions() const { return localExclusions; }
    SerializableClass::ExclusionMap getLocalSetupExclusionsExceptIO() const { return localExclusionsExceptIO; }

    // Read directly by their users.
    ES_Alerts *esAlerts = nullptr;
    ESCommunicationInformation *communicationInformation = nullptr;

private:
    ESDataClass();

    void registerSettingsMetaTypes();
    void initRestoreExclusionMaps();
    struct RestoredTree
    {
        SerializableClass *root;
        SerializableClass::ExclusionMap exclusions;
        // A setup tree goes to the peer once its files are sure to follow.
        bool send;
    };
    bool restoreDefaults(const QList<RestoredTree> &trees);

    ESSetup *setupRoot = nullptr;
    ESRuntime *runtimeRoot = nullptr;
    ESLocalSetup *localSetupRoot = nullptr;
    MultipleES_TransducersBuffer *transducersBuffer = nullptr;
    ESBottomBars *bottomBars = nullptr;
    MarkClass *markObject = nullptr;
    EchoColourPalettes *echoPalettes = nullptr;
    SerializableClass::ExclusionMap localExclusions;
    SerializableClass::ExclusionMap setupExclusions;
    SerializableClass::ExclusionMap localExclusionsExceptIO;
    SerializableClass::ExclusionMap setupExclusionsExceptIO;
};
