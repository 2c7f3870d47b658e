/*
 * Models how echo level falls with range and uses that gain in both directions. tvgGain holds the
 * common formula: calculateTvgCurve and the two remove functions divide by it, and
 * applyTvgToSamples multiplies by it. Results are bounded before they are cast to integers, and
 * the array functions keep samples without value apart from computed ones.
 */
#include "diagnostics/tvgcurves.h"

#include <cmath>
#include <limits>

namespace {

// All bits set means no value, so the largest computed 16-bit sample is one lower.
const quint32 NoValue32 = 0xFFFFFFFFu;
const quint16 NoValue16 = 0xFFFF;
const quint16 MaxValue16 = 0xFFFE;

// Each term is computed in double and kept in single precision, like the
// transceiver's figures the curves are compared with.
float tvgGain(float rangeMeters, float tvgValue, int frequencyIndex)
{
    // For index 0, 100 m and tvgValue 20, alpha is 0.006, absorption 10^0.6 or about 3.98,
    // spreading 100^2 = 10000 and the gain about 39800. At range 0 a positive tvgValue gives gain
    // 0, which must not become a divisor.
    const float alpha = absorptionForFrequencyIndex(frequencyIndex) / 10000.0f;
    const float absorption = static_cast<float>(std::pow(10.0, static_cast<double>(alpha * rangeMeters)));
    const float spreading = static_cast<float>(std::pow(static_cast<double>(rangeMeters),
                                                        static_cast<double>(tvgValue / 10.0f)));
    return absorption * spreading;
}

// Truncation toward zero into [low, high]; NaN gives low.
double clampedTrunc(double value, double low, double high)
{
    // Written as a negation because every comparison with NaN is false. Bounding comes before the
    // callers' casts, since casting an out-of-range double to an integer is undefined.
    if (!(value > low))
        return low;
    if (value > high)
        return high;
    return std::trunc(value);
}

} // namespace

float absorptionForFrequencyIndex(int frequencyIndex)
{
    // An index not listed gives 0, which makes the absorption factor 1 and leaves only the
    // spreading term.
    switch (frequencyIndex) {
    case 0:
        return 60.0f;
    case 1:
        return 16.0f;
    default:
        return 0.0f;
    }
}

QVector<quint16> calculateTvgCurve(int n, float rangeMeters, float snrDb, float noiseRms, float factor,
                                   float gainFactor, float tvgValue, int frequencyIndex)
{
    QVector<quint16> curve(qMax(n, 0), 0);
    if (n <= 0)
        return curve;
    // Division by 20 treats snrDb as an amplitude ratio: 20 dB raises the noise tenfold.
    float level = static_cast<float>(std::pow(10.0, static_cast<double>(snrDb / 20.0f))) * noiseRms;
    level = level * (factor * gainFactor);

    const float step = rangeMeters / static_cast<float>(n);
    // In double: with step 0.2f the quotient lies just below 5 and the first
    // point is 4, which single precision would round away.
    int first = static_cast<int>(clampedTrunc(1.0 / static_cast<double>(step), 0.0, n));
    // Steps longer than 1 m truncate to 0; starting at 1 avoids the zero range. With 100 points
    // over 50 m the step is 0.5 and the first point is 2.
    if (first <= 0)
        first = 1;
    for (int i = first; i < n; ++i) {
        const float range = static_cast<float>(i) * step;
        const double v = std::trunc(static_cast<double>(level) / static_cast<double>(tvgGain(range, tvgValue, frequencyIndex)));
        // A negative or huge quotient reads as a large unsigned value: the ceiling.
        curve[i] = (v < 0.0 || !(v <= 0xFFFF)) ? NoValue16 : static_cast<quint16>(v);
    }
    // When every point lies inside the first metre there is nothing to copy, and the curve stays
    // zero.
    if (first < n) {
        for (int i = 0; i < first; ++i)
            curve[i] = curve[first];
    }
    return curve;
}

int removeTvgFromSample(quint32 sample, float rangeMeters, float tvgValue, int frequencyIndex, float gainFactor)
{
    // At 1 m the spreading term is 1 whatever tvgValue is; a NaN range also ends up here.
    const float range = rangeMeters >= 1.0f ? rangeMeters : 1.0f;
    const double divisor = static_cast<double>(tvgGain(range, tvgValue, frequencyIndex)) / static_cast<double>(gainFactor);
    return static_cast<int>(clampedTrunc(static_cast<double>(sample) / divisor, std::numeric_limits<int>::min(),
                                         std::numeric_limits<int>::max()));
}

void applyTvgToSamples(QVector<quint32> &samples, int resolutionCm, float tvgValue, int frequencyIndex,
                       float gainFactor)
{
    if (resolutionCm < 1)
        return;
    // Whole division: 25 cm gives 4, so sample 4, at 1.00 m, is the first to get the range gain.
    // The check above keeps the divisor from being zero.
    const int firstMetre = 100 / resolutionCm;
    // Stops below the no-value marker so that a large echo is not taken for a gap.
    const double ceiling = static_cast<double>(NoValue32 - 1);
    for (int j = 0; j < samples.size(); ++j) {
        if (samples[j] == NoValue32)
            continue;
        double value;
        if (j < firstMetre) {
            value = static_cast<double>(samples[j]) / static_cast<double>(gainFactor);
        } else {
            const float range = static_cast<float>(j * resolutionCm) / 100.0f;
            const float gain = tvgGain(range, tvgValue, frequencyIndex) / gainFactor;
            value = static_cast<double>(samples[j]) * static_cast<double>(gain);
        }
        samples[j] = static_cast<quint32>(clampedTrunc(value, 0.0, ceiling));
    }
}

void removeTvgFromSamples(const QVector<quint32> &in, QVector<quint16> &out, int resolutionCm, float tvgValue,
                          int frequencyIndex, float gainFactor)
{
    // An out that is already longer keeps its extra elements untouched.
    if (out.size() < in.size())
        out.resize(in.size());
    if (resolutionCm < 1)
        return;
    const int firstMetre = 100 / resolutionCm;
    for (int j = 0; j < in.size(); ++j) {
        if (in[j] == NoValue32) {
            out[j] = NoValue16;
            continue;
        }
        // Undoes applyTvgToSamples: the gain factor divided out there is multiplied back, and
        // beyond the first metre the range gain is divided out.
        double value = static_cast<double>(in[j]) * static_cast<double>(gainFactor);
        if (j >= firstMetre) {
            const float range = static_cast<float>(j * resolutionCm) / 100.0f;
            value /= static_cast<double>(tvgGain(range, tvgValue, frequencyIndex));
        }
        out[j] = static_cast<quint16>(clampedTrunc(value, 0.0, MaxValue16));
    }
}
