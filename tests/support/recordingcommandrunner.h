#pragma once

#include "app/commandrunner.h"

#include <QList>

// Stands in for the real runner: records every call, starts nothing, and
// answers with `answer` (or "not started" once told to fail). Installs itself
// while it lives.
class RecordingCommandRunner : public CommandRunner
{
    Q_OBJECT
public:
    struct Call
    {
        enum Kind { Run, Start, Detached } kind;
        QString program;
        QStringList arguments;
        int timeoutMs;
    };

    explicit RecordingCommandRunner(QObject *parent = nullptr);
    ~RecordingCommandRunner() override;

    CommandResult run(const QString &program, const QStringList &arguments, int timeoutMs) override;
    // `finished` follows through the event loop, as from a real process.
    quint64 start(const QString &program, const QStringList &arguments, int timeoutMs) override;
    bool startDetached(const QString &program, const QStringList &arguments) override;

    QList<Call> calls;
    CommandResult answer;
    bool fail = false;

private:
    CommandResult currentAnswer() const;
};
