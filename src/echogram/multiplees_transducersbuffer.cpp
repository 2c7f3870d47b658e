/*
 * Sorts incoming echo images by kind, passes raw and filtered ones on as signals and files
 * echogram columns into ring buffers, one per display range. addReceivedImage, with a rate check,
 * and addData, without one, meet in addImage; from there a column goes through storeEchogramColumn
 * to the range buffers, the history sampler, sigES_NewData and keepTime. The idle timer joins that
 * path with empty columns. Thinning, idle and clock states are kept per store channel, while
 * allowances, drop counts and raw times use the index from rateChannelIndex.
 */
#include "echogram/multiplees_transducersbuffer.h"

#include "app/applicationclock.h"
#include "app/ratelimitedlog.h"
#include "app/systeminformation.h"
#include "echogram/echosounderdatabuffer.h"
#include "history/historyserializableclass.h"
#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "instrument/rangevaluefromenumcalculator.h"

#include <QDebug>
#include <QMetaType>
#include <QTime>
#include <QTimer>
#include <QtMath>

#include <cstring>

namespace {

// The order must match rangeNames(): getBuffer takes a name's position in that list as the index
// into RangeBuffers, while addColumnToRangeBuffers writes by these values.
enum RangeIndex { FiveMin, TenMin, FifteenMin, ThirtyMin, OneHr, TwelveHr, TwentyFourHr };

const int prefixLength = 13;
const qint64 surplusBoundMs = qint64(MultipleES_TransducersBuffer::maxCatchUpRepeats) * 1000;

} // namespace

MultipleES_TransducersBuffer::MultipleES_TransducersBuffer(QObject *parent)
    : QObject(parent),
      m_idleTimer(new QTimer(this)),
      m_emptyColumn(m_columnLength, char(255))
{
    qRegisterMetaType<HistorySerializableClass *>("HistorySerializableClass*");
    qRegisterMetaType<QList<HistorySerializableClass *>>("QList<HistorySerializableClass*>");

    // The KVD410 keeps every channel in one map.
    const int storeChannels = SystemInformation::getInstance()->productIsKvd410 ? 1 : m_channelCount;
    m_buffers.resize(size_t(storeChannels));
    for (RangeBuffers &ranges : m_buffers) {
        for (std::unique_ptr<EchosounderDataBuffer> &buffer : ranges)
            buffer = std::make_unique<EchosounderDataBuffer>(m_columnsPerBuffer, m_columnLength);
    }
    m_thinningCounters.fill(0, storeChannels);
    m_timeSurplus.fill(0, storeChannels);
    m_idleCounters.fill(0, storeChannels);
    m_columnClockStarted.fill(false, storeChannels);
    m_columnClockStart.fill(0, storeChannels);
    m_maxImagesPerSecond = speedOfSoundMetresPerSecond
                           / (2.0 * RangeValueFromEnumCalculator::getInstance()->shortestRangeInMeters());
    // One slot more than there are channels: rateChannelIndex sends every other channel number
    // there, so a strange number from a sender cannot index past the end. Raw images of channel 1
    // use entry 1 * 3 + 1 = 4 of the 9.
    m_allowances.fill(ImageAllowance(), (m_channelCount + 1) * ImageKindCount);
    m_droppedImages.fill(0, m_channelCount + 1);
    m_lastRawTimes.fill(0, m_channelCount + 1);

    m_monotonic.start();
    m_elapsedClock = [this] { return m_monotonic.elapsed(); };

    connect(m_idleTimer, &QTimer::timeout, this, &MultipleES_TransducersBuffer::increaseTimeFromRefresh);
    m_idleTimer->start(idleTickPeriodMs);
}

// Defined here because deleting the buffers needs the full EchosounderDataBuffer, which the header
// only forward-declares.
MultipleES_TransducersBuffer::~MultipleES_TransducersBuffer() = default;

const QStringList &MultipleES_TransducersBuffer::rangeNames()
{
    static const QStringList names{QStringLiteral("5 min"), QStringLiteral("10 min"), QStringLiteral("15 min"),
                                   QStringLiteral("30 min"), QStringLiteral("1 hr"),   QStringLiteral("12 hr"),
                                   QStringLiteral("24 hr")};
    return names;
}

int MultipleES_TransducersBuffer::storeChannelIndex(int channel) const
{
    // With one shared map any channel number, even a negative one, lands in entry 0; the range
    // check applies to separate maps.
    if (m_buffers.size() == 1)
        return 0;
    return channel >= 0 && channel < int(m_buffers.size()) ? channel : -1;
}

EchosounderDataBuffer *MultipleES_TransducersBuffer::getBuffer(int channel, const QString &rangeName) const
{
    const int storeChannel = storeChannelIndex(channel);
    const int range = rangeNames().indexOf(rangeName);
    if (storeChannel < 0 || range < 0)
        return nullptr;
    return m_buffers[size_t(storeChannel)][size_t(range)].get();
}

bool MultipleES_TransducersBuffer::isLoggingToDisk() const
{
    // A setting of 0 means that logging is on.
    return ESDataClass::getInstance()->getESSetup()->getTestScreenSetup()->getLoggingToDisk() == 0;
}

bool MultipleES_TransducersBuffer::isSimulationBelowRealTimeLimit() const
{
    return ESDataClass::getInstance()->getESSetup()->getDiagnosticsSetup()->getSimulationSpeed() < 1.1f;
}

MultipleES_TransducersBuffer::ImageKind MultipleES_TransducersBuffer::kindOf(const QString &info)
{
    // Must see the text before addImage cuts off the prefix, as the tag stands at characters 9 to
    // 11. A text too short for it, or with another tag, counts as an echogram.
    const QStringRef kind = info.midRef(9, 3);
    if (kind == QLatin1String("Raw"))
        return RawImage;
    return kind == QLatin1String("Fil") ? FilteredImage : EchogramImage;
}

int MultipleES_TransducersBuffer::rateChannelIndex(int channel) const
{
    return channel >= 0 && channel < m_channelCount ? channel : m_channelCount;
}

int MultipleES_TransducersBuffer::droppedImageCount(int channel) const
{
    return m_droppedImages.at(rateChannelIndex(channel));
}

// An allowance that refills with time: it starts with one second's worth, an accepted image costs
// 1, and the time since the last call adds its share. At a limit of 150 a second, 20 ms bring back
// 3 images. The cap keeps a long silence from saving up a larger burst. A refused image still
// books its refill, so fractions below 1 add up.
bool MultipleES_TransducersBuffer::isWithinPingRate(ImageKind kind, int channel)
{
    ImageAllowance &allowance = m_allowances[rateChannelIndex(channel) * ImageKindCount + kind];
    const qint64 now = m_elapsedClock();
    if (allowance.images < 0.0) {
        allowance.images = m_maxImagesPerSecond;
    } else {
        const double refill = double(qMax<qint64>(0, now - allowance.refilledAtMs)) * m_maxImagesPerSecond / 1000.0;
        allowance.images = qMin(m_maxImagesPerSecond, allowance.images + refill);
    }
    allowance.refilledAtMs = now;
    if (allowance.images < 1.0)
        return false;
    allowance.images -= 1.0;
    return true;
}

void MultipleES_TransducersBuffer::addReceivedImage(QByteArray image, QString info, int channel, QString source)
{
    if (!isWithinPingRate(kindOf(info), channel)) {
        ++m_droppedImages[rateChannelIndex(channel)];
        RateLimitedLog::instance()->report(
            QStringLiteral("Echo images of channel %1 faster than pings").arg(channel), source,
            QStringLiteral("Echo images of channel %1 dropped: more than %2 of one kind a second, faster than pings")
                .arg(QString::number(channel), QString::number(qFloor(m_maxImagesPerSecond))));
        return;
    }
    addImage(image, info, channel, source);
}

void MultipleES_TransducersBuffer::addData(QByteArray raw_buffer, QString info, int channel)
{
    addImage(raw_buffer, info, channel, QString());
}

void MultipleES_TransducersBuffer::addImage(const QByteArray &raw_buffer, QString info, int channel,
                                            const QString &source)
{
    const ImageKind kind = kindOf(info);
    info.remove(0, prefixLength);

    if (kind == RawImage) {
        handleRawColumn(raw_buffer, info, channel);
        return;
    }
    if (kind == FilteredImage) {
        if (SystemInformation::getInstance()->softwareIsCu)
            emit sendFilteredDataToScope(raw_buffer, info, channel);
        return;
    }

    // Lines a sender can repeat with every image: limited per channel and sender.
    const int storeChannel = storeChannelIndex(channel);
    if (storeChannel < 0) {
        RateLimitedLog::instance()->report(
            QStringLiteral("Echo column of channel %1 outside the store").arg(channel), source,
            QStringLiteral("Echo column of a channel outside the store dropped, channel: ")
                + QString::number(channel));
        return;
    }
    const char *samples = raw_buffer.constData();
    if (raw_buffer.size() < m_columnLength) {
        // The ring buffers copy a whole column: pad with the no-data value instead of reading past the image.
        RateLimitedLog::instance()->report(
            QStringLiteral("Echo column of channel %1 shorter than %2 samples").arg(channel).arg(m_columnLength),
            source,
            QStringLiteral("Echo column shorter than %1 samples padded, length: %2, channel: %3")
                .arg(m_columnLength)
                .arg(raw_buffer.size())
                .arg(channel));
        m_paddedColumn = m_emptyColumn;
        // data() detaches the copy from m_emptyColumn, which the idle ticks need unchanged;
        // samples beyond the end of the image keep the value 255.
        std::memcpy(m_paddedColumn.data(), raw_buffer.constData(), size_t(raw_buffer.size()));
        samples = m_paddedColumn.constData();
    }
    storeEchogramColumn(channel, storeChannel, samples, info);
}

void MultipleES_TransducersBuffer::handleRawColumn(const QByteArray &raw_buffer, const QString &info, int channel)
{
    // The time is the second comma-separated field of the shortened text. One that cannot be read
    // counts as 0, so images without a time that follow each other are taken for the same ping.
    const QTime stamp = QTime::fromString(info.section(QLatin1Char(','), 1, 1), QStringLiteral("hh-mm-ss-zzz"));
    const int time = stamp.isValid() ? stamp.msecsSinceStartOfDay() : 0;
    int &lastTime = m_lastRawTimes[rateChannelIndex(channel)];
    if (time == lastTime)
        return;
    if (isLoggingToDisk())
        emit sendDataToLogger(raw_buffer, info, channel);
    if (SystemInformation::getInstance()->softwareIsCu)
        emit sendRawDataToScope(raw_buffer, info, channel);
    lastTime = time;
}

// Used for received columns and for the empty ones of the idle timer. The signal carries the
// channel as received, the counters use storeChannel; the two can differ where all channels share
// one map. Resetting the idle counter makes an inserted empty column start a new wait.
void MultipleES_TransducersBuffer::storeEchogramColumn(int channel, int storeChannel, const char *samples,
                                                       const QString &info)
{
    const int minutes = addColumnToRangeBuffers(channel, samples, info);
    countHistoryColumn(storeChannel, info);
    emit sigES_NewData(channel, minutes);
    m_idleCounters[storeChannel] = 0;
    if (isSimulationBelowRealTimeLimit())
        keepTime(channel, storeChannel, samples, info);
}

// A column stands for one second. With columns 3500 ms apart the surplus grows by 2500; the loop
// repeats the column at 2500 and at 1500 and carries 500 over. Pings faster than one a second make
// the surplus negative, and later slow pings must use that up before anything is repeated. The
// first column of a channel only starts its clock.
void MultipleES_TransducersBuffer::keepTime(int channel, int storeChannel, const char *samples, const QString &info)
{
    const qint64 now = m_elapsedClock();
    if (m_columnClockStarted[storeChannel]) {
        // Bounded both ways so that neither a long stop nor a long run of fast
        // pings can wrap the surplus; the upper bound ends a catch-up at
        // maxCatchUpRepeats repeats.
        const qint64 surplus = m_timeSurplus[storeChannel] + (now - m_columnClockStart[storeChannel]) - 1000;
        // From the upper bound of 86,401,000 the loop runs exactly 86400 times and leaves 1000.
        m_timeSurplus[storeChannel] = int(qBound(-surplusBoundMs, surplus, surplusBoundMs + 1000));
        while (m_timeSurplus[storeChannel] > 1000) {
            const int minutes = addColumnToRangeBuffers(channel, samples, info);
            emit sigES_NewData(channel, minutes);
            countHistoryColumn(storeChannel, info);
            m_timeSurplus[storeChannel] -= 1000;
        }
    }
    m_columnClockStarted[storeChannel] = true;
    m_columnClockStart[storeChannel] = now;
}

// A buffer holds 600 columns, so its share of the calls sets its span at one call a second: two
// columns per call fill 5 min, one fills 10 min, two calls in three 15 min, one in three 30 min,
// and one in 6, 72 or 144 the hour ranges. The checks run from short to long, so result ends as
// the longest range reached: k = 2 returns 10, k = 6 returns 60.
int MultipleES_TransducersBuffer::addColumnToRangeBuffers(int channel, const char *samples, const QString &info)
{
    const int storeChannel = storeChannelIndex(channel);
    if (storeChannel < 0)
        return 0;
    RangeBuffers &buffers = m_buffers[size_t(storeChannel)];
    const int k = ++m_thinningCounters[storeChannel];

    buffers[FiveMin]->addColumn(samples, info);
    buffers[FiveMin]->addColumn(samples, info);
    buffers[TenMin]->addColumn(samples, info);
    int result = 10;
    if ((k + 1) % 3 != 0) {
        buffers[FifteenMin]->addColumn(samples, info);
        result = 15;
    }
    if (k % 3 == 0) {
        buffers[ThirtyMin]->addColumn(samples, info);
        result = 30;
    }
    if (k % 6 == 0) {
        buffers[OneHr]->addColumn(samples, info);
        result = 60;
    }
    if (k % 72 == 0) {
        buffers[TwelveHr]->addColumn(samples, info);
        result = 720;
    }
    if (k % 144 == 0) {
        buffers[TwentyFourHr]->addColumn(samples, info);
        // 144 is a multiple of 3, 6 and 72, so starting over leaves the pattern of the shorter
        // ranges unbroken.
        m_thinningCounters[storeChannel] = 0;
        return 1440;
    }
    return result;
}

void MultipleES_TransducersBuffer::countHistoryColumn(int storeChannel, const QString &info)
{
    if (storeChannel < 0 || storeChannel >= int(m_buffers.size()))
        return;
    if (m_historySampler.takesSample(m_elapsedClock()))
        emit logHistoryData(info, storeChannel);
}

void MultipleES_TransducersBuffer::increaseTimeFromRefresh()
{
    for (int storeChannel = 0; storeChannel < m_idleCounters.size(); ++storeChannel) {
        // Two ticks are only counted and the third inserts, so the empty column comes about 2400
        // to 3600 ms after the last one. keepTime then covers the gap with repeats of the empty
        // column, not of the last echo.
        if (m_idleCounters[storeChannel] < 2) {
            ++m_idleCounters[storeChannel];
            continue;
        }
        const QString info = ApplicationClock::currentDisplayTime().toString(QStringLiteral("dd-MM-yyyy,hh-mm-ss-zzz"))
                             + QStringLiteral(",-100,-100,-100,0,0,0,0,0,0");
        storeEchogramColumn(storeChannel, storeChannel, m_emptyColumn.constData(), info);
    }
}

void MultipleES_TransducersBuffer::simDataReceived(QByteArray, QString, int)
{
}

// Reads little-endian 16-bit samples, one in every step, and leaves out the last skip samples.
// Multiplying by 34953 and shifting right by 20 divides by about 30: 300 becomes 10. From 7620
// upwards the result stays at 254, because 255 is kept for 65535. Twenty bytes with skip 2 and
// step 2 give the samples at bytes 0, 4, 8 and 12.
void MultipleES_TransducersBuffer::convertSamplesTo8Bit(const QByteArray &input, QByteArray &output, int skip,
                                                        int step) const
{
    output.clear();
    if (step < 1) {
        qDebug().noquote() << QStringLiteral("Sample conversion step must be positive, step: ")
                                      + QString::number(step);
        return;
    }
    const int end = input.size() - 2 * skip;
    // p + 1 is read as well: an odd length must not be read past.
    for (int p = 0; p < end && p + 1 < input.size(); p += 2 * step) {
        const quint32 v = quint32(uchar(input.at(p))) | (quint32(uchar(input.at(p + 1))) << 8);
        const char byte = v == 65535 ? char(255) : char(qMin<quint64>((quint64(v) * 34953) >> 20, 254));
        if (m_conversionFlag)
            output.append(byte);
    }
}
