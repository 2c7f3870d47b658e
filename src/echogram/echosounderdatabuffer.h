#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QString>
#include <QVector>

#include <atomic>
#include <memory>
#include <vector>

class ESHistoryPoint;

// Ring of the newest echo columns of one channel at one display time range,
// with each column's history point and bottom depth.
//
// One writer (the echo store, GUI thread) and readers in renderer threads share
// it through the mutex. Readers get pointers into the storage and must follow
// this protocol: lock (or tryLock(0)), call getNextColumnRun until it returns
// false or isWriterWaiting() says to give way, then resetReading() and unlock().
// The column written at write index k lives in slot C - 1 - k, so going from the
// newest column toward older ones moves up through the slots; a run of columns
// is one contiguous block, newest first.
class EchosounderDataBuffer
{
public:
    EchosounderDataBuffer(int columnCount, int columnLength);
    ~EchosounderDataBuffer();
    EchosounderDataBuffer(const EchosounderDataBuffer &) = delete;
    EchosounderDataBuffer &operator=(const EchosounderDataBuffer &) = delete;

    // Copies exactly getColumnSize() bytes from samples.
    void addColumn(const char *samples, QString info);

    void lock();
    bool tryLock(int timeoutMs);
    void unlock();
    bool isWriterWaiting() const;

    // The rest only with the mutex held.
    // columnsToRead 0 covers the whole ring once; largestRun -1 with
    // columnsToRead > 0 makes every run a single column.
    bool getNextColumnRun(uchar **data, int *columnCount, float *range, int columnsToRead, int largestRun);
    void resetReading();
    const uchar *getCurrentColumn() const;
    float getNewestRange() const;
    void getLastBottomDepths(float &thirdNewest, float &secondNewest, float &newest) const;
    // Offset 0 is the newest column, 1 the oldest, C - 1 the one before the newest.
    float getBottomDepthAt(int offset) const;
    QList<float> getBottomDepths() const;

    int getColumnSize() const { return m_columnLength; }

private:
    int slotOfWriteIndex(int writeIndex) const;
    int newestSlot() const { return slotOfWriteIndex(m_writeIndex); }
    float rangeOfSlot(int slot) const;
    uchar *slotData(int slot);

    const int m_columnCount;
    const int m_columnLength;
    int m_writeIndex = 0;
    int m_readCursor = 0;
    int m_readEnd = 0;
    bool m_readInProgress = false;
    std::vector<uchar> m_samples;
    uchar *m_currentColumn;
    std::vector<std::unique_ptr<ESHistoryPoint>> m_historyPoints;
    QList<float> m_bottomDepths;
    QMutex m_mutex;
    std::atomic_bool m_writerWaiting{false};
};

Q_DECLARE_METATYPE(EchosounderDataBuffer *)

// Keeps every fifth sample of a 2500-byte raw column; any other length is left
// as it is with a debug message.
void reduceRawColumn(QByteArray &column);
