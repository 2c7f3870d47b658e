/*
 * Opens a pty pair in raw mode and moves bytes through its master end. The constructor makes the
 * master non-blocking, and write and readAvailable depend on this to return instead of hanging the
 * test. Both descriptors are -1 when no pair could be opened, which isValid and the destructor go
 * by.
 */
#include "support/pseudoterminal.h"

#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PseudoTerminal::PseudoTerminal()
{
    char name[256] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0) {
        m_master = m_slave = -1;
        return;
    }
    m_slavePath = QString::fromLocal8Bit(name);
    termios raw;
    if (::tcgetattr(m_slave, &raw) == 0) {
        ::cfmakeraw(&raw);
        ::tcsetattr(m_slave, TCSANOW, &raw);
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
}

PseudoTerminal::~PseudoTerminal()
{
    if (m_slave >= 0)
        ::close(m_slave);
    if (m_master >= 0)
        ::close(m_master);
}

bool PseudoTerminal::write(const QByteArray &bytes)
{
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // Nothing reads the slave while the test writes: a full buffer is a failure.
        if (n <= 0)
            return false;
        // A write may take only part of the bytes, so the rest is offered again.
        done += n;
    }
    return true;
}

QByteArray PseudoTerminal::readAvailable()
{
    QByteArray result;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(m_master, buffer, sizeof(buffer));
        // With nothing waiting, read gives -1, which ends the loop with what was gathered.
        if (n <= 0)
            break;
        result.append(buffer, int(n));
    }
    return result;
}

int PseudoTerminal::baudRate() const
{
    termios settings;
    if (::tcgetattr(m_slave, &settings) != 0)
        return -1;
    // 0 stands for a speed not listed here, -1 for settings that cannot be read.
    switch (::cfgetospeed(&settings)) {
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B38400:
        return 38400;
    case B115200:
        return 115200;
    default:
        return 0;
    }
}
