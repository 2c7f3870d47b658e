#include "app/programentry.h"

#include "app/centralbaseclass.h"
#include "app/commandrunner.h"
#include "app/ratelimitedlog.h"
#include "app/terminationsignals.h"
#include "settings/settingsfilewriter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>

#include <cstdio>

namespace {

QString &debugLogFolder()
{
    static QString folder = QStringLiteral("/opt/");
    return folder;
}

QMutex &messageMutex()
{
    static QMutex mutex;
    return mutex;
}

const char *kindText(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "Debug: ";
    case QtInfoMsg:
        return "Info: ";
    case QtWarningMsg:
        return "Warning: ";
    case QtCriticalMsg:
        return "Critical: ";
    case QtFatalMsg:
        return "Fatal: ";
    }
    return "";
}

} // namespace

namespace ProgramEntry {

qint64 msecsSinceMidnight(const QTime &time)
{
    return time.isValid() ? qint64(time.msecsSinceStartOfDay()) : 0;
}

int run(qint64 startMsecs, int argc, char *argv[], const std::function<std::unique_ptr<CentralBaseClass>()> &makeSystem)
{
    int result = 0;
    // Made here so its summary timer lives in the GUI thread, whoever reports first.
    RateLimitedLog::instance();
    // A stop asked for by the system ends the event loop as a restart does, so
    // the system shuts down as when its main window closes.
    // One that comes while the system is being built, whose events are
    // processed before the event loop runs, would end nothing: it ends the
    // event loop as soon as that runs.
    bool looping = false;
    bool stopAsked = false;
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, [&looping, &stopAsked](int signalNumber) {
        qDebug().noquote() << QStringLiteral("Ending on ") + TerminationSignals::signalName(signalNumber)
                                  + QStringLiteral(": the program shuts down");
        if (looping)
            QCoreApplication::exit(0);
        else
            stopAsked = true;
    });
    try {
        std::unique_ptr<CentralBaseClass> system = makeSystem();
        system->parseCommandLine(argc, argv);
        const qint64 elapsed = msecsSinceMidnight(QTime::currentTime()) - startMsecs;
        qDebug().noquote() << "Main total:" << elapsed;
        if (stopAsked)
            QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); },
                                      Qt::QueuedConnection);
        looping = true;
        result = QCoreApplication::exec();
    } catch (const char *text) {
        qDebug().noquote() << text;
        result = 1;
    }
    // Also what the system saved as it was taken down.
    SettingsFileWriter::instance()->flushAll();
    // Lines counted since their last summary are said before the log ends.
    RateLimitedLog::instance()->writeAllSummaries();
    return result;
}

void setDebugLogFolder(const QString &folder)
{
    QMutexLocker lock(&messageMutex());
    debugLogFolder() = folder;
}

QString debugLogFilePath()
{
    return debugLogFolder() + QCoreApplication::applicationName() + QStringLiteral("_debug.txt");
}

void fileMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QMutexLocker lock(&messageMutex());
    const QString text = QString::fromLatin1(kindText(type)) + message + QStringLiteral(" File: ")
                         + QString::fromUtf8(context.file ? context.file : "") + QStringLiteral(" Line: ")
                         + QString::number(context.line) + QStringLiteral(" Function: ")
                         + QString::fromUtf8(context.function ? context.function : "");
    const QByteArray bytes = text.toLocal8Bit();
    std::fprintf(stderr, "%s \n", bytes.constData());
    QFile file(debugLogFolder() + QCoreApplication::applicationName() + QStringLiteral("_debug.txt"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        file.write(bytes);
        file.write("\n");
    }
}

QStringList endOtherCopies(CommandRunner *runner)
{
    const CommandResult found = runner->run(QStringLiteral("pidof"), {QCoreApplication::applicationName()},
                                            CommandRunner::defaultTimeoutMs);
    QString output = QString::fromLocal8Bit(found.output);
    output.remove(QLatin1Char('\n'));
    output.remove(QLatin1Char('\r'));
    const QStringList ids = output.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList ended;
    if (ids.size() <= 1)
        return ended;
    const qint64 ownId = QCoreApplication::applicationPid();
    for (const QString &id : ids) {
        // Only whole numbers reach kill, and never our own id.
        bool isNumber = false;
        const qint64 pid = id.toLongLong(&isNumber);
        if (!isNumber || pid <= 0 || pid == ownId)
            continue;
        runner->run(QStringLiteral("kill"), {QStringLiteral("-9"), QString::number(pid)},
                    CommandRunner::defaultTimeoutMs);
        ended << QString::number(pid);
    }
    return ended;
}

} // namespace ProgramEntry
