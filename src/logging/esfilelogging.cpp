/*
 * Wires the file logging together and runs the raw echo data writer in a thread of its own. The
 * logging device controller sits in the middle: device and mode settings go into it, its verdict
 * on the device goes on to the writer, and the writer's results come back to it. Once the writer
 * has moved to its thread it is called by queued method names with copied arguments. The
 * constructor therefore makes the controller first, as both loggers take it, and queues the
 * navigation data and the stored switch last. Bytes available come back from the controller and
 * are turned into hours, and the last map is held so that a changed switch needs no new disk
 * check.
 */
#include "logging/esfilelogging.h"

#include "app/ratelimitedlog.h"
#include "app/watchdogsingletonwrapper.h"
#include "devices/esstoragedevicecontroller.h"
#include "diagnostics/estestscreensetup.h"
#include "instrument/esdataclass.h"
#include "instrument/eshistorysetup.h"
#include "instrument/esoptionssetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "logging/echosounderdatalogger.h"
#include "logging/esloggingdevicecontroller.h"
#include "logging/noiseselftestlogger.h"
#include "logging/pdffilelogger.h"
#include "logging/rawdatanavigation.h"
#include "nmea/sentences/nmeadata.h"
#include "settings/serializableclass.h"
#include "settings/setupfilecontroller.h"
#include "settings/validatedfloatproperty.h"
#include "settings/validatedproperty.h"

#include <QDebug>

namespace {

const char *const RawThreadName = "Raw data logging thread";

// Values 0 to 2 name a device; for others, such as 3 or -1, it returns false and leaves *device
// untouched. The caller must have preset it or must not read it.
bool toLoggingDevice(int value, enum_LogToDevice *device)
{
    if (value < int(enum_LogToDevice::Internal) || value > int(enum_LogToDevice::SD))
        return false;
    *device = enum_LogToDevice(value);
    return true;
}

// Unlike the device, an odd mode is not refused: 1 gives Stop, while 0 and, say, 7 give Loop.
enum_LoggingMode toLoggingMode(int value)
{
    return value == int(enum_LoggingMode::Stop) ? enum_LoggingMode::Stop : enum_LoggingMode::Loop;
}

// Bytes an hour that one switch adds, for one channel or both.
qint64 switchRate(int value, qint64 oneChannel)
{
    // 1 and 2 each stand for a single channel and 3 for both, so 3 at 55000 gives 110000; 0 and
    // unknown values add nothing.
    switch (value) {
    case 1:
    case 2:
        return oneChannel;
    case 3:
        return 2 * oneChannel;
    default:
        return 0;
    }
}

// A change of one of these fields sends a new copy to the writer. A field read in
// sendNavigationData but not listed here would travel only when something else changes.
const char *const NavigationFields[] = {"Latitude", "Longitude", "SpeedOverGroundKnots", "ROT"};

} // namespace

// The setup file controller, the noise self-test logger and the hours recalculation are not set up
// here: their create and connect methods are called separately, and the two getters return null
// until then.
ESFileLogging::ESFileLogging(ESStorageDeviceController *storage, ESHistorySetup *history_setup, QObject *parent)
    : QObject(parent)
    , m_storage(storage)
    , m_historySetup(history_setup)
{
    // Queued connections carry the map by its registered type name.
    qRegisterMetaType<QMap<enum_LogToDevice, qint64>>("QMap<enum_LogToDevice,qint64>");
    createLoggingDeviceController();
    createPdfFileLogger();
    createRawDataLogger();
    followNavigationData();
    applyStoredLoggingToDisk();
    qDebug() << "***Memory/Logging CU:  ESFileLogging CU";
}

ESFileLogging::~ESFileLogging()
{
    // quit() lets the call under way finish, and wait() then blocks until the thread has ended. A
    // QThread destroyed while still running would abort the program, and this one is a child
    // destroyed right after this body.
    m_rawDataThread->quit();
    m_rawDataThread->wait();
}

void ESFileLogging::createLoggingDeviceController()
{
    // Stays Internal when the stored value names no device.
    enum_LogToDevice device = enum_LogToDevice::Internal;
    const int stored = m_historySetup->getLogToDevice();
    if (!toLoggingDevice(stored, &device))
        qDebug() << "ESFileLogging: LogToDevice" << stored << "names no device; logging to Internal";
    // The mode in the settings at start is a default or a file of the setup
    // that may be stale: the one in force is the junction box's last answer.
    m_loggingDeviceController = new ESLoggingDeviceController(m_storage, device, this);
    connect(m_loggingDeviceController, &ESLoggingDeviceController::availableBytesCalculatedSig, this,
            &ESFileLogging::availableBytesCalculatedSlot);
    connect(m_historySetup, &ESHistorySetup::LogToDeviceChanged, this, [this](int value) {
        enum_LogToDevice changed;
        if (!toLoggingDevice(value, &changed)) {
            RateLimitedLog::instance()->report(
                QStringLiteral("LogToDevice names no device"), SerializableClass::ValueOrigin::source(),
                QStringLiteral("ESFileLogging: LogToDevice %1 names no device; ignored").arg(value));
            return;
        }
        // Every setup the junction box sends names the device again: only
        // another one, or the first it names, makes the device's folders be
        // walked and its space reserved anew, not each text.
        const bool received = SerializableClass::ValueOrigin::isFromSender();
        // Read before setLoggingDevice, which marks the device as named. If the settings already
        // hold USB and the junction box first sends USB, nothing has changed, yet naming is true
        // and the call is still made.
        const bool naming = received && !m_loggingDeviceController->isLoggingDeviceNamed();
        if (changed != m_loggingDeviceController->getLoggingDevice() || naming)
            m_loggingDeviceController->setLoggingDevice(changed, received);
        // Ahead of the device's first answer: what was held goes there once
        // it takes raw data.
        if (naming)
            QMetaObject::invokeMethod(m_echosounderDataLogger, "deviceNamed", Qt::QueuedConnection);
    });
    // No comparison is needed here: setLoggingMode itself drops a repeat of a mode already known.
    connect(m_historySetup, &ESHistorySetup::ModeChanged, this, [this](int value) {
        if (SerializableClass::ValueOrigin::isFromSender())
            m_loggingDeviceController->setLoggingMode(toLoggingMode(value));
    });
}

void ESFileLogging::createPdfFileLogger()
{
    m_pdfFileLogger = new PdfFileLogger(m_loggingDeviceController, m_historySetup, this);
}

void ESFileLogging::createRawDataLogger()
{
    m_rawDataThread = new QThread(this);
    // Made without a parent, because moveToThread refuses an object that has one; the thread's
    // finished signal deletes it instead.
    m_echosounderDataLogger = new EchosounderDataLogger(m_loggingDeviceController->getRawDataPath(), qint64(0),
                                                        m_loggingDeviceController->getRawFileSizeFactor());
    if (m_storage)
        m_echosounderDataLogger->setRemovableMounts(m_storage->removableMounts());
    // Set by a direct call while the writer still belongs to this thread, so the hold is in place
    // before any queued call can run.
    if (!m_loggingDeviceController->isLoggingDeviceNamed())
        m_echosounderDataLogger->holdUntilDeviceNamed();
    m_echosounderDataLogger->moveToThread(m_rawDataThread);
    m_rawDataThread->start();
    m_rawDataThread->setObjectName(QLatin1String(RawThreadName));
    WatchdogSingletonWrapper::getInstance()->registerThread(m_rawDataThread, RawThreadKickIntervalMs,
                                                            RawThreadTimeoutMs, QLatin1String(RawThreadName));

    // The path is read here, in the controller's own thread, and travels in the same call as the
    // flag, so the writer gets both together. The signal's folder text is the main log's and is
    // not used.
    connect(m_loggingDeviceController, &ESLoggingDeviceController::deviceInfoChanged, this,
            [this](bool, bool raw_possible, const QString &) {
                QMetaObject::invokeMethod(m_echosounderDataLogger, "setDeviceInfo", Qt::QueuedConnection,
                                          Q_ARG(bool, raw_possible),
                                          Q_ARG(QString, m_loggingDeviceController->getRawDataPath()));
            });
    connect(m_echosounderDataLogger, &EchosounderDataLogger::writeResult, m_loggingDeviceController,
            &ESLoggingDeviceController::rawWriteResult);
    // In the writer's thread, before the pair's first file exists: a pass
    // under way never takes the new pair for a finished one.
    LogFileStates *states = m_loggingDeviceController->fileStates();
    // The lambda runs in the writer's thread and uses the controller's file states; the destructor
    // waits for that thread before the controller, a child, is destroyed.
    connect(m_echosounderDataLogger, &EchosounderDataLogger::pairInUse, m_echosounderDataLogger,
            [states](int number) { states->setRawPairInUse(number); }, Qt::DirectConnection);
    connect(m_rawDataThread, &QThread::finished, m_echosounderDataLogger, &QObject::deleteLater);
    QThread *thread = m_rawDataThread;
    connect(m_rawDataThread, &QThread::finished, this,
            [thread] { WatchdogSingletonWrapper::getInstance()->unregisterThread(thread); });
}

// The writer's thread must not read the holders of the GUI thread: it is sent
// a copy at every change.
void ESFileLogging::followNavigationData()
{
    NmeaData *nmea = NmeaData::getInstance();
    for (const char *name : NavigationFields) {
        if (ValidatedProperty *field = nmea->field(name))
            connect(field, &ValidatedProperty::valueChanged, this, &ESFileLogging::sendNavigationData);
    }
    ESOptionsSetup *options = ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup();
    connect(options, &ESOptionsSetup::AutoFunctionsChanged, this, &ESFileLogging::sendNavigationData);
    // The first copy goes out without waiting for a change, and is queued ahead of the stored
    // logging switch.
    sendNavigationData();
}

void ESFileLogging::sendNavigationData()
{
    NmeaData *nmea = NmeaData::getInstance();
    RawDataNavigation navigation;
    // A missing field gives 0.0 and not valid. An invalid field still has its number copied, so
    // the flag must be read with the value.
    const auto read = [nmea](const char *name, double *value, bool *valid) {
        ValidatedProperty *field = nmea->field(name);
        *valid = field && field->isValid();
        // The held number, not its text form rounded for sending.
        if (const auto *number = dynamic_cast<const ValidatedFloatProperty *>(field))
            *value = number->value();
        else
            *value = field ? field->toVariant().toDouble() : 0.0;
    };
    read("Latitude", &navigation.latitude, &navigation.latitudeValid);
    read("Longitude", &navigation.longitude, &navigation.longitudeValid);
    read("SpeedOverGroundKnots", &navigation.speedOverGroundKnots, &navigation.speedOverGroundValid);
    read("ROT", &navigation.rateOfTurn, &navigation.rateOfTurnValid);
    navigation.autoFunctions =
        ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup()->getAutoFunctions();
    QMetaObject::invokeMethod(m_echosounderDataLogger, "setNavigationData", Qt::QueuedConnection,
                              Q_ARG(RawDataNavigation, navigation));
}

// Later changes of the switch are wired by the system object.
void ESFileLogging::applyStoredLoggingToDisk()
{
    const int stored = ESDataClass::getInstance()->getESSetup()->getTestScreenSetup()->getLoggingToDisk();
    // The stored switch is inverted: 0 sends true, other values send false.
    QMetaObject::invokeMethod(m_echosounderDataLogger, "startStopLogging", Qt::QueuedConnection,
                              Q_ARG(bool, stored == 0));
}

void ESFileLogging::createSetupFileController()
{
    // Tied to the USB device, whatever LogToDevice says.
    m_setupFileController = new SetupFileController(m_storage, enum_LogToDevice::USB,
                                                    QStringLiteral("/Saved_Setup_Files/"), this);
}

void ESFileLogging::createNoiseSelfTestLogger()
{
    m_noiseSelfTestLogger = new NoiseSelfTestLogger(m_storage, enum_LogToDevice::USB,
                                                    QStringLiteral("/Diagnostic_Files/"),
                                                    QStringLiteral("Noise_Self_Tests"), this);
}

void ESFileLogging::connectHoursRecalculation()
{
    // Works from the map held last; before the controller's first answer that map is empty, and so
    // are both maps sent.
    const auto recalculate = [this](int) { availableBytesCalculatedSlot(m_bytesAvailable); };
    // Call this method once: a second call would connect the lambdas again and send each result
    // twice.
    connect(m_historySetup, &ESHistorySetup::LongTermLoggingChanged, this, recalculate);
    connect(m_historySetup, &ESHistorySetup::EchogramPdfLoggingChanged, this, recalculate);
    connect(m_historySetup, &ESHistorySetup::MarksPdfLoggingChanged, this, recalculate);
}

void ESFileLogging::availableBytesCalculatedSlot(QMap<enum_LogToDevice, qint64> bytes_map)
{
    m_bytesAvailable = bytes_map;
    // Bytes an hour: LongTermLogging 3, EchogramPdfLogging 1 and MarksPdfLogging 0 give 110000 +
    // 1000000 + 0 = 1110000.
    const qint64 rate = switchRate(m_historySetup->getLongTermLogging(), 55000) +
                        switchRate(m_historySetup->getEchogramPdfLogging(), 1000000) +
                        switchRate(m_historySetup->getMarksPdfLogging(), 100000);
    QMap<enum_LogToDevice, qint64> hours;
    // -1 stands for no figure: the bytes are negative, or nothing is switched on and the division
    // would be by zero. Otherwise whole hours, rounded down: 5000000000 bytes at 1110000 an hour
    // give 4504.
    for (auto it = bytes_map.cbegin(); it != bytes_map.cend(); ++it)
        hours.insert(it.key(), it.value() < 0 || rate == 0 ? -1 : it.value() / rate);
    emit bytesAvailableForLogging(bytes_map);
    emit hoursAvailableForLogging(hours);
}
