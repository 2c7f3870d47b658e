#pragma once

#include "logging/enum_logtodevice.h"

#include <QDir>
#include <QObject>
#include <QString>

class ESOptionsSetup;
class ESStorageDeviceController;
class ESSetup;

// Saves the junction-box setup under a tag on a logging device, lists the saved
// tags and restores one, driven by the trigger settings of "OptionsSetup".
// Each set is one folder per tag holding one "JB_" file per setup leaf.
class SetupFileController : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxTagLength = 20;

    SetupFileController(ESStorageDeviceController *storage, enum_LogToDevice device, const QString &folder_suffix,
                        QObject *parent = nullptr);

    void setDevice(enum_LogToDevice device);
    QString getSavedSetsFolder() const { return savedSetsFolder; }

    // A tag names a folder: 1 to 20 letters, digits, "[", "]", "^", "_" or "`".
    static bool isAcceptableTag(const QString &tag);

private slots:
    void setDevicePresenceInfo(enum_LogToDevice dev, bool is_present);
    void saveJbSetups(QString tag);
    void loadJbSetups(QString tag);
    void processRequestForAvailableSetups(int request);

private:
    void resetSetupSave();
    void resetSetupRestore();
    void resetRequestAvailableSetupsList();
    // The tag's folder, or empty (with a log line) when the tag may not name one.
    // `trigger` names the setting that asked, for the line about a refused tag.
    QString folderOfTag(const QString &tag, const char *trigger) const;

    ESStorageDeviceController *storageController;
    ESSetup *setupRoot;
    ESOptionsSetup *optionsSetup;
    enum_LogToDevice device = enum_LogToDevice::USB;
    QString deviceRoot;
    bool devicePresent = false;
    QString folderSuffix;
    QString savedSetsFolder;
    QDir folderView;
};
