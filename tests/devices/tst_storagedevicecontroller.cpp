/*
 * Checks how the storage controllers learn from a mount table which devices are present, how they
 * announce changes and where they put the unit's folder. The table is a text file in a temporary
 * directory: a test rewrites it, fires the controller's check timer by hand and looks at the flags
 * and signals. The presence flags are up to date when the timer call returns, and so is the SD
 * signal, but the USB signal comes later and has to be waited for. One test uses real mounts and
 * is skipped where the process cannot have its own.
 */
#include "devices/esstoragedevicecontroller.h"
#include "devices/storagedevicecontroller.h"
#include "support/busydeadline.h"
#include "support/messagecapture.h"
#include "support/removablestick.h"
#include "support/smallvolume.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

// Evaluated during static initialization, before main() creates the application object. The result
// decides whether unitFolderOnlyOnAMountedVolume() runs or skips.
static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();

class tst_storagedevicecontroller : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void mountTableLines_data();
    void mountTableLines();
    void unitFolderFollowsSerialNumber();
    void unitFolderOnlyOnAMountedVolume();
    void deviceChangesAreSignalled();
    void unreadableTableChangesNothing();
    void echoSounderDevices();

private:
    // A controller whose mount points and mount table are files of this test.
    template<typename Controller>
    void pointAtWorkDir(Controller &controller);
    void writeTable(const QByteArray &text);

    // Owned by the test object: created in init() and deleted in cleanup(), so files and folders
    // of one test are not seen by the next.
    TestWorkDir *m_workDir = nullptr;
    QString m_usb;
    QString m_sd;
    QString m_table;
};

void tst_storagedevicecontroller::init()
{
    m_workDir = new TestWorkDir();
    m_usb = m_workDir->filePath(QStringLiteral("media/usb0"));
    m_sd = m_workDir->filePath(QStringLiteral("media/sd0"));
    m_table = m_workDir->filePath(QStringLiteral("mtab"));
    QDir().mkpath(m_usb);
    QDir().mkpath(m_sd);
    // Starts each test with a table that exists but is empty, which means no device is mounted; a
    // missing table is a different case with a test of its own.
    writeTable(QByteArray());
}

void tst_storagedevicecontroller::cleanup()
{
    delete m_workDir;
    m_workDir = nullptr;
}

// A template, so that one helper serves both controller classes. It has to run before the check
// timer is fired, or the controller would look at the machine's own mount table and mount points.
template<typename Controller>
void tst_storagedevicecontroller::pointAtWorkDir(Controller &controller)
{
    controller.setUsbMountPoint(m_usb);
    controller.setSdMountPoint(m_sd);
    controller.setMountTablePath(m_table);
}

void tst_storagedevicecontroller::writeTable(const QByteArray &text)
{
    QFile file(m_table);
    // Truncating makes each call replace the whole table, so a device is "unmounted" by writing a
    // table without its line. The file is closed when the function returns, before a controller
    // reads it.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

void tst_storagedevicecontroller::mountTableLines_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("usb");
    QTest::addColumn<bool>("sd");

    // {USB}, {usb} and {SD} stand for paths known only at run time; mountTableLines() fills them
    // in.
    QTest::newRow("both") << "/dev/sda1 {USB} vfat rw 0 0\n/dev/mmcblk1p1 {SD} vfat rw 0 0\n" << true << true;
    QTest::newRow("usb only, no final line end") << "proc /proc proc rw 0 0\n/dev/sda1 {USB} vfat rw 0 0"
                                                 << true << false;
    // The mount point is compared as exact text, so a slash at the end or other letter case makes
    // it a different path.
    QTest::newRow("trailing slash") << "/dev/sda1 {USB}/ vfat rw 0 0\n" << false << false;
    QTest::newRow("other case") << "/dev/sda1 {usb} vfat rw 0 0\n" << false << false;
    // Reading stops at the empty line, so the USB line after it is never seen.
    QTest::newRow("empty line ends the table") << "proc /proc proc rw 0 0\n\n/dev/sda1 {USB} vfat rw 0 0\n"
                                               << false << false;
    // With fields parted by single spaces, the second space makes an empty second field and moves
    // the path to the third, where it is not looked for.
    QTest::newRow("two spaces hide the mount point") << "/dev/sda1  {USB} vfat rw 0 0\n" << false << false;
    QTest::newRow("surrounding blanks trimmed") << "  /dev/mmcblk1p1 {SD} vfat rw 0 0  \n" << false << true;
    // A line without a second field stops the reading just as an empty line does, so the valid USB
    // line below it does not count.
    QTest::newRow("one field ends the table") << "none\n/dev/sda1 {USB} vfat rw 0 0\n" << false << false;
}

void tst_storagedevicecontroller::mountTableLines()
{
    QFETCH(QString, table);
    QFETCH(bool, usb);
    QFETCH(bool, sd);

    StorageDeviceController controller(QStringLiteral("KVD410"));
    pointAtWorkDir(controller);
    // QString::replace() is case-sensitive by default, so {USB} and {usb} are separate marks: the
    // first becomes the real path, the second the same path in capitals.
    writeTable(table.replace(QLatin1String("{USB}"), m_usb)
                   .replace(QLatin1String("{usb}"), m_usb.toUpper())
                   .replace(QLatin1String("{SD}"), m_sd)
                   .toLocal8Bit());
    // Firing the timer makes the controller read the table now and spares the test the one-second
    // interval.
    QVERIFY(TimerDriver::fire(controller.getCheckTimer()));
    QCOMPARE(controller.isUsbPresent(), usb);
    QCOMPARE(controller.isSdPresent(), sd);
}

void tst_storagedevicecontroller::unitFolderFollowsSerialNumber()
{
    StorageDeviceController controller(QStringLiteral("KVD410"));
    // 99999 stands in the folder name until a serial number is set. The standard mount points are
    // checked here, before pointAtWorkDir() replaces them.
    QCOMPARE(controller.getUnitFolder(), QStringLiteral("/KVD410_99999"));
    QCOMPARE(controller.usbFolderPath(), QStringLiteral("/media/usb0/vorlund/KVD410_99999"));
    QCOMPARE(controller.sdFolderPath(), QStringLiteral("/media/sd0/vorlund/KVD410_99999"));
    QCOMPARE(controller.getCheckTimer()->interval(), 1000);

    pointAtWorkDir(controller);
    controller.setProductSerialNumber(12345);
    QCOMPARE(controller.getUnitFolder(), QStringLiteral("/KVD410_12345"));
    // The serial number may be given as a number or as text, and the folder name follows at once
    // without a timer check.
    controller.setProductSerialNumber(QStringLiteral("A7"));
    // The argument picks the device: true is the SD card, false the USB stick.
    QCOMPARE(controller.folderPath(true), m_sd + QStringLiteral("/vorlund/KVD410_A7"));
    QCOMPARE(controller.folderPath(false), m_usb + QStringLiteral("/vorlund/KVD410_A7"));
}

// The table names both devices, but only the SD card's mount point holds a
// volume, and the stick is pulled later: the unit's folder is made on the
// volumes mounted, never below a bare mount point on the unit's own flash.
void tst_storagedevicecontroller::unitFolderOnlyOnAMountedVolume()
{
    if (!privateMounts)
        QSKIP(qPrintable(QStringLiteral("no mounts of the test's own: ") + SmallVolume::unavailableReason()));
    RemovableStick card(m_sd);
    RemovableStick stick(m_usb);
    // Only the card is mounted. The stick's mount point stays a plain directory although the table
    // below names both devices.
    QVERIFY2(card.putIn(), qPrintable(card.why()));
    StorageDeviceController controller(QStringLiteral("KVD410"));
    pointAtWorkDir(controller);
    QSignalSpy changes(&controller, &StorageDeviceController::devicePresenceChanged);
    writeTable((QStringLiteral("/dev/sda1 ") + m_usb + QStringLiteral(" vfat rw 0 0\n/dev/mmcblk1p1 ") + m_sd
                + QStringLiteral(" vfat rw 0 0\n"))
                   .toLocal8Bit());
    QVERIFY(TimerDriver::fire(controller.getCheckTimer()));
    // Both signals are awaited so that the controller has finished handling the USB stick too;
    // checking its empty mount point earlier would prove nothing.
    QTRY_COMPARE_WITH_TIMEOUT(changes.count(), 2, BusyDeadlineMs);
    QVERIFY(QFileInfo(card.filePath(QStringLiteral("vorlund/KVD410_99999"))).isDir());
    QCOMPARE(stick.entriesBelowMountPoint(), QStringList());

    QVERIFY2(stick.putIn(), qPrintable(stick.why()));
    // A new serial number creates the folder on both mounted volumes at once, without another look
    // at the table.
    controller.setProductSerialNumber(12345);
    QVERIFY(QFileInfo(card.filePath(QStringLiteral("vorlund/KVD410_12345"))).isDir());
    QVERIFY(QFileInfo(stick.filePath(QStringLiteral("vorlund/KVD410_12345"))).isDir());

    // The table still names the stick after it is pulled, so the controller must check the mount
    // itself. The new folder appears on the card, and the bare mount point stays empty.
    QVERIFY(stick.pull());
    controller.setProductSerialNumber(QStringLiteral("A7"));
    QVERIFY(QFileInfo(card.filePath(QStringLiteral("vorlund/KVD410_A7"))).isDir());
    QCOMPARE(stick.entriesBelowMountPoint(), QStringList());
    QVERIFY(!QFileInfo::exists(stick.filePath(QStringLiteral("vorlund/KVD410_A7"))));
}

void tst_storagedevicecontroller::deviceChangesAreSignalled()
{
    StorageDeviceController controller(QStringLiteral("KVD410"));
    pointAtWorkDir(controller);
    QSignalSpy changes(&controller, &StorageDeviceController::devicePresenceChanged);
    const QByteArray usbLine = (QStringLiteral("/dev/sda1 ") + m_usb + QStringLiteral(" vfat rw 0 0\n")).toLocal8Bit();
    const QByteArray sdLine = (QStringLiteral("/dev/mmcblk1p1 ") + m_sd + QStringLiteral(" vfat rw 0 0\n")).toLocal8Bit();

    // The SD card is reported at once, the USB stick when its listing has ended.
    writeTable(usbLine + sdLine);
    TimerDriver::fire(controller.getCheckTimer());
    // Exactly one signal so far, although both flags changed: the USB signal needs the event loop,
    // which has not run since the timer fired.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).value<StorageDevice>(), StorageDevice::SD);
    QCOMPARE(changes.at(0).at(1).toBool(), true);
    QTRY_COMPARE_WITH_TIMEOUT(changes.count(), 2, BusyDeadlineMs);
    QCOMPARE(changes.at(1).at(0).value<StorageDevice>(), StorageDevice::USB);
    QCOMPARE(changes.at(1).at(1).toBool(), true);

    // A device that stays mounted is not reported again.
    TimerDriver::fire(controller.getCheckTimer(), 3);
    // A listing one of them started would have ended and been heard by now.
    QThreadPool::globalInstance()->waitForDone();
    // Results from pool threads may reach the controller as posted events; delivering them here
    // makes a wrong extra signal visible to the count below.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(changes.count(), 2);
    // Created only now, so the list holds just the one message logged by isPresent().
    MessageCapture capture;
    QVERIFY(controller.isPresent(false));
    QCOMPARE(capture.messages(), QStringList{"usb present: true, SD present: true"});

    // Removal is announced in the same order as arrival: SD within the timer call, USB later
    // through the event loop.
    writeTable(QByteArray());
    TimerDriver::fire(controller.getCheckTimer());
    QCOMPARE(changes.count(), 3);
    QCOMPARE(changes.at(2).at(0).value<StorageDevice>(), StorageDevice::SD);
    QCOMPARE(changes.at(2).at(1).toBool(), false);
    QTRY_COMPARE_WITH_TIMEOUT(changes.count(), 4, BusyDeadlineMs);
    QCOMPARE(changes.at(3).at(0).value<StorageDevice>(), StorageDevice::USB);
    QCOMPARE(changes.at(3).at(1).toBool(), false);
    QVERIFY(!controller.isPresent(true));
}

void tst_storagedevicecontroller::unreadableTableChangesNothing()
{
    StorageDeviceController controller(QStringLiteral("KVD410"));
    pointAtWorkDir(controller);
    writeTable((QStringLiteral("/dev/mmcblk1p1 ") + m_sd + QStringLiteral(" vfat rw 0 0\n")).toLocal8Bit());
    TimerDriver::fire(controller.getCheckTimer());
    QVERIFY(controller.isSdPresent());

    // Created after the first check, whose SD signal would otherwise be counted.
    QSignalSpy changes(&controller, &StorageDeviceController::devicePresenceChanged);
    // A table that cannot be read says nothing about the devices, so the last known state stays.
    // An empty table, in contrast, reports them as gone.
    controller.setMountTablePath(m_workDir->filePath(QStringLiteral("missing")));
    TimerDriver::fire(controller.getCheckTimer());
    QVERIFY(controller.isSdPresent());
    QCOMPARE(changes.count(), 0);
}

void tst_storagedevicecontroller::echoSounderDevices()
{
    // A system built inside a test logs to the test's folder; otherwise the
    // program's own folder is every device.
    {
        const ESStorageDeviceController inTest;
        // A controller takes its default path from the directory set for new controllers, here the
        // test's own folder.
        QCOMPARE(inTest.getDefaultDevicePath(), m_workDir->path());
    }
    ESStorageDeviceController::setApplicationDirectoryOfNewControllers(QString());
    ESStorageDeviceController controller;
    // Restored right after the construction. The controller above keeps the program's directory,
    // as the checks below show, so the setting acts only on controllers built after it.
    ESStorageDeviceController::setApplicationDirectoryOfNewControllers(m_workDir->path());
    pointAtWorkDir(controller);
    QSignalSpy changes(&controller, &ESStorageDeviceController::esDevicePresenceChanged);

    QCOMPARE(controller.getUnitFolder(), QStringLiteral("/KVD410_99999"));
    // On this identity the application's directory is every device, always there.
    for (enum_LogToDevice device : {enum_LogToDevice::Internal, enum_LogToDevice::USB, enum_LogToDevice::SD}) {
        QCOMPARE(controller.getDevicePath(device), QCoreApplication::applicationDirPath());
        QVERIFY(controller.isDevicePresent(device));
    }
    QCOMPARE(controller.getDefaultDevicePath(), QCoreApplication::applicationDirPath());
    // One default path replaces the answer for the single devices too, so USB now gives the work
    // directory.
    controller.setDefaultDevicePath(m_workDir->path());
    QCOMPARE(controller.getDevicePath(enum_LogToDevice::USB), m_workDir->path());

    writeTable((QStringLiteral("/dev/sda1 ") + m_usb + QStringLiteral(" vfat rw 0 0\n/dev/mmcblk1p1 ") + m_sd
                + QStringLiteral(" vfat rw 0 0\n"))
                   .toLocal8Bit());
    TimerDriver::fire(controller.getCheckTimer());
    // The signal of this class carries its own device type but keeps the timing: SD within the
    // timer call, USB after its listing.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).value<enum_LogToDevice>(), enum_LogToDevice::SD);
    QTRY_COMPARE_WITH_TIMEOUT(changes.count(), 2, BusyDeadlineMs);
    QCOMPARE(changes.at(1).at(0).value<enum_LogToDevice>(), enum_LogToDevice::USB);
    QCOMPARE(changes.at(1).at(1).toBool(), true);
}

QTEST_GUILESS_MAIN(tst_storagedevicecontroller)
#include "tst_storagedevicecontroller.moc"
