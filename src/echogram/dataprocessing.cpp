/*
 * Smooths byte samples and locates features in them: maxima, steep rises and the edge ahead of a
 * peak. Samples are read as signed through sample(), except in blockSums, which adds them as
 * unsigned bytes. findEdgeInRow chains the searches: it finds a row's peak, then lets
 * findEdgeBefore walk back from it.
 */
#include "dataprocessing.h"

#include <QtMath>

namespace {

int sample(const quint8 *samples, int index)
{
    return static_cast<qint8>(samples[index]);
}

void minMaxOver(const quint8 *samples, int from, int to, int &minIndex, int &maxIndex)
{
    // Only a value above 0 sets maxIndex, and an empty range sets neither index, so callers must
    // initialise both.
    int runningMax = 0;   // held as an unsigned byte
    int runningMin = 255; // held as an unsigned byte
    for (int i = from; i < to; ++i) {
        const int value = sample(samples, i);
        if (runningMax < value) {
            runningMax = quint8(value);
            maxIndex = i;
        }
        if (value < runningMin) {
            runningMin = quint8(value);
            minIndex = i;
        }
    }
}

} // namespace

void DataProcessing::smoothSamples(const quint8 *in, int count, quint8 *out)
{
    if (count <= 0)
        return;
    const float q = 0.042f;
    const float r = 9.1f;
    // A one-dimensional Kalman filter seeded with the first sample. The first weight k is 0.042 /
    // 9.142, about 0.005, and it settles near 0.066, so single spikes hardly show. Each input is
    // read before its output is written, so in and out may be the same array.
    int estimate = sample(in, 0);
    float p = 0.0f;
    for (int i = 0; i < count; ++i) {
        p = p + q;
        const float k = p / (r + p);
        const int next = static_cast<int>(estimate + k * (sample(in, i) - estimate));
        out[i] = quint8(next & 0xFF);
        estimate = sample(out, i);
        p = p * (1.0f - k);
    }
}

int DataProcessing::steepestRisePosition(const quint8 *samples, int count)
{
    return 25 * steepestRiseIndex(samples, count);
}

int DataProcessing::steepestRiseIndex(const quint8 *samples, int count)
{
    int best = 0;
    int index = 0;
    // Each start is compared with the nine samples after it. Fewer than 11 samples give index 0,
    // and of equal rises the earliest wins.
    for (int i = 0; i <= count - 11; ++i) {
        for (int j = i; j <= i + 9; ++j) {
            const int rise = sample(samples, j) - sample(samples, i);
            if (rise > best) {
                best = rise;
                index = i;
            }
        }
    }
    return index;
}

void DataProcessing::blockSums(const quint8 *samples, int blocks, int blockLength, int *sums)
{
    for (int b = 0; b < blocks; ++b) {
        int sum = 0;
        for (int i = 0; i < blockLength; ++i)
            sum += samples[b * blockLength + i];
        sums[b] = sum;
    }
}

int DataProcessing::indexOfMaximum(const qint32 *values, int count)
{
    // Starting from 0 means that index 0 is returned when no value is positive; ties keep the
    // earliest.
    int best = 0;
    int index = 0;
    for (int i = 0; i < count; ++i) {
        if (values[i] > best) {
            best = values[i];
            index = i;
        }
    }
    return index;
}

int DataProcessing::indexOfMaximumSample(const quint8 *samples, int count)
{
    int best = 0;
    int index = 0;
    for (int i = 0; i < count; ++i) {
        if (sample(samples, i) > best) {
            best = sample(samples, i);
            index = i;
        }
    }
    return index;
}

void DataProcessing::minMaxPositions(const quint8 *samples, int count, int &minIndex, int &maxIndex)
{
    minMaxOver(samples, 0, count, minIndex, maxIndex);
}

int DataProcessing::findEdgeBefore(const quint8 *samples, int position, int windowLength)
{
    if (windowLength <= 0)
        return position - windowLength;
    const int start = qMax(0, position - windowLength);
    int minIndex = start;
    int maxIndex = start;
    minMaxOver(samples, start, position, minIndex, maxIndex);
    const int vmax = sample(samples, maxIndex);
    const int vmin = sample(samples, minIndex);
    // The threshold lies 30 percent below the maximum: 100 and 20 give 100 - 24 = 76. The window's
    // extremes leave out position itself, yet that sample is read next, so it must be a valid
    // index.
    const int threshold = vmax - (vmax - vmin) * 30 / 100;
    if (sample(samples, position) < threshold)
        return position;
    for (int i = position - 1; i > start; --i) {
        if (sample(samples, i) < threshold)
            return i;
    }
    return start;
}

int DataProcessing::findEdgeInRow(const quint8 *samples, int row, int rowLength)
{
    const int base = row * rowLength;
    const int peak = indexOfMaximumSample(samples + base, rowLength);
    // The result counts from the start of samples, not of the row, and may lie in an earlier row:
    // row 3 of length 100 with its peak at 20 searches from 320 back to 120.
    return findEdgeBefore(samples, base + peak, 2 * rowLength);
}
