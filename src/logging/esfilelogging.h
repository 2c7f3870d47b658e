#pragma once

#include "logging/enum_logtodevice.h"

#include <QMap>
#include <QObject>
#include <QThread>

class ESHistorySetup;
class ESLoggingDeviceController;
class ESStorageDeviceController;
class EchosounderDataLogger;
class NoiseSelfTestLogger;
class PdfFileLogger;
class SetupFileController;

// Owner of the file logging: the logging device controller, the PDF filing and
// the raw echo data writer in the "Raw data logging thread", tied to the
// HistorySetup settings. Also turns bytes available per device into hours of
// logging.
class ESFileLogging : public QObject
{
    Q_OBJECT

public:
    static const int RawThreadKickIntervalMs = 5000;
    static const int RawThreadTimeoutMs = 60000;

    ESFileLogging(ESStorageDeviceController *storage, ESHistorySetup *history_setup, QObject *parent = nullptr);
    ~ESFileLogging() override;

    PdfFileLogger *getPdfFileLogger() const { return m_pdfFileLogger; }
    ESLoggingDeviceController *getLoggingDeviceController() const { return m_loggingDeviceController; }
    // Lives in the raw data thread: reach it by queued calls only.
    EchosounderDataLogger *getEchosounderDataLogger() const { return m_echosounderDataLogger; }
    NoiseSelfTestLogger *getNoiseSelfTestLogger() const { return m_noiseSelfTestLogger; }
    SetupFileController *getSetupFileController() const { return m_setupFileController; }
    QThread *getRawDataThread() const { return m_rawDataThread; }

    void createLoggingDeviceController();
    void createPdfFileLogger();
    void createRawDataLogger();
    void createSetupFileController();
    void createNoiseSelfTestLogger();
    void connectHoursRecalculation();

signals:
    void bytesAvailableForLogging(QMap<enum_LogToDevice, qint64> bytes_map);
    void hoursAvailableForLogging(QMap<enum_LogToDevice, qint64> hours_map);

private slots:
    void availableBytesCalculatedSlot(QMap<enum_LogToDevice, qint64> bytes_map);

private:
    void followNavigationData();
    void sendNavigationData();
    void applyStoredLoggingToDisk();

    ESStorageDeviceController *m_storage;
    ESHistorySetup *m_historySetup;
    ESLoggingDeviceController *m_loggingDeviceController = nullptr;
    PdfFileLogger *m_pdfFileLogger = nullptr;
    EchosounderDataLogger *m_echosounderDataLogger = nullptr;
    SetupFileController *m_setupFileController = nullptr;
    NoiseSelfTestLogger *m_noiseSelfTestLogger = nullptr;
    QThread *m_rawDataThread = nullptr;
    QMap<enum_LogToDevice, qint64> m_bytesAvailable;
};
