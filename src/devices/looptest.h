#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

// Checks the serial ports with a loop-back cable: sends a fixed proprietary
// sentence twenty times on the sending ports and counts what comes back on
// each of the three tested ports. A port passes when at least 19 came back.
class LoopTest : public QObject
{
    Q_OBJECT

public:
    LoopTest(int port1, int port2, int port3, const QList<int> &sending_ports, QObject *parent = nullptr);

    bool isPort1Ok() const { return m_port1Ok; }
    bool isPort2Ok() const { return m_port2Ok; }
    bool isPort3Ok() const { return m_port3Ok; }
    bool isTestRunning() const { return m_testRunning; }
    bool areResultsValid() const { return m_resultsValid; }
    // Counts of the tested ports, by their position 0 to 2.
    int receivedCount(int position) const;
    int matchingCount(int position) const;

    static QString testSentence();

    // 200 ms between sends, the evaluation 500 ms after the last tick.
    QTimer *sendTimer() { return m_sendTimer; }
    QTimer *evaluationTimer() { return m_evaluationTimer; }

public slots:
    void runTest();
    void messageReceived(QString msg, int port);

signals:
    void sendMessage(QString msg, int port);
    void aboutToStartTest();
    void finishedTesting();

private slots:
    void sendTestMessage();
    void evaluate();

private:
    const QString m_testSentence;
    int m_tickCount = 0;
    int m_received[3] = {0, 0, 0};
    int m_matching[3] = {0, 0, 0};
    int m_ports[3];
    QList<int> m_sendingPorts;
    bool m_resultsValid = false;
    bool m_port1Ok = false;
    bool m_port2Ok = false;
    bool m_port3Ok = false;
    bool m_testRunning = false;
    QTimer *m_sendTimer;
    QTimer *m_evaluationTimer;
};
