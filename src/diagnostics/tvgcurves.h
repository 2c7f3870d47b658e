#pragma once

#include <QVector>
#include <QtGlobal>

// Time-varied gain of a transducer channel: G(r) = r^(t/10) x 10^(alpha x r),
// alpha from the frequency index. Gains and ranges are single precision, as
// the transceiver computes them, so that curves match its figures.

// Absorption of the frequency index (alpha x 10000): 60 for 200 kHz, 16 for 50 kHz, else 0.
float absorptionForFrequencyIndex(int frequencyIndex);

// n points over rangeMeters of the noise RMS raised by snrDb and multiplied by
// factor x gainFactor, divided by the TVG gain; clamped to 0xFFFF. The points
// inside the first metre repeat the first point beyond it.
QVector<quint16> calculateTvgCurve(int n, float rangeMeters, float snrDb, float noiseRms, float factor,
                                   float gainFactor, float tvgValue, int frequencyIndex);

// sample with the TVG gain of rangeMeters (at least 1 m) taken out, times gainFactor.
int removeTvgFromSample(quint32 sample, float rangeMeters, float tvgValue, int frequencyIndex, float gainFactor);

// Samples of the first metre are only divided by gainFactor. 0xFFFFFFFF marks a
// sample without value and stays.
void applyTvgToSamples(QVector<quint32> &samples, int resolutionCm, float tvgValue, int frequencyIndex,
                       float gainFactor);

// out gets one value per input (it grows when shorter); computed values stop at
// 0xFFFE because 0xFFFF marks a sample without value.
void removeTvgFromSamples(const QVector<quint32> &in, QVector<quint16> &out, int resolutionCm, float tvgValue,
                          int frequencyIndex, float gainFactor);
