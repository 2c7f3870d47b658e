#pragma once

#include <QtGlobal>

// Small operations on arrays of 8-bit echo samples. Samples count as signed
// unless an operation says otherwise.
class DataProcessing
{
public:
    DataProcessing() = default;
    virtual ~DataProcessing() = default;

    static void smoothSamples(const quint8 *in, int count, quint8 *out);
    static int steepestRisePosition(const quint8 *samples, int count);
    static int steepestRiseIndex(const quint8 *samples, int count);
    // Samples read as unsigned here.
    static void blockSums(const quint8 *samples, int blocks, int blockLength, int *sums);
    static int indexOfMaximum(const qint32 *values, int count);
    static int indexOfMaximumSample(const quint8 *samples, int count);
    static void minMaxPositions(const quint8 *samples, int count, int &minIndex, int &maxIndex);
    // The window never reaches before the array's start.
    static int findEdgeBefore(const quint8 *samples, int position, int windowLength);
    static int findEdgeInRow(const quint8 *samples, int row, int rowLength);
};
