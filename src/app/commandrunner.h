#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

// What one run of an external program gave.
struct CommandResult
{
    bool started = false;
    bool timedOut = false;
    int exitCode = -1;
    QByteArray output;      // standard output
    QByteArray errorOutput; // standard error
};
Q_DECLARE_METATYPE(CommandResult)

// The one road by which the system starts other programs: always a program
// with an argument list (never a shell string) and a time-out. One instance
// serves the process; tests install a stand-in that records and answers.
class CommandRunner : public QObject
{
    Q_OBJECT
public:
    static constexpr int defaultTimeoutMs = 30000;

    explicit CommandRunner(QObject *parent = nullptr);
    ~CommandRunner() override;

    // The process-wide runner: the installed one, else a real one made on first use.
    static CommandRunner *instance();
    // Installs a runner (a test stand-in); null puts the real one back. The
    // caller keeps ownership of what it installs.
    static void setInstance(CommandRunner *runner);

    // Runs the program and waits for it; a program still running at the
    // time-out is killed and reported timed out. Blocks: not for the GUI thread
    // where the program may take long.
    virtual CommandResult run(const QString &program, const QStringList &arguments,
                              int timeoutMs = defaultTimeoutMs);

    // Starts the program without waiting; `finished` reports it with the
    // returned ticket, also when it could not be started or timed out.
    virtual quint64 start(const QString &program, const QStringList &arguments,
                          int timeoutMs = defaultTimeoutMs);

    // Starts the program on its own, outliving this process; true when it started.
    virtual bool startDetached(const QString &program, const QStringList &arguments);

signals:
    void finished(quint64 ticket, const CommandResult &result);

protected:
    quint64 nextTicket() { return ++m_lastTicket; }

private:
    quint64 m_lastTicket = 0;
};
