#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

#include <functional>

// The built program started as a separate process on lo (or another
// interface named), offscreen, in a temporary folder of its own; its debug
// output is collected.
class UnitProgram : public QObject
{
    Q_OBJECT

public:
    explicit UnitProgram(QObject *parent = nullptr);
    ~UnitProgram() override;

    // Starts the program and waits until its event loop runs ("Main total: ").
    bool start(const QString &program, QString *why);
    // The same with a copy of the program in the temporary folder: a unit
    // whose storage is the program's own folder logs there too.
    bool startCopy(const QString &program, QString *why);
    // The output of the latest start.
    QString output() const { return QString::fromLocal8Bit(m_output); }
    // The folder the program runs in, where its settings are kept: a temporary
    // folder of its own unless another is set before the start.
    QString workingDirectory() const { return m_workingDirectory.isEmpty() ? m_dir.path() : m_workingDirectory; }
    void setWorkingDirectory(const QString &path) { m_workingDirectory = path; }
    // The interface named on its command line: lo unless another is set
    // before the start.
    void setInterfaceName(const QString &name) { m_interfaceName = name; }
    // Set in the program's environment from its next start on.
    void setEnvironmentValue(const QString &name, const QString &value) { m_environment.insert(name, value); }
    // The test's own temporary folder, which holds the program's copy (and so
    // its logs); it exists from construction on.
    QString folder() const { return m_dir.path(); }
    // Ends the program at once, as a power cut does; it can be started again.
    void kill();
    // Sends the signal (SIGTERM: as the system stops a service) and waits for
    // the program to end; false when it has not ended in time.
    bool endWith(int signalNumber, int timeoutMs);
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }
    int exitCode() const { return m_process.exitCode(); }
    // The bytes the program has written to its debug output so far, and
    // what it has written since it had written that many.
    qint64 outputSize() const { return m_output.size(); }
    QString outputSince(qint64 size) const { return QString::fromLocal8Bit(m_output.mid(int(size))); }
    qint64 processId() const { return m_process.processId(); }
    // What the kernel holds for the program's UDP sockets on a port: bytes
    // not yet read and datagrams dropped for want of room.
    struct SocketQueues
    {
        qint64 unread = 0;
        qint64 dropped = 0;
    };
    SocketQueues socketQueues(quint16 port) const;

    // Waits for a condition while the event loop runs; the program is another
    // process, which a busy machine can hold up for seconds.
    static bool waitFor(const std::function<bool()> &condition, int timeoutMs);

private:
    QTemporaryDir m_dir;
    QString m_workingDirectory;
    QString m_interfaceName = QStringLiteral("lo");
    QProcessEnvironment m_environment;
    QProcess m_process;
    QByteArray m_output;
};
