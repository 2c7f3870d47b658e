#include "app/applicationclock.h"
#include "devices/esstoragedevicecontroller.h"
#include "logging/esloggingdevicecontroller.h"
#include "support/loggingdevicesettle.h"
#include "support/lognametimes.h"
#include "support/machineclockafter.h"
#include "support/messagecapture.h"
#include "support/removablestick.h"
#include "support/smallvolume.h"
#include "support/systeminformationtestseam.h"
#include "support/testworkdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();

namespace {

const qint64 Day = 86400;
const QString Page = QStringLiteral("/KVD_Echogram_Files/Ch1/KVD410_Echogram_n000001_utc2026_Dec_31-21_43_35.pdf");

void takeBoxTime()
{
    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), true);
    ApplicationClock::setUtcValid(true);
}

bool writeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("page") == 4;
}

QStringList sessions(const QString &logs)
{
    return QDir(logs).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// A unit of its own platform, its internal store below /opt and a USB stick:
// a session folder named by the unit's own clock takes the junction box's
// time wherever the session went on, and on a stick taken away when the time
// came once that stick is back, whatever stick was in meanwhile.
class tst_ownclocklogfolders_linux : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sessionGoneOnOnAnotherDeviceTakesTheBoxTimeThere_data();
    void sessionGoneOnOnAnotherDeviceTakesTheBoxTimeThere();
    void folderOnAStickPulledWaitsThroughAnotherStick();
    void folderWaitsForItsStickThroughTheSessionGoingOnOnAnotherOne_data();
    void folderWaitsForItsStickThroughTheSessionGoingOnOnAnotherOne();

private:
    bool start(enum_LogToDevice device);
    // The first page of the session in use filed now; the folder's path.
    QString filePage();
    // Every session folder of the device takes the box's time of its first file.
    bool takenBoxTime(enum_LogToDevice device, const QDateTime &firstFile);

    std::unique_ptr<SmallVolume> m_opt;
    std::unique_ptr<TestWorkDir> m_work;
    std::unique_ptr<RemovableStick> m_stick;
    std::unique_ptr<ESStorageDeviceController> m_storage;
    std::unique_ptr<ESLoggingDeviceController> m_device;
};

void tst_ownclocklogfolders_linux::initTestCase()
{
    QVERIFY(SystemInformationTestSeam::useIdentity(
        SystemInformationTestSeam::identity(QStringLiteral("CU"), QStringLiteral("LINUX"), QStringLiteral("KVD410"))));
}

void tst_ownclocklogfolders_linux::init()
{
    if (!privateMounts)
        QSKIP(qPrintable(QStringLiteral("no mounts of the test's own: ") + SmallVolume::unavailableReason()));
    m_opt.reset(new SmallVolume(8 * 1024 * 1024));
    QVERIFY2(m_opt->isValid() && m_opt->showAlsoAt(QStringLiteral("/opt")), qPrintable(m_opt->why()));
    m_work.reset(new TestWorkDir);
    m_stick.reset(new RemovableStick(m_work->filePath(QStringLiteral("media/usb0"))));
    QVERIFY2(m_stick->putIn(), qPrintable(m_stick->why()));
    m_storage.reset(new ESStorageDeviceController);
    m_storage->setUsbMountPoint(m_work->filePath(QStringLiteral("media/usb0")));
    m_storage->setMountTablePath(RemovableStick::mountTable());
    QVERIFY(pollSeesAChange(m_storage.get()));
}

void tst_ownclocklogfolders_linux::cleanup()
{
    m_device.reset();
    m_storage.reset();
    m_stick.reset();
    m_work.reset();
    m_opt.reset();
}

bool tst_ownclocklogfolders_linux::start(enum_LogToDevice device)
{
    m_device.reset(new ESLoggingDeviceController(m_storage.get(), device, enum_LoggingMode::Loop));
    settleLoggingDevice(m_device.get());
    return m_device->getLoggingDevice() == device;
}

QString tst_ownclocklogfolders_linux::filePage()
{
    const QString folder = m_device->useCurrentLogFolder();
    return writeFile(folder + Page) ? folder : QString();
}

bool tst_ownclocklogfolders_linux::takenBoxTime(enum_LogToDevice device, const QDateTime &firstFile)
{
    const QString logs = m_device->getLogsPath(device);
    const QStringList named = sessions(logs);
    for (const QString &name : named) {
        if (qAbs(firstFile.secsTo(logNameTime(name))) > 2 || !QFile::exists(logs + QLatin1Char('/') + name + Page)) {
            qWarning().noquote() << "Not named by the box's time:" << logs << named;
            return false;
        }
    }
    return !named.isEmpty();
}

void tst_ownclocklogfolders_linux::sessionGoneOnOnAnotherDeviceTakesTheBoxTimeThere_data()
{
    QTest::addColumn<bool>("firstOnTheStick");
    QTest::newRow("internal store, then the stick chosen") << false;
    QTest::newRow("the stick, then the internal store chosen and the stick pulled") << true;
}

void tst_ownclocklogfolders_linux::sessionGoneOnOnAnotherDeviceTakesTheBoxTimeThere()
{
    QFETCH(bool, firstOnTheStick);
    MachineClockAfter machineClock;
    const enum_LogToDevice first = firstOnTheStick ? enum_LogToDevice::USB : enum_LogToDevice::Internal;
    const enum_LogToDevice then = firstOnTheStick ? enum_LogToDevice::Internal : enum_LogToDevice::USB;
    ApplicationClock::setSystemClockStepForTests(16 * Day * 1000);
    QVERIFY(start(first));
    const QDateTime firstFile = QDateTime::currentDateTimeUtc();
    const QString folder = filePage();
    QVERIFY(!folder.isEmpty());
    m_device->setLoggingDevice(then);
    settleLoggingDevice(m_device.get());
    // The session goes on there under its name.
    const QString there = filePage();
    QCOMPARE(QFileInfo(there).fileName(), QFileInfo(folder).fileName());
    QVERIFY(there != folder);
    if (firstOnTheStick) {
        QVERIFY(m_stick->pull());
        QVERIFY(pollSeesAChange(m_storage.get()));
    }

    ApplicationClock::setSystemClockStepForTests(0);
    takeBoxTime();
    for (int time = 0; time < 2; ++time) {
        m_device->renameLogFoldersNamedByOwnClock();
        settleLoggingDevice(m_device.get());
    }
    QVERIFY(takenBoxTime(then, firstFile));
    // Pages go on into the folder in use under its new name.
    QCOMPARE(QFileInfo(m_device->useCurrentLogFolder()).fileName(), sessions(m_device->getLogsPath()).first());
    if (firstOnTheStick) {
        QVERIFY(m_stick->putIn());
        QVERIFY(pollSeesAChange(m_storage.get()));
        settleLoggingDevice(m_device.get());
    }
    QVERIFY(takenBoxTime(first, firstFile));
    QVERIFY(!QFileInfo::exists(m_device->getFolderRenamesFilePath()));
}

// The stick is out as the box's time comes; a stick of another unit, whose
// sessions are numbered above this one's, is put in and logged to; then the
// unit's own stick is back.
void tst_ownclocklogfolders_linux::folderOnAStickPulledWaitsThroughAnotherStick()
{
    MachineClockAfter machineClock;
    ApplicationClock::setSystemClockStepForTests(16 * Day * 1000);
    QVERIFY(start(enum_LogToDevice::USB));
    const QDateTime firstFile = QDateTime::currentDateTimeUtc();
    QVERIFY(!filePage().isEmpty());
    QVERIFY(m_stick->pull());
    QVERIFY(pollSeesAChange(m_storage.get()));
    ApplicationClock::setSystemClockStepForTests(0);
    takeBoxTime();
    m_device->renameLogFoldersNamedByOwnClock();
    settleLoggingDevice(m_device.get());

    MessageCapture capture;
    RemovableStick other(m_work->filePath(QStringLiteral("media/usb0")));
    const QString othersSession = QStringLiteral("Log_n00009_utc2020_Jan_01-00_00_00");
    QVERIFY(QDir().mkpath(other.filePath(QStringLiteral("vorlund/KVD410_99999/Logs/") + othersSession)));
    QVERIFY(other.putIn());
    QVERIFY(pollSeesAChange(m_storage.get()));
    settleLoggingDevice(m_device.get());
    QVERIFY(!filePage().isEmpty());
    m_device->renameLogFoldersNamedByOwnClock();
    settleLoggingDevice(m_device.get());
    QVERIFY(other.pull());
    QVERIFY(pollSeesAChange(m_storage.get()));

    QVERIFY(m_stick->putIn());
    QVERIFY(pollSeesAChange(m_storage.get()));
    settleLoggingDevice(m_device.get());
    QVERIFY(takenBoxTime(enum_LogToDevice::USB, firstFile));
    QVERIFY(!capture.contains(QStringLiteral("was gone when it was to take the junction box's time")));
}

// The unit's stick is swapped for its second one, logs empty, while the session's folder,
// named by the unit's own clock, waits for the box's time: the session goes
// on there under the same name, and that folder takes the box's time; the
// first stick's folder waits for its stick, through a power cut too.
void tst_ownclocklogfolders_linux::folderWaitsForItsStickThroughTheSessionGoingOnOnAnotherOne_data()
{
    QTest::addColumn<bool>("boxTimeFirst"); // else the session goes on on the other stick first
    QTest::addColumn<bool>("powerCut"); // with the other stick in, the unit's own then put back
    QTest::newRow("box time, then pages on the other stick") << true << false;
    QTest::newRow("pages on the other stick, then box time") << false << false;
    QTest::newRow("power cut with the other stick in") << true << true;
}

void tst_ownclocklogfolders_linux::folderWaitsForItsStickThroughTheSessionGoingOnOnAnotherOne()
{
    QFETCH(bool, boxTimeFirst);
    QFETCH(bool, powerCut);
    MachineClockAfter machineClock;
    ApplicationClock::setSystemClockStepForTests(16 * Day * 1000);
    QVERIFY(start(enum_LogToDevice::USB));
    const QDateTime firstFile = QDateTime::currentDateTimeUtc();
    const QString folder = filePage();
    QVERIFY(!folder.isEmpty());
    QVERIFY(m_stick->pull());
    QVERIFY(pollSeesAChange(m_storage.get()));
    settleLoggingDevice(m_device.get());
    const auto boxTime = [this] {
        ApplicationClock::setSystemClockStepForTests(0);
        takeBoxTime();
        m_device->renameLogFoldersNamedByOwnClock();
        settleLoggingDevice(m_device.get());
    };
    if (boxTimeFirst)
        boxTime();

    // The unit's second stick, its logs empty.
    RemovableStick blank(m_work->filePath(QStringLiteral("media/usb0")));
    QVERIFY(QDir().mkpath(blank.filePath(QStringLiteral("vorlund/KVD410_99999/Logs"))));
    QVERIFY(blank.putIn());
    QVERIFY(pollSeesAChange(m_storage.get()));
    settleLoggingDevice(m_device.get());
    if (!powerCut) {
        QCOMPARE(QFileInfo(filePage()).fileName(), QFileInfo(folder).fileName());
        if (!boxTimeFirst)
            boxTime();
        m_device->renameLogFoldersNamedByOwnClock();
        settleLoggingDevice(m_device.get());
        QVERIFY(takenBoxTime(enum_LogToDevice::USB, firstFile));
    } else {
        m_device.reset();
        ApplicationClock::forgetNetworkTimeForTests();
        ApplicationClock::setSystemClockStepForTests(16 * Day * 1000);
        QVERIFY(start(enum_LogToDevice::USB));
    }
    QVERIFY(blank.pull());
    QVERIFY(pollSeesAChange(m_storage.get()));
    settleLoggingDevice(m_device.get());

    QVERIFY(m_stick->putIn());
    QVERIFY(pollSeesAChange(m_storage.get()));
    settleLoggingDevice(m_device.get());
    QVERIFY(takenBoxTime(enum_LogToDevice::USB, firstFile));
    QVERIFY(!QFileInfo::exists(m_device->getFolderRenamesFilePath()));
}

QTEST_MAIN(tst_ownclocklogfolders_linux)
#include "tst_ownclocklogfolders_linux.moc"
