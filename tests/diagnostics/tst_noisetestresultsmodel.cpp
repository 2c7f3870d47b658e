/*
 * Checks the table model that lists noise self-test figures with one row per channel and
 * frequency. The model watches results and transducer settings that live in the ESDataClass
 * singleton, so the tests write there and read the table back. Its rebuilds wait for the event
 * loop, which is why processEvents() stands between writing and checking. The singleton outlives
 * the single tests, and init() therefore puts the fields they depend on back to a known state.
 */
#include "diagnostics/noiseselftestcontainer.h"
#include "diagnostics/noiseselftestresults.h"
#include "diagnostics/noisetestresultsmodel.h"
#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/estransducerselectsetup.h"
#include "presentation/esdatainfoclass.h"
#include "support/testworkdir.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Returns the shared object of the singleton, not a copy: what a test writes through it is still
// there for the next one.
NoiseSelfTestContainer *container()
{
    return ESDataClass::getInstance()->getESSetup()->getNoiseSelfTest();
}

ESTransducerSelectSetup *transducers()
{
    return ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getTransducerSelectSetup();
}

QStringList rowHeaders(const QAbstractItemModel &model)
{
    QStringList headers;
    for (int row = 0; row < model.rowCount(); ++row)
        headers << model.headerData(row, Qt::Vertical).toString();
    return headers;
}

// For the model a result counts as tested when its time differs from Not_Tested; this test relies
// on no particular date format.
QString tested(bool t)
{
    return t ? QStringLiteral("2026-12-01 10:00") : QStringLiteral("Not_Tested");
}

} // namespace

class tst_noisetestresultsmodel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void rows_data();
    void rows();
    void figuresAndNoiseType();

private:
    TestWorkDir m_workDir;
};

void tst_noisetestresultsmodel::initTestCase()
{
    ESDataInfoClass::getInstance();
}

// Qt Test runs this before each test function and each data row. It leaves both channels at
// position 0, with different low and high frequency choices and nothing tested.
void tst_noisetestresultsmodel::init()
{
    for (EsTransducerSetup *t : {transducers()->getTransducerSetup1(), transducers()->getTransducerSetup2()}) {
        t->setPosition(0);
        t->setSensorFrequencyLow(1);
        t->setSensorFrequencyHigh(0);
    }
    for (NoiseSelfTestResults *r :
         {container()->getNoiseTestResultsCh1FreqLow(), container()->getNoiseTestResultsCh1FreqHigh(),
          container()->getNoiseTestResultsCh2FreqLow(), container()->getNoiseTestResultsCh2FreqHigh()})
        r->setTestDateTime(QStringLiteral("Not_Tested"));
    // Lets work queued by these setters finish before a test builds its model.
    QCoreApplication::processEvents();
}

// The rows vary the tested flags, the channel 2 position and the high frequency choice of channel
// 1. Position 0 is shown as Fwd, 1 as Aft, and 4 means not connected; choice 1 is shown as 50 kHz
// and 0 as 200 kHz.
void tst_noisetestresultsmodel::rows_data()
{
    QTest::addColumn<bool>("ch1Low");
    QTest::addColumn<bool>("ch1High");
    QTest::addColumn<bool>("ch2Low");
    QTest::addColumn<bool>("ch2High");
    QTest::addColumn<int>("ch2Position");
    QTest::addColumn<int>("ch1HighFrequency");
    QTest::addColumn<QStringList>("headers");

    QTest::newRow("nothing tested") << false << false << false << false << 1 << 0 << QStringList();
    QTest::newRow("all tested") << true << true << true << true << 1 << 0
                                << QStringList{"Fwd / 50 kHz", "Fwd / 200 kHz", "Aft / 50 kHz", "Aft / 200 kHz"};
    // Position 4 removes both channel 2 rows even though their results are tested.
    QTest::newRow("channel 2 not connected") << true << true << true << true << 4 << 0
                                             << QStringList{"Fwd / 50 kHz", "Fwd / 200 kHz"};
    // The low frequency result decides for its channel: once it is tested the high row appears
    // too, tested or not. The next row shows the reverse, where a tested high result alone gives
    // no row.
    QTest::newRow("high not tested follows low") << true << false << false << false << 1 << 0
                                                 << QStringList{"Fwd / 50 kHz", "Fwd / 200 kHz"};
    QTest::newRow("low not tested hides high") << false << true << false << false << 1 << 0 << QStringList();
    // With choice 1 for both frequencies the high row would repeat 50 kHz, so only the low one
    // remains.
    QTest::newRow("same frequency choice") << true << true << false << false << 1 << 1
                                           << QStringList{"Fwd / 50 kHz"};
}

void tst_noisetestresultsmodel::rows()
{
    QFETCH(bool, ch1Low);
    QFETCH(bool, ch1High);
    QFETCH(bool, ch2Low);
    QFETCH(bool, ch2High);
    QFETCH(int, ch2Position);
    QFETCH(int, ch1HighFrequency);
    QFETCH(QStringList, headers);

    NoiseTestResultsModel model;
    model.setNoiseSelfTestContainer(container());
    model.setTransducerSelectSetup(transducers());
    // The model is empty at this point because init() left the results untested.
    QCOMPARE(model.rowCount(), 0);

    transducers()->getTransducerSetup2()->setPosition(ch2Position);
    transducers()->getTransducerSetup1()->setSensorFrequencyHigh(ch1HighFrequency);
    container()->getNoiseTestResultsCh1FreqLow()->setTestDateTime(tested(ch1Low));
    container()->getNoiseTestResultsCh1FreqHigh()->setTestDateTime(tested(ch1High));
    container()->getNoiseTestResultsCh2FreqLow()->setTestDateTime(tested(ch2Low));
    container()->getNoiseTestResultsCh2FreqHigh()->setTestDateTime(tested(ch2High));
    // Rebuilds are queued.
    QCOMPARE(model.rowCount(), 0);
    QCoreApplication::processEvents();

    QCOMPARE(rowHeaders(model), headers);
    QCOMPARE(model.columnCount(), 4);
    QStringList captions;
    for (int section = 0; section < 4; ++section)
        captions << model.headerData(section, Qt::Horizontal).toString();
    QCOMPARE(captions, (QStringList{"Min [mV]", "Avg [mV]", "Max [mV]", "Peak [mV]"}));
    // Section 4 and row headers.size() are the first positions past the end, where the model has
    // to return an invalid value.
    QVERIFY(!model.headerData(4, Qt::Horizontal).isValid());
    QVERIFY(!model.headerData(headers.size(), Qt::Vertical).isValid());
}

void tst_noisetestresultsmodel::figuresAndNoiseType()
{
    NoiseTestResultsModel model;
    model.setNoiseSelfTestContainer(container());
    model.setTransducerSelectSetup(transducers());
    // Equal to the low choice from init(), so channel 1 shrinks to one row. Channel 2 is untested,
    // which leaves exactly row 0 to examine.
    transducers()->getTransducerSetup1()->setSensorFrequencyHigh(1);
    NoiseSelfTestResults *result = container()->getNoiseTestResultsCh1FreqLow();
    result->setExternalNoiseMin(10.115);
    result->setExternalNoiseAvg(12.5);
    result->setExternalNoiseMax(0.0);
    result->setExternalNoisePeakMax(1234.567);
    result->setInternalNoiseMin(1.0);
    result->setInternalNoiseAvg(2.0);
    result->setInternalNoiseMax(3.0);
    result->setInternalNoisePeakMax(4.0);
    result->setTestDateTime(tested(true));
    QCoreApplication::processEvents();
    QCOMPARE(model.rowCount(), 1);

    const auto row = [&model] {
        QStringList cells;
        for (int column = 0; column < 4; ++column)
            cells << model.data(model.index(0, column)).toString();
        return cells;
    };
    // The cells hold the external figures with two decimals: 12.5 reads 12.50 and 1234.567 reads
    // 1234.57. The 10.11 for 10.115 also pins the rounding.
    QCOMPARE(row(), (QStringList{"10.11", "12.50", "0.00", "1234.57"}));
    // 0x84 is Qt::AlignCenter, made of AlignVCenter (0x80) and AlignHCenter (0x04).
    QCOMPARE(model.data(model.index(0, 1), Qt::TextAlignmentRole).toInt(), 0x84);
    QVERIFY(!model.data(model.index(0, 4)).isValid());
    QVERIFY(!model.data(model.index(1, 0)).isValid());

    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // Type 1, the external noise, is already in use, so nothing is reset. Type 0 switches to the
    // internal figures with one reset, at once and without the event loop.
    model.setNoiseType(1);
    QCOMPARE(resets.count(), 0);
    model.setNoiseType(0);
    QCOMPARE(resets.count(), 1);
    QCOMPARE(row(), (QStringList{"1.00", "2.00", "3.00", "4.00"}));
}

QTEST_MAIN(tst_noisetestresultsmodel)
#include "tst_noisetestresultsmodel.moc"
