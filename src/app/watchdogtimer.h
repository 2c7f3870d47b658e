#pragma once

#include <QTimer>

class QThread;

// The kicker of one watched thread. It lives in that thread, so its kicks stop
// exactly when the thread's event loop stops.
class WatchdogTimer : public QTimer
{
    Q_OBJECT
public:
    explicit WatchdogTimer(QObject *parent = nullptr);

signals:
    void timeoutFromThread(QThread *thread);
};
