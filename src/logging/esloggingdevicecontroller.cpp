#include "logging/esloggingdevicecontroller.h"

#include "app/applicationclock.h"
#include "app/filesaver.h"
#include "app/ratelimitedlog.h"
#include "app/systeminformation.h"
#include "devices/esstoragedevicecontroller.h"
#include "devices/gpiopin.h"
#include "logging/communicationslogging.h"
#include "logging/echosounderdatalogger.h"
#include "logging/folderpermissions.h"
#include "logging/ownclocklogfolders.h"
#include "settings/settingsfilewriter.h"

#include <QDataStream>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const char *boolText(bool b)
{
    return b ? "true" : "false";
}

} // namespace

ESLoggingDeviceController::ESLoggingDeviceController(ESStorageDeviceController *storage, enum_LogToDevice device,
                                                     enum_LoggingMode mode, QObject *parent)
    : QObject(parent)
    , m_storage(storage)
    , m_device(device)
    , m_loggingMode(mode)
    , m_ledTimer(this)
    , m_checkerThread(this)
{
    construct(true);
}

ESLoggingDeviceController::ESLoggingDeviceController(ESStorageDeviceController *storage, enum_LogToDevice device,
                                                     QObject *parent)
    : QObject(parent)
    , m_storage(storage)
    , m_device(device)
    , m_loggingMode(enum_LoggingMode::Stop)
    , m_ledTimer(this)
    , m_checkerThread(this)
{
    construct(false);
}

void ESLoggingDeviceController::construct(bool modeKnown)
{
    qRegisterMetaType<QList<qint64>>("QList<qint64>");
    qRegisterMetaType<QMap<enum_LogToDevice, qint64>>("QMap<enum_LogToDevice,qint64>");

    // Where the device roots are the application's folder, /opt is not ours
    // to write: the number is kept beside the logs.
    if (SystemInformation::getInstance()->platformIsWindows)
        m_ordinalFolder = getStorageRootPath() + QStringLiteral("/Logging_Ordinal_Number");
    else
        m_ordinalFolder = QStringLiteral("/opt/Logging_Ordinal_Number");
    for (const QString &path :
         {getOrdinalFilePath(), getKeptModeFilePath(), getKeptRatesFilePath(), getFolderRenamesFilePath()})
        FileSaver::removeCopiesCutShort(path);
    // The junction box answers only after the first checks: until then the
    // mode it gave last holds, and with none nothing may be deleted.
    m_loggingModeKnown = modeKnown || loadKeptLoggingMode();
    // The box's setup comes a second or two after the first columns and
    // pages, and the start's settings file may name a device it no longer
    // logs to: nothing is filed or written before it names one.
    const SystemInformation *identity = SystemInformation::getInstance();
    m_deviceNamed = modeKnown || identity->platformIsWindows || !identity->softwareIsCu;
    if (!m_deviceNamed)
        qDebug().noquote() << QStringLiteral("***Memory/Logging CU: nothing is logged until the junction box names "
                                             "the logging device: pages wait where they are, raw data are held");

    m_ledTimer.setInterval(LedBlinkIntervalMs);
    connect(&m_ledTimer, &QTimer::timeout, this, &ESLoggingDeviceController::changeStatusLed);
    m_textCheckGap.setSingleShot(true);
    m_textCheckGap.setInterval(TextCheckGapMs);
    connect(&m_textCheckGap, &QTimer::timeout, this, [this] {
        const TextCheck due = m_textCheckDue;
        m_textCheckDue = TextCheck::None;
        if (due != TextCheck::None)
            checkForTexts(due);
    });

    m_diskSpaceChecker = new DiskSpaceChecker(getLogsPath(), m_loggingMode == enum_LoggingMode::Loop, 0,
                                              QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    m_diskSpaceChecker->setRawDataPath(getRawDataPath());
    m_diskSpaceChecker->setInputErrorLogPath(getInputErrorLogPath());
    m_diskSpaceChecker->setRawDataReservedBytesMax(0);
    m_diskSpaceChecker->setLoggingModeKnown(m_loggingModeKnown);
    m_diskSpaceChecker->setCheckPeriodMs(RecheckIntervalMs);
    m_diskSpaceChecker->setRawFileBytes(EchosounderDataLogger::fileSizeLimit(getRawFileSizeFactor()));
    m_diskSpaceChecker->setDeletionLock(&m_logsDeletionLock);
    m_diskSpaceChecker->setFileStates(&m_fileStates);
    if (m_storage)
        m_diskSpaceChecker->setRemovableMounts(m_storage->removableMounts());
    loadKeptRates();
    m_diskSpaceChecker->moveToThread(&m_checkerThread);
    m_checkerThread.start();

    // Queued like the answer it comes with, and ahead of it.
    connect(m_diskSpaceChecker, &DiskSpaceChecker::mainRoomLeft, this,
            [this](qint64 bytes) { m_mainLoggingRoom = bytes; });
    connect(m_diskSpaceChecker, &DiskSpaceChecker::sigDiskInfoChanged, this,
            &ESLoggingDeviceController::diskInfoChanged);
    connect(&m_checkerThread, &QThread::finished, m_diskSpaceChecker, &QObject::deleteLater);
    connect(m_diskSpaceChecker, &DiskSpaceChecker::availableBytesCalculated, this,
            &ESLoggingDeviceController::availableBytesCalculatedSlot);
    connect(m_diskSpaceChecker, &DiskSpaceChecker::ratesKept, this, &ESLoggingDeviceController::saveKeptRates);

    m_ordinalNumber = 0;
    loadCurrentOrdinalNumber();
    createOrdinalNumberFolder();
    m_ownClockFolders = new OwnClockLogFolders(
        this, m_storage,
        [this] { return m_currentSubfolder.isEmpty() ? QString() : getLogsPath() + m_currentSubfolder; }, this);
    connect(m_ownClockFolders, &OwnClockLogFolders::renamed, this, &ESLoggingDeviceController::followRename);
    m_ownClockFolders->takeUpCutShort();
    incrementOrdinalNumber();

    if (m_storage) {
        connect(m_storage, &ESStorageDeviceController::esDevicePresenceChanged, this,
                [this](enum_LogToDevice dev, bool present) {
                    // The stick there now may be another: the folders that
                    // wait there look at it before anything is filed on it.
                    m_ownClockFolders->stickChanged(m_storage->getDevicePath(dev));
                    if (present && dev == m_device)
                        deviceCame();
                    else
                        checkDiskSpaceAvailability();
                    // A session's folder may wait on a device no longer logged to.
                    m_ownClockFolders->renameWaiting();
                });
    }

    m_recheckTimer = new QTimer(this);
    connect(m_recheckTimer, &QTimer::timeout, this, &ESLoggingDeviceController::recheckAvailableDiskSpace);
    m_recheckTimer->start(RecheckIntervalMs);
    m_lookAgainTimer.setInterval(LookAgainIntervalMs);
    connect(&m_lookAgainTimer, &QTimer::timeout, this, [this] {
        if (m_deviceGone && isLoggingDevicePresent())
            deviceCame();
        else
            queueOnce(&m_lookQueued, [this] { m_diskSpaceChecker->lookAgain(); });
    });

    // Without a first reservation every pass would report logging impossible
    // until the device changes; queued, so that everyone wired during the same
    // start-up hears the answer.
    QMetaObject::invokeMethod(this, &ESLoggingDeviceController::checkDiskSpaceAvailability, Qt::QueuedConnection);
}

ESLoggingDeviceController::~ESLoggingDeviceController()
{
    // A folder walk on a large device can take long: it ends at its next step.
    m_checkerThread.requestInterruption();
    m_checkerThread.quit();
    m_checkerThread.wait();
    // The mode and rates kept last outlast the logging that kept them.
    SettingsFileWriter::instance()->flush(getKeptModeFilePath());
    SettingsFileWriter::instance()->flush(getKeptRatesFilePath());
}

void ESLoggingDeviceController::setVolumeProvider(const StorageVolumeProvider &provider)
{
    DiskSpaceChecker *checker = m_diskSpaceChecker;
    QMetaObject::invokeMethod(
        checker, [checker, provider] { checker->setVolumeProvider(provider); }, Qt::QueuedConnection);
}

void ESLoggingDeviceController::setWaitingPagesFolders(const QStringList &folders)
{
    QMetaObject::invokeMethod(m_diskSpaceChecker, "setWaitingPagesPaths", Q_ARG(QStringList, folders));
}

QString ESLoggingDeviceController::getStorageRootPath() const
{
    return m_storage->getDefaultDevicePath();
}

QString ESLoggingDeviceController::getFolderRoot() const
{
    return m_storage->getFolderRoot(m_device);
}

QString ESLoggingDeviceController::getLogsPath() const
{
    return getLogsPath(m_device);
}

QString ESLoggingDeviceController::getLogsPath(enum_LogToDevice device) const
{
    return m_storage->getDevicePath(device) + m_logsFolder;
}

QString ESLoggingDeviceController::getRawDataPath() const
{
    return m_storage->getDevicePath(m_device) + m_rawDataFolder;
}

QString ESLoggingDeviceController::getInputErrorLogPath() const
{
    return m_storage->getDevicePath(m_device) + CommunicationsLogging::CommunicationsFolder
        + CommunicationsLogging::InputErrorsFolder;
}

QString ESLoggingDeviceController::getCurrentLogFolderPath() const
{
    return getLogsPath() + (m_currentSubfolder.isEmpty() ? subfolderNamedNow() : m_currentSubfolder);
}

// A folder made at the start would keep the unit's own clock in its name for
// good when the junction box's time comes later.
QString ESLoggingDeviceController::useCurrentLogFolder()
{
    if (m_currentSubfolder.isEmpty()) {
        const QDateTime named = ApplicationClock::recordUtc();
        m_currentSubfolder = subfolderNamedAt(named);
        qDebug().noquote() << QStringLiteral("New current loging subfolder: ") + m_currentSubfolder;
        QMetaObject::invokeMethod(m_diskSpaceChecker, "setCurrentLogFolder",
                                  Q_ARG(QString, m_currentSubfolder.mid(1)));
        m_ownClockFolders->folderNamed(getLogsPath() + m_currentSubfolder, named);
    } else if (getLogsPath() != m_currentSubfolderLogs) {
        m_ownClockFolders->sessionGoesOnIn(m_currentSubfolderLogs + m_currentSubfolder,
                                           getLogsPath() + m_currentSubfolder);
    }
    m_currentSubfolderLogs = getLogsPath();
    return getLogsPath() + m_currentSubfolder;
}

void ESLoggingDeviceController::renameLogFoldersNamedByOwnClock()
{
    m_ownClockFolders->renameWaiting();
}

// Under its new name the folder in use stays the one in use; the checker
// takes it by its number until it has the new name.
void ESLoggingDeviceController::followRename(const QString &from, const QString &to)
{
    if (!m_currentSubfolder.isEmpty() && getLogsPath() + m_currentSubfolder == from) {
        m_currentSubfolder = QLatin1Char('/') + QFileInfo(to).fileName();
        qDebug().noquote() << QStringLiteral("New current loging subfolder: ") + m_currentSubfolder;
        QMetaObject::invokeMethod(m_diskSpaceChecker, "setCurrentLogFolder",
                                  Q_ARG(QString, m_currentSubfolder.mid(1)));
    }
    m_fileStates.logFolderRenamed(from, to);
    emit logFolderRenamed(from, to);
}

QString ESLoggingDeviceController::subfolderPrefix() const
{
    return QStringLiteral("Log_n") + QStringLiteral("%1").arg(m_ordinalNumber, 5, 10, QLatin1Char('0'))
           + QStringLiteral("_utc");
}

QString ESLoggingDeviceController::subfolderNamedNow() const
{
    return subfolderNamedAt(ApplicationClock::recordUtc());
}

QString ESLoggingDeviceController::subfolderNamedAt(const QDateTime &utc) const
{
    return QLatin1Char('/') + subfolderPrefix()
           + ApplicationClock::utcToString(utc, QStringLiteral("yyyy_MMM_dd-hh_mm_ss"));
}

bool ESLoggingDeviceController::isLoggingDevicePresent() const
{
    return m_storage->isDevicePresent(m_device);
}

QString ESLoggingDeviceController::getOrdinalFilePath() const
{
    return m_ordinalFolder + QLatin1Char('/') + m_ordinalFileName;
}

QString ESLoggingDeviceController::getKeptModeFilePath() const
{
    return m_ordinalFolder + QLatin1Char('/') + m_keptModeFileName;
}

QString ESLoggingDeviceController::getKeptRatesFilePath() const
{
    return m_ordinalFolder + QLatin1Char('/') + m_keptRatesFileName;
}

QString ESLoggingDeviceController::getFolderRenamesFilePath() const
{
    return m_ordinalFolder + QLatin1Char('/') + m_folderRenamesFileName;
}

bool ESLoggingDeviceController::loadKeptLoggingMode()
{
    QFile file(getKeptModeFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << QStringLiteral("***Memory/Logging CU: no logging mode kept in %1: nothing is deleted "
                                             "until the junction box gives one")
                                  .arg(getKeptModeFilePath());
        return false;
    }
    const QByteArray text = file.read(16).trimmed();
    if (text == "Loop" || text == "Stop") {
        m_loggingMode = text == "Loop" ? enum_LoggingMode::Loop : enum_LoggingMode::Stop;
        qDebug().noquote() << QStringLiteral("***Memory/Logging CU: logging mode kept from the junction box: ") +
                                  QString::fromLatin1(text);
        return true;
    }
    qDebug().noquote() << QStringLiteral("***Memory/Logging CU: %1 holds no logging mode: nothing is deleted until "
                                         "the junction box gives one")
                              .arg(getKeptModeFilePath());
    return false;
}

void ESLoggingDeviceController::saveKeptLoggingMode()
{
    // The junction box may flip the mode with every text: the file is written
    // at most once an interval, with the mode received last.
    SettingsFileWriter::instance()->save(getKeptModeFilePath(),
                         m_loggingMode == enum_LoggingMode::Loop ? QByteArray("Loop\n") : QByteArray("Stop\n"));
}

// Bytes a second, one line per kind: "main 1234" and "raw 567890". A file
// that does not read so leaves the kinds without a rate until they are
// written again.
void ESLoggingDeviceController::loadKeptRates()
{
    QFile file(getKeptRatesFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    double rates[2] = {0, 0};
    const QList<QByteArray> lines = file.read(256).split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> words = line.trimmed().split(' ');
        bool ok = false;
        const qint64 bytesPerSecond = words.value(1).toLongLong(&ok);
        if (words.size() != 2 || !ok || bytesPerSecond < 0 || bytesPerSecond > MaxKeptBytesPerSecond)
            continue;
        if (words.first() == "main")
            rates[0] = bytesPerSecond / 1000.0;
        else if (words.first() == "raw")
            rates[1] = bytesPerSecond / 1000.0;
    }
    m_diskSpaceChecker->setKeptRates(rates[0], rates[1]);
    qDebug().noquote() << QStringLiteral("***Memory/Logging CU: rates last written at: main %1, raw %2 bytes a second")
                              .arg(qint64(rates[0] * 1000))
                              .arg(qint64(rates[1] * 1000));
}

void ESLoggingDeviceController::saveKeptRates(double mainBytesPerMs, double rawBytesPerMs)
{
    const QByteArray text = "main " + QByteArray::number(qint64(std::ceil(mainBytesPerMs * 1000))) + "\nraw "
                            + QByteArray::number(qint64(std::ceil(rawBytesPerMs * 1000))) + "\n";
    SettingsFileWriter::instance()->save(getKeptRatesFilePath(), text);
}

// The next folder goes above both the number kept and every log folder on the
// device: a damaged or reset file must never name a folder that sorts as older
// than the sessions already there.
void ESLoggingDeviceController::loadCurrentOrdinalNumber()
{
    const qint32 highestFolder = highestLogFolderNumber();
    QFile file(getOrdinalFilePath());
    if (!file.open(QIODevice::ReadOnly)) {
        m_ordinalNumber = highestFolder;
        return;
    }
    // Exactly one number, and one that still has a next.
    const QByteArray bytes = file.read(OrdinalFileSize + 1);
    QString found = QStringLiteral("%1 bytes").arg(file.size());
    if (bytes.size() == OrdinalFileSize) {
        QDataStream stream(bytes);
        qint32 number = 0;
        stream >> number;
        if (number >= 0 && number < std::numeric_limits<qint32>::max()) {
            m_ordinalNumber = qMax(number, highestFolder);
            if (number < highestFolder)
                qDebug().noquote() << QStringLiteral("***Memory/Logging CU: The ordinal number file %1 holds %2, below "
                                                     "the log folder number %3 found: the next log folder follows %3")
                                          .arg(getOrdinalFilePath())
                                          .arg(number)
                                          .arg(highestFolder);
            return;
        }
        found = QString::number(number);
    }
    m_ordinalNumber = highestFolder;
    qDebug().noquote() << QStringLiteral("***Memory/Logging CU: The ordinal number file %1 holds no number in range "
                                         "(%2): the next log folder follows the highest one found, %3")
                              .arg(getOrdinalFilePath(), found)
                              .arg(m_ordinalNumber);
}

qint32 ESLoggingDeviceController::highestLogFolderNumber(const QString &except) const
{
    qint64 highest = 0;
    const QStringList folders = QDir(getLogsPath()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : folders) {
        if (name != except)
            highest = qMax(highest, DiskSpaceChecker::logFolderNumber(name));
    }
    // The one after it must still be a number.
    return qint32(qMin<qint64>(highest, std::numeric_limits<qint32>::max() - 1));
}

// Loop deletes the sessions by number: one numbered below those a stick
// brings from another unit or an earlier run would go first, the newest logs
// before the oldest. The session's own folder, made on this device before it
// was taken away, goes on.
void ESLoggingDeviceController::numberAboveTheDevicesSessions()
{
    if (!isLoggingDevicePresent())
        return;
    const qint32 highest = highestLogFolderNumber(m_currentSubfolder.mid(1));
    if (highest < m_ordinalNumber)
        return;
    // The junction box may choose the device again and again: counted, not a line each.
    RateLimitedLog::instance()->report(
        QStringLiteral("Log folder numbered at or above the session's"), getLogsPath(),
        QStringLiteral("***Memory/Logging CU: %1 holds log folder number %2, at or above this session's %3: the "
                       "session goes on above it")
            .arg(getLogsPath())
            .arg(highest)
            .arg(m_ordinalNumber));
    m_ordinalNumber = highest;
    incrementOrdinalNumber();
}

void ESLoggingDeviceController::deviceCame()
{
    if (!m_deviceNamed)
        return;
    m_deviceGone = false;
    numberAboveTheDevicesSessions();
    checkDiskSpaceAvailability();
    m_ownClockFolders->renameWaiting();
}

void ESLoggingDeviceController::createOrdinalNumberFolder()
{
    if (!QDir().mkpath(m_ordinalFolder))
        qDebug().noquote() << QStringLiteral("***Memory/Logging CU: Can't create path: ") + m_ordinalFolder;
    FolderPermissions::applyLoggingFolderPermissions(m_ordinalFolder + QLatin1Char('/'));
    qDebug().noquote() << QStringLiteral("***Memory/Logging CU: Created path: ") + m_ordinalFolder;
}

void ESLoggingDeviceController::saveCurrentOrdinalNumber()
{
    qDebug() << "***Memory/Logging CU:- **************************saveCurrentOrdinalNumber";
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << m_ordinalNumber;
    FileSaver::save(getOrdinalFilePath(), bytes);
}

// The checker keeps every folder of the new number as the one in use until
// its first file gives it its whole name.
void ESLoggingDeviceController::updateSubfolderName()
{
    qDebug() << "CU: ***************updateSubfolderName";
    m_currentSubfolder.clear();
    qDebug().noquote() << QStringLiteral("Next log folder: /%1, named by the time of its first file")
                              .arg(subfolderPrefix());
    QMetaObject::invokeMethod(m_diskSpaceChecker, "setCurrentLogFolder", Q_ARG(QString, subfolderPrefix()));
}

void ESLoggingDeviceController::incrementOrdinalNumber()
{
    // At the last number the folders go on under it, told apart by their time.
    if (m_ordinalNumber < std::numeric_limits<qint32>::max())
        m_ordinalNumber += 1;
    else
        qDebug() << "***Memory/Logging CU: the ordinal number is at its largest and stays" << m_ordinalNumber;
    saveCurrentOrdinalNumber();
    updateSubfolderName();
    recheckAvailableDiskSpace();
    qDebug() << "***Memory/Logging CU: incrementOrdinalNumber: " << m_ordinalNumber;
}

// One reservation waiting is enough: it measures everything afresh, on the
// device and in the mode received last.
void ESLoggingDeviceController::checkDiskSpaceAvailability()
{
    qDebug() << "ESLoggingDeviceController::checkDiskSpaceAvailability()";
    if (!m_deviceNamed)
        return;
    const bool present = isLoggingDevicePresent();
    m_deviceGone = m_deviceGone || !present;
    m_presentForChecker.storeRelease(present ? 1 : 0);
    queueOnce(&m_reserveQueued, [this] {
        applyLatest();
        m_diskSpaceChecker->reserveSpace(m_presentForChecker.loadAcquire() == 1);
    });
}

void ESLoggingDeviceController::recheckAvailableDiskSpace()
{
    if (!m_deviceNamed)
        return;
    queueOnce(&m_passQueued, [this] {
        applyLatest();
        m_diskSpaceChecker->refreshSpaceInfo();
    });
}

void ESLoggingDeviceController::queueOnce(QAtomicInt *queued, const std::function<void()> &work)
{
    if (!queued->testAndSetOrdered(0, 1))
        return;
    QMetaObject::invokeMethod(
        m_diskSpaceChecker,
        [queued, work] {
            queued->storeRelease(0);
            work();
        },
        Qt::QueuedConnection);
}

// A box that changes the mode or the device on and on gets a check now and
// one at the end of each gap with changes, not one a change.
void ESLoggingDeviceController::checkForTexts(TextCheck check)
{
    if (!m_deviceNamed)
        return;
    if (m_textCheckGap.isActive()) {
        m_textCheckDue = std::max(m_textCheckDue, check);
        return;
    }
    if (check == TextCheck::Reserve)
        checkDiskSpaceAvailability();
    else
        recheckAvailableDiskSpace();
    m_textCheckGap.start();
}

void ESLoggingDeviceController::handOverToChecker()
{
    queueOnce(&m_handOverQueued, [this] { applyLatest(); });
}

void ESLoggingDeviceController::applyLatest()
{
    const int mode = m_modeForChecker.loadAcquire();
    if (mode >= 0)
        m_diskSpaceChecker->setDeleteDataIfFull(mode == int(enum_LoggingMode::Loop));
    QMutexLocker lock(&m_pathsMutex);
    if (m_pathsForChecker.size() == 3) {
        m_diskSpaceChecker->setPath(m_pathsForChecker.at(0));
        m_diskSpaceChecker->setRawDataPath(m_pathsForChecker.at(1));
        m_diskSpaceChecker->setInputErrorLogPath(m_pathsForChecker.at(2));
    }
    m_pathsForChecker.clear();
}

void ESLoggingDeviceController::setLoggingDevice(enum_LogToDevice dev, bool received)
{
    const bool naming = received && !m_deviceNamed;
    m_deviceNamed = m_deviceNamed || naming;
    m_device = dev;
    m_deviceGone = false;
    {
        QMutexLocker lock(&m_pathsMutex);
        m_pathsForChecker = QStringList{getLogsPath(), getRawDataPath(), getInputErrorLogPath()};
    }
    // What waited for the name is checked at once, not at a gap's end, and
    // the device's first answer is this check's: the writers that waited
    // take it as the device's word.
    if (naming) {
        qDebug().noquote() << QStringLiteral("***Memory/Logging CU: the junction box names the logging device: ")
                                  + QStringList{QStringLiteral("Internal"), QStringLiteral("USB"),
                                                QStringLiteral("SD")}
                                        .value(int(dev));
        checkDiskSpaceAvailability();
    }
    numberAboveTheDevicesSessions();
    handOverToChecker();
    if (received && !naming)
        checkForTexts(TextCheck::Reserve);
    else if (!naming)
        checkDiskSpaceAvailability();
}

void ESLoggingDeviceController::setLoggingMode(enum_LoggingMode mode)
{
    if (m_loggingModeKnown && mode == m_loggingMode)
        return;
    const auto name = [](enum_LoggingMode m) {
        return m == enum_LoggingMode::Loop ? QStringLiteral("Loop") : QStringLiteral("Stop");
    };
    // The junction box's texts bring the mode: a box that flips it on and on
    // gets its changes counted, not a line each.
    RateLimitedLog::instance()->report(
        QStringLiteral("Logging mode changed to ") + name(mode), getKeptModeFilePath(),
        QStringLiteral("Logging mode changed to %1, was %2: %3")
            .arg(name(mode), m_loggingModeKnown ? name(m_loggingMode) : QStringLiteral("not known"),
                 mode == enum_LoggingMode::Loop ? QStringLiteral("the oldest logs make room when a budget is used up")
                                                : QStringLiteral("a kind of logging stops when its budget is used up")));
    m_loggingMode = mode;
    m_loggingModeKnown = true;
    saveKeptLoggingMode();
    m_modeForChecker.storeRelease(int(m_loggingMode));
    handOverToChecker();
    checkForTexts(TextCheck::Refresh);
}

void ESLoggingDeviceController::mainWriteResult(bool written, QString reason)
{
    m_mainWriteFailed = !written;
    followOffKinds();
    QMetaObject::invokeMethod(m_diskSpaceChecker, "mainWriteResult", Q_ARG(bool, written), Q_ARG(QString, reason));
}

void ESLoggingDeviceController::pageFiled(QString path, qint64 bytes, bool asMade)
{
    QMetaObject::invokeMethod(m_diskSpaceChecker, "pageFiled", Q_ARG(QString, path), Q_ARG(qint64, bytes),
                              Q_ARG(bool, asMade));
}

void ESLoggingDeviceController::waitingPagesFiled()
{
    recheckAvailableDiskSpace();
}

void ESLoggingDeviceController::rawWriteResult(bool written, QString reason)
{
    m_rawWriteFailed = !written;
    followOffKinds();
    QMetaObject::invokeMethod(m_diskSpaceChecker, "rawWriteResult", Q_ARG(bool, written), Q_ARG(QString, reason));
}

void ESLoggingDeviceController::diskInfoChanged(bool mainLogSpaceAvaiable, bool rawDataSpaceAvaiable)
{
    m_logMainLog_possible = mainLogSpaceAvaiable;
    m_logRawData_possible = rawDataSpaceAvaiable;
    if (!isLoggingDevicePresent()) {
        m_logMainLog_possible = false;
        m_logRawData_possible = false;
    }
    if (!m_logMainLog_possible)
        m_mainLoggingRoom = 0;
    qDebug().noquote() << QStringLiteral("ESLoggingDeviceController, m_logMainLog_possible: ") +
                              boolText(m_logMainLog_possible) + QStringLiteral(", m_logRawData_possible: ") +
                              boolText(m_logRawData_possible);

    if (m_device == enum_LogToDevice::Internal) {
        m_ledTimer.stop();
        if (m_statusLed)
            m_statusLed->turnOff();
    } else if (m_logMainLog_possible) {
        m_ledTimer.stop();
        if (m_statusLed)
            m_statusLed->turnOn();
    } else {
        m_ledTimer.start();
    }

    followOffKinds();
    emit deviceInfoChanged(m_logMainLog_possible, m_logRawData_possible, getCurrentLogFolderPath());
}

// A kind whose writer stopped is off until it writes again. A device found
// gone before the mount table tells may be back before it tells, too: it is
// looked at until the table tells.
void ESLoggingDeviceController::followOffKinds()
{
    m_deviceGone = m_deviceGone || !isLoggingDevicePresent();
    const bool off = !m_logMainLog_possible || !m_logRawData_possible || m_mainWriteFailed || m_rawWriteFailed;
    if (!off || !m_deviceNamed || !m_storage->isDeviceMounted(m_device))
        m_lookAgainTimer.stop();
    else if (!m_lookAgainTimer.isActive())
        m_lookAgainTimer.start();
}

void ESLoggingDeviceController::availableBytesCalculatedSlot(QList<qint64> bytes_list)
{
    if (bytes_list.size() != m_availableBytesKeys.size())
        return;
    QMap<enum_LogToDevice, qint64> available;
    for (int i = 0; i < bytes_list.size(); ++i) {
        qDebug() << "AVAILABLE BYTES: " << i << " " << bytes_list.at(i);
        available.insert(m_availableBytesKeys.at(i), bytes_list.at(i));
    }
    emit availableBytesCalculatedSig(available);
}

void ESLoggingDeviceController::changeStatusLed()
{
    if (m_statusLed)
        m_statusLed->toggle();
}
