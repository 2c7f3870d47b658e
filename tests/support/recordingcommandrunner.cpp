/*
 * Replaces the shared command runner during a test: each call is appended to calls and answered
 * from answer and fail, without a process.
 */
#include "recordingcommandrunner.h"

#include <QTimer>

RecordingCommandRunner::RecordingCommandRunner(QObject *parent)
    : CommandRunner(parent)
{
    answer.started = true;
    answer.exitCode = 0;
    CommandRunner::setInstance(this);
}

RecordingCommandRunner::~RecordingCommandRunner()
{
    // A runner installed later stays in place.
    if (CommandRunner::instance() == this)
        CommandRunner::setInstance(nullptr);
}

CommandResult RecordingCommandRunner::currentAnswer() const
{
    return fail ? CommandResult{} : answer;
}

CommandResult RecordingCommandRunner::run(const QString &program, const QStringList &arguments, int timeoutMs)
{
    calls.append({Call::Run, program, arguments, timeoutMs});
    return currentAnswer();
}

quint64 RecordingCommandRunner::start(const QString &program, const QStringList &arguments, int timeoutMs)
{
    calls.append({Call::Start, program, arguments, timeoutMs});
    const quint64 ticket = nextTicket();
    const CommandResult result = currentAnswer();
    // The answer is fixed at the call, so later changes to answer or fail do not touch it. The
    // zero timer lets the caller have the ticket before finished is emitted, and nothing is
    // emitted once this object is gone.
    QTimer::singleShot(0, this, [this, ticket, result]() { emit finished(ticket, result); });
    return ticket;
}

bool RecordingCommandRunner::startDetached(const QString &program, const QStringList &arguments)
{
    calls.append({Call::Detached, program, arguments, 0});
    return !fail;
}
