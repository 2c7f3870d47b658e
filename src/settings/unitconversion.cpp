/*
 * Converts speeds, depths, distances and angles between units, and packs floats into scaled 32-bit
 * integers and back. Conversions among knots, km/h and mph pass through metres per second, while
 * distances use one direct ratio. The fixed-point functions share two helpers that differ from
 * call to call only in the scale, and that turn the no-value marker of one side into that of the
 * other.
 */
#include "settings/unitconversion.h"

#include <cmath>

namespace {

constexpr float SecsPerHour = 3600.0f;
constexpr float MetersPerNm = 1852.0f;
constexpr float MetersPerKm = 1000.0f;
constexpr float MetersPerMi = 1609.344f;
constexpr float MetersPerFoot = 0.3048f;
constexpr float MetersPerFathom = 1.8288f;
constexpr float KmPerNm = 1.852f;
// Rounded to five decimals, so nmToMi differs slightly from nmToKm followed by kmToMi, whose ratio
// is about 1.150779.
constexpr float MiPerNm = 1.15078f;
constexpr float KmPerMi = 1.609344f;
constexpr double Pi = 3.141592653589793;

qint32 floatToFixed(float x, float scale)
{
    if (x == NoFloatValue)
        return NoFixedValue;
    const float scaled = x * scale;
    // Outside the 32-bit range the cast is undefined; such a value has no fixed form.
    if (std::isnan(scaled) || scaled >= 2147483648.0f || scaled < -2147483648.0f)
        return NoFixedValue;
    // The cast drops the fraction toward zero: at scale 100, 12.345 becomes 1234 and -12.345
    // becomes -1234. The largest float below the upper limit is 2147483520, so a real value cannot
    // come out as NoFixedValue.
    return static_cast<qint32>(scaled);
}

float fixedToFloat(qint32 n, float scale)
{
    if (n == NoFixedValue)
        return NoFloatValue;
    // Beyond 16777216 in magnitude not every integer fits a float, so the low digits of a large n
    // may be rounded.
    return static_cast<float>(n) / scale;
}

} // namespace

float msToKnots(float x) { return x * SecsPerHour / MetersPerNm; }
float knotsToMs(float x) { return x / SecsPerHour * MetersPerNm; }
float msToKmh(float x) { return x * SecsPerHour / MetersPerKm; }
float kmhToMs(float x) { return x / SecsPerHour * MetersPerKm; }
float msToMph(float x) { return x * SecsPerHour / MetersPerMi; }
float mphToMs(float x) { return x / SecsPerHour * MetersPerMi; }
// The two SecsPerHour factors cancel on paper, but each step rounds, so dropping them may change
// the last bit. 10 knots is about 5.144 m/s and comes out near 18.52 km/h.
float knotsToKmh(float x) { return x / SecsPerHour * MetersPerNm * SecsPerHour / MetersPerKm; }
float kmhToKnots(float x) { return x / SecsPerHour * MetersPerKm * SecsPerHour / MetersPerNm; }
float knotsToMph(float x) { return x / SecsPerHour * MetersPerNm * SecsPerHour / MetersPerMi; }
float mphToKnots(float x) { return x / SecsPerHour * MetersPerMi * SecsPerHour / MetersPerNm; }
float kmhToMph(float x) { return x / SecsPerHour * MetersPerKm * SecsPerHour / MetersPerMi; }
float mphToKmh(float x) { return x / SecsPerHour * MetersPerMi * SecsPerHour / MetersPerKm; }

float metersToFeet(float x) { return x / MetersPerFoot; }
float feetToMeters(float x) { return x * MetersPerFoot; }
float metersToFathoms(float x) { return x / MetersPerFathom; }
float fathomsToMeters(float x) { return x * MetersPerFathom; }
float feetToFathoms(float x) { return x * MetersPerFoot / MetersPerFathom; }
float fathomsToFeet(float x) { return x * MetersPerFathom / MetersPerFoot; }

float nmToKm(float x) { return x * KmPerNm; }
float nmToMi(float x) { return x * MiPerNm; }
float kmToNm(float x) { return x / KmPerNm; }
float kmToMi(float x) { return x / KmPerMi; }
float miToNm(float x) { return x / MiPerNm; }
float miToKm(float x) { return x * KmPerMi; }

qint32 floatToFixed100(float x) { return floatToFixed(x, 100.0f); }
float fixed100ToFloat(qint32 n) { return fixedToFloat(n, 100.0f); }
qint32 floatToFixed1000(float x) { return floatToFixed(x, 1000.0f); }
float fixed1000ToFloat(qint32 n) { return fixedToFloat(n, 1000.0f); }

// Pi is a double, which lifts the whole product and quotient to double; the result is rounded to
// float once, at the end.
float degreesToRadians(float x) { return static_cast<float>(x * Pi / 180.0); }
float radiansToDegrees(float x) { return static_cast<float>(x * 180.0 / Pi); }
