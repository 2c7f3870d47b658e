/*
 * Polls the mount table once a second and compares the mount points found with the last known
 * state. An SD change is handled within the same poll. A USB change first runs a directory listing
 * on a pool thread, and usbListingFinished then makes the folder and emits the signal. The folder
 * name joins product name and serial number, so a new serial number leads to a new folder on each
 * device present.
 */
#include "devices/storagedevicecontroller.h"

#include "devices/removablemounts.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QtConcurrent>

StorageDeviceController::StorageDeviceController(const QString &product_name, QObject *parent)
    : QObject(parent)
    , checkTimer(this)
    , productName(product_name)
{
    unitFolder = QLatin1Char('/') + productName + QLatin1Char('_') + serialNumber;
    checkTimer.setInterval(CheckIntervalMs);
    connect(&checkTimer, &QTimer::timeout, this, &StorageDeviceController::checkForDevices);
    checkTimer.start();
    // No receiver can be connected yet, so a card found by this first check has to be learned
    // through isSdPresent.
    checkForDevices();
    updateFolder();
    connect(&usbWatcher, &QFutureWatcher<void>::finished, this, &StorageDeviceController::usbListingFinished);
}

StorageDeviceController::~StorageDeviceController()
{
    // Blocks until a running listing ends, so a stick that is slow to answer delays the
    // destruction.
    usbWatcher.waitForFinished();
}

QString StorageDeviceController::usbFolderPath() const
{
    return usbMountPoint + makerFolder + unitFolder;
}

QString StorageDeviceController::sdFolderPath() const
{
    return sdMountPoint + makerFolder + unitFolder;
}

QString StorageDeviceController::folderPath(bool sd) const
{
    return sd ? sdFolderPath() : usbFolderPath();
}

bool StorageDeviceController::isPresent(bool sd) const
{
    qDebug().noquote() << QStringLiteral("usb present: ") + (usbPresent ? QStringLiteral("true") : QStringLiteral("false"))
                              + QStringLiteral(", SD present: ")
                              + (sdPresent ? QStringLiteral("true") : QStringLiteral("false"));
    return sd ? sdPresent : usbPresent;
}

void StorageDeviceController::updateFolder()
{
    unitFolder = QLatin1Char('/') + productName + QLatin1Char('_') + serialNumber;
    if (usbPresent)
        makeUnitFolder(usbMountPoint);
    if (sdPresent)
        makeUnitFolder(sdMountPoint);
}

// Only on the volume mounted there: a device already taken away while the
// mount table still names it must leave nothing on the unit's own flash.
void StorageDeviceController::makeUnitFolder(const QString &mountPoint) const
{
    RemovableMounts::makeOnVolume(mountPoint, makerFolder + unitFolder);
}

void StorageDeviceController::setProductSerialNumber(QString ser_num)
{
    serialNumber = ser_num;
    updateFolder();
}

void StorageDeviceController::setProductSerialNumber(int ser_num)
{
    setProductSerialNumber(QString::number(ser_num));
}

void StorageDeviceController::checkForDevices()
{
    const bool wasUsbPresent = usbPresent;
    const bool wasSdPresent = sdPresent;

    QFile table(mountTablePath);
    // If the table cannot be opened, both presence flags keep their values and no change is
    // signalled.
    if (table.open(QIODevice::ReadOnly)) {
        QStringList mountPoints;
        for (;;) {
            const QStringList fields =
                QString::fromLocal8Bit(table.readLine()).trimmed().split(QLatin1Char(' '), Qt::KeepEmptyParts);
            // At the end of the file readLine gives an empty array, which splits into one empty
            // field and ends the loop; a blank line would do the same. The second field is the
            // mount point.
            if (fields.size() < 2)
                break;
            mountPoints.append(fields.at(1));
        }
        usbPresent = mountPoints.contains(usbMountPoint);
        sdPresent = mountPoints.contains(sdMountPoint);
        table.close();
    }

    if (usbPresent != wasUsbPresent) {
        // The listing only waits until the medium answers.
        const QString mountPoint = usbMountPoint;
        // The path is captured as a copy because the listing runs on another thread. A removal
        // takes this way too.
        usbWatcher.setFuture(QtConcurrent::run([mountPoint] { QDir(mountPoint).entryList(QDir::Files); }));
    }
    if (sdPresent != wasSdPresent) {
        if (sdPresent)
            makeUnitFolder(sdMountPoint);
        emit devicePresenceChanged(StorageDevice::SD, sdPresent);
    }
}

void StorageDeviceController::usbListingFinished()
{
    // The flag is read again here, since a later poll may have changed it while the listing ran.
    if (usbPresent)
        makeUnitFolder(usbMountPoint);
    emit devicePresenceChanged(StorageDevice::USB, usbPresent);
}
