#pragma once

#include <QList>
#include <QObject>

#include <atomic>

class QTimer;

// Plays a buzzer pattern: durations in milliseconds, alternating on and off,
// starting with on. It only reports its output through `beepStateChanged`;
// the owner turns that into the board's alarm output.
//
// Lives in a thread of its own so that the pattern keeps its timing whatever
// the load of the GUI thread. Calls made from any other thread are queued into
// the generator's thread, so the list, index and flags are only ever touched
// there; `isRunning` alone is read across threads.
class BeepGenerator : public QObject
{
    Q_OBJECT
public:
    explicit BeepGenerator(QObject *parent = nullptr);
    ~BeepGenerator() override;

    void setBeepSegments(const QList<int> &segments);
    void setRepeat(bool repeat);
    bool isRunning() const;

    // One call that ends a pattern at once: the flag cleared and the output
    // switched off together in the generator's thread, so no segment can slip
    // in between and mark it running again.
    void stopBeep();

signals:
    void beepStateChanged(bool new_state);
    void beepSegmentChanged(QList<int> beep_segment);
    void start_timer(int time);
    void stop_timer();
    void timeOut_timer();

public slots:
    void startBeepFuction(bool starting_state);
    void stopBeepFuction();

private slots:
    void beepTimerTimeout();
    void slot_timer_start(int time);
    void slot_stop_timer();

private:
    bool inOwnThread() const;

    QTimer *m_timer;
    bool m_outputState = false;
    std::atomic<bool> m_running{false};
    int m_segmentIndex = 0;
    QList<int> m_segments;
    bool m_segmentsChanged = false;
    bool m_repeat = false;
};
