/*
 * Sends a fixed sentence repeatedly on the sending ports and judges three ports by how many arrive
 * unchanged. runTest() clears the counters and starts a chain in which sendTestMessage() re-arms
 * its own single-shot timer until the sends are used up; the evaluation timer then leaves time for
 * late sentences. Meanwhile messageReceived() fills the counters that evaluate() compares with the
 * tick count.
 */
#include "devices/looptest.h"

namespace {

const int Sends = 20;
// A port passes with at most one of its sentences lost.
const int MaxMissing = 2;

} // namespace

LoopTest::LoopTest(int port1, int port2, int port3, const QList<int> &sending_ports, QObject *parent)
    : QObject(parent),
      m_testSentence(testSentence()),
      m_ports{port1, port2, port3},
      m_sendingPorts(sending_ports),
      m_sendTimer(new QTimer(this)),
      m_evaluationTimer(new QTimer(this))
{
    m_sendTimer->setInterval(200);
    m_sendTimer->setSingleShot(true);
    connect(m_sendTimer, &QTimer::timeout, this, &LoopTest::sendTestMessage);
    m_evaluationTimer->setInterval(500);
    m_evaluationTimer->setSingleShot(true);
    connect(m_evaluationTimer, &QTimer::timeout, this, &LoopTest::evaluate);
}

QString LoopTest::testSentence()
{
    return QStringLiteral("$PVRLTEST,0,1,2,3,4,5,6,7,8,9\r\n");
}

int LoopTest::receivedCount(int position) const
{
    return position >= 0 && position < 3 ? m_received[position] : 0;
}

int LoopTest::matchingCount(int position) const
{
    return position >= 0 && position < 3 ? m_matching[position] : 0;
}

void LoopTest::runTest()
{
    emit aboutToStartTest();
    if (m_testRunning)
        return;
    m_testRunning = true;
    m_tickCount = 0;
    for (int i = 0; i < 3; ++i)
        m_received[i] = m_matching[i] = 0;
    sendTestMessage();
}

void LoopTest::sendTestMessage()
{
    ++m_tickCount;
    // Ticks 1 to 20 send; tick 21, about 4000 ms after the start, sends nothing and leads to the
    // evaluation 500 ms later.
    if (m_tickCount > Sends) {
        m_evaluationTimer->start();
        return;
    }
    for (int port : qAsConst(m_sendingPorts))
        emit sendMessage(m_testSentence, port);
    m_sendTimer->start();
}

void LoopTest::evaluate()
{
    // The state is settled before the signal, so a directly connected slot reads the new results
    // and may call runTest() again.
    m_testRunning = false;
    m_resultsValid = true;
    // The tick count stands at 21 here, one above the sends: 19 matches leave 2 and pass, 18 leave
    // 3 and fail.
    m_port1Ok = m_tickCount - m_matching[0] <= MaxMissing;
    m_port2Ok = m_tickCount - m_matching[1] <= MaxMissing;
    m_port3Ok = m_tickCount - m_matching[2] <= MaxMissing;
    emit finishedTesting();
}

void LoopTest::messageReceived(QString msg, int port)
{
    for (int i = 0; i < 3; ++i) {
        if (m_ports[i] != port)
            continue;
        ++m_received[i];
        if (msg == m_testSentence)
            ++m_matching[i];
        return;
    }
}
