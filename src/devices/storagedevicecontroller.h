#pragma once

#include "devices/storagedevice.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

// Watches the mount table for the USB stick and the SD card, creates the
// unit's own folder on a device when it appears and signals every change of
// presence.
class StorageDeviceController : public QObject
{
    Q_OBJECT

public:
    static constexpr int CheckIntervalMs = 1000;

    StorageDeviceController(const QString &product_name, QObject *parent = nullptr);
    ~StorageDeviceController() override;

    QString usbFolderPath() const;
    QString sdFolderPath() const;
    QString folderPath(bool sd) const;
    bool isUsbPresent() const { return usbPresent; }
    bool isSdPresent() const { return sdPresent; }
    bool isPresent(bool sd) const;
    void updateFolder();

    QString getUsbMountPoint() const { return usbMountPoint; }
    void setUsbMountPoint(const QString &path) { usbMountPoint = path; }
    QString getSdMountPoint() const { return sdMountPoint; }
    void setSdMountPoint(const QString &path) { sdMountPoint = path; }
    QString getMountTablePath() const { return mountTablePath; }
    void setMountTablePath(const QString &path) { mountTablePath = path; }
    QString getUnitFolder() const { return unitFolder; }
    QTimer *getCheckTimer() { return &checkTimer; }
    // A change of the USB stick seen in the mount table is signalled once
    // the stick has answered a listing; until then it is pending.
    bool isUsbChangePending() const { return !usbWatcher.isFinished(); }

signals:
    void devicePresenceChanged(StorageDevice dev, bool present);

public slots:
    void setProductSerialNumber(QString ser_num);
    void setProductSerialNumber(int ser_num);

private slots:
    void checkForDevices();
    void usbListingFinished();

private:
    void makeUnitFolder(const QString &mountPoint) const;

    QString usbMountPoint = QStringLiteral("/media/usb0");
    QString sdMountPoint = QStringLiteral("/media/sd0");
    QString makerFolder = QStringLiteral("/vorlund");
    QString unitFolder;
    QString serialNumber = QStringLiteral("99999");
    bool usbPresent = false;
    bool sdPresent = false;
    QTimer checkTimer;
    QFutureWatcher<void> usbWatcher;
    QString productName;
    QString mountTablePath = QStringLiteral("/etc/mtab");
};
