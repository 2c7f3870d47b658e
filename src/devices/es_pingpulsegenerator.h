#pragma once

#include <QObject>

class QTimer;

// Times the ping pulse output around ping requests: the pulse rises a lead
// time after the request and falls a tail time after the pulse length.
class ES_pingPulseGenerator : public QObject
{
    Q_OBJECT

public:
    explicit ES_pingPulseGenerator(QObject *parent = nullptr);

    int pulseLength() const { return m_pulseLength; }
    int leadTime() const { return m_leadTime; }
    int tailTime() const { return m_tailTime; }
    bool isPulseActive() const { return m_pulseActive; }

public slots:
    // pingLength in microseconds.
    void pingRequestSent(int pingLength);

signals:
    void pingPulseStateChanged(bool state);

private slots:
    void pingTimerTimeout();

private:
    QTimer *m_timer;
    // Brings a new pulse in behind one that is about to end.
    QTimer *m_leadTimer;
    int m_pulseLength = 100;
    int m_leadTime = 20;
    int m_tailTime = 20;
    bool m_pulseActive = false;
};
