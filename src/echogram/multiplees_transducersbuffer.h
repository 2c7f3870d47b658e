#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class EchosounderDataBuffer;
class QTimer;

// The echo store: sorts every received image by the kind in its information
// text. Echogram columns go into one ring buffer per display time range of
// the channel, thinned for the longer ranges; raw and filtered columns go to
// the raw logger and the echo scope. It keeps the echogram moving in time:
// columns are repeated when pings come slower than one a second, and an
// empty column is inserted when none comes for three idle ticks.
class MultipleES_TransducersBuffer : public QObject
{
    Q_OBJECT

public:
    static constexpr int rangeCount = 7;
    static constexpr int idleTickPeriodMs = 1200;
    // The span of the longest buffer: catching up further could not show more.
    static constexpr int maxCatchUpRepeats = 86400;

    explicit MultipleES_TransducersBuffer(QObject *parent = nullptr);
    ~MultipleES_TransducersBuffer() override;

    // None for an unknown range name or a channel outside the store.
    EchosounderDataBuffer *getBuffer(int channel, const QString &rangeName) const;
    // Returns the longest range in minutes that received the column.
    int addColumnToRangeBuffers(int channel, const char *samples, const QString &info);
    void countHistoryColumn(int storeChannel, const QString &info);
    void convertSamplesTo8Bit(const QByteArray &input, QByteArray &output, int skip, int step) const;

    // Milliseconds of a monotonic clock behind the column clocks; tests drive time through it.
    void setElapsedClock(std::function<qint64()> clock) { m_elapsedClock = std::move(clock); }

public slots:
    void addData(QByteArray raw_buffer, QString info, int channel);

signals:
    void sigES_NewData(int channel_number, int biggest_updated_range_in_minutes);
    void sendDataToLogger(QByteArray raw_buffer, QString info, int channel);
    void sendRawDataToScope(QByteArray raw_buffer, QString info, int channel);
    void sendFilteredDataToScope(QByteArray buffer, QString info, int channel);
    void logHistoryData(QString data, int channel);

private slots:
    void increaseTimeFromRefresh();
    void simDataReceived(QByteArray raw_buffer, QString info, int channel);

private:
    using RangeBuffers = std::array<std::unique_ptr<EchosounderDataBuffer>, rangeCount>;

    static const QStringList &rangeNames();
    // -1 for a channel outside the store.
    int storeChannelIndex(int channel) const;
    void handleRawColumn(const QByteArray &raw_buffer, const QString &info, int channel);
    void storeEchogramColumn(int channel, int storeChannel, const char *samples, const QString &info);
    void keepTime(int channel, int storeChannel, const char *samples, const QString &info);
    bool isLoggingToDisk() const;
    bool isSimulationBelowRealTimeLimit() const;

    const int m_channelCount = 2;
    const int m_columnLength = 500;
    const int m_columnsPerBuffer = 600;
    int m_lastRawTime = 0;
    std::vector<RangeBuffers> m_buffers;
    QVector<int> m_thinningCounters;
    bool m_conversionFlag = true;
    QVector<int> m_historyCounters;
    QVector<int> m_timeSurplus;
    QTimer *m_idleTimer;
    QVector<int> m_idleCounters;
    QByteArray m_emptyColumn;
    QByteArray m_paddedColumn;

    QVector<bool> m_columnClockStarted;
    QVector<qint64> m_columnClockStart;
    QElapsedTimer m_monotonic;
    std::function<qint64()> m_elapsedClock;
};
