/*
 * Checks what the echo scope paints: frame timing, axis labels, read-out texts with their colours,
 * and the traces and lines in the image. ShownScope gives the widget a fixed size, sends pings on
 * channel 0 and fires the repaint timer by hand; the tests then look up texts by prefix or
 * position in the snapshot, or count pixels of an exact colour. Limits, range and units come from
 * the shared settings tree, which init() resets before each test function and row. The pixel
 * positions in the tests hold only at 800 x 448.
 */
#include "diagnostics/echoscopewidget.h"
#include "diagnostics/esdiagnosticssetup.h"
#include "diagnostics/estestscreensetup.h"
#include "instrument/echoscopesetup.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esoptionssetup.h"
#include "instrument/esotherlocalsettings.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/estransducersetup.h"
#include "instrument/rangevaluefromenumcalculator.h"
#include "support/scopepings.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QtTest>

using ScopePings::Header;
using ScopePings::Info;

namespace {

// At 800 x 448 the plot spans x 53..799 and y 0..418.
const int PlotHeight = 418;

ESSetup *setupRoot()
{
    return ESDataClass::getInstance()->getESSetup();
}

EsTransducerSetup *transducer1()
{
    return setupRoot()->getSetupSetup()->getTransducerSelectSetup()->getTransducerSetup1();
}

// Channel 0 is hard-wired in ping() and matches the channel that init() selects, so a ping sent
// here is the one on display.
struct ShownScope
{
    ShownScope()
    {
        scope.resize(800, 448);
        scope.layoutControls();
        scope.show();
    }

    QTimer *repaintTimer() { return scope.findChild<QTimer *>(QStringLiteral("repaintTimer")); }
    // Ends the hold-off at once and draws what has gathered, in place of a wait of 20 ms.
    void drawPending() { TimerDriver::fire(repaintTimer()); }

    void ping(const QByteArray &samples, const Info &info = Info())
    {
        scope.setDataBuffer(ScopePings::rawPing(Header(), samples), info.text(), 0);
        // A ping sent during a hold-off is not drawn at once. Firing the timer after each ping
        // makes sure the snapshot shows it in either case.
        drawPending();
    }

    // Gives the first match in drawing order, or an empty text if none fits, which then fails the
    // caller's comparison. A prefix shared by two read-outs finds only the one drawn first.
    EchoScopeWidget::DrawnText text(const QString &prefix) const
    {
        for (const EchoScopeWidget::DrawnText &drawn : scope.snapshot().texts) {
            if (drawn.text.startsWith(prefix))
                return drawn;
        }
        return {};
    }

    // Keeps the drawing order, which rangeAxis() relies on when it compares the labels as a list.
    QStringList textsAt(int y) const
    {
        QStringList list;
        for (const EchoScopeWidget::DrawnText &drawn : scope.snapshot().texts) {
            if (drawn.position.y() == y)
                list << drawn.text;
        }
        return list;
    }

    // Steps forward from the current type instead of selecting one, so the number means what it
    // says only on a scope still showing raw data: 1 gives filtered, 2 gives both.
    void setDataType(int wanted)
    {
        // Raw -> Filtered -> Both -> Raw
        for (int i = 0; i < wanted; ++i)
            QMetaObject::invokeMethod(&scope, "changeDataTypeClicked");
        drawPending();
    }

    EchoScopeWidget scope;
};

// Counts exact matches only, so pixels blended with the background at a smoothed edge are left
// out. The area is first cut to the image, and one wholly outside it gives 0.
int pixelsOfColour(const QImage &image, const QColor &colour, const QRect &area)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    // bottom() and right() of a QRect are the last row and column inside it, hence <= in both
    // loops.
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += image.pixelColor(x, y) == colour ? 1 : 0;
    }
    return count;
}

} // namespace

class tst_echoscoperendering : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void holdOffDrawsOneFrameNowAndOneLater();
    void rangeAxis_data();
    void rangeAxis();
    void amplitudeAxis();
    void readOutColours_data();
    void readOutColours();
    void snrCorrectionText();
    void filteredDrawsNoTvgCurveNorPeak();
    void firstOfEqualPeaksAfterStart_data();
    void firstOfEqualPeaksAfterStart();
    void thresholdLine_data();
    void thresholdLine();

private:
    TestWorkDir m_workDir;
};

void tst_echoscoperendering::initTestCase()
{
    ESDataClass::getInstance();
}

void tst_echoscoperendering::init()
{
    // In mV, and read by a scope when it is built, so it has to be set before a test creates its
    // ShownScope.
    ESDataClass::getInstance()->getESLocalSetup()->getOtherLocalSettings()->setScopeRangeY(20.0);
    EsTransducerSetup *setup = transducer1();
    setup->setRange(4); // 100 m
    setup->setTvgValue(13.0);
    setup->setSensorFrequency(0);
    setup->setSensorGain(0);
    setup->setSoftwareGain(1);
    setupRoot()->getTestScreenSetup()->setSensorChannelNumber(0);
    setupRoot()->getSetupSetup()->getOptionsSetup()->setScalesDepth(0);
    setupRoot()->getDiagnosticsSetup()->setBottomDetectionSnrPowCorrection(0);
    EchoScopeSetup *limits = setupRoot()->getScopeSetup();
    // The limits behind readOutColours(): a signal is good from 30 mV and decent from 10 mV, noise
    // is good up to 10 mV and decent up to 15 mV, and the SNR is judged by its distance from the
    // minimum, 6 dB and 3 dB.
    limits->setSignalMaxGood(30.0);
    limits->setSignalMaxDecent(10.0);
    limits->setNoiseLevelGood(10.0);
    limits->setNoiseLevelDecent(15.0);
    limits->setSnrGoodDiff(6.0);
    limits->setSnrDecentDiff(3.0);
}

void tst_echoscoperendering::holdOffDrawsOneFrameNowAndOneLater()
{
    ShownScope s;
    // Frames are counted from here on, since showing the scope may already have drawn some.
    const int shown = s.scope.snapshot().frames;
    s.scope.setDataBuffer(ScopePings::rawPing(Header(), ScopePings::samples(10, 5)), Info().text(), 0);
    // The first ping is drawn without delay and starts the hold-off of 20 ms; pings within that
    // time share one later frame.
    QCOMPARE(s.scope.snapshot().frames, shown + 1);
    QVERIFY(s.repaintTimer()->isActive());
    QCOMPARE(s.repaintTimer()->interval(), 20);

    // 5 ms later: absorbed by the frame at the end of the hold-off.
    s.scope.setDataBuffer(ScopePings::rawPing(Header(), ScopePings::samples(10, 6)), Info().text(), 0);
    QCOMPARE(s.scope.snapshot().frames, shown + 1);
    s.drawPending();
    QCOMPARE(s.scope.snapshot().frames, shown + 2);
    QVERIFY(!s.repaintTimer()->isActive());

    // The hold-off has ended and its timer is idle, so this ping is drawn at once again.
    s.scope.setDataBuffer(ScopePings::rawPing(Header(), ScopePings::samples(10, 7)), Info().text(), 0);
    QCOMPARE(s.scope.snapshot().frames, shown + 3);
}

void tst_echoscoperendering::rangeAxis_data()
{
    QTest::addColumn<int>("rangeIndex");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("samples");
    QTest::addColumn<QStringList>("labels");

    // Gives eleven labels, both ends included: for 10 m they run from "0.0" to "10.0" in steps of
    // 1 m.
    const auto tenths = [](double range, int decimals) {
        QStringList labels;
        for (int i = 0; i <= 10; ++i)
            labels << QString::number(i * range / 10.0, 'f', decimals);
        return labels;
    };
    // Metres: the range's tenths, round figures of every range, written to
    // a tenth of a metre below four figures.
    QTest::newRow("10 m") << 1 << 0 << 1000 << tenths(10, 1);
    QTest::newRow("20 m") << 2 << 0 << 2000 << tenths(20, 1);
    QTest::newRow("50 m") << 3 << 0 << 2500 << tenths(50, 1);
    QTest::newRow("100 m") << 4 << 0 << 2500 << tenths(100, 1);
    QTest::newRow("950 m") << 21 << 0 << 2500 << tenths(950, 1);
    // Four figures want no decimal beside them: the last would run into its neighbour.
    QTest::newRow("1000 m") << 22 << 0 << 2500 << tenths(1000, 0);
    QTest::newRow("6000 m") << 27 << 0 << 2500 << tenths(6000, 0);
    // Feet and fathoms: round figures of the unit, up to the range.
    QTest::newRow("10 m in feet, 32.8 ft") << 1 << 1 << 1000
                                           << QStringList{"0", "5", "10", "15", "20", "25", "30"};
    QTest::newRow("1000 m in feet, 3280.8 ft")
        << 22 << 1 << 2500 << QStringList{"0", "500", "1000", "1500", "2000", "2500", "3000"};
    QTest::newRow("6000 m in feet, 19685.0 ft")
        << 27 << 1 << 2500
        << QStringList{"0", "2000", "4000", "6000", "8000", "10000", "12000", "14000", "16000", "18000"};
    QTest::newRow("5 m in fathoms, 2.7 fm") << 0 << 2 << 500
                                            << QStringList{"0.0", "0.5", "1.0", "1.5", "2.0", "2.5"};
    QTest::newRow("10 m in fathoms, 5.5 fm") << 1 << 2 << 1000 << QStringList{"0", "1", "2", "3", "4", "5"};
    QTest::newRow("100 m in fathoms, 54.7 fm") << 4 << 2 << 2500
                                               << QStringList{"0", "10", "20", "30", "40", "50"};
}

// The range axis reads in figures a crew can take in at a glance, each
// centred under its tick and whole within the scope, clear of its edge.
void tst_echoscoperendering::rangeAxis()
{
    QFETCH(int, rangeIndex);
    QFETCH(int, unit);
    QFETCH(QStringList, labels);

    // Range and unit are set before the scope is built, so the labels are already right without a
    // ping.
    transducer1()->setRange(rangeIndex);
    setupRoot()->getSetupSetup()->getOptionsSetup()->setScalesDepth(unit);
    ShownScope s;
    QTEST(s.scope.snapshot().displayedSamples, "samples");
    QCOMPARE(s.textsAt(PlotHeight + 24), labels);

    // At 800 x 448 the plot spans x 53..799: a figure's tick stands where its
    // value lies on the range in the unit shown.
    const float metres =
        static_cast<float>(RangeValueFromEnumCalculator::getInstance()->getRangeValueInMeters(rangeIndex, 0));
    // A foot is 0.3048 m and a fathom 1.8288 m. 10 m thus make a range of about 32.8 ft, against
    // which the labels are placed.
    const float range = unit == 1 ? metres / 0.3048f : unit == 2 ? metres / 1.8288f : metres;
    QFont font;
    // Must be the size the scope draws its labels in, since the expected positions are worked out
    // from the widths of the texts.
    font.setPixelSize(15);
    const QFontMetrics metrics(font);
    for (const EchoScopeWidget::DrawnText &drawn : s.scope.snapshot().texts) {
        if (drawn.position.y() != PlotHeight + 24)
            continue;
        const int width = metrics.horizontalAdvance(drawn.text);
        // 746 is the width of the plot. The label 15 on a range of 32.8 ft gives 53 + 15 / 32.8 *
        // 746, cut to pixel 394.
        const int tick = 53 + static_cast<int>(drawn.text.toFloat() / range * 746.0f);
        QVERIFY2(drawn.position.x() >= 0 && drawn.position.x() + width <= 800 - 2, qPrintable(drawn.text));
        // A label with room to the right is centred under its tick, give or take a pixel of
        // rounding. One that would come closer than 4 pixels to the edge, such as "10.0" at tick
        // 799, is moved left until it ends there.
        if (tick + (width + 1) / 2 <= 800 - 4)
            QVERIFY2(qAbs(drawn.position.x() - (tick - width / 2)) <= 1, qPrintable(drawn.text));
        else
            QCOMPARE(drawn.position.x(), 800 - width - 4);
    }
}

void tst_echoscoperendering::amplitudeAxis()
{
    ShownScope s;
    // Default 20 mV: ticks every 2 mV, none at 0 or at the 20 mV top.
    const QStringList labels = [&] {
        QStringList list;
        for (const EchoScopeWidget::DrawnText &drawn : s.scope.snapshot().texts) {
            // The amplitude labels are recognised by their left edge at x = 5.
            if (drawn.position.x() == 5)
                list << drawn.text;
        }
        return list;
    }();
    QCOMPARE(labels, (QStringList{"2", "4", "6", "8", "10", "12", "14", "16", "18"}));

    // One count is 0.0197 mV, so 0.985 mV is an axis of exactly 50 counts. The ticks then lie 0.1
    // mV apart, and nine of them fit below the top.
    s.scope.setDisplayed_Y_range(0.985);
    s.drawPending();
    const EchoScopeWidget::Snapshot shot = s.scope.snapshot();
    QCOMPARE(shot.yAxisMax, 50);
    QStringList small;
    for (const EchoScopeWidget::DrawnText &drawn : shot.texts) {
        if (drawn.position.x() == 5)
            small << drawn.text;
    }
    QCOMPARE(small.size(), 9);
    QCOMPARE(small.first(), QStringLiteral("0.1"));
    QCOMPARE(small.last(), QStringLiteral("0.9"));
}

void tst_echoscoperendering::readOutColours_data()
{
    QTest::addColumn<int>("peak");
    QTest::addColumn<int>("noise");
    QTest::addColumn<int>("softwareGain");
    QTest::addColumn<double>("bestSnr");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");

    const QColor green(0, 200, 0);
    const QColor amber(220, 180, 0);
    const QColor red(Qt::red);
    // 1600 counts of 0.0197 mV are 31.52 mV, above the 30 mV for good. 1000 counts fall between
    // the limits of 10 and 30 mV, and 400 counts stay below both.
    QTest::newRow("peak 1600 good") << 1600 << 0 << 1 << 0.0 << "Peak value: 31.52 mV" << green;
    QTest::newRow("peak 1000 decent") << 1000 << 0 << 1 << 0.0 << "Peak value: 19.70 mV" << amber;
    QTest::newRow("peak 400 poor") << 400 << 0 << 1 << 0.0 << "Peak value: 7.88 mV" << red;
    QTest::newRow("noise 600 decent") << 0 << 600 << 1 << 0.0 << "Noise value: 11.82 mV" << amber;
    // The noise is divided by the software gain: 11.82 mV becomes 5.91 mV and moves from decent to
    // good. A gain of 0 counts as 1, so nothing is divided by zero.
    QTest::newRow("noise 600, gain 2 good") << 0 << 600 << 2 << 0.0 << "Noise value: 5.91 mV" << green;
    QTest::newRow("noise 600, gain 0 as 1") << 0 << 600 << 0 << 0.0 << "Noise value: 11.82 mV" << amber;
    QTest::newRow("noise 800 poor") << 0 << 800 << 1 << 0.0 << "Noise value: 15.76 mV" << red;
    // The minimum is 37 dB, and the limits belong to the better grade: exactly 3 dB above it is
    // decent, 2.9 dB is not, and exactly 6 dB is good.
    QTest::newRow("snr 3 over minimum") << 0 << 0 << 1 << 40.0 << "SNR: 40.00 dB" << amber;
    QTest::newRow("snr 2.9 over minimum") << 0 << 0 << 1 << 39.9 << "SNR: 39.90 dB" << red;
    QTest::newRow("snr 6 over minimum") << 0 << 0 << 1 << 43.0 << "SNR: 43.00 dB" << green;
}

void tst_echoscoperendering::readOutColours()
{
    QFETCH(int, peak);
    QFETCH(int, noise);
    QFETCH(int, softwareGain);
    QFETCH(double, bestSnr);
    QFETCH(QString, text);

    transducer1()->setSoftwareGain(softwareGain);
    ShownScope s;
    Info info;
    info.noiseLevel = noise;
    info.bestSnr = bestSnr;
    info.minSnr = 37.0;
    // One sample carries the peak and the others are 0, so the peak read-out depends on nothing
    // else.
    s.ping(ScopePings::samples(1000, 0, {{300, peak}}), info);

    // The part before the colon serves as the prefix. "SNR" also fits "SNR Correction", so the SNR
    // rows count on the plain read-out being drawn first.
    const EchoScopeWidget::DrawnText drawn = s.text(text.section(QLatin1Char(':'), 0, 0));
    QCOMPARE(drawn.text, text);
    QTEST(drawn.color, "colour");
}

void tst_echoscoperendering::snrCorrectionText()
{
    ShownScope s;
    Info info;
    info.snrPowCorrection = 2.5;
    info.bottomIndex = 10;
    s.ping(ScopePings::samples(10, 1), info);
    QCOMPARE(s.text(QStringLiteral("SNR Correction")).text, QStringLiteral("SNR Correction: 2.50 dB"));
    QCOMPARE(s.text(QStringLiteral("SNR Correction")).color, QColor(Qt::blue));

    // The setting 1 turns the correction off: the 2.5 dB still arrive with the ping, but the
    // read-out says they are not used. The second ping is what brings the new text onto the
    // screen.
    setupRoot()->getDiagnosticsSetup()->setBottomDetectionSnrPowCorrection(1);
    s.ping(ScopePings::samples(10, 1), info);
    QCOMPARE(s.text(QStringLiteral("SNR Correction")).text, QStringLiteral("SNR Correction: Not Used"));
}

void tst_echoscoperendering::filteredDrawsNoTvgCurveNorPeak()
{
    ShownScope s;
    Info info;
    info.minSnr = 37.0;
    info.noiseRmsForSnr = 10.0; // a curve from 279 counts down
    // 2500 samples fill the buffer without padding, so sample 300 keeps its index. Sample 0 gets a
    // value of its own, which the end of the test reads back.
    const QByteArray raw = ScopePings::samples(2500, 0, {{0, 700}, {300, 1600}});
    s.ping(raw, info);
    QVERIFY(pixelsOfColour(s.scope.snapshot().image, Qt::cyan, QRect(53, 0, 747, PlotHeight)) > 50);
    // The raw trace. The area starts at y = 160 to leave out the blue text of the read-outs.
    QVERIFY(pixelsOfColour(s.scope.snapshot().image, Qt::blue, QRect(53, 160, 747, PlotHeight - 160)) > 100);
    QCOMPARE(s.scope.snapshot().peakIndex, 300);

    // Switched before the second round of data; the raw samples are still sent, so the missing
    // blue trace is due to the data type and not to missing input.
    s.setDataType(1);
    s.scope.setFilteredDataBuffer(ScopePings::samples(2500, 100), QString(), 0);
    s.ping(raw, info);
    const EchoScopeWidget::Snapshot shot = s.scope.snapshot();
    QCOMPARE(pixelsOfColour(shot.image, Qt::cyan, shot.image.rect()), 0);
    // Below the read-outs, which are blue text.
    QCOMPARE(pixelsOfColour(shot.image, Qt::blue, QRect(53, 160, 747, PlotHeight - 160)), 0);
    QVERIFY(pixelsOfColour(shot.image, Qt::magenta, QRect(53, 0, 747, PlotHeight)) > 500);
    // No peak is tracked: the read-out shows raw sample 0.
    QCOMPARE(shot.peakIndex, 0);
    // 700 counts of 0.0197 mV are 13.79 mV, the value of sample 0; the larger sample at 300 is
    // ignored.
    QCOMPARE(s.text(QStringLiteral("Peak value")).text, QStringLiteral("Peak value: 13.79 mV"));
}

void tst_echoscoperendering::firstOfEqualPeaksAfterStart_data()
{
    QTest::addColumn<int>("startingIndex");
    QTest::addColumn<int>("expected");

    // With the start at 100 the 900 counts at sample 50 are skipped. Samples 700 and 900 are
    // equal, and the earlier one wins, so a later sample has to be larger to replace the peak.
    QTest::newRow("both after the start") << 100 << 700;
    QTest::newRow("start between them") << 800 << 900;
}

void tst_echoscoperendering::firstOfEqualPeaksAfterStart()
{
    ShownScope s;
    Info info;
    info.startingIndex = 0;
    QFETCH(int, startingIndex);
    info.startingIndex = startingIndex;
    // A larger echo before the starting index is not the peak.
    s.ping(ScopePings::samples(2500, 10, {{50, 900}, {700, 500}, {900, 500}}), info);
    QTEST(s.scope.snapshot().peakIndex, "expected");
    // 500 counts of 0.0197 mV, the same in both rows; only the index tells the two equal peaks
    // apart.
    QCOMPARE(s.text(QStringLiteral("Peak value")).text, QStringLiteral("Peak value: 9.85 mV"));
}

void tst_echoscoperendering::thresholdLine_data()
{
    QTest::addColumn<double>("minSnr");
    QTest::addColumn<double>("correction");
    QTest::addColumn<int>("expectedY"); // -1: above the plot

    // Axis of 50 counts over 418 pixels.
    QTest::newRow("d -20: 2 counts") << 17.0 << 37.0 << PlotHeight - 2 * PlotHeight / 50;
    QTest::newRow("d 0: 25 counts") << 37.0 << 37.0 << PlotHeight - 25 * PlotHeight / 50;
    QTest::newRow("d 100: 65535 counts, above the plot") << 137.0 << 37.0 << -1;
}

void tst_echoscoperendering::thresholdLine()
{
    QFETCH(double, minSnr);
    QFETCH(double, correction);
    QFETCH(int, expectedY);

    ShownScope s;
    // An axis of 50 counts makes one count about 8 pixels high, so a level that is off by a single
    // count misses the rows checked below.
    s.scope.setDisplayed_Y_range(0.985);
    s.setDataType(1);
    Info info;
    info.minSnr = minSnr;
    info.snrPowCorrection = correction;
    s.scope.setFilteredDataBuffer(ScopePings::samples(2500, 0), QString(), 0);
    s.ping(ScopePings::samples(2500, 0), info);

    const QImage image = s.scope.snapshot().image;
    // The zero filtered trace runs along the range axis; the dashed line is the only other magenta.
    const QRect aboveTrace(60, 0, 600, PlotHeight - 3);
    if (expectedY < 0) {
        QCOMPARE(pixelsOfColour(image, Qt::magenta, aboveTrace), 0);
    } else {
        // The line is dashed, so a third of the 600 columns is enough to prove it is there.
        QVERIFY(pixelsOfColour(image, Qt::magenta, QRect(60, expectedY - 1, 600, 2)) > 200);
        // The magenta within two pixels of the expected row must be the whole of it, so a second
        // line at another height fails the test.
        QCOMPARE(pixelsOfColour(image, Qt::magenta, aboveTrace),
                 pixelsOfColour(image, Qt::magenta, QRect(60, expectedY - 2, 600, 4)));
    }
}

QTEST_MAIN(tst_echoscoperendering)
#include "tst_echoscoperendering.moc"
