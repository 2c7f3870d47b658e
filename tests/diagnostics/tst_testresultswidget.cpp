/*
 * Tests the panel that lists saved calibration results and noise test results in two tables. Tests
 * write into the shared instrument's setup objects, let the event loop run and then read the table
 * models directly. Updates from the setup are queued, whereas the noise type button redraws its
 * table at once. Because the instrument outlives each test, init() resets positions, frequencies
 * and noise test times, but saved calibration results stay in the setup. A new panel still starts
 * empty, as its tables fill only when something is written while it exists.
 */
#include "diagnostics/noiseselftestcontainer.h"
#include "diagnostics/noiseselftestresults.h"
#include "diagnostics/snrcalibrationsetup.h"
#include "diagnostics/testresultswidget.h"
#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/estransducerselectsetup.h"
#include "presentation/esdatainfoclass.h"
#include "support/testworkdir.h"

#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

namespace {

ESSetup *setup()
{
    return ESDataClass::getInstance()->getESSetup();
}

// Channel 1 gives the first transducer setup and any other number the second.
EsTransducerSetup *transducer(int channel)
{
    ESTransducerSelectSetup *selection = setup()->getSetupSetup()->getTransducerSelectSetup();
    return channel == 1 ? selection->getTransducerSetup1() : selection->getTransducerSetup2();
}

// Reads one column from top to bottom as text, so that a test can compare the rows and their order
// in one step.
QStringList column(const QAbstractItemModel *model, int c)
{
    QStringList cells;
    for (int row = 0; row < model->rowCount(); ++row)
        cells << model->data(model->index(row, c)).toString();
    return cells;
}

QStringList rowHeaders(const QAbstractItemModel *model)
{
    QStringList headers;
    for (int row = 0; row < model->rowCount(); ++row)
        headers << model->headerData(row, Qt::Vertical).toString();
    return headers;
}

// The panel has no parent and lives as long as this object. The lookups go by object name and use
// the view found without a check, so a name must match the form.
struct Dialog
{
    Dialog()
    {
        panel.show();
    }
    QAbstractItemModel *snr() const
    {
        return panel.findChild<QTableView *>(QStringLiteral("snr_tableview"))->model();
    }
    QAbstractItemModel *noise() const
    {
        return panel.findChild<QTableView *>(QStringLiteral("noise_tableview"))->model();
    }
    QPushButton *button(const QString &name) const { return panel.findChild<QPushButton *>(name); }

    TestResultsWidget panel;
};

} // namespace

class tst_testresultswidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void startsWithHeadersOnly();
    void noiseTypeButton();
    void positionChangeRedrawsTheSavedResults();
    void sameSavedResultTwiceReachesTheTableTwice();
    void closeHides();

private:
    TestWorkDir m_workDir;
};

void tst_testresultswidget::initTestCase()
{
    ESDataInfoClass::getInstance();
}

void tst_testresultswidget::init()
{
    for (int channel = 1; channel <= 2; ++channel) {
        transducer(channel)->setPosition(0);
        transducer(channel)->setSensorFrequencyLow(1);
        transducer(channel)->setSensorFrequencyHigh(0);
    }
    NoiseSelfTestContainer *noise = setup()->getNoiseSelfTest();
    // Not_Tested in the time field marks a result as absent. Without this reset a time written by
    // an earlier test would stay in the shared instrument.
    for (NoiseSelfTestResults *r : {noise->getNoiseTestResultsCh1FreqLow(), noise->getNoiseTestResultsCh1FreqHigh(),
                                    noise->getNoiseTestResultsCh2FreqLow(), noise->getNoiseTestResultsCh2FreqHigh()})
        r->setTestDateTime(QStringLiteral("Not_Tested"));
    QCoreApplication::processEvents();
}

void tst_testresultswidget::startsWithHeadersOnly()
{
    Dialog d;
    QCOMPARE(d.snr()->rowCount(), 0);
    QCOMPARE(d.noise()->rowCount(), 0);
    QCOMPARE(d.snr()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Old SNR"));
    QCOMPARE(d.noise()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Peak [mV]"));
    QCOMPARE(d.button(QStringLiteral("noise_type_btn"))->text(), QStringLiteral("External"));
    QVERIFY(d.panel.findChild<QTableView *>(QStringLiteral("snr_tableview"))->horizontalHeader()->isVisible());
}

void tst_testresultswidget::noiseTypeButton()
{
    Dialog d;
    NoiseSelfTestResults *result = setup()->getNoiseSelfTest()->getNoiseTestResultsCh1FreqLow();
    // The two minimums differ so that the cell tells which noise type is shown: 7.00 for external,
    // 3.00 for internal.
    result->setExternalNoiseMin(7.0);
    result->setInternalNoiseMin(3.0);
    result->setTestDateTime(QStringLiteral("2026-12-01 10:00"));
    QCoreApplication::processEvents();
    // Only the low frequency result was given a time, yet both frequencies of channel 1 get a row.
    QCOMPARE(rowHeaders(d.noise()), (QStringList{"Fwd / 50 kHz", "Fwd / 200 kHz"}));
    QCOMPARE(column(d.noise(), 0).first(), QStringLiteral("7.00"));

    QPushButton *type = d.button(QStringLiteral("noise_type_btn"));
    // The button names the type now on display, not the one a click would bring. No events are
    // processed after the click, so the table must have changed during it.
    QTest::mouseClick(type, Qt::LeftButton);
    QCOMPARE(type->text(), QStringLiteral("Internal"));
    QCOMPARE(column(d.noise(), 0).first(), QStringLiteral("3.00"));
    QTest::mouseClick(type, Qt::LeftButton);
    QCOMPARE(type->text(), QStringLiteral("External"));
    QCOMPARE(column(d.noise(), 0).first(), QStringLiteral("7.00"));
}

void tst_testresultswidget::positionChangeRedrawsTheSavedResults()
{
    Dialog d;
    SnrCalibrationSetup *snr = setup()->getSnrCalibSetup();
    // The low result is written first, but the 200 kHz row comes out on top.
    snr->setCh1LowSavedRes(QStringLiteral("30.0_31.0_G_low"));
    snr->setCh1HighSavedRes(QStringLiteral("30.0_32.0_P_high"));
    QCoreApplication::processEvents();
    QCOMPARE(rowHeaders(d.snr()), (QStringList{"Fwd / 200 kHz", "Fwd / 50 kHz"}));

    // Both rows are read again, at the time the queued call runs.
    transducer(1)->setPosition(1);
    // With signals blocked this write cannot queue an update of its own. If the table shows
    // "later" all the same, the text was fetched by the call that the position change queued, and
    // not at the time of that change.
    snr->blockSignals(true);
    snr->setCh1HighSavedRes(QStringLiteral("30.0_33.0_D_later"));
    snr->blockSignals(false);
    QCoreApplication::processEvents();
    QCOMPARE(rowHeaders(d.snr()), (QStringList{"Aft / 200 kHz", "Aft / 50 kHz"}));
    QCOMPARE(column(d.snr(), 3), (QStringList{"later", "low"}));
}

void tst_testresultswidget::sameSavedResultTwiceReachesTheTableTwice()
{
    Dialog d;
    SnrCalibrationSetup *snr = setup()->getSnrCalibSetup();
    // Counts how often the table is rebuilt, which its contents cannot tell, since both writes
    // carry the same text.
    QSignalSpy resets(d.snr(), &QAbstractItemModel::modelReset);
    snr->setCh2HighSavedRes(QStringLiteral("40.0_41.0_U_x"));
    snr->setCh2HighSavedRes(QStringLiteral("40.0_41.0_U_x"));
    QCOMPARE(resets.count(), 0);
    QCoreApplication::processEvents();
    // Each write queues its own update: equal values are neither dropped nor merged into one.
    QCOMPARE(resets.count(), 2);
    // The channel 1 results from the test before are still in the setup but get no row, since
    // nothing wrote them while this panel was open.
    QCOMPARE(rowHeaders(d.snr()), QStringList{"Fwd / 200 kHz"});
    QCOMPARE(column(d.snr(), 2), QStringList{"Unacceptable"});
    // This text takes the row out of the table instead of changing it.
    snr->setCh2HighSavedRes(QStringLiteral("37.0_37.0_N_Bottom.lost"));
    QCoreApplication::processEvents();
    QCOMPARE(d.snr()->rowCount(), 0);
}

void tst_testresultswidget::closeHides()
{
    Dialog d;
    // Makes sure the panel was visible first, or the check after the click would pass without the
    // click doing anything.
    QVERIFY(d.panel.isVisible());
    QTest::mouseClick(d.button(QStringLiteral("close_btn")), Qt::LeftButton);
    QVERIFY(!d.panel.isVisible());
}

QTEST_MAIN(tst_testresultswidget)
#include "tst_testresultswidget.moc"
