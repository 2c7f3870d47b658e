#pragma once

#include <QList>
#include <QObject>

class ESAlertSetup;
class NmeaHandler;
class QTimer;
class SignalEmitter;
class TmpPortsSetupAdapter;

// Asks, once a period, every handler with periodic output on one of its extra
// output ports for its sentences and requests them per port through the
// handlers' hub: heartbeat and depth sentences alone, the others as one list.
class NmeaPeriodicalSender : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultPeriodMs = 1000;

    // Serves every handler of the registry as it stands now.
    explicit NmeaPeriodicalSender(QObject *parent = nullptr);
    // Serves the given handlers instead; for tests.
    NmeaPeriodicalSender(QObject *parent, const QList<NmeaHandler *> &handlers);

    // Stores the port setup and starts the runs.
    void setPortsAdapter(TmpPortsSetupAdapter *portsAdapter);
    // Its AlertGroup decides whether a heartbeat on UDP also goes out as an
    // alert sentence; without it, it does not. Owner: whoever holds the setup root.
    void setAlertSetup(ESAlertSetup *alertSetup) { m_alertSetup = alertSetup; }

    int getPeriod() const { return m_period; }
    void setPeriod(int periodMs) { m_period = periodMs; }
    QTimer *timer() const { return m_timer; }

public slots:
    void sendPeriodicalFromTimeout();
    // id 0 starts the next run one period on, any other id two periods.
    void sendPeriodicalMessages(int id);
    void restartTimer();

private:
    QTimer *m_timer;
    int m_period = DefaultPeriodMs;
    QList<NmeaHandler *> m_handlers;
    SignalEmitter *m_signalEmitter;
    TmpPortsSetupAdapter *m_portsAdapter = nullptr;
    ESAlertSetup *m_alertSetup = nullptr;
};
