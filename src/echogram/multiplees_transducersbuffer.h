#pragma once

#include "history/historysampler.h"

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
// empty column is inserted when none comes for three idle ticks. The depth
// history takes a sample per ten seconds of the columns' arrival, whatever the
// channels and their ping rates (HistorySampler). Images
// received from a sender come no faster than pings can: beyond that rate, per
// channel and kind, they are counted and dropped.
class MultipleES_TransducersBuffer : public QObject
{
    Q_OBJECT

public:
    static constexpr int rangeCount = 7;
    static constexpr int idleTickPeriodMs = 1200;
    // The span of the longest buffer: catching up further could not show more.
    static constexpr int maxCatchUpRepeats = 86400;
    // Sound travels to the bottom and back at this speed; no ping can follow
    // the one before sooner than its echo from the shortest range returns.
    static constexpr double speedOfSoundMetresPerSecond = 1500.0;

    explicit MultipleES_TransducersBuffer(QObject *parent = nullptr);
    ~MultipleES_TransducersBuffer() override;

    // None for an unknown range name or a channel outside the store.
    EchosounderDataBuffer *getBuffer(int channel, const QString &rangeName) const;
    // False where every channel shares one map, as on the KVD410.
    bool keepsMapPerChannel() const { return m_buffers.size() > 1; }
    // Returns the longest range in minutes that received the column.
    int addColumnToRangeBuffers(int channel, const char *samples, const QString &info);
    // Emits logHistoryData for the column that takes the history's next sample.
    void countHistoryColumn(int storeChannel, const QString &info);
    void convertSamplesTo8Bit(const QByteArray &input, QByteArray &output, int skip, int step) const;

    // Milliseconds of a monotonic clock behind the column clocks; tests drive time through it.
    void setElapsedClock(std::function<qint64()> clock) { m_elapsedClock = std::move(clock); }
    qint64 elapsedMs() const { return m_elapsedClock(); }

    // Images of one kind (echogram, raw, filtered) a channel may bring a
    // second: the pings the shortest range of the range lists allows.
    double maxImagesPerSecond() const { return m_maxImagesPerSecond; }
    // Received images dropped as faster than pings, per channel as
    // received; channels beyond the store's count as one.
    int droppedImageCount(int channel) const;

public slots:
    void addData(QByteArray raw_buffer, QString info, int channel);
    // An image as received from a sender (named by source in its lines):
    // stored as addData stores it, unless it comes faster than pings can.
    void addReceivedImage(QByteArray image, QString info, int channel, QString source);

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

    enum ImageKind { EchogramImage, RawImage, FilteredImage, ImageKindCount };
    // What a channel may still bring now, refilled at the ping rate up to one second's worth.
    struct ImageAllowance
    {
        qint64 refilledAtMs = 0;
        double images = -1.0;
    };

    static const QStringList &rangeNames();
    static ImageKind kindOf(const QString &info);
    // Index of a received channel among the rate counters.
    int rateChannelIndex(int channel) const;
    bool isWithinPingRate(ImageKind kind, int channel);
    void addImage(const QByteArray &raw_buffer, QString info, int channel, const QString &source);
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
    // Per channel as received (channels beyond the two count as one): a
    // dual-frequency box stamps both channels' columns with the ping's time.
    QVector<int> m_lastRawTimes;
    std::vector<RangeBuffers> m_buffers;
    QVector<int> m_thinningCounters;
    bool m_conversionFlag = true;
    // The history serves one channel: one sampler for the columns of all.
    HistorySampler m_historySampler;
    QVector<int> m_timeSurplus;
    QTimer *m_idleTimer;
    QVector<int> m_idleCounters;
    QByteArray m_emptyColumn;
    QByteArray m_paddedColumn;

    double m_maxImagesPerSecond = 0.0;
    QVector<ImageAllowance> m_allowances;
    QVector<int> m_droppedImages;

    QVector<bool> m_columnClockStarted;
    QVector<qint64> m_columnClockStart;
    QElapsedTimer m_monotonic;
    std::function<qint64()> m_elapsedClock;
};
