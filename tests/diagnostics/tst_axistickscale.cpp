/*
 * Checks the arithmetic that turns an axis range into round tick steps. Setting the end points
 * yields a rounded range, a spacing derived from it and the tick limit, and limits that are
 * multiples of that spacing.
 */
#include "diagnostics/axistickscale.h"

#include <QtTest>

class tst_axistickscale : public QObject
{
    Q_OBJECT

private slots:
    void scale_data();
    void scale();
    void niceNumber_data();
    void niceNumber();
    void maxTicksRecalculates();
};

void tst_axistickscale::scale_data()
{
    QTest::addColumn<float>("maximum");
    QTest::addColumn<float>("range");
    QTest::addColumn<float>("spacing");
    QTest::addColumn<float>("niceMax");
    QTest::addColumn<int>("decimals");

    QTest::newRow("default scope range, 1015 counts") << 19.9955f << 20.0f << 2.0f << 20.0f << 0;
    // 37 is raised to a range of 50; 50 / 9 is about 5.6 and rounds to a spacing of 5, and the
    // next multiple of 5 above 37 is 40.
    QTest::newRow("0 to 37") << 37.0f << 50.0f << 5.0f << 40.0f << 0;
    QTest::newRow("0 to 0.5") << 0.5f << 0.5f << 0.05f << 0.5f << 2;
    QTest::newRow("smallest wheel range, 50 counts") << 0.985f << 1.0f << 0.1f << 1.0f << 1;
    QTest::newRow("0 to 1000") << 1000.0f << 1000.0f << 100.0f << 1000.0f << 0;
}

void tst_axistickscale::scale()
{
    QFETCH(float, maximum);

    AxisTickScale scale;
    scale.setMinMaxPoints(0.0f, maximum);
    QTEST(scale.niceRange(), "range");
    QTEST(scale.tickSpacing(), "spacing");
    QCOMPARE(scale.niceMin(), 0.0f);
    QTEST(scale.niceMax(), "niceMax");
    QTEST(scale.decimals(), "decimals");
}

void tst_axistickscale::niceNumber_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<bool>("rounded");
    QTest::addColumn<float>("expected");

    QTest::newRow("7 rounded") << 7.0f << true << 10.0f;
    QTest::newRow("7") << 7.0f << false << 10.0f;
    QTest::newRow("1.5 rounded") << 1.5f << true << 2.0f;
    QTest::newRow("1.5") << 1.5f << false << 2.0f;
    QTest::newRow("5") << 5.0f << false << 5.0f;
    // Rounding goes down to 1 here but up to 2 from 1.5; without rounding, 1.5 goes up to the next
    // step anyway.
    QTest::newRow("1.4 rounded") << 1.4f << true << 1.0f;
    QTest::newRow("0.04 rounded") << 0.04f << true << 0.05f;
}

void tst_axistickscale::niceNumber()
{
    QFETCH(float, x);
    QFETCH(bool, rounded);
    QTEST(AxisTickScale::niceNumber(x, rounded), "expected");
}

void tst_axistickscale::maxTicksRecalculates()
{
    AxisTickScale scale;
    QCOMPARE(scale.maxTicks(), 10);
    scale.setMinMaxPoints(0.0f, 37.0f);
    // The end points are not set again, so the new limit must recompute from the stored ones.
    scale.setMaxTicks(3);
    // 50 / 2 = 25 rounds to 20.
    QCOMPARE(scale.tickSpacing(), 20.0f);
    QCOMPARE(scale.niceMax(), 40.0f);
}

QTEST_APPLESS_MAIN(tst_axistickscale)
#include "tst_axistickscale.moc"
