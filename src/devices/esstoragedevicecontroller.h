#pragma once

#include "devices/removablemounts.h"
#include "devices/storagedevicecontroller.h"
#include "logging/enum_logtodevice.h"

// The echo sounder's storage detection: answers where each logging device's
// root folder lies and whether it is there.
class ESStorageDeviceController : public StorageDeviceController
{
    Q_OBJECT

public:
    explicit ESStorageDeviceController(QObject *parent = nullptr);

    QString getDefaultDevicePath() const;
    // Where the application's directory stands in for the devices; tests
    // point it at a folder of their own.
    void setDefaultDevicePath(const QString &path) { applicationDirectory = path; }
    // The application's directory of controllers made from now on; empty
    // gives the program's own. Whole systems built inside a test take it,
    // so their logs stay in the test's own folder.
    static void setApplicationDirectoryOfNewControllers(const QString &path);
    static QString applicationDirectoryOfNewControllers();
    QString getDevicePath(enum_LogToDevice device) const;
    bool isDevicePresent(enum_LogToDevice device) const;
    // Named by the mount table at its last read, its volume there or not.
    bool isDeviceMounted(enum_LogToDevice device) const;
    // The folder the logging folders of a device are made below, level by
    // level: the mount point of a removable device, on whose volume alone
    // they are made; empty where every missing level may be made.
    QString getFolderRoot(enum_LogToDevice device) const;
    // For the writers and the checker in their own threads: whether a path
    // on a removable device can be reached at the moment they ask.
    RemovableMounts removableMounts() const;

signals:
    void esDevicePresenceChanged(enum_LogToDevice dev, bool present);

private slots:
    void devicePresenceChangedSlot(StorageDevice dev, bool present);

private:
    QString internalFolder = QStringLiteral("/opt");
    QString applicationDirectory;
};
