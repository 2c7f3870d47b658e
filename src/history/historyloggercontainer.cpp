/*
 * Turns each history trigger into a point of the current runtime values for the first channel's
 * logger, and moves history files between peer, logger and archive. Construction has a fixed
 * order: file controller, archive writers where the unit keeps them, then the loggers, as later
 * stages use the earlier ones. File ids and schedule requests lead to a fetch, and the
 * controller's report of a new file makes the logger read it. A full batch starts the timer that
 * opens the next log folder.
 */
#include "history/historyloggercontainer.h"

#include "app/applicationclock.h"
#include "app/ratelimitedlog.h"
#include "app/systeminformation.h"
#include "history/historyfilecontroller.h"
#include "history/historylogger.h"
#include "history/longtermlogger.h"
#include "instrument/esruntime.h"
#include "logging/esloggingdevicecontroller.h"
#include "settings/serializableclass.h"

#include <QDebug>

#include <cfloat>

namespace {

// The texts of the junction box's setup drive these lines: limited per kind
// and sender, as every line received data causes.
void logReceived(const QString &kind, const QString &line)
{
    RateLimitedLog::instance()->report(kind, SerializableClass::ValueOrigin::source(), line);
}

} // namespace

HistoryLoggerContainer::HistoryLoggerContainer(bool recording_on, ESRuntime *runtime, const QList<bool> &channels,
                                               ESLoggingDeviceController *logging_device, QObject *parent)
    : QObject(parent)
    , m_runtime(runtime)
    , m_loggingDevice(logging_device)
    , m_downloadTimer(this)
    , m_newLogFolderTimer(this)
{
    m_downloadTimer.setSingleShot(true);
    m_downloadTimer.setInterval(ScheduledDownloadDelayMs);
    // The flag falls before the fetch starts, so a request arriving from then on begins a new
    // wait. The address is read at the timeout, so one set during the wait is used.
    connect(&m_downloadTimer, &QTimer::timeout, this, [this] {
        m_downloadScheduled = false;
        m_fileController->downloadFiles(m_peerIp);
    });
    m_newLogFolderTimer.setSingleShot(true);
    m_newLogFolderTimer.setInterval(NewLogFolderDelayMs);
    if (m_loggingDevice) {
        connect(&m_newLogFolderTimer, &QTimer::timeout, m_loggingDevice,
                &ESLoggingDeviceController::incrementOrdinalNumber);
    }

    m_fileController = new HistoryFileController(m_channelCount, this);
    // Queued, so the history is read from the event loop, after the controller's reporting code
    // has returned.
    connect(m_fileController, &HistoryFileController::newFileAvailable, this, &HistoryLoggerContainer::readFromFile,
            Qt::QueuedConnection);

    const SystemInformation *identity = SystemInformation::getInstance();
    if (identity->productIsKvd420 && identity->softwareIsJb)
        createLongTermLoggers(channels);
    m_fileController->createDownloadProcesses();
    createLoggers(recording_on);

    // Connected after createLoggers has linked the logger to its writer, if there is one, so with
    // direct connections the batch reaches the writer first. Each batch restarts the 20-second
    // wait: batches at 0 s and 15 s lead to one new folder, at 35 s.
    connect(m_loggers.first(), &HistoryLogger::dataForLongTermReady, this, [this] {
        m_newLogFolderTimer.start();
        qDebug() << "***Memory/Logging CU:- **************************emit sig for incrementOrdinalNumber";
    });
}

void HistoryLoggerContainer::createLongTermLoggers(const QList<bool> &channels)
{
    const bool present = m_loggingDevice->isLoggingDevicePresent();
    const QString root = m_loggingDevice->getStorageRootPath();
    const QString folder = m_loggingDevice->getCurrentLogFolderPath();
    for (int index = 0; index < 2; ++index)
        m_longTermLoggers.append(new LongTermLogger(index + 1, present, folder, channels.value(index), root, this));
    for (int index = 0; index < 2; ++index) {
        LongTermLogger *writer = m_longTermLoggers.at(index);
        ESLoggingDeviceController *device = m_loggingDevice;
        // The lambdas ask the device at each call instead of keeping an answer. They hold its bare
        // pointer, so the device must outlive their use.
        writer->setLogFolderSource([device] { return device->useCurrentLogFolder(); });
        writer->setDeviceSource([device] { return device->isLoggingDevicePresent(); },
                                [device] { return device->getFolderRoot(); });
        if (channels.value(index))
            writer->copyShortHistoryFiles(m_fileController->channelFilePath(index));
        connect(m_loggingDevice, &ESLoggingDeviceController::deviceInfoChanged, writer, &LongTermLogger::setDevice);
        connect(writer, &LongTermLogger::newOrdinalNumber, this,
                [this, index](uint num) { setOrdinalNumber(index, int(num)); });
    }
}

// Loggers, file ids and signal properties grow in step, because the same channel index looks up
// all three. Both branches add at least one logger, which the m_loggers.first() calls rely on.
void HistoryLoggerContainer::createLoggers(bool recording_on)
{
    const SystemInformation *identity = SystemInformation::getInstance();
    if (identity->productIsKvd410) {
        HistoryLogger *logger = new HistoryLogger(1, recording_on, m_fileController->channelFilePath(0), this);
        m_loggers.append(logger);
        m_currentFileIds.append(0);
        m_signalProperties.append(SignalProperties());
        // The read replaces the history held, so the reboot mark has to follow it or be lost. The
        // signal is connected last, so nothing emitted during these two calls goes out as
        // fileReadyForDownload.
        logger->readFromFile();
        logger->addMarkData(makeHistoryPoint(0, QStringLiteral("Reboot")));
        connect(logger, &HistoryLogger::completeHistoryChanged, this, [this] { emit fileReadyForDownload(0); });
        return;
    }

    for (int index = 0; index < 2; ++index) {
        m_loggers.append(new HistoryLogger(index + 1, recording_on, m_fileController->channelFilePath(index), this));
        m_currentFileIds.append(0);
        m_signalProperties.append(SignalProperties());
    }
    if (!identity->softwareIsJb)
        return;
    // Two loggers exist here, but with m_channelCount at 1 just the first is read, marked and
    // connected.
    for (int index = 0; index < m_channelCount; ++index) {
        HistoryLogger *logger = m_loggers.at(index);
        logger->readFromFile();
        logger->addMarkData(makeHistoryPoint(index, QStringLiteral("Reboot")));
        connect(logger, &HistoryLogger::completeHistoryChanged, this, [this, index] { emit fileReadyForDownload(index); });
        if (index < m_longTermLoggers.size()) {
            connect(logger, &HistoryLogger::dataForLongTermReady, m_longTermLoggers.at(index),
                    &LongTermLogger::recordToFile);
        }
    }
}

// -FLT_MAX stands for no value, which keeps a missing runtime or an invalid property distinct from
// a real 0.
float HistoryLoggerContainer::runtimeValue(const char *name) const
{
    if (!m_runtime || !m_runtime->isPropertyValid(QLatin1String(name)))
        return -FLT_MAX;
    return float(m_runtime->property(name).toDouble());
}

// Goes through text to learn whether the conversion worked: a position that is not a number gives
// -FLT_MAX, not 0, which would be a real coordinate.
float HistoryLoggerContainer::runtimePosition(const char *name) const
{
    if (!m_runtime || !m_runtime->isPropertyValid(QLatin1String(name)))
        return -FLT_MAX;
    bool ok = false;
    const float value = m_runtime->property(name).toString().toFloat(&ok);
    return ok ? value : -FLT_MAX;
}

BasicHistoryPoint HistoryLoggerContainer::makeHistoryPoint(int channel, const QString &mark) const
{
    // The time every other record takes: the network time kept on the clock
    // no step moves, whatever the unit's own clock did since; before the
    // first, the unit's own clock, and the instant to date it by later.
    const qint64 takenMs = ApplicationClock::monotonicMs();
    const QDateTime kept = ApplicationClock::utcAtMonotonic(takenMs);
    const QDateTime time = kept.isValid() ? kept : ApplicationClock::systemUtc();

    NavigationProperties navigation;
    navigation.latitude = runtimePosition("LatitudeDegreesSigned");
    navigation.longitude = runtimePosition("LongitudeDegreesSigned");
    navigation.heading = runtimeValue("Heading");
    navigation.rateOfTurn = runtimeValue("ROT");
    SpeedProperties speeds;
    speeds.speedGps = runtimeValue("SpeedGPS");
    speeds.speedSogLog = runtimeValue("SpeedSOGLog");
    speeds.speedStwLog = runtimeValue("SpeedSTWLog");
    DepthProperties depths;
    depths.logDepth = runtimeValue("LOGDepth");
    depths.depthTransducer = runtimeValue("DepthTransducer");
    depths.depthKeel = runtimeValue("DepthKeel");
    depths.depthSurface = runtimeValue("DepthSurface");

    MarkProperties markProperties;
    markProperties.text = mark;
    markProperties.isMark = !mark.isEmpty();

    BasicHistoryPoint point(time, 0, depths, markProperties, navigation, speeds, m_signalProperties.value(channel));
    if (!kept.isValid())
        point.ownClockMs = takenMs;
    return point;
}

void HistoryLoggerContainer::setRecordingOn(bool recording_on)
{
    for (HistoryLogger *logger : qAsConst(m_loggers))
        logger->setRecordingOn(recording_on);
}

// Both arguments go unused: the call says when to sample, and the values come from the runtime.
// The empty text makes the point a depth sample, not a mark.
void HistoryLoggerContainer::logHistoryDataSlot(QString, int)
{
    m_loggers.first()->addHistoryData(makeHistoryPoint(0, QString()));
}

// The time handed in is not used. The mark is stamped like any other point, so marks and samples
// share one time source.
void HistoryLoggerContainer::logMarkDataSlot(int, QString mark_data, QDateTime, QString)
{
    m_loggers.first()->addMarkData(makeHistoryPoint(0, mark_data));
}

// Every time the junction box gives: the points taken before its first are
// dated by it at once, not only when the next point comes.
void HistoryLoggerContainer::setTimeReceivedCounter(int)
{
    for (HistoryLogger *logger : qAsConst(m_loggers))
        logger->dateOwnClockPoints();
}

void HistoryLoggerContainer::setPeerPaired(bool paired)
{
    m_fileController->setPeerPaired(paired);
}

void HistoryLoggerContainer::disableFileDownload()
{
    // Every complete setup from the peer comes this way.
    logReceived(QStringLiteral("Disable file download"), QStringLiteral("*********************Disable file download"));
    m_downloadDisabled = true;
    // With the ids back at 0, the next positive id counts as new once downloads are enabled, even
    // if it equals the last one seen.
    for (int &id : m_currentFileIds)
        id = 0;
}

void HistoryLoggerContainer::enableFileDownload()
{
    m_downloadDisabled = false;
}

void HistoryLoggerContainer::scheduleFilesDownload()
{
    // Stands ahead of the early return so that a repeated request also lifts a block set since the
    // first.
    m_downloadDisabled = false;
    logReceived(QStringLiteral("Files download scheduled"), QStringLiteral("enableFileDownload DOWNLOAD"));
    // A running wait is not restarted: requests at 0 s and 3 s give one fetch at 5 s, and a steady
    // stream of them cannot put it off.
    if (m_downloadScheduled)
        return;
    m_downloadScheduled = true;
    m_downloadTimer.start();
}

void HistoryLoggerContainer::downloadFile(int, int file_id)
{
    QStringList ids;
    for (const int id : qAsConst(m_currentFileIds))
        ids << QString::number(id);
    logReceived(QStringLiteral("DOWNLOAD FILE entered"),
                QStringLiteral("DOWNLOAD FILE entered, file ID, current file ID:  %1 (%2)")
                    .arg(QString::number(file_id), ids.join(QStringLiteral(", "))));
    if (!m_downloadDisabled && m_currentFileIds.first() < file_id) {
        logReceived(QStringLiteral("DOWNLOADING FILE"), QStringLiteral("DOWNLOADING FILE !!!!!"));
        m_fileController->downloadFile(m_peerIp, 0, false);
    }
    // Stored whether or not a fetch took place, and even when lower. With downloads enabled and
    // starting from 0, id 3 is fetched and a second 3 is not; a 2 is not fetched either but
    // becomes the current id, so a 3 after it is fetched again.
    m_currentFileIds.first() = file_id;
}

void HistoryLoggerContainer::recordEntireHistoryToFile_forNext10Secs()
{
    for (int i = 0; i < m_channelCount && i < m_loggers.size(); ++i)
        m_loggers.at(i)->recordEntireHistoryToFile_forNext10Secs();
}

void HistoryLoggerContainer::setLongTermLogging(int) {}

void HistoryLoggerContainer::setSignalProperties(int channel, SignalProperties sig_props)
{
    if (channel >= 0 && channel < m_signalProperties.size())
        m_signalProperties[channel] = sig_props;
}

void HistoryLoggerContainer::readFromFile(int)
{
    m_loggers.first()->setFilePath(m_fileController->channelFilePath(0));
    m_loggers.first()->readFromFile();
}

// An index without a logger is ignored, which also covers a number that arrives before the loggers
// are created.
void HistoryLoggerContainer::setOrdinalNumber(int channel, int num)
{
    if (HistoryLogger *logger = m_loggers.value(channel))
        logger->setOrdinalNumber(num);
}
