/*
 * Plays a pattern of on and off times by emitting beepStateChanged, starting with on and flipping
 * at each timeout of a single-shot timer. startBeepFuction(true) begins at the first segment, and
 * beepTimerTimeout() arms each following one, going round again while repeat is set: segments 200
 * and 100 give 200 ms on, 100 ms off, then on again. Setters and start or stop calls from another
 * thread are queued to the object's own thread, where the timer lives.
 */
#include "app/beepgenerator.h"

#include <QThread>
#include <QTimer>

BeepGenerator::BeepGenerator(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    connect(this, &BeepGenerator::start_timer, this, &BeepGenerator::slot_timer_start);
    connect(this, &BeepGenerator::stop_timer, this, &BeepGenerator::slot_stop_timer);
    connect(m_timer, &QTimer::timeout, this, &BeepGenerator::beepTimerTimeout);
}

BeepGenerator::~BeepGenerator()
{
    if (m_timer->isActive())
        emit stop_timer();
    delete m_timer;
}

bool BeepGenerator::inOwnThread() const
{
    return QThread::currentThread() == thread();
}

void BeepGenerator::setBeepSegments(const QList<int> &segments)
{
    if (!inOwnThread()) {
        // The lambda holds its own copy of the list, so the caller's may be gone when it runs.
        QMetaObject::invokeMethod(this, [this, segments] { setBeepSegments(segments); }, Qt::QueuedConnection);
        return;
    }
    if (segments != m_segments) {
        m_segments = segments;
        m_segmentsChanged = true;
    }
    emit beepSegmentChanged(m_segments);
}

void BeepGenerator::setRepeat(bool repeat)
{
    if (!inOwnThread()) {
        QMetaObject::invokeMethod(this, [this, repeat] { setRepeat(repeat); }, Qt::QueuedConnection);
        return;
    }
    m_repeat = repeat;
}

bool BeepGenerator::isRunning() const
{
    return m_running.load();
}

void BeepGenerator::stopBeep()
{
    if (!inOwnThread()) {
        QMetaObject::invokeMethod(this, [this] { stopBeep(); }, Qt::QueuedConnection);
        return;
    }
    // Clears m_running first, because stopBeepFuction() does nothing while it is set.
    startBeepFuction(false);
    stopBeepFuction();
}

void BeepGenerator::startBeepFuction(bool starting_state)
{
    if (!inOwnThread()) {
        QMetaObject::invokeMethod(
            this, [this, starting_state] { startBeepFuction(starting_state); }, Qt::QueuedConnection);
        return;
    }
    if (!starting_state) {
        m_running = false;
        return;
    }
    // A repeated start leaves the playing pattern alone; one after a changed list restarts it from
    // the first segment.
    if (m_running && !m_segmentsChanged)
        return;
    if (m_segments.isEmpty())
        return;
    m_running = true;
    m_segmentsChanged = false;
    m_segmentIndex = 0;
    m_outputState = true;
    emit start_timer(m_segments.first());
    emit beepStateChanged(true);
}

void BeepGenerator::stopBeepFuction()
{
    if (!inOwnThread()) {
        QMetaObject::invokeMethod(this, [this] { stopBeepFuction(); }, Qt::QueuedConnection);
        return;
    }
    if (m_running || !m_timer->isActive())
        return;
    emit stop_timer();
    m_outputState = false;
    emit beepStateChanged(false);
}

void BeepGenerator::beepTimerTimeout()
{
    m_outputState = !m_outputState;
    emit beepStateChanged(m_outputState);
    ++m_segmentIndex;
    // Also catches a list made shorter during play, before at() could get an index past its end.
    if (m_segmentIndex >= m_segments.size()) {
        m_segmentIndex = 0;
        m_running = false;
        // A list emptied while playing leaves nothing to time: go quiet rather
        // than leave the output on.
        if (m_segments.isEmpty() && m_outputState) {
            m_outputState = false;
            emit beepStateChanged(false);
        }
        if (!m_repeat || m_segments.isEmpty())
            return;
    }
    emit start_timer(m_segments.at(m_segmentIndex));
    // The wrap above cleared m_running; setting it again keeps a later start from restarting a
    // repeating pattern.
    m_running = true;
}

void BeepGenerator::slot_timer_start(int time)
{
    m_timer->start(time);
}

void BeepGenerator::slot_stop_timer()
{
    m_timer->stop();
}
