#include "logging/pdffilelogger.h"

#include "app/ratelimitedlog.h"
#include "instrument/eshistorysetup.h"
#include "logging/esloggingdevicecontroller.h"
#include "logging/filelogger.h"
#include "logging/pdffilecheck.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    connect(m_fileLogger, &FileLogger::fileResult, m_loggingDeviceController,
            &ESLoggingDeviceController::mainWriteResult);
    connect(this, &PdfFileLogger::pageFiled, m_loggingDeviceController, &ESLoggingDeviceController::pageFiled);
    // Connected after the filing's own, so that it already knows the device.
    connect(m_loggingDeviceController, &ESLoggingDeviceController::deviceInfoChanged, this,
            [this](bool logging_possible, bool, const QString &) {
                if (logging_possible && !m_waiting.isEmpty())
                    fileWaiting();
            });
}

void PdfFileLogger::logFile(QString file_path)
{
    fileWaiting();
    fileOne(file_path, true);
}

void PdfFileLogger::fileWaiting()
{
    // In the order they came, ahead of anything newer.
    const QStringList waiting = m_waiting;
    m_waiting.clear();
    m_waitingBytes.clear();
    m_waitingTotal = 0;
    // Those that wait on were kept before: they fit again. A Stop mode that
    // refused pages goes on refusing until every one waiting is filed.
    const bool closed = m_waitingClosed;
    m_waitingClosed = false;
    for (const QString &path : waiting)
        fileOne(path, false);
    if (!m_waiting.isEmpty())
        m_waitingClosed = m_waitingClosed || closed;
}

void PdfFileLogger::keepWaiting(const QString &file_path, qint64 bytes)
{
    const bool loop = m_loggingDeviceController->isLoggingModeKnown()
                      && m_loggingDeviceController->getLoggingMode() == enum_LoggingMode::Loop;
    if (loop) {
        m_waitingClosed = false;
        while (!m_waiting.isEmpty() && m_waitingTotal + bytes > m_maxWaitingBytes) {
            m_waitingTotal -= m_waitingBytes.takeFirst();
            giveUp(m_waiting.takeFirst(), QStringLiteral("in Loop mode the earliest waiting gives way"));
        }
    }
    if (m_waitingClosed || m_waitingTotal + bytes > m_maxWaitingBytes) {
        m_waitingClosed = !loop;
        giveUp(file_path, loop ? QStringLiteral("the page alone is larger than that")
                               : QStringLiteral("the logging mode is not Loop: the earliest waiting stay"));
        return;
    }
    m_waiting.append(file_path);
    m_waitingBytes.append(bytes);
    m_waitingTotal += bytes;
}

void PdfFileLogger::giveUp(const QString &file_path, const QString &why)
{
    RateLimitedLog::instance()->report(
        QStringLiteral("Page not kept to be filed"), m_loggingDeviceController->getLogsPath(),
        QStringLiteral("File not logged and not kept, the pages waiting to be filed take their %1 bytes, %2: %3")
            .arg(m_maxWaitingBytes)
            .arg(why, file_path));
    QFile::remove(file_path);
}

void PdfFileLogger::fileOne(const QString &file_path, bool handedOverNow)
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
    // A page the disk took only part of can never be filed whole.
    QString damage;
    if (fileIt && !PdfFileCheck::isWhole(file_path, &damage)) {
        qDebug().noquote() << QStringLiteral("File not logged, the PDF was not written whole and is removed: ") +
                                  file_path + QStringLiteral(": ") + damage;
        QFile::remove(file_path);
        return;
    }
    m_fileLogger->setInterDevicePath(folder + subfolder);
    const QFileInfo page(file_path);
    const qint64 bytes = page.size();
    // Pages left from an earlier run come as if new: their age tells.
    const bool asMade = handedOverNow
                        && qAbs(page.lastModified().msecsTo(QDateTime::currentDateTime())) < AsMadeAgeMs;
    if (m_fileLogger->processFile(file_path, fileIt))
        keepWaiting(file_path, bytes);
    else if (fileIt)
        emit pageFiled(m_fileLogger->fullPath() + QLatin1Char('/') + page.fileName(), bytes, asMade);
}

QStringList PdfFileLogger::filedPageFolders(int channel) const
{
    const QString logs = m_loggingDeviceController->getLogsPath();
    const QString subfolder = channel == 0 ? QStringLiteral("/Ch1") : QString();
    QStringList folders;
    const QStringList sessions = QDir(logs).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &session : sessions) {
        for (const QString &kind : {QStringLiteral("/KVD_Echogram_Files"), QStringLiteral("/KVD_Marks_Files")})
            folders.append(logs + QLatin1Char('/') + session + kind + subfolder);
    }
    return folders;
}
