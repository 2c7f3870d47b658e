/*
 * Carries SIGTERM and SIGINT from signal context into the Qt event loop. The handler writes one
 * byte to the first socket of a process-wide pair, and a notifier on the second calls readSignals,
 * which emits received. The pair also marks ownership: while it is open, a further object installs
 * nothing.
 */
#include "app/terminationsignals.h"

#include <QDebug>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Written by the handler, read by the event loop; one pair per process.
int signalSockets[2] = {-1, -1};

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    std::memset(&m_previousTerm, 0, sizeof m_previousTerm);
    std::memset(&m_previousInt, 0, sizeof m_previousInt);
    if (signalSockets[0] >= 0) {
        qDebug() << "TerminationSignals: handlers already installed; SIGTERM and SIGINT keep them";
        return;
    }
    // Non-blocking on both ends: the handler can never hang on a full socket, and the loop in
    // readSignals ends once the socket is drained. Close-on-exec keeps the pair out of programs
    // started from here.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalSockets) != 0) {
        qDebug().noquote() << QStringLiteral("TerminationSignals: no socket pair (%1); SIGTERM and SIGINT end the "
                                             "program at once")
                                  .arg(QString::fromLocal8Bit(std::strerror(errno)));
        signalSockets[0] = signalSockets[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignals);

    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = &TerminationSignals::handle;
    sigemptyset(&action.sa_mask);
    // Lets system calls that support it resume after the handler instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &m_previousTerm);
    ::sigaction(SIGINT, &action, &m_previousInt);
    m_installed = true;
}

TerminationSignals::~TerminationSignals()
{
    // An object that installed nothing must leave the owner's handlers and sockets alone. The
    // owner restores the handlers first, so none writes to a closed socket.
    if (!m_installed)
        return;
    ::sigaction(SIGTERM, &m_previousTerm, nullptr);
    ::sigaction(SIGINT, &m_previousInt, nullptr);
    delete m_notifier;
    ::close(signalSockets[0]);
    ::close(signalSockets[1]);
    signalSockets[0] = signalSockets[1] = -1;
}

QString TerminationSignals::signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    default:
        return QStringLiteral("signal %1").arg(signalNumber);
    }
}

void TerminationSignals::handle(int signalNumber)
{
    // Only async-signal-safe calls here; errno belongs to the code interrupted.
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    const ssize_t written = ::write(signalSockets[0], &number, 1);
    (void)written;
    errno = savedErrno;
}

void TerminationSignals::readSignals()
{
    unsigned char number = 0;
    // One activation may cover several signals, so everything waiting is read; a byte of 15 is
    // emitted as received(15).
    while (::read(signalSockets[1], &number, 1) == 1)
        emit received(int(number));
}
