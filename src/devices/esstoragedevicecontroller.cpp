/*
 * Maps logging devices to folders and tells whether they are there, on top of the detection
 * inherited from the base class. On Windows the queries short-cut to the application directory, to
 * present and to an empty root; elsewhere the paths come from the base class or are the internal
 * folder. Presence takes two steps: the base class's flag, then a check of the volume itself at
 * the moment of the call. Presence changes of the base class are passed on with the device
 * translated to the logging enum.
 */
#include "devices/esstoragedevicecontroller.h"

#include "app/systeminformation.h"
#include "devices/removablemounts.h"

#include <QCoreApplication>

namespace {
// Read in the constructor only: a change leaves controllers already made as they were.
QString g_applicationDirectoryOfNewControllers;
}

void ESStorageDeviceController::setApplicationDirectoryOfNewControllers(const QString &path)
{
    g_applicationDirectoryOfNewControllers = path;
}

QString ESStorageDeviceController::applicationDirectoryOfNewControllers()
{
    return g_applicationDirectoryOfNewControllers;
}

ESStorageDeviceController::ESStorageDeviceController(QObject *parent)
    : StorageDeviceController(QStringLiteral("KVD410"), parent)
    , applicationDirectory(g_applicationDirectoryOfNewControllers.isEmpty() ? QCoreApplication::applicationDirPath()
                                                                             : g_applicationDirectoryOfNewControllers)
{
    connect(this, &StorageDeviceController::devicePresenceChanged, this,
            &ESStorageDeviceController::devicePresenceChangedSlot);
}

void ESStorageDeviceController::devicePresenceChangedSlot(StorageDevice dev, bool present)
{
    // Anything but SD is reported as USB, so Internal is never announced here.
    emit esDevicePresenceChanged(dev == StorageDevice::SD ? enum_LogToDevice::SD : enum_LogToDevice::USB, present);
}

// On the Windows platform the application's directory stands in for every
// device; units with real storage answer the unit's folder on the device.
QString ESStorageDeviceController::getDefaultDevicePath() const
{
    if (SystemInformation::getInstance()->platformIsWindows)
        return applicationDirectory;
    return internalFolder;
}

QString ESStorageDeviceController::getDevicePath(enum_LogToDevice device) const
{
    if (SystemInformation::getInstance()->platformIsWindows)
        return applicationDirectory;
    switch (device) {
    case enum_LogToDevice::USB:
        return usbFolderPath();
    case enum_LogToDevice::SD:
        return sdFolderPath();
    case enum_LogToDevice::Internal:
        break;
    }
    return internalFolder;
}

// The mount table is read once a second: a device taken away since leaves a
// bare mount point at once, which no one may take for the device.
bool ESStorageDeviceController::isDevicePresent(enum_LogToDevice device) const
{
    if (SystemInformation::getInstance()->platformIsWindows || device == enum_LogToDevice::Internal)
        return true;
    // Both must hold; the volume check is skipped when the flag is already false.
    return isDeviceMounted(device) && RemovableMounts::isVolumeRoot(getFolderRoot(device));
}

bool ESStorageDeviceController::isDeviceMounted(enum_LogToDevice device) const
{
    if (SystemInformation::getInstance()->platformIsWindows)
        return true;
    switch (device) {
    case enum_LogToDevice::USB:
        return isUsbPresent();
    case enum_LogToDevice::SD:
        return isSdPresent();
    case enum_LogToDevice::Internal:
        break;
    }
    // Internal storage has no mount to wait for, so it counts as mounted.
    return true;
}

QString ESStorageDeviceController::getFolderRoot(enum_LogToDevice device) const
{
    // The same two cases make isDevicePresent() return early, so it never hands this empty root to
    // the volume check.
    if (SystemInformation::getInstance()->platformIsWindows || device == enum_LogToDevice::Internal)
        return QString();
    return device == enum_LogToDevice::SD ? getSdMountPoint() : getUsbMountPoint();
}

RemovableMounts ESStorageDeviceController::removableMounts() const
{
    if (SystemInformation::getInstance()->platformIsWindows)
        return RemovableMounts();
    // Carries the mount points as they are at this call; a later change needs a new object.
    return RemovableMounts({getUsbMountPoint(), getSdMountPoint()});
}
