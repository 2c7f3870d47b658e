/*
 * Runs external programs through QProcess in three ways: run() blocks until the end, start()
 * reports later through the finished signal, and startDetached() lets the program go. The first
 * two fill a CommandResult whose exit code stays -1 unless the program ended normally within its
 * time-out. Callers get the shared object from instance(), which prefers an installed runner.
 */
#include "commandrunner.h"

#include <QDebug>
#include <QPointer>
#include <QProcess>
#include <QTimer>

namespace {

// A guarded pointer: once an installed runner is destroyed it reads null, and instance() falls
// back to the real one.
QPointer<CommandRunner> &installedRunner()
{
    static QPointer<CommandRunner> runner;
    return runner;
}

CommandRunner *realRunner()
{
    static CommandRunner *runner = new CommandRunner;
    return runner;
}

void collectOutput(QProcess &process, CommandResult &result)
{
    result.output += process.readAllStandardOutput();
    result.errorOutput += process.readAllStandardError();
}

} // namespace

CommandRunner::CommandRunner(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<CommandResult>("CommandResult");
}

CommandRunner::~CommandRunner() = default;

CommandRunner *CommandRunner::instance()
{
    if (CommandRunner *runner = installedRunner().data())
        return runner;
    return realRunner();
}

void CommandRunner::setInstance(CommandRunner *runner)
{
    installedRunner() = runner;
}

// The time-out applies to the start and then again to the run, so with 30000 ms the two waits
// alone can add up to 60 s.
CommandResult CommandRunner::run(const QString &program, const QStringList &arguments, int timeoutMs)
{
    CommandResult result;
    QProcess process;
    process.start(program, arguments);
    const bool startedInTime = process.waitForStarted(timeoutMs);
    // Still starting when the time ran out (a loaded machine), which is not a
    // program that could not be started: it is ended as one that timed out.
    if (!startedInTime && process.state() == QProcess::NotRunning) {
        qDebug() << "CommandRunner: could not start" << program << process.errorString();
        return result;
    }
    result.started = true;
    if (!startedInTime || !process.waitForFinished(timeoutMs)) {
        result.timedOut = true;
        process.kill();
        process.waitForFinished(1000);
        collectOutput(process, result);
        qDebug() << "CommandRunner:" << program << "timed out after" << timeoutMs << "ms and was killed";
        return result;
    }
    collectOutput(process, result);
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

quint64 CommandRunner::start(const QString &program, const QStringList &arguments, int timeoutMs)
{
    const quint64 ticket = nextTicket();
    auto *process = new QProcess(this);
    auto *timer = new QTimer(process);
    // On the heap, since the handlers that fill it run after this method has returned; finish
    // deletes it.
    auto *result = new CommandResult;
    timer->setSingleShot(true);
    timer->setInterval(timeoutMs);

    auto finish = [this, process, result, ticket]() {
        collectOutput(*process, *result);
        // Copied before the delete, and the process is disconnected so that its later signals
        // cannot use the deleted result.
        const CommandResult done = *result;
        delete result;
        process->disconnect();
        process->deleteLater();
        emit finished(ticket, done);
    };

    // The clock starts with the program, so time spent launching it does not count.
    connect(process, &QProcess::started, timer, qOverload<>(&QTimer::start));
    connect(process, &QProcess::started, process, [result]() { result->started = true; });
    connect(timer, &QTimer::timeout, process, [process, result, program, timeoutMs]() {
        result->timedOut = true;
        qDebug() << "CommandRunner:" << program << "timed out after" << timeoutMs << "ms and was killed";
        process->kill();
    });
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            [process, result, finish](int code, QProcess::ExitStatus status) {
                // A killed program still emits finished; its exit code stays -1.
                if (!result->timedOut)
                    result->exitCode = status == QProcess::NormalExit ? code : -1;
                Q_UNUSED(process);
                finish();
            });
    connect(process, &QProcess::errorOccurred, this, [process, result, program, finish](QProcess::ProcessError error) {
        // A failed start brings no finished signal, so it is reported here. After other errors,
        // such as a crash, the handler above reports.
        if (error != QProcess::FailedToStart)
            return;
        qDebug() << "CommandRunner: could not start" << program << process->errorString();
        finish();
    });
    process->start(program, arguments);
    return ticket;
}

bool CommandRunner::startDetached(const QString &program, const QStringList &arguments)
{
    const bool started = QProcess::startDetached(program, arguments);
    if (!started)
        qDebug() << "CommandRunner: could not start" << program << "detached";
    return started;
}
