/*
 * Runs the DataProcessing functions on small arrays with hand-worked answers and pins their corner
 * cases: ties, empty input, signed against unsigned reading of bytes, and a window that reaches
 * past the start. Table-driven tests come in pairs: the _data method fills the rows and the method
 * of the same name runs once per row. The functions take bare pointers, so the counts and
 * positions passed have to fit the arrays.
 */
#include "echogram/dataprocessing.h"

#include <QtTest>

#include <vector>

using Samples = std::vector<quint8>;
// QFETCH and addColumn carry values in a QVariant, which needs the vector declared as a metatype.
Q_DECLARE_METATYPE(Samples)

class tst_dataprocessing : public QObject
{
    Q_OBJECT
private slots:
    void smoothing_data();
    void smoothing();
    void steepestRise_data();
    void steepestRise();
    void maxima();
    void minMaxKeepsOutputsWhenNothingQualifies();
    void blockSumsReadUnsigned();
    void edges_data();
    void edges();
};

void tst_dataprocessing::smoothing_data()
{
    QTest::addColumn<Samples>("in");
    QTest::addColumn<Samples>("head");
    QTest::addColumn<int>("settled");
    Samples rising(400, 100);
    rising[0] = 0;
    Samples falling(400, 0);
    falling[0] = 100;
    // After 399 samples of 100 the output rests at 85 and not at 100, whereas the falling row does
    // come down to 0.
    QTest::newRow("0 then 100") << rising << Samples{0, 0, 1, 2, 4, 6, 8, 11} << 85;
    QTest::newRow("100 then 0") << falling << Samples{100} << 0;
    QTest::newRow("constant") << Samples(50, 42) << Samples(50, 42) << 42;
}

void tst_dataprocessing::smoothing()
{
    QFETCH(Samples, in);
    QFETCH(Samples, head);
    QFETCH(int, settled);
    // 0xEE (238) is no expected value, so an output byte left unwritten shows up in the
    // comparison.
    Samples out(in.size(), 0xEE);
    DataProcessing::smoothSamples(in.data(), int(in.size()), out.data());
    QCOMPARE(Samples(out.begin(), out.begin() + head.size()), head);
    QCOMPARE(int(out.back()), settled);
}

void tst_dataprocessing::steepestRise_data()
{
    QTest::addColumn<Samples>("samples");
    QTest::addColumn<int>("index");
    Samples late(25, 0);
    late[3] = 5;
    late[4] = 50;
    Samples far(30, 0);
    far[20] = 90;
    QTest::newRow("ten samples") << Samples{0, 1, 2, 3, 4, 5, 6, 7, 8, 90} << 0;
    QTest::newRow("rise within reach of 0") << late << 0;
    // The 90 stands at sample 20 and the answer is 11, nine samples before it; as a position that
    // is 25 * 11 = 275.
    QTest::newRow("rise beyond reach") << far << 11;
}

void tst_dataprocessing::steepestRise()
{
    QFETCH(Samples, samples);
    QFETCH(int, index);
    QCOMPARE(DataProcessing::steepestRiseIndex(samples.data(), int(samples.size())), index);
    QCOMPARE(DataProcessing::steepestRisePosition(samples.data(), int(samples.size())), 25 * index);
}

void tst_dataprocessing::maxima()
{
    const qint32 negatives[] = {-3, -1};
    const qint32 twice[] = {1, 7, 7};
    // Index 0 comes back although -1 is the larger, the same answer as for the empty array below,
    // so 0 alone does not prove that a maximum was found.
    QCOMPARE(DataProcessing::indexOfMaximum(negatives, 2), 0);
    QCOMPARE(DataProcessing::indexOfMaximum(twice, 3), 1);
    QCOMPARE(DataProcessing::indexOfMaximum(twice, 0), 0);
    const Samples samples{10, 200, 30, 30}; // 200 counts as -56
    QCOMPARE(DataProcessing::indexOfMaximumSample(samples.data(), 4), 2);
    int minIndex = -1, maxIndex = -1;
    const Samples plain{5, 2, 9, 2, 9};
    DataProcessing::minMaxPositions(plain.data(), 5, minIndex, maxIndex);
    QCOMPARE(minIndex, 1);
    QCOMPARE(maxIndex, 2);
}

void tst_dataprocessing::minMaxKeepsOutputsWhenNothingQualifies()
{
    // With no samples both outputs keep what the caller put in, so a caller has to initialise them
    // before reading them.
    int minIndex = 7, maxIndex = 8;
    DataProcessing::minMaxPositions(nullptr, 0, minIndex, maxIndex);
    QCOMPARE(minIndex, 7);
    QCOMPARE(maxIndex, 8);
}

void tst_dataprocessing::blockSumsReadUnsigned()
{
    const Samples samples{255, 1, 2, 3, 200, 0};
    int sums[3] = {-1, -1, -1};
    DataProcessing::blockSums(samples.data(), 3, 2, sums);
    QCOMPARE(sums[0], 256);
    QCOMPARE(sums[1], 5);
    QCOMPARE(sums[2], 200);
    // Blocks of size 0 still write their sums: the 256 and 5 from above become 0.
    DataProcessing::blockSums(samples.data(), 2, 0, sums);
    QCOMPARE(sums[0], 0);
    QCOMPARE(sums[1], 0);
}

void tst_dataprocessing::edges_data()
{
    QTest::addColumn<Samples>("samples");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("edge");
    // Going back from position 4, 100 and 50 lie above 35 and 20 is the first sample below it,
    // hence index 2.
    QTest::newRow("threshold 35") << Samples{0, 10, 20, 50, 100} << 4 << 4 << 2;
    QTest::newRow("window 0") << Samples{0, 10, 20, 50, 100} << 3 << 0 << 3;
    QTest::newRow("position below threshold") << Samples{100, 100, 0} << 2 << 2 << 2;
    QTest::newRow("window clamped to the array") << Samples{50, 60, 70, 80} << 2 << 10 << 0;
}

void tst_dataprocessing::edges()
{
    QFETCH(Samples, samples);
    QFETCH(int, position);
    QFETCH(int, window);
    QFETCH(int, edge);
    QCOMPARE(DataProcessing::findEdgeBefore(samples.data(), position, window), edge);
}

QTEST_GUILESS_MAIN(tst_dataprocessing)
#include "tst_dataprocessing.moc"
