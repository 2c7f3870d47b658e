/*
 * Keeps the newest echo columns in one block of memory used as a ring, with a history point and a
 * bottom depth per slot. addColumn steps the write index, which moves the newest slot down by one,
 * then fills samples, point and depth of that slot under the mutex. Readers hold the same mutex
 * while getNextColumnRun hands out pointers into the block, run by run, from the newest column
 * toward older ones. The writer raises a flag before it blocks, so that a reader can end its pass
 * early. A pass left open makes addColumn drop its column.
 */
#include "echogram/echosounderdatabuffer.h"

#include "history/eshistorypoint.h"

#include <QDebug>

#include <cmath>
#include <cstring>
#include <limits>

namespace {
// Two different marks: a slot that has not been filled yet, and a column that came without a
// usable depth.
const float neverWrittenDepth = -1000.0f;
const float noValidDepth = -100.0f;

// The peer's depth: one that a float cannot hold is no depth.
float storedDepth(double depth)
{
    // Converting a double beyond float's range is undefined, so the size is tested first: 1e39
    // becomes -100, as do NaN and infinity.
    return std::isfinite(depth) && std::fabs(depth) <= double(std::numeric_limits<float>::max()) ? float(depth)
                                                                                               : noValidDepth;
}

int wrapped(int value, int count)
{
    // In C++ the remainder takes the sign of the dividend: -2 % 10 is -2, which becomes 8.
    const int rest = value % count;
    return rest < 0 ? rest + count : rest;
}
} // namespace

// At least one column is kept, so that the modulo by the column count never divides by zero. Write
// index 0 stands for the last slot; the first addColumn goes to the slot below it.
EchosounderDataBuffer::EchosounderDataBuffer(int columnCount, int columnLength)
    : m_columnCount(qMax(1, columnCount)),
      m_columnLength(qMax(0, columnLength)),
      m_samples(size_t(m_columnCount) * size_t(m_columnLength))
{
    // Copies of one record with its defaults: reading the defaults from the
    // class descriptions for every slot made building the store ten times slower.
    const ESHistoryPoint defaults;
    m_historyPoints.reserve(size_t(m_columnCount));
    for (int slot = 0; slot < m_columnCount; ++slot)
        m_historyPoints.push_back(std::make_unique<ESHistoryPoint>(defaults));
    m_bottomDepths.reserve(m_columnCount);
    for (int slot = 0; slot < m_columnCount; ++slot)
        m_bottomDepths.append(neverWrittenDepth);
    m_currentColumn = m_samples.data() + size_t(newestSlot()) * size_t(m_columnLength);
}

// Defined here, where ESHistoryPoint is a complete type, as its unique_ptr needs for deletion.
EchosounderDataBuffer::~EchosounderDataBuffer() = default;

// With 10 columns and write index 0, the newest is slot 9; index -1 wraps to 9 and gives slot 0,
// index -2 gives slot 1.
int EchosounderDataBuffer::slotOfWriteIndex(int writeIndex) const
{
    return m_columnCount - 1 - wrapped(writeIndex, m_columnCount);
}

uchar *EchosounderDataBuffer::slotData(int slot)
{
    return m_samples.data() + size_t(slot) * size_t(m_columnLength);
}

float EchosounderDataBuffer::rangeOfSlot(int slot) const
{
    return float(m_historyPoints[size_t(slot)]->getGeneralData()->getBufferRange());
}

void EchosounderDataBuffer::addColumn(const char *samples, QString info)
{
    // Announce ourselves before blocking, so that a reader in mid-pass can give way.
    m_writerWaiting.exchange(true);
    m_mutex.lock();
    m_writerWaiting.exchange(false);

    // A pass still open after the lock was gained means that a reader unlocked without finishing
    // or calling resetReading; its cursor and end count from the present newest slot, so nothing
    // is moved under it.
    if (m_readInProgress) {
        m_mutex.unlock();
        return;
    }

    m_writeIndex = (m_writeIndex + 1) % m_columnCount;
    const int slot = newestSlot();
    m_currentColumn = m_samples.data() + size_t(slot) * size_t(m_columnLength);
    std::memcpy(m_currentColumn, samples, size_t(m_columnLength));

    info.remove(QStringLiteral(",Set_Mark"));
    ESHistoryPoint *point = m_historyPoints[size_t(slot)].get();
    // The slot's point still holds a column from one ring ago: a short text
    // must not leave that column's values flagged as this one's.
    point->getTimestamp()->initializeProperties(false);
    point->getGeneralData()->initializeProperties(false);
    point->fromString(info);

    GeneralHistoryDataPoint *values = point->getGeneralData();
    // The flag is trustworthy only because both property sets were reset before fromString.
    m_bottomDepths[slot] = values->isPropertyValid(QStringLiteral("DepthBlwTransducer"))
                               ? storedDepth(values->getDepthBlwTransducer())
                               : noValidDepth;
    m_mutex.unlock();
}

void EchosounderDataBuffer::lock()
{
    m_mutex.lock();
}

bool EchosounderDataBuffer::tryLock(int timeoutMs)
{
    return m_mutex.tryLock(timeoutMs);
}

void EchosounderDataBuffer::unlock()
{
    m_mutex.unlock();
}

bool EchosounderDataBuffer::isWriterWaiting() const
{
    return m_writerWaiting.load();
}

// Returns false with the last run of a pass, whose data still has to be used. With 10 columns,
// newest slot 9, 3 columns to read and runs of up to 5, the end is slot 2: the first call gives
// slot 9 alone, the second slots 0 and 1 and false.
bool EchosounderDataBuffer::getNextColumnRun(uchar **data, int *columnCount, float *range, int columnsToRead,
                                             int largestRun)
{
    if (!m_readInProgress) {
        m_readInProgress = true;
        m_readCursor = newestSlot();
        // With 0 columns the end is the start: the pass covers the whole ring once.
        m_readEnd = wrapped(m_readCursor + columnsToRead, m_columnCount);
    }

    const float runRange = rangeOfSlot(m_readCursor);
    int count = 1;
    *data = slotData(m_readCursor);

    // Stepping before the first test against the end is what lets a full-ring pass start, as its
    // end equals its start.
    m_readCursor = (m_readCursor + 1) % m_columnCount;
    while (true) {
        if (rangeOfSlot(m_readCursor) != runRange)
            break;
        // A run never crosses the end of the storage, so it stays contiguous.
        if (m_readCursor == 0)
            break;
        if (m_readCursor == m_readEnd)
            break;
        if (columnsToRead > 0 && count >= largestRun)
            break;
        ++count;
        m_readCursor = (m_readCursor + 1) % m_columnCount;
    }

    *columnCount = count;
    *range = runRange;
    if (m_readCursor == m_readEnd) {
        m_readInProgress = false;
        return false;
    }
    return true;
}

void EchosounderDataBuffer::resetReading()
{
    m_readInProgress = false;
}

const uchar *EchosounderDataBuffer::getCurrentColumn() const
{
    return m_currentColumn;
}

float EchosounderDataBuffer::getNewestRange() const
{
    return rangeOfSlot(newestSlot());
}

void EchosounderDataBuffer::getLastBottomDepths(float &thirdNewest, float &secondNewest, float &newest) const
{
    thirdNewest = m_bottomDepths.at(slotOfWriteIndex(m_writeIndex - 2));
    secondNewest = m_bottomDepths.at(slotOfWriteIndex(m_writeIndex - 1));
    newest = m_bottomDepths.at(slotOfWriteIndex(m_writeIndex));
}

float EchosounderDataBuffer::getBottomDepthAt(int offset) const
{
    return m_bottomDepths.at(slotOfWriteIndex(m_writeIndex + offset));
}

// In slot order, not by age: the newest depth is at newestSlot(), and older ones follow it upward
// with a wrap.
QList<float> EchosounderDataBuffer::getBottomDepths() const
{
    return m_bottomDepths;
}

void reduceRawColumn(QByteArray &column)
{
    if (column.size() != 2500) {
        qDebug() << "Wrong buffer size!";
        return;
    }
    QByteArray reduced(500, '\0');
    // The samples taken are 0, 5, 10 and so on to 2495.
    for (int i = 0; i < 500; ++i)
        reduced[i] = column.at(i * 5);
    column = reduced;
}
