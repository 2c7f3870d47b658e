#include "diagnostics/tvgcurves.h"

#include <QtTest>

class tst_tvgcurves : public QObject
{
    Q_OBJECT

private slots:
    void curve_data();
    void curve();
    void curveClampsAtSixteenBits();
    void removeFromSample_data();
    void removeFromSample();
    void applyToSamples();
    void removeFromSamples_data();
    void removeFromSamples();
};

void tst_tvgcurves::curve_data()
{
    QTest::addColumn<float>("range");
    QTest::addColumn<int>("frequencyIndex");
    QTest::addColumn<QVector<int>>("indexes");
    QTest::addColumn<QVector<int>>("expected");

    // Step 2 m: 1 / step is 0.5, so the first computed point is 1.
    QTest::newRow("100 m, 200 kHz") << 100.0f << 0 << QVector<int>{0, 1, 2, 3, 4, 10, 49}
                                    << QVector<int>{279, 279, 110, 63, 42, 10, 0};
    // Step 0.2f: 1 / step lies just below 5, so points 0 to 3 repeat point 4.
    QTest::newRow("10 m, 200 kHz") << 10.0f << 0 << QVector<int>{0, 3, 4, 5} << QVector<int>{935, 935, 935, 698};
    // No absorption: only the spreading term, 707.9 / 10^1.3.
    QTest::newRow("100 m, no absorption") << 100.0f << 2 << QVector<int>{5} << QVector<int>{35};
}

void tst_tvgcurves::curve()
{
    QFETCH(float, range);
    QFETCH(int, frequencyIndex);
    QFETCH(QVector<int>, indexes);
    QFETCH(QVector<int>, expected);

    const QVector<quint16> curve = calculateTvgCurve(50, range, 37.0f, 10.0f, 1.0f, 1.0f, 13.0f, frequencyIndex);
    QCOMPARE(curve.size(), 50);
    for (int k = 0; k < indexes.size(); ++k)
        QCOMPARE(int(curve.at(indexes.at(k))), expected.at(k));
}

void tst_tvgcurves::curveClampsAtSixteenBits()
{
    // 100 dB over a noise of 100 is 10^7 counts: every point is clamped.
    const QVector<quint16> curve = calculateTvgCurve(50, 100.0f, 100.0f, 100.0f, 1.0f, 1.0f, 0.0f, 2);
    QCOMPARE(int(curve.first()), 0xFFFF);
    QCOMPARE(int(curve.last()), 0xFFFF);
    // A negative level reads as a large unsigned value.
    QCOMPARE(int(calculateTvgCurve(50, 100.0f, 0.0f, -1000.0f, 1.0f, 1.0f, 13.0f, 0).at(10)), 0xFFFF);
}

void tst_tvgcurves::removeFromSample_data()
{
    QTest::addColumn<uint>("sample");
    QTest::addColumn<float>("range");
    QTest::addColumn<float>("tvg");
    QTest::addColumn<int>("frequencyIndex");
    QTest::addColumn<float>("gainFactor");
    QTest::addColumn<int>("expected");

    QTest::newRow("below 1 m taken as 1 m") << 1000u << 0.5f << 13.0f << 0 << 1.0f << 986;
    QTest::newRow("50 kHz, tvg 20") << 1000u << 10.0f << 20.0f << 1 << 1.0f << 9;
    QTest::newRow("gain factor 10") << 1000u << 10.0f << 13.0f << 0 << 10.0f << 436;
    QTest::newRow("no absorption") << 1000u << 10.0f << 20.0f << 2 << 1.0f << 10;
}

void tst_tvgcurves::removeFromSample()
{
    QFETCH(uint, sample);
    QFETCH(float, range);
    QFETCH(float, tvg);
    QFETCH(int, frequencyIndex);
    QFETCH(float, gainFactor);
    QTEST(removeTvgFromSample(sample, range, tvg, frequencyIndex, gainFactor), "expected");
}

void tst_tvgcurves::applyToSamples()
{
    // 1 m resolution: sample 0 is inside the first metre and only divided by g.
    QVector<quint32> samples{100, 100, 100, 0xFFFFFFFFu};
    applyTvgToSamples(samples, 100, 20.0f, 1, 1.0f);
    QCOMPARE(samples, (QVector<quint32>{100, 100, 402, 0xFFFFFFFFu}));

    QVector<quint32> divided{100, 100, 100};
    applyTvgToSamples(divided, 50, 13.0f, 0, 2.0f);
    QCOMPARE(divided, (QVector<quint32>{50, 50, 50}));

    // A product beyond 32 bits stops below the no-value marker.
    QVector<quint32> large{0, 0, 0xF0000000u};
    applyTvgToSamples(large, 100, 20.0f, 1, 1.0f);
    QCOMPARE(large.at(2), 0xFFFFFFFEu);
}

void tst_tvgcurves::removeFromSamples_data()
{
    QTest::addColumn<QVector<quint32>>("in");
    QTest::addColumn<int>("resolution");
    QTest::addColumn<float>("gainFactor");
    QTest::addColumn<QVector<quint16>>("expected");

    // 20 cm: samples 0 to 4 lie in the first metre and are multiplied by g only.
    QTest::newRow("20 cm, first metre")
        << QVector<quint32>{100, 100, 100, 100, 100, 100} << 20 << 2.0f
        << QVector<quint16>{200, 200, 200, 200, 200, 197};
    // 150 cm: no sample lies in the first metre; sample 1 is at 1.5 m.
    QTest::newRow("150 cm, none in first metre") << QVector<quint32>{0, 1000} << 150 << 1.0f
                                                 << QVector<quint16>{0, 578};
    QTest::newRow("no value and ceiling") << QVector<quint32>{0xFFFFFFFFu, 70000} << 20 << 1.0f
                                          << QVector<quint16>{0xFFFF, 0xFFFE};
}

void tst_tvgcurves::removeFromSamples()
{
    QFETCH(QVector<quint32>, in);
    QFETCH(int, resolution);
    QFETCH(float, gainFactor);

    // A shorter output grows to one value per input.
    QVector<quint16> out;
    removeTvgFromSamples(in, out, resolution, 13.0f, 0, gainFactor);
    QTEST(out, "expected");
}

QTEST_APPLESS_MAIN(tst_tvgcurves)
#include "tst_tvgcurves.moc"
