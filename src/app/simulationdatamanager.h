#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class SimulationDataFile;

// Records every registered stream once a tick, or plays each back one unit a
// tick; playback starts all streams again when any of them reaches its end.
class SimulationDataManager : public QObject
{
    Q_OBJECT
public:
    static constexpr int defaultTickMs = 1000;

    // Process-wide manager; separate managers are for tests.
    static SimulationDataManager *getInstance();
    explicit SimulationDataManager(QObject *parent = nullptr);
    ~SimulationDataManager() override;

    void setReading(bool reading);
    bool isReading() const { return m_reading; }
    void setActive(bool active);
    bool isActive() const { return m_active; }
    SimulationDataFile *addFile(const QString &name, bool binary, bool textList, int tag, QObject *parent = nullptr);
    SimulationDataFile *getFile(const QString &name) const;
    QTimer *timer() { return &m_timer; }

public slots:
    void readWriteTimerTimeout();

private:
    bool m_active = true;
    bool m_reading = true;
    QTimer m_timer;
    QList<QPointer<SimulationDataFile>> m_files;
    QStringList m_fileNames;
};
