#include "logging/pdffilelogger.h"

#include "instrument/eshistorysetup.h"
#include "logging/esloggingdevicecontroller.h"
#include "logging/filelogger.h"

#include <QDebug>

PdfFileLogger::PdfFileLogger(ESLoggingDeviceController *logging_device, ESHistorySetup *history_setup,
                             QObject *parent)
    : QObject(parent)
    , m_loggingDeviceController(logging_device)
    , m_historySetup(history_setup)
{
    qDebug() << "***Memory/Logging CU:  PdfFileLogger CU constructor";
    m_fileLogger = new FileLogger(m_loggingDeviceController->isLoggingDevicePresent(),
                                  m_loggingDeviceController->getCurrentLogFolderPath(), QString(), true, true, 0,
                                  this);
    connect(m_loggingDeviceController, &ESLoggingDeviceController::deviceInfoChanged, m_fileLogger,
            &FileLogger::setDevice);
}

void PdfFileLogger::logFile(QString file_path)
{
    QString folder;
    int switchValue = 0;
    if (file_path.contains(QLatin1String("echo"), Qt::CaseInsensitive)) {
        folder = QStringLiteral("/KVD_Echogram_Files");
        switchValue = m_historySetup->getEchogramPdfLogging();
    } else if (file_path.contains(QLatin1String("mark"), Qt::CaseInsensitive)) {
        folder = QStringLiteral("/KVD_Marks_Files");
        switchValue = m_historySetup->getMarksPdfLogging();
    } else {
        qDebug() << "PdfFileLogger::logFile(): Unknown File!";
    }
    bool fileIt = switchValue != 0;
    QString subfolder;
    if (file_path.contains(QLatin1String("ch1"), Qt::CaseInsensitive)) {
        subfolder = QStringLiteral("/Ch1");
        if (switchValue == 2)
            fileIt = false;
    }
    qDebug().noquote() << QStringLiteral("LOG FILE (from CU app): ") + file_path +
                              (fileIt ? QStringLiteral(" true") : QStringLiteral(" false"));
    m_fileLogger->setInterDevicePath(folder + subfolder);
    m_fileLogger->processFile(file_path, fileIt);
}
