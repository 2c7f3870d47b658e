/*
 * Checks which session number the logging controller takes when a USB stick already holds session
 * folders. Each data row sets how the stick arrives, whether the mount table is read between the
 * steps, and the number expected. The test puts a small volume at /opt, fills a stick, starts the
 * storage and device controllers, then pulls, mounts or selects the stick. Pending work is settled
 * before results are read, and every row ends with the same checks of number, stored ordinal file
 * and folder name.
 */
#include "devices/esstoragedevicecontroller.h"
#include "logging/esloggingdevicecontroller.h"
#include "support/loggingdevicesettle.h"
#include "support/removablestick.h"
#include "support/smallvolume.h"
#include "support/systeminformationtestseam.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// Runs during static initialisation, before the main function from QTEST_MAIN creates the
// application object. The result is only kept here; the test reads it and skips.
static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();

// A unit of its own platform: the internal store below /opt, a USB stick.
class tst_esloggingdevicecontroller_linux : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sessionNumberAboveTheSticksSessions_data();
    void sessionNumberAboveTheSticksSessions();
};

void tst_esloggingdevicecontroller_linux::initTestCase()
{
    // KVD410 recurs in the folder KVD410_99999 that the test makes on the sticks, so keep the two
    // in step.
    QVERIFY(SystemInformationTestSeam::useIdentity(
        SystemInformationTestSeam::identity(QStringLiteral("CU"), QStringLiteral("LINUX"), QStringLiteral("KVD410"))));
}

// A fresh internal store, and a stick that holds sessions numbered up to 7:
// Loop deletes sessions by number, so the session goes on above them however
// the stick comes, and in its own folder on the stick pulled and put back.
// A stick found gone by a pass and put back, or another one put in, before
// the mount table is read again is seen there at the next look.
void tst_esloggingdevicecontroller_linux::sessionNumberAboveTheSticksSessions_data()
{
    // The names and types must match the QFETCH lines. A value of how other than chosen or mounted
    // takes the pull branch, where anything but back means the second stick.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("tableRead");
    QTest::addColumn<int>("number");

    QTest::newRow("chosen after the start, as the junction box's setup comes") << QStringLiteral("chosen") << true << 8;
    QTest::newRow("mounted after the start") << QStringLiteral("mounted") << true << 8;
    QTest::newRow("pulled and put back with the session's folder") << QStringLiteral("back") << true << 8;
    QTest::newRow("another stick with a folder of the session's number")
        << QStringLiteral("another") << true << 9;
    QTest::newRow("put back before the mount table is read") << QStringLiteral("back") << false << 8;
    QTest::newRow("another stick put in before the mount table is read") << QStringLiteral("another") << false << 9;
}

void tst_esloggingdevicecontroller_linux::sessionNumberAboveTheSticksSessions()
{
    QFETCH(QString, how);
    QFETCH(bool, tableRead);
    QFETCH(int, number);
    if (!privateMounts)
        QSKIP(qPrintable(QStringLiteral("no mounts of the test's own: ") + SmallVolume::unavailableReason()));
    // Declared first and so destroyed last: the device goes before the storage controller it
    // points to, and both go before the stick and this volume.
    SmallVolume opt;
    QVERIFY2(opt.isValid() && opt.showAlsoAt(QStringLiteral("/opt")), qPrintable(opt.why()));
    TestWorkDir work;
    const QString mountPoint = work.filePath(QStringLiteral("media/usb0"));
    RemovableStick stick(mountPoint);
    QVERIFY(QDir().mkpath(stick.filePath(QStringLiteral("vorlund/KVD410_99999/Logs/"
                                                        "Log_n00007_utc2026_Dec_01-00_00_00"))));
    if (how != QLatin1String("mounted"))
        QVERIFY2(stick.putIn(), qPrintable(stick.why()));
    ESStorageDeviceController storage;
    storage.setUsbMountPoint(mountPoint);
    storage.setMountTablePath(RemovableStick::mountTable());
    // The storage controller learns of the stick before the device starts, except in the mounted
    // row, where there is none yet.
    if (how != QLatin1String("mounted"))
        QVERIFY(pollSeesAChange(&storage));
    ESLoggingDeviceController device(&storage,
                                     how == QLatin1String("chosen") ? enum_LogToDevice::Internal
                                                                    : enum_LogToDevice::USB,
                                     enum_LoggingMode::Loop);
    settleLoggingDevice(&device);

    if (how == QLatin1String("chosen")) {
        // The stick is already in, but its session 7 does not count while the internal store is
        // chosen, so the fresh store gives 1.
        QCOMPARE(device.getOrdinalNumber(), 1);
        device.setLoggingDevice(enum_LogToDevice::USB);
    } else if (how == QLatin1String("mounted")) {
        QCOMPARE(device.getOrdinalNumber(), 1);
        QVERIFY(stick.putIn());
        QVERIFY(pollSeesAChange(&storage));
    } else {
        QCOMPARE(device.getOrdinalNumber(), 8);
        const QString own = device.useCurrentLogFolder();
        QVERIFY(QDir().mkpath(own));
        QVERIFY(stick.pull());
        if (tableRead) {
            QVERIFY(pollSeesAChange(&storage));
        } else {
            // The storage controller has not polled since the pull, so the device's own recheck
            // has to find the stick gone.
            QVERIFY(TimerDriver::fire(device.getRecheckTimer()));
            settleLoggingDevice(&device);
            QVERIFY(!device.isMainLoggingPossible());
        }
        RemovableStick other(mountPoint);
        RemovableStick *back = how == QLatin1String("back") ? &stick : &other;
        // Session 8 is running, so a foreign folder numbered 8 pushes the number to 9, though its
        // date is older.
        if (back == &other)
            QVERIFY(QDir().mkpath(other.filePath(QStringLiteral("vorlund/KVD410_99999/Logs/"
                                                                "Log_n00008_utc2020_Jan_01-00_00_00"))));
        QVERIFY(back->putIn());
        if (tableRead)
            QVERIFY(pollSeesAChange(&storage));
        else
            QVERIFY(TimerDriver::fire(device.getLookAgainTimer()));
        settleLoggingDevice(&device);
        // Checks both ways: the same stick must give back the very same folder, another stick must
        // not.
        QCOMPARE(device.getCurrentLogFolderPath() == own, how == QLatin1String("back"));
    }
    settleLoggingDevice(&device);
    QVERIFY(device.isMainLoggingPossible());
    QCOMPARE(device.getOrdinalNumber(), number);
    QFile kept(device.getOrdinalFilePath());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The file holds four bytes, highest first: 8 is stored as 00 00 00 08. The single char
    // suffices for the small numbers in the rows.
    QCOMPARE(kept.readAll(), QByteArray::fromHex("000000") + char(number));
    QVERIFY2(QFileInfo(device.getCurrentLogFolderPath())
                 .fileName()
                 .startsWith(QStringLiteral("Log_n%1_utc").arg(number, 5, 10, QLatin1Char('0'))),
             qPrintable(device.getCurrentLogFolderPath()));
}

// The class with Q_OBJECT is declared in a source file, so its moc output has to be included after
// it.
QTEST_MAIN(tst_esloggingdevicecontroller_linux)
#include "tst_esloggingdevicecontroller_linux.moc"
