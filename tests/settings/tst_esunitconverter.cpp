/*
 * Checks unit conversion at two levels. The free functions, such as metersToFeet and
 * floatToFixed100, are held mainly to literal values. ESUnitConverter, which picks a conversion by
 * unit number or name, is then held largely to those functions, so a wrong factor shows in the
 * first group and a wrong choice in the second. Each _data slot fills a table, and the slot of the
 * same name runs once per row. Unknown units must throw with an exact text, which is read through
 * thrownText.
 */
#include "settings/esunitconverter.h"
#include "settings/unitconversion.h"
#include "support/throwntext.h"

#include <QtTest>

#include <cmath>

using Conversion = float (*)(float);
// QtTest stores table cells by metatype, so the function pointer type has to be declared before
// addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(Conversion)

class tst_esunitconverter : public QObject
{
    Q_OBJECT

private slots:
    void conversions_data();
    void conversions();
    void formulasRunInSinglePrecision();
    void fixedPointCodecs_data();
    void fixedPointCodecs();
    void fixedPointDecoding();
    void angles();
    void convertByEnum_data();
    void convertByEnum();
    void unitNames();
    void formatting_data();
    void formatting();
    void byName();
    void unknownEnumThrows_data();
    void unknownEnumThrows();
    void unknownNameThrows_data();
    void unknownNameThrows();
};

// The expected values are written as numbers, so the factors are checked independently: 5000 /
// 0.3048 gives 16404.2, and 2 fathoms of 1.8288 m give 3.6576. The Conversion(...) cast gives each
// cell the exact column type, which QtTest insists on.
void tst_esunitconverter::conversions_data()
{
    QTest::addColumn<Conversion>("convert");
    QTest::addColumn<float>("input");
    QTest::addColumn<float>("expected");
    QTest::newRow("metersToFeet 5000") << Conversion(metersToFeet) << 5000.0f << 16404.2f;
    QTest::newRow("feetToMeters 15") << Conversion(feetToMeters) << 15.0f << 4.572f;
    QTest::newRow("fathomsToMeters 2") << Conversion(fathomsToMeters) << 2.0f << 3.6576f;
    QTest::newRow("metersToFathoms 3.6576") << Conversion(metersToFathoms) << 3.6576f << 2.0f;
    QTest::newRow("feetToFathoms 6") << Conversion(feetToFathoms) << 6.0f << 1.0f;
    QTest::newRow("fathomsToFeet 1") << Conversion(fathomsToFeet) << 1.0f << 6.0f;
    QTest::newRow("miToKm 1") << Conversion(miToKm) << 1.0f << 1.609344f;
    QTest::newRow("kmToMi 1.609344") << Conversion(kmToMi) << 1.609344f << 1.0f;
    QTest::newRow("nmToMi 1") << Conversion(nmToMi) << 1.0f << 1.15078f;
    QTest::newRow("nmToKm 1") << Conversion(nmToKm) << 1.0f << 1.852f;
    QTest::newRow("kmToNm 1.852") << Conversion(kmToNm) << 1.852f << 1.0f;
    QTest::newRow("miToNm 1.15078") << Conversion(miToNm) << 1.15078f << 1.0f;
    QTest::newRow("msToKnots 1") << Conversion(msToKnots) << 1.0f << 1.943844f;
    QTest::newRow("knotsToMs 10") << Conversion(knotsToMs) << 10.0f << 5.14444f;
    QTest::newRow("knotsToMph 1") << Conversion(knotsToMph) << 1.0f << 1.15078f;
    QTest::newRow("mphToKnots 1.15078") << Conversion(mphToKnots) << 1.15078f << 1.0f;
    QTest::newRow("msToMph 1") << Conversion(msToMph) << 1.0f << 2.23694f;
    QTest::newRow("mphToMs 2.23694") << Conversion(mphToMs) << 2.23694f << 1.0f;
    QTest::newRow("msToKmh 10") << Conversion(msToKmh) << 10.0f << 36.0f;
    QTest::newRow("kmhToMs 36") << Conversion(kmhToMs) << 36.0f << 10.0f;
    QTest::newRow("knotsToKmh 1") << Conversion(knotsToKmh) << 1.0f << 1.852f;
    QTest::newRow("kmhToKnots 1.852") << Conversion(kmhToKnots) << 1.852f << 1.0f;
    QTest::newRow("kmhToMph 1.609344") << Conversion(kmhToMph) << 1.609344f << 1.0f;
    QTest::newRow("mphToKmh 1") << Conversion(mphToKmh) << 1.0f << 1.609344f;
}

void tst_esunitconverter::conversions()
{
    QFETCH(Conversion, convert);
    QFETCH(float, input);
    QFETCH(float, expected);
    const float result = convert(input);
    // The tolerance is relative because the values run from 1 to above 16000; at 16404.2 it allows
    // about 0.033. It must also cover literals rounded to six digits: msToMph(1) is about 2.236936
    // against 2.23694, off by 1.7e-6 of the value. A NaN result fails, since comparing with NaN is
    // false.
    QVERIFY2(std::fabs(result - expected) <= std::fabs(expected) * 2e-6f,
             qPrintable(QString::number(double(result), 'g', 9)));
}

void tst_esunitconverter::formulasRunInSinglePrecision()
{
    // Other units compute the same way; a folded or double-precision factor differs in the last bits.
    volatile float x = 7.3f;
    // Evaluated left to right in float, going from knots through m/s to mph; 7.3 gives about
    // 8.4007. The volatile input keeps the compiler from computing the result in advance.
    const float expected = x / 3600.0f * 1852.0f * 3600.0f / 1609.344f;
    QCOMPARE(knotsToMph(7.3f), expected);
    // Feet pass through meters: 7.3 * 0.3048 is 2.22504, and dividing by 1.8288 gives about
    // 1.2167.
    const float feet = x * 0.3048f / 1.8288f;
    QCOMPARE(feetToFathoms(7.3f), feet);
}

// Encoding scales and then cuts off the fraction: 12.349 * 100 is 1234.9 and becomes 1234. A
// qint32 ends at 2147483647, so 3.0e7 is too large at both scales (3.0e9 and 3.0e10) and must give
// NoFixedValue, not a wrapped number. NaN and infinity need the same answer because casting them
// to an integer is undefined in C++.
void tst_esunitconverter::fixedPointCodecs_data()
{
    QTest::addColumn<float>("input");
    QTest::addColumn<qint32>("fixed100");
    QTest::addColumn<qint32>("fixed1000");
    QTest::newRow("truncated, not rounded") << 12.349f << qint32(1234) << qint32(12349);
    QTest::newRow("negative toward zero") << -0.5f << qint32(-50) << qint32(-500);
    QTest::newRow("no value") << NoFloatValue << NoFixedValue << NoFixedValue;
    QTest::newRow("beyond 32 bits") << 3.0e7f << NoFixedValue << NoFixedValue;
    QTest::newRow("beyond 32 bits, negative") << -3.0e7f << NoFixedValue << NoFixedValue;
    QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN() << NoFixedValue << NoFixedValue;
    QTest::newRow("infinity") << std::numeric_limits<float>::infinity() << NoFixedValue << NoFixedValue;
}

void tst_esunitconverter::fixedPointCodecs()
{
    QFETCH(float, input);
    QTEST(floatToFixed100(input), "fixed100");
    QTEST(floatToFixed1000(input), "fixed1000");
}

void tst_esunitconverter::fixedPointDecoding()
{
    // The marker for a missing value must be recognised before dividing, or it would come out as
    // an ordinary number. Together with the encoding row for NoFloatValue, this lets a missing
    // value survive the round trip.
    QCOMPARE(fixed100ToFloat(NoFixedValue), NoFloatValue);
    QCOMPARE(fixed1000ToFloat(NoFixedValue), NoFloatValue);
    QCOMPARE(fixed100ToFloat(1234), 12.34f);
    QCOMPARE(fixed1000ToFloat(-1500), -1.5f);
    QCOMPARE(NoFloatValue, std::numeric_limits<float>::max());
}

void tst_esunitconverter::angles()
{
    QCOMPARE(degreesToRadians(180.0f), float(3.141592653589793));
    QCOMPARE(radiansToDegrees(float(3.141592653589793 / 2)), 90.0f);
}

// Units are numbered from 0 in list order: depth m, ft, fm; speed kn, m/s, mi/h; distance NM, km,
// mi. Most expected cells call the direct function, so the rows check which conversion is chosen,
// not its factor: 12 with depth 1 to 2 must equal feetToFathoms(12), which is 2. Equal source and
// target must return the input.
void tst_esunitconverter::convertByEnum_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("target");
    QTest::addColumn<float>("input");
    QTest::addColumn<float>("expected");
    QTest::newRow("depth m to m") << "depth" << 0 << 0 << 12.5f << 12.5f;
    QTest::newRow("depth m to ft") << "depth" << 0 << 1 << 12.5f << metersToFeet(12.5f);
    QTest::newRow("depth m to fm") << "depth" << 0 << 2 << 12.5f << metersToFathoms(12.5f);
    QTest::newRow("depth ft to m") << "depth" << 1 << 0 << 15.0f << feetToMeters(15.0f);
    QTest::newRow("depth ft to fm") << "depth" << 1 << 2 << 12.0f << feetToFathoms(12.0f);
    QTest::newRow("depth fm to m") << "depth" << 2 << 0 << 2.0f << fathomsToMeters(2.0f);
    QTest::newRow("depth fm to ft") << "depth" << 2 << 1 << 2.0f << fathomsToFeet(2.0f);
    QTest::newRow("speed kn to m/s") << "speed" << 0 << 1 << 10.0f << knotsToMs(10.0f);
    QTest::newRow("speed kn to mi/h") << "speed" << 0 << 2 << 10.0f << knotsToMph(10.0f);
    QTest::newRow("speed m/s to kn") << "speed" << 1 << 0 << 10.0f << msToKnots(10.0f);
    QTest::newRow("speed m/s to mi/h") << "speed" << 1 << 2 << 10.0f << msToMph(10.0f);
    QTest::newRow("speed mi/h to kn") << "speed" << 2 << 0 << 10.0f << mphToKnots(10.0f);
    QTest::newRow("speed mi/h to m/s") << "speed" << 2 << 1 << 10.0f << mphToMs(10.0f);
    QTest::newRow("speed m/s to m/s") << "speed" << 1 << 1 << 10.0f << 10.0f;
    QTest::newRow("distance NM to km") << "distance" << 0 << 1 << 3.0f << nmToKm(3.0f);
    QTest::newRow("distance NM to mi") << "distance" << 0 << 2 << 3.0f << nmToMi(3.0f);
    QTest::newRow("distance km to NM") << "distance" << 1 << 0 << 3.0f << kmToNm(3.0f);
    QTest::newRow("distance km to mi") << "distance" << 1 << 2 << 3.0f << kmToMi(3.0f);
    QTest::newRow("distance mi to NM") << "distance" << 2 << 0 << 3.0f << miToNm(3.0f);
    QTest::newRow("distance mi to km") << "distance" << 2 << 1 << 1.0f << 1.609344f;
}

void tst_esunitconverter::convertByEnum()
{
    QFETCH(QString, kind);
    QFETCH(int, source);
    QFETCH(int, target);
    QFETCH(float, input);
    float result = 0;
    // Any kind other than depth or speed lands in the distance branch, so a misspelt kind in the
    // table would be run as a distance.
    if (kind == "depth")
        result = ESUnitConverter::convertDepth(input, source, target);
    else if (kind == "speed")
        result = ESUnitConverter::convertSpeed(input, source, target);
    else
        result = ESUnitConverter::convertDistance(input, source, target);
    // QTEST compares floats with a relative margin of about 1 in 100000, so differences in the
    // last bits are accepted.
    QTEST(result, "expected");
}

void tst_esunitconverter::unitNames()
{
    // The list positions are the unit numbers, so reordering the units breaks this test. Each
    // index must survive the trip to a name and back, for instance 2 to fm to 2.
    const QStringList depth{"m", "ft", "fm"};
    const QStringList speed{"kn", "m/s", "mi/h"};
    const QStringList distance{"NM", "km", "mi"};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(ESUnitConverter::depthUnitName(i), depth.at(i));
        QCOMPARE(ESUnitConverter::speedUnitName(i), speed.at(i));
        QCOMPARE(ESUnitConverter::distanceUnitName(i), distance.at(i));
        QCOMPARE(ESUnitConverter::depthEnumFromString(depth.at(i)), i);
        QCOMPARE(ESUnitConverter::speedEnumFromString(speed.at(i)), i);
        QCOMPARE(ESUnitConverter::distanceEnumFromString(distance.at(i)), i);
    }
}

void tst_esunitconverter::formatting_data()
{
    QTest::addColumn<bool>("depth");
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("withUnit");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("expected");
    QTest::newRow("12.5 m in feet") << true << 12.5f << 0 << 1 << 1 << true << " " << "41.0 ft";
    QTest::newRow("depth without unit") << true << 12.5f << 0 << 0 << 2 << false << " " << "12.50";
    QTest::newRow("fathoms, other separator") << true << 3.6576f << 0 << 2 << 1 << true << "" << "2.0fm";
    QTest::newRow("feet source") << true << 15.0f << 1 << 0 << 3 << true << " " << "4.572 m";
    QTest::newRow("10 kn in m/s") << false << 10.0f << 0 << 1 << 2 << true << " " << "5.14 m/s";
    QTest::newRow("speed no decimals") << false << 10.0f << 0 << 2 << 0 << true << " " << "12 mi/h";
    QTest::newRow("m/s source") << false << 1.0f << 1 << 0 << 2 << false << " " << "1.94";
}

void tst_esunitconverter::formatting()
{
    QFETCH(bool, depth);
    QFETCH(float, value);
    QFETCH(int, source);
    QFETCH(int, target);
    QFETCH(int, decimals);
    QFETCH(bool, withUnit);
    QFETCH(QString, separator);
    if (depth) {
        QTEST(ESUnitConverter::depthToString(value, source, target, decimals, withUnit, separator), "expected");
        // The shorter overload takes no source unit and reads the value as meters, so only rows
        // with that source can share the expected text. The speed overload below does the same
        // with knots.
        if (source == ScalesDepth_m)
            QTEST(ESUnitConverter::depthToString(value, target, decimals, withUnit, separator), "expected");
    } else {
        QTEST(ESUnitConverter::speedToString(value, source, target, decimals, withUnit, separator), "expected");
        if (source == ScalesSpeed_kn)
            QTEST(ESUnitConverter::speedToString(value, target, decimals, withUnit, separator), "expected");
    }
}

void tst_esunitconverter::byName()
{
    // The source name comes before the target name; swapped, this call would give 1524 instead of
    // 16404.2.
    QCOMPARE(ESUnitConverter::convertDepthByName(5000.0f, "m", "ft"), metersToFeet(5000.0f));
    QCOMPARE(ESUnitConverter::convertSpeedByName(10.0f, "kn", "m/s"), knotsToMs(10.0f));
    QCOMPARE(ESUnitConverter::convertDistanceByName(1.0f, "mi", "km"), miToKm(1.0f));
    // The target name is resolved first, so with both names wrong its error is the one thrown.
    QCOMPARE(thrownText([] { ESUnitConverter::convertDepthByName(1.0f, "M", "feet"); }),
             QStringLiteral("Invalid unit string passed to ESUnitConverter::depthEnumFromString()!"));
}

// The call column is an index into the calls array of unknownEnumThrows, so rows and array must
// change together. Valid units are 0 to 2, which makes -1 and 3 the nearest wrong values.
void tst_esunitconverter::unknownEnumThrows_data()
{
    QTest::addColumn<int>("call");
    QTest::addColumn<QString>("expected");
    const QString depth = "Error in ESUnitConverter: enum of type enum_ScalesDepth not handled in conversion!";
    const QString speed = "Error in ESUnitConverter: enum of type enum_ScalesSpeed not handled in conversion!";
    const QString distance = "Error in ESUnitConverter: enum of type enum_ScalesDistance not handled in conversion!";
    QTest::newRow("depth target 3") << 0 << depth;
    QTest::newRow("depth source -1") << 1 << depth;
    QTest::newRow("depth name 3") << 2 << depth;
    QTest::newRow("depth text, feet source") << 3 << depth;
    QTest::newRow("speed target 3") << 4 << speed;
    QTest::newRow("speed source 3") << 5 << speed;
    QTest::newRow("speed name -1") << 6 << speed;
    QTest::newRow("distance target 3") << 7 << distance;
    QTest::newRow("distance name 3") << 8 << distance;
}

void tst_esunitconverter::unknownEnumThrows()
{
    QFETCH(int, call);
    // Wrapping each call delays it until thrownText runs it; called directly, it would throw while
    // the array is being built.
    const std::function<void()> calls[] = {
        [] { ESUnitConverter::convertDepthFromMeters(1, 3); },
        [] { ESUnitConverter::convertDepth(1, -1, 0); },
        [] { ESUnitConverter::depthUnitName(3); },
        [] { ESUnitConverter::depthToString(1, 1, 7, 1, true, " "); },
        [] { ESUnitConverter::convertSpeedFromMph(1, 3); },
        [] { ESUnitConverter::convertSpeed(1, 3, 0); },
        [] { ESUnitConverter::speedUnitName(-1); },
        [] { ESUnitConverter::convertDistanceFromKm(1, 3); },
        [] { ESUnitConverter::distanceUnitName(3); },
    };
    QTEST(thrownText(calls[call]), "expected");
}

// Names are matched by exact case: m, kn, km and NM are known, while M, KN, Km and nm are refused.
// Kind 0 tries the name as a depth target, 1 as a speed source, and 2 passes it straight to
// distanceEnumFromString.
void tst_esunitconverter::unknownNameThrows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    const QString depth = "Invalid unit string passed to ESUnitConverter::depthEnumFromString()!";
    const QString speed = "Invalid unit string passed to ESUnitConverter::speedEnumFromString()!";
    const QString distance = "Invalid unit string passed to ESUnitConverter::distanceEnumFromString()!";
    QTest::newRow("depth upper-case M") << 0 << "M" << depth;
    QTest::newRow("depth word feet") << 0 << "feet" << depth;
    QTest::newRow("depth empty") << 0 << "" << depth;
    QTest::newRow("speed KN") << 1 << "KN" << speed;
    QTest::newRow("speed ms") << 1 << "ms" << speed;
    QTest::newRow("distance Km as in the validator") << 2 << "Km" << distance;
    QTest::newRow("distance nm") << 2 << "nm" << distance;
}

void tst_esunitconverter::unknownNameThrows()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    const std::function<void()> calls[] = {
        [&] { ESUnitConverter::convertDepthByName(1, "m", name); },
        [&] { ESUnitConverter::convertSpeedByName(1, name, "kn"); },
        [&] { ESUnitConverter::distanceEnumFromString(name); },
    };
    QTEST(thrownText(calls[kind]), "expected");
}

// Starts a core application without a GUI, so no display is needed. The moc include that follows
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(tst_esunitconverter)
#include "tst_esunitconverter.moc"
