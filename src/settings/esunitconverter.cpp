/*
 * Converts depths, speeds and distances between three units each and turns them into text. A unit
 * is an index from 0 to 2: the source picks a function, and the target picks one of that
 * function's three conversions, so a value goes straight from one unit to the other with no base
 * unit in between. The variants taking names first translate them to indices, and the text
 * variants convert before they format. An unknown unit always ends in a thrown string literal.
 */
#include "settings/esunitconverter.h"

#include "settings/unitconversion.h"

namespace {

// These are thrown as they are, so a handler has to catch const char *; one for std::exception
// would miss them.
const char *const DepthEnumError =
    "Error in ESUnitConverter: enum of type enum_ScalesDepth not handled in conversion!";
const char *const SpeedEnumError =
    "Error in ESUnitConverter: enum of type enum_ScalesSpeed not handled in conversion!";
const char *const DistanceEnumError =
    "Error in ESUnitConverter: enum of type enum_ScalesDistance not handled in conversion!";

using Conversion = float (*)(float);

// Fills the slot where source and target are the same unit, so the value comes back without
// rounding.
float unchanged(float x) { return x; }

// Picks one of three conversions by target index.
float convertTo(float value, int target, Conversion to0, Conversion to1, Conversion to2,
                const char *error)
{
    // The position of a conversion in the argument list is its target index. The source switches
    // below use enum constants instead, so those constants must keep the values 0, 1 and 2 in the
    // same order.
    switch (target) {
    case 0: return to0(value);
    case 1: return to1(value);
    case 2: return to2(value);
    default: throw error;
    }
}

QString nameOf(int unit, const char *n0, const char *n1, const char *n2, const char *error)
{
    switch (unit) {
    case 0: return QLatin1String(n0);
    case 1: return QLatin1String(n1);
    case 2: return QLatin1String(n2);
    default: throw error;
    }
}

int indexOf(const QString &name, const char *n0, const char *n1, const char *n2, const char *error)
{
    // The match is exact and case-sensitive: "NM" is a distance unit, "nm" throws.
    if (name == QLatin1String(n0))
        return 0;
    if (name == QLatin1String(n1))
        return 1;
    if (name == QLatin1String(n2))
        return 2;
    throw error;
}

QString formatted(float value, int decimals, bool withUnit, const QString &separator,
                  const QString &unitName)
{
    // Fixed notation, never an exponent: 3.14159 with 2 decimals gives "3.14", and with unit "m"
    // and a blank as separator "3.14 m". Without the unit the separator is dropped too.
    QString text = QString::number(value, 'f', decimals);
    if (withUnit)
        text += separator + unitName;
    return text;
}

} // namespace

float ESUnitConverter::convertDepthFromMeters(float value, int target)
{
    return convertTo(value, target, unchanged, metersToFeet, metersToFathoms, DepthEnumError);
}

float ESUnitConverter::convertDepthFromFeet(float value, int target)
{
    // The unchanged entry sits at the source's own index, here 1 for feet. Target 0 therefore
    // gives metres and target 2 fathoms.
    return convertTo(value, target, feetToMeters, unchanged, feetToFathoms, DepthEnumError);
}

float ESUnitConverter::convertDepthFromFathoms(float value, int target)
{
    return convertTo(value, target, fathomsToMeters, fathomsToFeet, unchanged, DepthEnumError);
}

float ESUnitConverter::convertDepth(float value, int source, int target)
{
    // An unknown source throws here and an unknown target in convertTo, both with the same
    // message.
    switch (source) {
    case ScalesDepth_m: return convertDepthFromMeters(value, target);
    case ScalesDepth_ft: return convertDepthFromFeet(value, target);
    case ScalesDepth_fm: return convertDepthFromFathoms(value, target);
    default: throw DepthEnumError;
    }
}

float ESUnitConverter::convertSpeedFromKnots(float value, int target)
{
    return convertTo(value, target, unchanged, knotsToMs, knotsToMph, SpeedEnumError);
}

float ESUnitConverter::convertSpeedFromMs(float value, int target)
{
    // The order is knots, m/s, mi/h, so 5 m/s with target 2 goes through msToMph directly, not by
    // way of knots.
    return convertTo(value, target, msToKnots, unchanged, msToMph, SpeedEnumError);
}

float ESUnitConverter::convertSpeedFromMph(float value, int target)
{
    return convertTo(value, target, mphToKnots, mphToMs, unchanged, SpeedEnumError);
}

float ESUnitConverter::convertSpeed(float value, int source, int target)
{
    switch (source) {
    case ScalesSpeed_kn: return convertSpeedFromKnots(value, target);
    case ScalesSpeed_ms: return convertSpeedFromMs(value, target);
    case ScalesSpeed_mph: return convertSpeedFromMph(value, target);
    default: throw SpeedEnumError;
    }
}

float ESUnitConverter::convertDistanceFromNm(float value, int target)
{
    // Distances are ordered nautical miles, kilometres, miles; every distance function and name
    // list here must keep that order.
    return convertTo(value, target, unchanged, nmToKm, nmToMi, DistanceEnumError);
}

float ESUnitConverter::convertDistanceFromKm(float value, int target)
{
    return convertTo(value, target, kmToNm, unchanged, kmToMi, DistanceEnumError);
}

float ESUnitConverter::convertDistanceFromMi(float value, int target)
{
    return convertTo(value, target, miToNm, miToKm, unchanged, DistanceEnumError);
}

float ESUnitConverter::convertDistance(float value, int source, int target)
{
    switch (source) {
    case ScalesDistance_NM: return convertDistanceFromNm(value, target);
    case ScalesDistance_km: return convertDistanceFromKm(value, target);
    case ScalesDistance_mi: return convertDistanceFromMi(value, target);
    default: throw DistanceEnumError;
    }
}

QString ESUnitConverter::depthUnitName(int unit)
{
    // These names and their order must match depthEnumFromString, so that an index turned into a
    // name turns back into itself: 1 gives "ft", and "ft" gives 1.
    return nameOf(unit, "m", "ft", "fm", DepthEnumError);
}

QString ESUnitConverter::speedUnitName(int unit)
{
    return nameOf(unit, "kn", "m/s", "mi/h", SpeedEnumError);
}

QString ESUnitConverter::distanceUnitName(int unit)
{
    return nameOf(unit, "NM", "km", "mi", DistanceEnumError);
}

int ESUnitConverter::depthEnumFromString(const QString &name)
{
    // The message differs from the enum one, which tells a bad name apart from a bad index.
    return indexOf(name, "m", "ft", "fm",
                   "Invalid unit string passed to ESUnitConverter::depthEnumFromString()!");
}

int ESUnitConverter::speedEnumFromString(const QString &name)
{
    return indexOf(name, "kn", "m/s", "mi/h",
                   "Invalid unit string passed to ESUnitConverter::speedEnumFromString()!");
}

int ESUnitConverter::distanceEnumFromString(const QString &name)
{
    return indexOf(name, "NM", "km", "mi",
                   "Invalid unit string passed to ESUnitConverter::distanceEnumFromString()!");
}

float ESUnitConverter::convertDepthByName(float value, const QString &source, const QString &target)
{
    // Both names are resolved before anything is converted, so a bad name throws the message about
    // the string and no value is computed.
    const int targetUnit = depthEnumFromString(target);
    const int sourceUnit = depthEnumFromString(source);
    return convertDepth(value, sourceUnit, targetUnit);
}

float ESUnitConverter::convertSpeedByName(float value, const QString &source, const QString &target)
{
    const int targetUnit = speedEnumFromString(target);
    const int sourceUnit = speedEnumFromString(source);
    return convertSpeed(value, sourceUnit, targetUnit);
}

float ESUnitConverter::convertDistanceByName(float value, const QString &source,
                                             const QString &target)
{
    const int targetUnit = distanceEnumFromString(target);
    const int sourceUnit = distanceEnumFromString(source);
    return convertDistance(value, sourceUnit, targetUnit);
}

QString ESUnitConverter::depthToString(float value, int source, int target, int decimals,
                                       bool withUnit, const QString &separator)
{
    // Converting first also checks the target, so the name lookup on the next line cannot fail.
    // The name is fetched even when withUnit is false.
    const float converted = convertDepth(value, source, target);
    return formatted(converted, decimals, withUnit, separator, depthUnitName(target));
}

QString ESUnitConverter::depthToString(float meters, int target, int decimals, bool withUnit,
                                       const QString &separator)
{
    // Here the integers are target and decimals, while the longer overload takes source, target
    // and decimals; watch the position when changing a call.
    return depthToString(meters, ScalesDepth_m, target, decimals, withUnit, separator);
}

QString ESUnitConverter::speedToString(float value, int source, int target, int decimals,
                                       bool withUnit, const QString &separator)
{
    // The unit name follows the target, the unit the number is now in: a speed in knots shown with
    // target 1 ends in "m/s".
    const float converted = convertSpeed(value, source, target);
    return formatted(converted, decimals, withUnit, separator, speedUnitName(target));
}

QString ESUnitConverter::speedToString(float knots, int target, int decimals, bool withUnit,
                                       const QString &separator)
{
    // Speeds given without a source unit count as knots, as depths without one count as metres.
    return speedToString(knots, ScalesSpeed_kn, target, decimals, withUnit, separator);
}
