/*
 * Runs the built program as a child process and follows it through its standard error, which the
 * constructor's connection appends to one buffer. The buffer fills as Qt handles the process's
 * events, so the waits here go through waitFor, which keeps the event loop turning. A start clears
 * the buffer and then looks for the ready text in it. The queue figures come from Linux's /proc
 * instead, matched to the child by its process id.
 */
#include "support/unitprogram.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSet>
#include <QTest>

#include <signal.h>
#include <unistd.h>

UnitProgram::UnitProgram(QObject *parent)
    : QObject(parent)
{
    connect(&m_process, &QProcess::readyReadStandardError, this,
            [this] { m_output += m_process.readAllStandardError(); });
}

UnitProgram::~UnitProgram()
{
    // The child has to be gone before the members go: its output is appended to m_output, and it
    // may be running in m_dir.
    kill();
}

bool UnitProgram::start(const QString &program, QString *why)
{
    if (!m_dir.isValid()) {
        *why = QStringLiteral("no temporary folder");
        return false;
    }
    // Ready text left from an earlier run would otherwise end the wait below at once.
    m_output.clear();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Inserted last, so a value set by the test wins over the system's and over the offscreen
    // platform.
    environment.insert(m_environment);
    m_process.setProcessEnvironment(environment);
    m_process.setWorkingDirectory(workingDirectory());
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(program, {QStringLiteral("--spec-net-interface"), m_interfaceName});
    if (!m_process.waitForStarted(10000)) {
        *why = m_process.errorString();
        return false;
    }
    // After a timeout the process is left running until kill() or the destructor ends it.
    if (!waitFor([this] { return output().contains(QStringLiteral("Main total: ")); }, 60000)) {
        *why = output().right(2000);
        return false;
    }
    return true;
}

void UnitProgram::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished(10000);
}

bool UnitProgram::endWith(int signalNumber, int timeoutMs)
{
    if (m_process.state() == QProcess::NotRunning)
        return true;
    // The leading :: selects the POSIX call; a plain kill would name the member function.
    if (::kill(pid_t(m_process.processId()), signalNumber) != 0)
        return false;
    return waitFor([this] { return m_process.state() == QProcess::NotRunning; }, timeoutMs);
}

bool UnitProgram::startCopy(const QString &program, QString *why)
{
    const QString copy = m_dir.filePath(QFileInfo(program).fileName());
    // QFile::copy does not overwrite, so a second startCopy of the same program on this object
    // fails; restart the copy with start and its path in folder().
    if (!QFile::copy(program, copy)) {
        *why = QStringLiteral("cannot copy ") + program;
        return false;
    }
    return start(copy, why);
}

bool UnitProgram::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QTest::qWait(20);
    }
    return true;
}

UnitProgram::SocketQueues UnitProgram::socketQueues(quint16 port) const
{
    QSet<QByteArray> inodes;
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(processId()));
    for (const QString &fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        const QByteArray path = fds.filePath(fd).toLocal8Bit();
        const ssize_t size = ::readlink(path.constData(), target, sizeof target - 1);
        // readlink adds no terminator and returns -1 on failure, which becomes an empty link here.
        const QByteArray link(target, int(qMax<ssize_t>(size, 0)));
        // "socket:[12345]" has 14 bytes, so mid(8, 5) leaves the inode "12345".
        if (link.startsWith("socket:["))
            inodes.insert(link.mid(8, link.size() - 9));
    }
    SocketQueues queues;
    QFile table(QStringLiteral("/proc/net/udp"));
    if (!table.open(QIODevice::ReadOnly))
        return queues;
    const QByteArray local = ':' + QByteArray::number(port, 16).toUpper();
    for (const QByteArray &row : table.readAll().split('\n')) {
        const QList<QByteArray> fields = row.simplified().split(' ');
        // The port alone could match another process's socket; the inode in field 9 ties the row
        // to this child.
        if (fields.size() < 13 || !fields.at(1).endsWith(local) || !inodes.contains(fields.at(9)))
            continue;
        // Field 4 holds the send and receive queues in hex: "00000000:00000300" adds 768 unread
        // bytes. Sockets sharing the port are summed.
        queues.unread += fields.at(4).split(':').value(1).toLongLong(nullptr, 16);
        queues.dropped += fields.at(12).toLongLong();
    }
    return queues;
}
