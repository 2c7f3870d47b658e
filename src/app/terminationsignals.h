#pragma once

#include <QObject>

#include <signal.h>

class QSocketNotifier;

// SIGTERM (how the system stops a service) and SIGINT end the program through
// its ordinary shutdown instead of at once. A signal handler may do next to
// nothing safely, so it only writes the signal's number into a socket pair;
// the event loop reads it there and emits received. While an object exists
// its handlers are installed; its destruction puts the earlier ones back.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    bool isInstalled() const { return m_installed; }
    static QString signalName(int signalNumber);

signals:
    void received(int signalNumber);

private:
    static void handle(int signalNumber);
    void readSignals();

    QSocketNotifier *m_notifier = nullptr;
    bool m_installed = false;
    struct sigaction m_previousTerm;
    struct sigaction m_previousInt;
};
