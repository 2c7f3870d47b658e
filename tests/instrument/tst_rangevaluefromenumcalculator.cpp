/*
 * Checks the conversion of range indexes into distances in metres, feet and fathoms, and the
 * mapping between range indexes and maximum range indexes. Most tests read the shared calculator
 * from getInstance() or call its static functions. The last one builds a calculator from a damaged
 * description to see it refuse. Indexes outside a list are tested with each lookup, because each
 * has its own fallback.
 */
#include "instrument/rangevaluefromenumcalculator.h"
#include "support/messagecapture.h"
#include "support/throwntext.h"

#include <QtTest>

class tst_rangevaluefromenumcalculator : public QObject
{
    Q_OBJECT

private slots:
    void values_data();
    void values();
    void maxRangeValueInMeters();
    void rangeIndexFromMaxRangeIndex_data();
    void rangeIndexFromMaxRangeIndex();
    void maxRangeIndexFromRangeIndex_data();
    void maxRangeIndexFromRangeIndex();
    void indexOutsideTheListIsClamped_data();
    void indexOutsideTheListIsClamped();
    void malformedListThrows();
};

// Each row gives the listed number and the same distance in three units. Each unit has its own
// rounded list, so index 0 is 5 m, 15 ft or 2 fm, and these are different distances: 15 ft is 15 *
// 0.3048 = 4.572 m and 15 / 6 = 2.5 fm.
void tst_rangevaluefromenumcalculator::values_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("listed");
    QTest::addColumn<double>("meters");
    QTest::addColumn<double>("feet");
    QTest::addColumn<double>("fathoms");
    QTest::newRow("0 m") << 0 << 0 << 5.0 << 5.0 << 16.4042 << 2.73403;
    QTest::newRow("0 ft") << 0 << 1 << 15.0 << 4.572 << 15.0 << 2.5;
    QTest::newRow("0 fm") << 0 << 2 << 2.0 << 3.6576 << 12.0 << 2.0;
    QTest::newRow("6 m") << 6 << 0 << 200.0 << 200.0 << 656.168 << 109.361;
    QTest::newRow("6 ft") << 6 << 1 << 650.0 << 198.12 << 650.0 << 108.333;
    // A unit other than 0 or 1 is read as fathoms, so unit 5 gives 100 fm, which is 600 ft or
    // 182.88 m.
    QTest::newRow("unit 5 reads fathoms") << 6 << 5 << 100.0 << 182.88 << 600.0 << 100.0;
    QTest::newRow("27 m") << 27 << 0 << 6000.0 << 6000.0 << 19685.04 << 3280.84;
    QTest::newRow("27 fm") << 27 << 2 << 3250.0 << 5943.6 << 19500.0 << 3250.0;
}

void tst_rangevaluefromenumcalculator::values()
{
    QFETCH(int, index);
    QFETCH(int, unit);
    QFETCH(double, listed);
    QFETCH(double, meters);
    QFETCH(double, feet);
    QFETCH(double, fathoms);
    const RangeValueFromEnumCalculator *calculator = RangeValueFromEnumCalculator::getInstance();
    QCOMPARE(calculator->getRangeValue(index, unit), listed);
    // The tolerance is relative, 0.1 percent, because the expected numbers are rounded: 6 m at
    // 6000 m but 5 mm at 5 m. It needs expected values above zero.
    QVERIFY(qAbs(calculator->getRangeValueInMeters(index, unit) - meters) < 0.001 * meters);
    QVERIFY(qAbs(calculator->getRangeValueInFeet(index, unit) - feet) < 0.001 * feet);
    QVERIFY(qAbs(calculator->getRangeValueInFathoms(index, unit) - fathoms) < 0.001 * fathoms);
}

void tst_rangevaluefromenumcalculator::maxRangeValueInMeters()
{
    const RangeValueFromEnumCalculator *calculator = RangeValueFromEnumCalculator::getInstance();
    QCOMPARE(calculator->getMaxRangeValueInMeters(7, 0), 5000.0);
    // Single precision, as every unit conversion of the system.
    QCOMPARE(calculator->getMaxRangeValueInMeters(7, 1), double(16000.0f * 0.3048f));
    QVERIFY(qAbs(calculator->getMaxRangeValueInMeters(7, 1) - 4876.8) < 0.001);
    // Index 8 is past the last maximum range, 7, and falls back to 1000 m.
    QCOMPARE(calculator->getMaxRangeValueInMeters(8, 0), 1000.0);
    QCOMPARE(calculator->getRangeValueInMeters(0, 1), double(15.0f * 0.3048f));
}

// Indexes 0 to 7 map to the range indexes in the array; 8 and -1 fall back to 22, the entry of
// maximum range 3.
void tst_rangevaluefromenumcalculator::rangeIndexFromMaxRangeIndex_data()
{
    QTest::addColumn<int>("maxRangeIndex");
    QTest::addColumn<int>("rangeIndex");
    const int expected[] = {6, 10, 12, 22, 23, 24, 25, 26};
    for (int i = 0; i < 8; ++i)
        QTest::addRow("%d", i) << i << expected[i];
    QTest::newRow("8") << 8 << 22;
    QTest::newRow("-1") << -1 << 22;
}

void tst_rangevaluefromenumcalculator::rangeIndexFromMaxRangeIndex()
{
    QFETCH(int, maxRangeIndex);
    QFETCH(int, rangeIndex);
    QCOMPARE(RangeValueFromEnumCalculator::rangeIndexFromMaxRangeIndex(maxRangeIndex), rangeIndex);
}

// The reverse of the mapping above. A range index that is no maximum range gives 3, and that
// includes valid ones such as 0 and 27, so going there and back does not restore them.
void tst_rangevaluefromenumcalculator::maxRangeIndexFromRangeIndex_data()
{
    QTest::addColumn<int>("rangeIndex");
    QTest::addColumn<int>("maxRangeIndex");
    QTest::newRow("6") << 6 << 0;
    QTest::newRow("10") << 10 << 1;
    QTest::newRow("12") << 12 << 2;
    QTest::newRow("22") << 22 << 3;
    QTest::newRow("23") << 23 << 4;
    QTest::newRow("26") << 26 << 7;
    QTest::newRow("27") << 27 << 3;
    QTest::newRow("0") << 0 << 3;
    QTest::newRow("-1") << -1 << 3;
}

void tst_rangevaluefromenumcalculator::maxRangeIndexFromRangeIndex()
{
    QFETCH(int, rangeIndex);
    QFETCH(int, maxRangeIndex);
    QCOMPARE(RangeValueFromEnumCalculator::maxRangeIndexFromRangeIndex(rangeIndex), maxRangeIndex);
}

// An index too high takes the last entry and one below zero takes the first: 28 becomes 27, and -3
// becomes 0.
void tst_rangevaluefromenumcalculator::indexOutsideTheListIsClamped_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("listed");
    QTest::newRow("40 m") << 40 << 0 << 6000.0;
    QTest::newRow("28 ft") << 28 << 1 << 19500.0;
    QTest::newRow("-3 fm") << -3 << 2 << 2.0;
}

void tst_rangevaluefromenumcalculator::indexOutsideTheListIsClamped()
{
    QFETCH(int, index);
    QFETCH(int, unit);
    QFETCH(double, listed);
    const RangeValueFromEnumCalculator *calculator = RangeValueFromEnumCalculator::getInstance();
    MessageCapture log;
    QCOMPARE(calculator->getRangeValue(index, unit), listed);
    // A single lookup must log exactly once. The count is read here, before the next line looks up
    // the same bad index again.
    QCOMPARE(log.count(QStringLiteral("outside 0..27")), 1);
    QCOMPARE(calculator->getRangeValueInMeters(index, 0), calculator->getRangeValueInMeters(index < 0 ? 0 : 27, 0));
}

void tst_rangevaluefromenumcalculator::malformedListThrows()
{
    MessageCapture log;
    const QString thrown = thrownText([] {
        // The "x" in the first list and the "3O" in the feet list, written with a letter O, are
        // not numbers. The constructor must both log and throw, and the logged text also names the
        // place.
        RangeValueFromEnumCalculator calculator(
            QStringLiteral("type=enumWithDifferentUnits name=Range enumList=5;x enumListMeters=5;10 enumListFeet=15;3O"));
    });
    QCOMPARE(thrown, QStringLiteral("Wrong value in range enum list"));
    QVERIFY(log.contains(QStringLiteral(
        "Wrong value in range enum list (RangeValueFromEnumCalculator::RangeValueFromEnumCalculator)!")));
}

QTEST_GUILESS_MAIN(tst_rangevaluefromenumcalculator)
#include "tst_rangevaluefromenumcalculator.moc"
