/*
 * Checks a controller that numbers log folders, decides whether main and raw data logging is
 * possible within the room given, and keeps its number, mode and rates in small files for the next
 * start. Tests build the controller on a temporary folder, mostly with a fake volume standing in
 * for the disk's free room. The constructor settles the number and reads what was kept, while the
 * checks answer later through deviceInfoChanged, so a test calls settleLoggingDevice before it
 * looks at their outcome. Timers are fired by hand instead of waited for, and log lines are
 * captured and compared, since their wording and number are part of what is tested.
 */
#include "devices/esstoragedevicecontroller.h"
#include "devices/gpiopin.h"
#include "logging/esloggingdevicecontroller.h"
#include "settings/settingsfilewriter.h"
#include "support/copycutshort.h"
#include "support/fakestoragevolume.h"
#include "support/fileidentity.h"
#include "support/loggingdevicesettle.h"
#include "support/messagecapture.h"
#include "support/smallvolume.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QAtomicInteger>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Called during static initialisation, so before the main function made by QTEST_GUILESS_MAIN
// creates the application object.
static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();

namespace {

// A file that cannot be opened reads as "missing", so a comparison tells it apart from an empty
// file, which reads as an empty array.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

} // namespace

// Qt Test runs init and cleanup around each row of a test, so rows share neither folder nor
// storage controller. A function ending in _data supplies the rows of the test of the same name.
// The helpers stand outside the slots section, otherwise they would be taken for tests.
class tst_esloggingdevicecontroller : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void ordinalNumber_data();
    void ordinalNumber();
    void failedOrdinalSaveIsLogged();
    void copiesOfSavesCutShortGoAtStart();
    void fullDiskKeepsTheOrdinalNumber();
    void folderInUseNeverDeleted();
    void firstReservationFollowsConstruction();
    void looksAgainWithinSecondsWhileAKindIsOff();
    void statusLedTimer_data();
    void statusLedTimer();
    void unchangedModeInvokesNothing();
    void keptLoggingModeHoldsFromTheStart_data();
    void keptLoggingModeHoldsFromTheStart();
    void receivedModeKeptForTheNextStart();
    void receivedDeviceCheckedAtMostOnceAGap();
    void ratesKeptForTheNextStart_data();
    void ratesKeptForTheNextStart();
    void availableBytes_data();
    void availableBytes();

private:
    std::unique_ptr<ESLoggingDeviceController> build(enum_LogToDevice device, qint64 totalFree,
                                                     enum_LoggingMode mode = enum_LoggingMode::Loop);
    QString ordinalFile() const;

    // Declared before m_storage, so it would also be destroyed after it: the folder has to outlast
    // the storage controller that points into it. Controllers under test are locals of the test
    // functions and so are gone before cleanup frees the storage controller whose raw pointer they
    // were given.
    std::unique_ptr<TestWorkDir> m_work;
    std::unique_ptr<ESStorageDeviceController> m_storage;
};

void tst_esloggingdevicecontroller::init()
{
    m_work.reset(new TestWorkDir);
    m_storage.reset(new ESStorageDeviceController);
    // Makes the work folder the place of the Internal device, so Logs and Logging_Ordinal_Number
    // appear below it and not on the machine running the tests.
    m_storage->setDefaultDevicePath(m_work->path());
}

void tst_esloggingdevicecontroller::cleanup()
{
    m_storage.reset();
    m_work.reset();
    // ordinalNumber switches the default locale to German. It is put back here and not in the
    // test, because a failed QVERIFY returns early from the test while cleanup still runs.
    QLocale::setDefault(QLocale::c());
}

// Passes the mode explicitly, so it is in force from the start. Tests about the kept mode use the
// constructor without a mode instead. The fake volume is a temporary that dies with its statement,
// so what provider() returns must not depend on it; looksAgainWithinSecondsWhileAKindIsOff keeps a
// named volume because it changes the free room later.
std::unique_ptr<ESLoggingDeviceController> tst_esloggingdevicecontroller::build(enum_LogToDevice device,
                                                                                qint64 totalFree,
                                                                                enum_LoggingMode mode)
{
    std::unique_ptr<ESLoggingDeviceController> controller(
        new ESLoggingDeviceController(m_storage.get(), device, mode));
    controller->setVolumeProvider(FakeStorageVolume(totalFree).provider());
    return controller;
}

// Holds for the work folder only; fullDiskKeepsTheOrdinalNumber moves the default device to
// another volume and builds its own path.
QString tst_esloggingdevicecontroller::ordinalFile() const
{
    return m_work->filePath(QStringLiteral("Logging_Ordinal_Number/Current_Ordinal_Number"));
}

// The number is stored as four bytes, highest first: 41 is 00000029. The number taken is one above
// the larger of the stored one and the highest usable folder number, and "saved" is what the file
// must hold once the controller is built. A stored number that is unusable or lower than a
// folder's is reported in one line.
void tst_esloggingdevicecontroller::ordinalNumber_data()
{
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QByteArray>("saved");
    QTest::addColumn<QString>("folderStart");
    // The line about the file, after its path; empty: none.
    QTest::addColumn<QString>("told");

    const QStringList noFolders;
    // An earlier run's folders, and names no run of the program gives.
    const QStringList folders = {QStringLiteral("Log_n00040_utc2024_Mar_04-13_07_09"),
                                 QStringLiteral("Log_n00041_utc2024_Mar_05-13_07_09"),
                                 QStringLiteral("Log_n-2147483648_utc2024_Mar_06-13_07_09"),
                                 QStringLiteral("Log_n99999999999999999999_utc2024_Mar_06-13_07_09"),
                                 QStringLiteral("Saved")};
    const QString noLine;
    const QString outOfRange = QStringLiteral("holds no number in range");
    QTest::newRow("no file") << false << QByteArray() << noFolders << QByteArray::fromHex("00000001")
                             << QStringLiteral("/Log_n00001_utc") << noLine;
    // The folder names alone give the number: 41 is the highest usable one, so 42 (2A) follows.
    // The negative number, the one too large for 32 bits and the name without a number must not
    // count.
    QTest::newRow("no file, folders up to 41") << false << QByteArray() << folders << QByteArray::fromHex("0000002A")
                                               << QStringLiteral("/Log_n00042_utc") << noLine;
    QTest::newRow("41") << true << QByteArray::fromHex("00000029") << noFolders << QByteArray::fromHex("0000002A")
                        << QStringLiteral("/Log_n00042_utc") << noLine;
    QTest::newRow("41 with folders up to 41") << true << QByteArray::fromHex("00000029") << folders
                                              << QByteArray::fromHex("0000002A") << QStringLiteral("/Log_n00042_utc")
                                              << noLine;
    // Numbers are padded to five digits but not cut to them: 0001869F is 99999, and the next
    // folder is n100000.
    QTest::newRow("99999 grows to six digits") << true << QByteArray::fromHex("0001869F") << noFolders
                                               << QByteArray::fromHex("000186A0")
                                               << QStringLiteral("/Log_n100000_utc") << noLine;
    // Adding one gives 7FFFFFFF, 2147483647, the largest a signed 32-bit number holds. The stored
    // number is far above the folders' 41, so it wins and nothing is reported.
    QTest::newRow("0x7ffffffe, the last with a next")
        << true << QByteArray::fromHex("7FFFFFFE") << folders << QByteArray::fromHex("7FFFFFFF")
        << QStringLiteral("/Log_n2147483647_utc") << noLine;
    // Zero counts as a number in range, so the line names the mismatch with folder 41 and not a
    // bad file. Going on from 0 would hand out numbers that existing folders already carry.
    QTest::newRow("zeroed, folders up to 41")
        << true << QByteArray::fromHex("00000000") << folders << QByteArray::fromHex("0000002A")
        << QStringLiteral("/Log_n00042_utc") << QStringLiteral("holds 0, below the log folder number 41 found");
    QTest::newRow("40, folders up to 41")
        << true << QByteArray::fromHex("00000028") << folders << QByteArray::fromHex("0000002A")
        << QStringLiteral("/Log_n00042_utc") << QStringLiteral("holds 40, below the log folder number 41 found");
    // Two bytes are not read as 41: anything but four bytes is no number, and without folders
    // counting starts again at 1.
    QTest::newRow("short file, no folders") << true << QByteArray::fromHex("0029") << noFolders
                                            << QByteArray::fromHex("00000001") << QStringLiteral("/Log_n00001_utc")
                                            << outOfRange;
    // An empty file is reported, while a file that is not there, as in the first rows, is an
    // ordinary first start and says nothing.
    QTest::newRow("empty") << true << QByteArray() << folders << QByteArray::fromHex("0000002A")
                           << QStringLiteral("/Log_n00042_utc") << outOfRange;
    QTest::newRow("random bytes") << true << QByteArray::fromHex("9c11fe037a00d5e2410b") << folders
                                  << QByteArray::fromHex("0000002A") << QStringLiteral("/Log_n00042_utc") << outOfRange;
    // The row above may save this very value, yet at the next start it is refused, since adding
    // one would overflow. The folders then decide: 41 gives 42.
    QTest::newRow("0x7fffffff, no next") << true << QByteArray::fromHex("7FFFFFFF") << folders
                                         << QByteArray::fromHex("0000002A") << QStringLiteral("/Log_n00042_utc")
                                         << outOfRange;
    // Read as a signed number this is -2, so it is refused instead of being taken for a very large
    // one.
    QTest::newRow("0xfffffffe, negative") << true << QByteArray::fromHex("FFFFFFFE") << folders
                                          << QByteArray::fromHex("0000002A") << QStringLiteral("/Log_n00042_utc")
                                          << outOfRange;
}

// Prepares file and folders, builds the controller and looks at the results without settling:
// number, file and folder name are ready when the constructor returns.
void tst_esloggingdevicecontroller::ordinalNumber()
{
    QFETCH(bool, fileThere);
    QFETCH(QByteArray, stored);
    QFETCH(QStringList, folders);
    QFETCH(QString, folderStart);
    QFETCH(QString, told);

    // Without a stored file its folder is not made either, so those rows also show that the
    // controller creates it.
    if (fileThere) {
        QVERIFY(QDir().mkpath(QFileInfo(ordinalFile()).absolutePath()));
        QFile file(ordinalFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(stored), qint64(stored.size()));
    }
    const QString prefix = m_work->path() + QStringLiteral("/Logs");
    for (const QString &folder : folders)
        QVERIFY(QDir().mkpath(prefix + QLatin1Char('/') + folder));
    // The month stays English whatever the user's language.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    // Must exist before the controller is built, because the line about the file is logged during
    // construction.
    MessageCapture capture;
    std::unique_ptr<ESLoggingDeviceController> controller = build(enum_LogToDevice::Internal, 2000000000);

    QTEST(readAll(ordinalFile()), "saved");
    // The blank after the path ties the match to a line that goes on about this file, so that
    // exactly one such line, or none, can be counted.
    const QString aboutTheFile = QStringLiteral("The ordinal number file ") + ordinalFile() + QLatin1Char(' ');
    QCOMPARE(capture.count(aboutTheFile), told.isEmpty() ? 0 : 1);
    if (!told.isEmpty())
        QVERIFY2(capture.contains(aboutTheFile + told), qPrintable(capture.messages().filter(aboutTheFile).join('\n')));
    const QFile::Permissions groupAll = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup;
    const QFile::Permissions folder = QFileInfo(QFileInfo(ordinalFile()).absolutePath()).permissions();
    // The mask takes in the others' write bit as well, so equality means that the group may read,
    // write and enter while others may not write. It holds too for rows where the test made the
    // folder with default permissions.
    QCOMPARE(folder & (groupAll | QFile::WriteOther), groupAll);
    const QString path = controller->getCurrentLogFolderPath();
    QVERIFY2(path.startsWith(prefix + folderStart), qPrintable(path));
    // Matches what is left of the path after the expected start, which ends in "_utc", for
    // instance 2024_Mar_05-13_07_09. Under the German locale a month such as Mai or Okt would fail
    // here.
    const QRegularExpression time(QStringLiteral("^[0-9]{4}_(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec)_[0-9]{2}"
                                                 "-[0-9]{2}_[0-9]{2}_[0-9]{2}$"));
    QVERIFY2(time.match(path.mid(prefix.size() + folderStart.size())).hasMatch(), qPrintable(path));

    // A new batch never takes the number below zero, not even past the largest.
    const qint32 number = controller->getOrdinalNumber();
    // Matters most for the row that has just reached 2147483647, where a plain increment would
    // wrap to a negative number. The comparison allows the number to stay as it is.
    controller->incrementOrdinalNumber();
    QVERIFY(controller->getOrdinalNumber() >= number);
    QVERIFY(!controller->getCurrentLogFolderPath().contains(QStringLiteral("Log_n-")));
}

// Killed before a save's copy took the file's place, a unit leaves the copy
// beside it: the next start removes it and reads the file in force as it is.
void tst_esloggingdevicecontroller::copiesOfSavesCutShortGoAtStart()
{
    const QString folder = QFileInfo(ordinalFile()).absolutePath();
    QVERIFY(QDir().mkpath(folder));
    QFile number(ordinalFile());
    QVERIFY(number.open(QIODevice::WriteOnly) && number.write(QByteArray::fromHex("00000029")) == 4);
    number.close();
    // The leftover copy holds 99 (63), so a start that took it for the real file would arrive at
    // 100 and not 42. The second copy belongs to a mode file that does not exist, so a copy must
    // go even when there is no file in force beside it.
    const QStringList copies = {plantCopyCutShort(ordinalFile(), QByteArray::fromHex("00000063")),
                                plantCopyCutShort(folder + QStringLiteral("/Logging_Mode"), "Stop\n")};
    // An empty path among them would mean that a copy was not planted, and the checks for its
    // removal would prove nothing.
    QVERIFY(!copies.contains(QString()));

    MessageCapture capture;
    std::unique_ptr<ESLoggingDeviceController> controller = build(enum_LogToDevice::Internal, 2000000000);

    QCOMPARE(controller->getOrdinalNumber(), 42);
    QCOMPARE(readAll(ordinalFile()), QByteArray::fromHex("0000002A"));
    for (const QString &copy : copies) {
        QVERIFY2(!QFile::exists(copy), qPrintable(copy));
        QCOMPARE(capture.count(QStringLiteral("; removed: ") + copy), 1);
    }
}

// A number that cannot be saved must not stop the unit: the failure is logged and counting goes on
// in memory, here from 1.
void tst_esloggingdevicecontroller::failedOrdinalSaveIsLogged()
{
    // A file where the folder should be: neither folder nor number can be made.
    QFile blocker(m_work->filePath(QStringLiteral("Logging_Ordinal_Number")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    MessageCapture capture;
    std::unique_ptr<ESLoggingDeviceController> controller = build(enum_LogToDevice::Internal, 2000000000);

    QVERIFY(capture.contains(QStringLiteral("File not saved, the old one is kept: ") + ordinalFile()));
    QCOMPARE(controller->getOrdinalNumber(), 1);
}

// Uses a real small volume, because the save has to fail with the system's own "No space left on
// device". The test is skipped where no such volume can be made.
void tst_esloggingdevicecontroller::fullDiskKeepsTheOrdinalNumber()
{
    SmallVolume volume;
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    // Has to come before build, since the constructor reads and saves the number at this path.
    m_storage->setDefaultDevicePath(volume.path());
    const QString file = volume.filePath(QStringLiteral("Logging_Ordinal_Number/Current_Ordinal_Number"));
    QVERIFY(QDir().mkpath(QFileInfo(file).absolutePath()));
    QFile stored(file);
    QVERIFY(stored.open(QIODevice::WriteOnly));
    stored.write(QByteArray::fromHex("00000029"));
    stored.close();
    QVERIFY(volume.fill());

    MessageCapture capture;
    std::unique_ptr<ESLoggingDeviceController> controller = build(enum_LogToDevice::Internal, 2000000000);
    // Memory and file part ways: the unit works with 42 while the file still holds a whole 41,
    // neither emptied nor half written.
    QCOMPARE(controller->getOrdinalNumber(), 42);
    QCOMPARE(readAll(file), QByteArray::fromHex("00000029"));
    QVERIFY(capture.contains(QStringLiteral("File not saved, the old one is kept: ") + file
                             + QStringLiteral(": No space left on device")));

    // With room again the next save succeeds: 42 becomes 43 (2B) and the file catches up, without
    // ever having held 42.
    volume.release();
    controller->incrementOrdinalNumber();
    QCOMPARE(readAll(file), QByteArray::fromHex("0000002B"));
}

// The one file of the folder in use is still being written: it stays, even
// over the budget, and main logging stops instead.
void tst_esloggingdevicecontroller::folderInUseNeverDeleted()
{
    const QString logs = m_work->filePath(QStringLiteral("Logs"));
    const QStringList earlier = {QStringLiteral("Log_n00040_utc2024_Mar_04-13_07_09"),
                                 QStringLiteral("Log_n00041_utc2024_Mar_05-13_07_09")};
    // Two pages of 15 MB, dated a day back so that they are clearly older than anything written in
    // this run. With the 45 MB added below, the logs hold 75 MB before the check.
    for (const QString &folder : earlier) {
        const QString page = logs + QLatin1Char('/') + folder + QStringLiteral("/a.pdf");
        QVERIFY(makeSparseFile(page, 15000000));
        QFile file(page);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addDays(-1), QFileDevice::FileModificationTime));
    }

    std::unique_ptr<ESLoggingDeviceController> controller = build(enum_LogToDevice::Internal, 2000000000);
    // Takes the folder into use and returns its path, which the page is then put into. The number
    // is 42 because the earlier folders reach 41.
    const QString current = controller->useCurrentLogFolder();
    QVERIFY2(current.contains(QStringLiteral("/Log_n00042_utc")), qPrintable(current));
    QVERIFY(makeSparseFile(current + QStringLiteral("/KVD_Echogram_Files/a.pdf"), 45000000));
    // Connected after build yet still in time, as the first check's answer arrives while settling.
    QSignalSpy spy(controller.get(), &ESLoggingDeviceController::deviceInfoChanged);
    settleLoggingDevice(controller.get());

    // Both earlier folders make what room they can; the one in use stays.
    QCOMPARE(QDir(logs).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QFileInfo(current).fileName()});
    QVERIFY(QFile::exists(current + QStringLiteral("/KVD_Echogram_Files/a.pdf")));
    QVERIFY(!spy.isEmpty());
    // Deleting both earlier folders leaves 45 MB, still too much for the budget although the
    // volume has 2 GB free. With nothing left that may be deleted, main logging has to go off.
    QVERIFY(!controller->isMainLoggingPossible());
}

// Construction alone brings about the first check. Its answer allows both kinds and names the log
// folder, but creates nothing on disk: an unused run must leave no empty folders behind.
void tst_esloggingdevicecontroller::firstReservationFollowsConstruction()
{
    std::unique_ptr<ESLoggingDeviceController> controller = build(enum_LogToDevice::Internal, 2000000000);
    QSignalSpy spy(controller.get(), &ESLoggingDeviceController::deviceInfoChanged);
    settleLoggingDevice(controller.get());

    QVERIFY(!spy.isEmpty());
    // The signal carries main logging possible, raw data logging possible and the path of the log
    // folder, in that order.
    QCOMPARE(spy.last().mid(0, 2), (QList<QVariant>{true, true}));
    // Named by the time of its first file, which it has not had yet.
    QVERIFY2(spy.last().at(2).toString().startsWith(controller->getLogsPath() + QStringLiteral("/Log_n00001_utc")),
             qPrintable(spy.last().at(2).toString()));
    QVERIFY(controller->isMainLoggingPossible());
    QVERIFY(controller->isRawDataLoggingPossible());
    QVERIFY(!QFileInfo::exists(controller->getLogsPath()));
    QVERIFY(!QFileInfo::exists(controller->getRawDataPath()));

    // Every presence change and every minute brings a fresh answer.
    spy.clear();
    emit m_storage->esDevicePresenceChanged(enum_LogToDevice::USB, true);
    QCOMPARE(controller->getRecheckTimer()->interval(), 60000);
    QVERIFY(TimerDriver::fire(controller->getRecheckTimer()));
    settleLoggingDevice(controller.get());
    // One answer for each trigger: they are not merged although both come before a single
    // settling. The presence change counts even though it is for USB and the unit logs to
    // Internal.
    QCOMPARE(spy.count(), 2);
}

// A kind off for want of room, or whose writer met a full volume, is looked
// at again every few seconds until it is on again; with every kind on, only
// the minute's check runs.
void tst_esloggingdevicecontroller::looksAgainWithinSecondsWhileAKindIsOff()
{
    // Starts without any free room and stays in a named variable, so that the test can give it
    // room while the controller is using its provider.
    FakeStorageVolume volume(0);
    ESLoggingDeviceController controller(m_storage.get(), enum_LogToDevice::Internal, enum_LoggingMode::Stop);
    controller.setVolumeProvider(volume.provider());
    QSignalSpy spy(&controller, &ESLoggingDeviceController::deviceInfoChanged);
    settleLoggingDevice(&controller);
    QVERIFY(!controller.isMainLoggingPossible());
    // Five seconds, against the minute of the recheck timer.
    QCOMPARE(controller.getLookAgainTimer()->interval(), 5000);
    QVERIFY(controller.getLookAgainTimer()->isActive());

    // A look that finds the room as it was says nothing.
    spy.clear();
    QVERIFY(TimerDriver::fire(controller.getLookAgainTimer()));
    settleLoggingDevice(&controller);
    // Unlike the minute's check, which answers each time, this look stays silent as long as
    // nothing has changed; otherwise a full disk would send the same signal every five seconds.
    QCOMPARE(spy.count(), 0);

    volume.setBytesAvailable(2000000000);
    QVERIFY(TimerDriver::fire(controller.getLookAgainTimer()));
    settleLoggingDevice(&controller);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.last().mid(0, 2), (QList<QVariant>{true, true}));
    // Without a file yet, the name the folder would take moves on with the clock.
    QVERIFY2(spy.last().at(2).toString().startsWith(controller.getLogsPath() + QStringLiteral("/Log_n00001_utc")),
             qPrintable(spy.last().at(2).toString()));
    // Both kinds are on again, so the short timer stops and leaves the work to the minute's check.
    QVERIFY(!controller.getLookAgainTimer()->isActive());

    // The writer stops at the margin with the checks still allowing it.
    controller.rawWriteResult(false, QStringLiteral("its volume has no room beyond the 30000000 bytes kept free"));
    QVERIFY(controller.getLookAgainTimer()->isActive());
    controller.rawWriteResult(true, QString());
    QVERIFY(!controller.getLookAgainTimer()->isActive());
}

// The LED blinks only where a USB stick is the logging device and cannot be logged to. The
// internal device without room leaves it alone.
void tst_esloggingdevicecontroller::statusLedTimer_data()
{
    QTest::addColumn<enum_LogToDevice>("device");
    QTest::addColumn<qint64>("totalFree");
    QTest::addColumn<bool>("blinking");

    QTest::newRow("Internal, logging impossible") << enum_LogToDevice::Internal << qint64(0) << false;
    QTest::newRow("USB, main logging impossible") << enum_LogToDevice::USB << qint64(0) << true;
    QTest::newRow("USB, main logging possible") << enum_LogToDevice::USB << qint64(2000000000) << false;
}

void tst_esloggingdevicecontroller::statusLedTimer()
{
    QFETCH(enum_LogToDevice, device);
    QFETCH(qint64, totalFree);

    std::unique_ptr<ESLoggingDeviceController> controller = build(device, totalFree);
    GpioPin led(QStringLiteral("LED"), QStringLiteral("0"));
    // Set before settling, so the pin is already known when the first check's answer decides about
    // blinking.
    controller->setStatusLed(&led);
    settleLoggingDevice(controller.get());

    QTEST(controller->getLedTimer()->isActive(), "blinking");
    QCOMPARE(controller->getLedTimer()->interval(), 500);
    // Fires twice, so that the timer's work is done from both states of a blinking LED; the state
    // of the pin itself is not compared.
    if (controller->getLedTimer()->isActive())
        QVERIFY(TimerDriver::fire(controller->getLedTimer(), 2));
}

// build has already set Loop, so setting it once more is no change and must not cost a check. Stop
// is a change and brings exactly one.
void tst_esloggingdevicecontroller::unchangedModeInvokesNothing()
{
    std::unique_ptr<ESLoggingDeviceController> controller = build(enum_LogToDevice::Internal, 2000000000);
    settleLoggingDevice(controller.get());
    QSignalSpy spy(controller.get(), &ESLoggingDeviceController::deviceInfoChanged);

    controller->setLoggingMode(enum_LoggingMode::Loop);
    settleLoggingDevice(controller.get());
    QCOMPARE(spy.count(), 0);

    controller->setLoggingMode(enum_LoggingMode::Stop);
    settleLoggingDevice(controller.get());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(controller->getLoggingMode(), enum_LoggingMode::Stop);
}

// The junction box answers only after the first checks: the mode it gave
// last holds from the start, and with none known nothing is deleted.
void tst_esloggingdevicecontroller::keptLoggingModeHoldsFromTheStart_data()
{
    // "olderKept" tells whether the oldest log folder outlasts the first check: only a mode known
    // to be Loop may delete it.
    QTest::addColumn<QByteArray>("kept");
    QTest::addColumn<bool>("olderKept");
    QTest::addColumn<QString>("line");

    QTest::newRow("nothing kept: a first start")
        << QByteArray() << true
        << QStringLiteral("Main logging is off, the logs fill their budget and the logging mode is not known yet: ");
    QTest::newRow("Stop kept") << QByteArray("Stop\n") << true
                               << QStringLiteral("Main logging is off, the logs fill their budget: ");
    // The start of a valid word is not enough: a file cut short counts as no known mode, so
    // nothing is deleted on the strength of it.
    QTest::newRow("a damaged file") << QByteArray("St") << true
                                    << QStringLiteral("logging mode is not known yet");
    QTest::newRow("Loop kept") << QByteArray("Loop\n") << false << QStringLiteral("Main logging is on: ");
}

void tst_esloggingdevicecontroller::keptLoggingModeHoldsFromTheStart()
{
    QFETCH(QByteArray, kept);
    QFETCH(bool, olderKept);
    QFETCH(QString, line);

    const QString logs = m_work->filePath(QStringLiteral("Logs"));
    const QString older = logs + QStringLiteral("/Log_n00001_utc2024_Mar_04-13_07_09");
    // Two folders of 25 MB together fill the budget, though the volume has plenty of room. Without
    // the older one there is room again, so Loop needs to delete just that one.
    for (const QString &folder : {older, logs + QStringLiteral("/Log_n00002_utc2024_Mar_05-13_07_09")}) {
        const QString page = folder + QStringLiteral("/a.pdf");
        QVERIFY(makeSparseFile(page, 25000000));
        QFile file(page);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addDays(-1), QFileDevice::FileModificationTime));
    }
    if (!kept.isEmpty()) {
        QVERIFY(QDir().mkpath(m_work->filePath(QStringLiteral("Logging_Ordinal_Number"))));
        QFile file(m_work->filePath(QStringLiteral("Logging_Ordinal_Number/Logging_Mode")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(kept) == kept.size());
    }

    MessageCapture capture;
    // The constructor without a mode leaves it to the kept file, which therefore has to be written
    // before this point.
    std::unique_ptr<ESLoggingDeviceController> controller(
        new ESLoggingDeviceController(m_storage.get(), enum_LogToDevice::Internal));
    controller->setVolumeProvider(FakeStorageVolume(2000000000).provider());
    settleLoggingDevice(controller.get());

    QCOMPARE(controller->isLoggingModeKnown(), kept.startsWith("Stop") || kept.startsWith("Loop"));
    QCOMPARE(QFileInfo::exists(older), olderKept);
    QVERIFY2(capture.contains(line), qPrintable(capture.messages().filter(QStringLiteral("logging is")).join(
                                         QLatin1Char('\n'))));
}

// The mode is kept for the next start as it comes, but a box that flips it
// on and on has it written and checked at most once a gap: the last one
// received is in the file at the gap's end and when the unit stops, and the
// check at the gap's end works in it.
void tst_esloggingdevicecontroller::receivedModeKeptForTheNextStart()
{
    const QString keptFile = m_work->filePath(QStringLiteral("Logging_Ordinal_Number/Logging_Mode"));
    const QString logs = m_work->filePath(QStringLiteral("Logs"));
    QStringList older;
    for (int n = 1; n <= 2; ++n) {
        // arg() replaces both places of %1, so number and day agree: n = 2 gives
        // Log_n00002_utc2024_Mar_02-13_07_09.
        older << logs + QStringLiteral("/Log_n0000%1_utc2024_Mar_0%1-13_07_09").arg(n);
        QVERIFY(makeSparseFile(older.last() + QStringLiteral("/a.pdf"), 25000000));
        QFile file(older.last() + QStringLiteral("/a.pdf"));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTimeUtc().addDays(-1), QFileDevice::FileModificationTime));
    }
    std::unique_ptr<ESLoggingDeviceController> controller(
        new ESLoggingDeviceController(m_storage.get(), enum_LogToDevice::Internal));
    controller->setVolumeProvider(FakeStorageVolume(2000000000).provider());
    settleLoggingDevice(controller.get());
    QVERIFY(!controller->isLoggingModeKnown());
    // A mode that was merely assumed is not written, or the next start would take it for one the
    // junction box had given.
    QVERIFY(!QFileInfo::exists(keptFile));
    QSignalSpy checks(controller.get(), &ESLoggingDeviceController::deviceInfoChanged);

    // Stop is also the mode an unknown one acts as: it is kept all the same.
    MessageCapture capture;
    controller->setLoggingMode(enum_LoggingMode::Stop);
    QVERIFY(controller->isLoggingModeKnown());
    // The first change is written at once, before anything is settled; only changes that follow
    // closely wait for the gap.
    QCOMPARE(readAll(keptFile), QByteArray("Stop\n"));
    settleLoggingDevice(controller.get());
    QCOMPARE(checks.count(), 1);
    // Remembers which file this is, so that a rewrite would show even if it ended with the same
    // contents.
    const FileIdentity written = FileIdentity::of(keptFile);

    // Counts from 0 to 50 inclusive, 51 changes, so both the first and the last set Loop. The last
    // therefore differs from the Stop in the file.
    for (int flip = 0; flip <= 50; ++flip)
        controller->setLoggingMode(flip % 2 == 0 ? enum_LoggingMode::Loop : enum_LoggingMode::Stop);
    settleLoggingDevice(controller.get());
    QCOMPARE(FileIdentity::of(keptFile), written);
    QCOMPARE(checks.count(), 1);
    // Loop is in force by now, but deleting is the work of a check, and none runs before the gap
    // ends.
    QVERIFY(QFileInfo::exists(older.first()));

    // The interval's end writes the mode received last.
    SettingsFileWriter::instance()->flush(keptFile);
    QCOMPARE(readAll(keptFile), QByteArray("Loop\n"));
    // The check at the gap's end works in Loop: of 50 MB the older 25 MB go, and the newer folder
    // stays.
    QVERIFY(TimerDriver::fire(controller->getTextCheckGapTimer()));
    settleLoggingDevice(controller.get());
    QCOMPARE(checks.count(), 2);
    QVERIFY(!QFileInfo::exists(older.first()));
    QVERIFY(QFileInfo::exists(older.last()));
    // A gap without changes ends without a check.
    QVERIFY(TimerDriver::fire(controller->getTextCheckGapTimer()));
    settleLoggingDevice(controller.get());
    QCOMPARE(checks.count(), 2);
    // Each change in one line, the rest counted.
    QCOMPARE(capture.messages().filter(QStringLiteral("Logging mode")),
             (QStringList{QStringLiteral("Logging mode changed to Stop, was not known: a kind of logging stops when "
                                         "its budget is used up"),
                          QStringLiteral("Logging mode changed to Loop, was Stop: the oldest logs make room when a "
                                         "budget is used up")}));

    // The last change, still waiting for its gap, is written as the unit stops.
    controller->setLoggingMode(enum_LoggingMode::Stop);
    QCOMPARE(readAll(keptFile), QByteArray("Loop\n"));
    // Destroyed on its own before the next controller is made. A reset straight to a new object
    // would construct that one first, and it would read the file while it still said Loop.
    controller.reset();
    QCOMPARE(readAll(keptFile), QByteArray("Stop\n"));

    controller.reset(new ESLoggingDeviceController(m_storage.get(), enum_LogToDevice::Internal));
    QVERIFY(controller->isLoggingModeKnown());
    QCOMPARE(controller->getLoggingMode(), enum_LoggingMode::Stop);
}

// A device the junction box changes on and on is reserved for at once and
// at the end of a gap with changes, not at every change; one the unit
// itself chooses at once.
void tst_esloggingdevicecontroller::receivedDeviceCheckedAtMostOnceAGap()
{
    std::unique_ptr<ESLoggingDeviceController> controller = build(enum_LogToDevice::Internal, 2000000000);
    settleLoggingDevice(controller.get());
    QSignalSpy checks(controller.get(), &ESLoggingDeviceController::deviceInfoChanged);

    // The second argument marks the device as received from the junction box, which is what puts
    // it under the gap. The last of the 51 changes has an even number, so it ends on USB.
    for (int flip = 0; flip <= 50; ++flip)
        controller->setLoggingDevice(flip % 2 == 0 ? enum_LogToDevice::USB : enum_LogToDevice::Internal, true);
    settleLoggingDevice(controller.get());
    QCOMPARE(checks.count(), 1);
    QCOMPARE(controller->getLoggingDevice(), enum_LogToDevice::USB);
    QVERIFY(TimerDriver::fire(controller->getTextCheckGapTimer()));
    settleLoggingDevice(controller.get());
    QCOMPARE(checks.count(), 2);

    // Without the second argument the choice is the unit's own and is checked without waiting for
    // a gap.
    controller->setLoggingDevice(enum_LogToDevice::Internal);
    settleLoggingDevice(controller.get());
    QCOMPARE(checks.count(), 3);
    QVERIFY(controller->isMainLoggingPossible());
}

// The rates each kind was last written at outlast a restart, so that Loop
// makes room for them from the first check; a file that does not read so
// gives no rate.
void tst_esloggingdevicecontroller::ratesKeptForTheNextStart_data()
{
    // The file holds bytes per second, the checker works in bytes per millisecond: "main 2000"
    // becomes 2.0 and "raw 500000" becomes 500.0. Zero stands for no rate.
    QTest::addColumn<QByteArray>("kept");
    QTest::addColumn<double>("main");
    QTest::addColumn<double>("raw");

    QTest::newRow("nothing kept") << QByteArray() << 0.0 << 0.0;
    QTest::newRow("both kept") << QByteArray("main 2000\nraw 500000\n") << 2.0 << 500.0;
    // The lines are read by their names and in either order, and a value out of range costs only
    // its own line: raw gives 0 while main is still taken.
    QTest::newRow("one kept, one out of range")
        << QByteArray("raw 5000000000\nmain 1000\n") << 1.0 << 0.0;
    QTest::newRow("no rates") << QByteArray("main -5\nraw x\nmain\n\0\xff") << 0.0 << 0.0;
}

void tst_esloggingdevicecontroller::ratesKeptForTheNextStart()
{
    QFETCH(QByteArray, kept);
    QFETCH(double, main);
    QFETCH(double, raw);

    const QString keptFile = m_work->filePath(QStringLiteral("Logging_Ordinal_Number/Logging_Rates"));
    if (!kept.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(keptFile).absolutePath()));
        QFile file(keptFile);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(kept) == kept.size());
    }
    std::unique_ptr<ESLoggingDeviceController> controller = build(enum_LogToDevice::Internal, 2000000000);
    DiskSpaceChecker *checker = controller->getDiskSpaceChecker();
    // Shared between this thread, which moves the time on, and the checker's thread, which reads
    // it, hence atomic. The clock holds a share of its own, so the value lives as long as the
    // clock does.
    auto now = std::make_shared<QAtomicInteger<qint64>>(0);
    // The checker lives in another thread, so its clock is set there, and the call blocks until
    // that is done. On the checker's own thread a blocking call like this would deadlock.
    QMetaObject::invokeMethod(
        checker, [checker, now] { checker->setClock([now] { return now->loadAcquire(); }); },
        Qt::BlockingQueuedConnection);
    settleLoggingDevice(controller.get());
    QCOMPARE(checker->keptMainRate(), main);
    QCOMPARE(checker->keptRawRate(), raw);
    // Twice what a minute brings at that rate.
    QCOMPARE(checker->getNeededForMainLogging(), qint64(main * 120000));

    // A page pair of 600 kB filed as made in a minute: kept at once.
    controller->pageFiled(QStringLiteral("a.pdf"), 480000, true);
    controller->pageFiled(QStringLiteral("b.pdf"), 120000, true);
    // 600000 bytes in 60000 milliseconds are 10 bytes per millisecond, written as "main 10000".
    // The clock must move before the recheck timer is fired, as that check works out and keeps the
    // rate.
    now->fetchAndAddOrdered(60000);
    QVERIFY(TimerDriver::fire(controller->getRecheckTimer()));
    settleLoggingDevice(controller.get());
    // The higher of the kept and the new main rate is written. No raw data came in, so the raw
    // rate is written back as it was read, 0 if there was none.
    QCOMPARE(readAll(keptFile), QByteArray("main ") + QByteArray::number(qMax(10000, int(main * 1000)))
                                    + QByteArray("\nraw ") + QByteArray::number(int(raw * 1000)) + "\n");

    // The old controller is gone before the new one starts, so the new one finds only what is in
    // the file.
    controller.reset();
    controller = build(enum_LogToDevice::Internal, 2000000000);
    settleLoggingDevice(controller.get());
    QCOMPARE(controller->getDiskSpaceChecker()->keptMainRate(), qMax(10.0, main));
}

// No calculation was asked for beforehand, so a single value is already more than there are keys
// to match it with, and it must be dropped without a signal.
void tst_esloggingdevicecontroller::availableBytes_data()
{
    QTest::addColumn<QList<qint64>>("bytes");
    QTest::addColumn<int>("emissions");

    QTest::newRow("empty list gives an empty map") << QList<qint64>() << 1;
    QTest::newRow("a list longer than the keys is dropped") << QList<qint64>{12345} << 0;
}

void tst_esloggingdevicecontroller::availableBytes()
{
    QFETCH(QList<qint64>, bytes);

    std::unique_ptr<ESLoggingDeviceController> controller = build(enum_LogToDevice::Internal, 2000000000);
    QSignalSpy spy(controller.get(), &ESLoggingDeviceController::availableBytesCalculatedSig);
    // Invoked by name through the meta-object, which also reaches a slot that is not public. The
    // call runs directly, so the signals can be counted on the next line.
    QVERIFY(QMetaObject::invokeMethod(controller.get(), "availableBytesCalculatedSlot", Q_ARG(QList<qint64>, bytes)));

    QTEST(int(spy.count()), "emissions");
    // The row with a dropped list has no signal to look at. The doubled parentheses keep the comma
    // in the map's type from splitting the macro's argument.
    if (!spy.isEmpty())
        QVERIFY((spy.last().at(0).value<QMap<enum_LogToDevice, qint64>>().isEmpty()));
}

// Runs with a QCoreApplication, so no display is needed, while timers and queued calls still have
// an event loop to work with.
QTEST_GUILESS_MAIN(tst_esloggingdevicecontroller)
#include "tst_esloggingdevicecontroller.moc"
