/*
 * Static conversions, names and texts for three quantities whose units travel as plain int
 * indexes. Each quantity has its own enum counting from 0, so an index means nothing without its
 * quantity: 1 is feet, metres per second or kilometres. The ByName functions take unit names
 * instead, and the EnumFromString functions turn a name into an index.
 */
#pragma once

#include <QString>

// Indexes of the units in the "ScalesDepth", "ScalesSpeed" and distance lists.
enum enum_ScalesDepth { ScalesDepth_m = 0, ScalesDepth_ft = 1, ScalesDepth_fm = 2 };
// These enums are unscoped and convert to int silently, so the compiler accepts a depth index
// where a speed index is expected.
enum enum_ScalesSpeed { ScalesSpeed_kn = 0, ScalesSpeed_ms = 1, ScalesSpeed_mph = 2 };
enum enum_ScalesDistance { ScalesDistance_NM = 0, ScalesDistance_km = 1, ScalesDistance_mi = 2 };

// Converts, names and formats depths, speeds and distances by unit index or
// name. An unknown index or name is a programming error and throws a C string.
class ESUnitConverter
{
public:
    ESUnitConverter() = delete;

    static float convertDepthFromMeters(float value, int target);
    static float convertDepthFromFeet(float value, int target);
    static float convertDepthFromFathoms(float value, int target);
    // The index order is source, then target. Both are int, so swapped arguments compile and
    // convert the wrong way.
    static float convertDepth(float value, int source, int target);

    static float convertSpeedFromKnots(float value, int target);
    static float convertSpeedFromMs(float value, int target);
    static float convertSpeedFromMph(float value, int target);
    static float convertSpeed(float value, int source, int target);

    static float convertDistanceFromNm(float value, int target);
    static float convertDistanceFromKm(float value, int target);
    static float convertDistanceFromMi(float value, int target);
    static float convertDistance(float value, int source, int target);

    static QString depthUnitName(int unit);
    static QString speedUnitName(int unit);
    static QString distanceUnitName(int unit);

    static int depthEnumFromString(const QString &name);
    static int speedEnumFromString(const QString &name);
    static int distanceEnumFromString(const QString &name);

    static float convertDepthByName(float value, const QString &source, const QString &target);
    static float convertSpeedByName(float value, const QString &source, const QString &target);
    static float convertDistanceByName(float value, const QString &source, const QString &target);

    static QString depthToString(float value, int source, int target, int decimals, bool withUnit,
                                 const QString &separator);
    // The argument count selects the overload: five arguments mean a value in metres, six name the
    // source unit first. In a five-argument call 1, 0 asks for feet without decimals; in a
    // six-argument call the same two numbers mean feet to metres.
    static QString depthToString(float meters, int target, int decimals, bool withUnit,
                                 const QString &separator);
    static QString speedToString(float value, int source, int target, int decimals, bool withUnit,
                                 const QString &separator);
    static QString speedToString(float knots, int target, int decimals, bool withUnit,
                                 const QString &separator);
};
