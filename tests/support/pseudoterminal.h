#pragma once

#include <QByteArray>
#include <QString>

// A pseudo-terminal pair standing in for a serial line: the code under test
// opens the slave by its path, the test talks through the master. The slave
// is kept open (raw, no echo) for the pair's life so the master stays usable
// while the code under test closes and reopens its side.
class PseudoTerminal
{
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    bool isValid() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }

    // Bytes for the code under test to read.
    bool write(const QByteArray &bytes);
    // Whatever the code under test has written so far.
    QByteArray readAvailable();
    // The line speed in Bd that the slave side is set to.
    int baudRate() const;

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};
