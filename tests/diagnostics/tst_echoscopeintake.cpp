/*
 * Feeds pings to the echo scope and checks what it keeps of them: padded buffers, header
 * read-outs, depth, curve and limits, and which input it refuses. A test builds a ShownScope,
 * hands over a ping made by ScopePings, fires the repaint timer where the drawn result matters,
 * and reads everything back through snapshot(). The scope takes its settings from the shared tree
 * under ESDataClass, which init() resets before each test function and data row. The scope has to
 * be visible, since a hidden one drops its pings.
 */
#include "diagnostics/echoscopewidget.h"
#include "diagnostics/esdiagnosticssetup.h"
#include "diagnostics/estestscreensetup.h"
#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/estransducersetup.h"
#include "support/messagecapture.h"
#include "support/scopepings.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"
#include "widgets/runtimescreenbutton.h"

#include <QtTest>

#include <algorithm>

using ScopePings::Header;
using ScopePings::Info;

namespace {

ESSetup *setupRoot()
{
    return ESDataClass::getInstance()->getESSetup();
}

EsTransducerSetup *transducer(int channel)
{
    // Channels count from 0 here while the getters count from 1; any channel other than 0 gives
    // the second transducer.
    ESTransducerSelectSetup *select = setupRoot()->getSetupSetup()->getTransducerSelectSetup();
    return channel == 0 ? select->getTransducerSetup1() : select->getTransducerSetup2();
}

// The scope as the diagnostics screen shows it.
struct ShownScope
{
    // The size fixes the geometry of the plot, so the controls are laid out after resize(). show()
    // comes last and must not be left out: setDataBuffer() and setFilteredDataBuffer() ignore
    // their input while the scope is hidden.
    ShownScope()
    {
        scope.resize(800, 448);
        scope.layoutControls();
        scope.show();
    }

    // Fires the repaint timer by hand, so a test sees the frame with its latest ping without
    // waiting for real time to pass.
    void drawPending() { TimerDriver::fire(scope.findChild<QTimer *>(QStringLiteral("repaintTimer"))); }

    // The texts of the last frame in the order they were drawn. A ping that is still waiting for
    // the repaint timer is not in them yet.
    QStringList texts() const
    {
        QStringList list;
        for (const EchoScopeWidget::DrawnText &text : scope.snapshot().texts)
            list << text.text;
        return list;
    }

    EchoScopeWidget scope;
};

// Vertical lines in the bottom window's green that span most of the plot.
int bottomWindowLines(const QImage &image)
{
    int lines = 0;
    bool previous = false;
    for (int x = 0; x < image.width(); ++x) {
        int green = 0;
        for (int y = 0; y < image.height(); ++y)
            green += image.pixelColor(x, y) == QColor(0, 200, 0) ? 1 : 0;
        // Green text or a short mark stays below half the image height and does not count as a
        // line.
        const bool line = green > image.height() / 2;
        // Counts only the step from a column without a line to one with it, so a line several
        // pixels wide counts once. Two lines on adjoining columns would also count as one.
        lines += line && !previous ? 1 : 0;
        previous = line;
    }
    return lines;
}

// Rows mostly drawn in magenta: the dashed minimum-SNR line (the filtered
// trace is magenta too, but a ramp crosses each row only briefly).
int magentaLines(const QImage &image)
{
    int lines = 0;
    bool previous = false;
    for (int y = 0; y < image.height(); ++y) {
        int magenta = 0;
        for (int x = 0; x < image.width(); ++x)
            magenta += image.pixelColor(x, y) == QColor(Qt::magenta) ? 1 : 0;
        // A quarter of the width is enough, because the gaps of a dashed line leave many of its
        // pixels in another colour.
        const bool line = magenta > image.width() / 4;
        lines += line && !previous ? 1 : 0;
        previous = line;
    }
    return lines;
}

} // namespace

class tst_echoscopeintake : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void rawBufferPadding_data();
    void rawBufferPadding();
    void filteredBufferPadding();
    void headerReadOuts();
    void readOutsResetWhenShown();
    void otherChannelChangesNoReadOut();
    void unusableInputIsDropped();
    void perPingValues();
    void depth_data();
    void depth();
    void resolutionZeroKeepsMaxDepthIndex();
    void peerSnrLine_data();
    void peerSnrLine();

private:
    TestWorkDir m_workDir;
};

void tst_echoscopeintake::initTestCase()
{
    ESDataClass::getInstance();
}

void tst_echoscopeintake::init()
{
    // Both channels get the same settings, since the shared tree keeps what an earlier test wrote,
    // such as the range of 10 m from perPingValues().
    for (int channel : {0, 1}) {
        EsTransducerSetup *setup = transducer(channel);
        setup->setRange(4); // 100 m
        setup->setTvgValue(13.0);
        setup->setSensorFrequency(0);
        setup->setSensorGain(0); // factor 1
        setup->setSoftwareGain(1);
    }
    setupRoot()->getTestScreenSetup()->setSensorChannelNumber(0);
    // 10000 m is 50000 samples at 20 cm, far outside the plot; resolutionZeroKeepsMaxDepthIndex()
    // sets its own smaller depth.
    setupRoot()->getDiagnosticsSetup()->setBottomDetectionMaxDepthTest(10000.0);
}

void tst_echoscopeintake::rawBufferPadding_data()
{
    QTest::addColumn<int>("sampleCount");
    QTest::addColumn<int>("bufferBytes");
    QTest::addColumn<int>("firstSample");

    // The buffer holds at least 2500 samples of two bytes. 2000 samples are 4000 bytes, so 1000
    // zero bytes, or 500 samples, go in front; 3000 samples already exceed the minimum and keep
    // their 6000 bytes.
    QTest::newRow("2000 samples start at sample 500") << 2000 << 5000 << 500;
    QTest::newRow("3000 samples stay unpadded") << 3000 << 6000 << 0;
    QTest::newRow("no samples") << 0 << 5000 << 2500;
}

void tst_echoscopeintake::rawBufferPadding()
{
    QFETCH(int, sampleCount);
    QFETCH(int, bufferBytes);
    QFETCH(int, firstSample);

    ShownScope s;
    QVector<int> values(sampleCount);
    for (int i = 0; i < sampleCount; ++i)
        values[i] = 1 + i % 1000;
    s.scope.setDataBuffer(ScopePings::rawPing(Header(), ScopePings::samples(values)), Info().text(), 0);

    const QByteArray raw = s.scope.snapshot().raw;
    QCOMPARE(raw.size(), bufferBytes);
    // firstSample counts samples and the buffer counts bytes, hence the factor 2.
    QCOMPARE(raw.left(2 * firstSample), QByteArray(2 * firstSample, '\0'));
    // Header and trailer are gone: the samples follow the zeros unchanged.
    QCOMPARE(raw.mid(2 * firstSample), ScopePings::samples(values));
}

void tst_echoscopeintake::filteredBufferPadding()
{
    ShownScope s;
    const QByteArray filtered(100, '\x07');
    // Channel 0 is the selected one, so its data lands in filtered and that of channel 1 in
    // otherFiltered. The 100 bytes are moved to the end behind 4900 zeros, while 6000 bytes are
    // over the minimum and stay as they are.
    s.scope.setFilteredDataBuffer(filtered, QString(), 0);
    s.scope.setFilteredDataBuffer(QByteArray(6000, '\x01'), QString(), 1);

    const EchoScopeWidget::Snapshot shot = s.scope.snapshot();
    QCOMPARE(shot.filtered.size(), 5000);
    QCOMPARE(shot.filtered.right(100), filtered);
    QCOMPARE(shot.filtered.left(4900), QByteArray(4900, '\0'));
    QCOMPARE(shot.otherFiltered, QByteArray(6000, '\x01'));
}

void tst_echoscopeintake::headerReadOuts()
{
    // The two transducers get different gains and powers, so the read-out tells which of them was
    // used. The gain is shown one above its setting: 4 reads as 5 and 2 as 3.
    transducer(0)->setCombinedGain(2);
    transducer(0)->setPowerPercentage(30);
    transducer(1)->setCombinedGain(4);
    transducer(1)->setPowerPercentage(70);
    setupRoot()->getTestScreenSetup()->setSensorChannelNumber(1);

    ShownScope s;
    Header header;
    header.frequencyWord = 1001;
    header.pulseWidth = 320;
    header.startingPosition = 12;
    // Differs on purpose from the ten samples sent: the read-out repeats the header's number and
    // does not count the payload.
    header.samples = 2400;
    header.resolutionCm = 15;
    header.speed = 1480;
    // The voltages come in steps of 0.05 V: 101 reads as 5.05 V, 480 as 24.00 V and 600 as 30.00
    // V.
    header.supply5V = 101;
    header.supply = 480;
    header.transmitVoltage = 1;
    header.supply30V = 600;
    s.scope.setDataBuffer(ScopePings::rawPing(header, ScopePings::samples(10, 5)), Info().text(), 1);
    s.drawPending();

    const QStringList texts = s.texts();
    for (const char *expected : {"Frequency: 50 kHz", "Pulse width: 320 us", "Power: 70 %", "Gain: 5",
                                 "Starting pos.: 12", "Nr. of samples: 2400", "Sampling resolution: 15 cm",
                                 "Ultrasonic speed: 1480 m/s", "Measurement of 5V: 5.05 V", "Power supply: 24.00 V",
                                 "Transmit DC voltage: 0.05 V", "Measurment of 30V: 30.00 V"})
        QVERIFY2(texts.contains(QString::fromLatin1(expected)), expected);

    // Frequency index 0 of channel 1 takes the first transducer's settings.
    header.frequencyWord = 0;
    s.scope.setDataBuffer(ScopePings::rawPing(header, ScopePings::samples(10, 5)), Info().text(), 1);
    s.drawPending();
    QVERIFY(s.texts().contains(QStringLiteral("Frequency: 200 kHz")));
    QVERIFY(s.texts().contains(QStringLiteral("Gain: 3")));
    QVERIFY(s.texts().contains(QStringLiteral("Power: 30 %")));
}

void tst_echoscopeintake::readOutsResetWhenShown()
{
    ShownScope s;
    Header header;
    header.supply5V = 101;
    s.scope.setDataBuffer(ScopePings::rawPing(header, ScopePings::samples(10, 5)), Info().text(), 0);
    s.drawPending();
    QVERIFY(s.texts().contains(QStringLiteral("Measurement of 5V: 5.05 V")));

    s.scope.hide();
    // Showing the scope again clears the values of the last ping. No repaint is fired here, so the
    // placeholders must be in the frame that show() itself leaves behind.
    s.scope.show();
    QVERIFY(s.texts().contains(QStringLiteral("Measurement of 5V: -/- V")));
    QVERIFY(s.texts().contains(QStringLiteral("Frequency: -/- kHz")));
}

void tst_echoscopeintake::otherChannelChangesNoReadOut()
{
    ShownScope s;
    Info info;
    info.bottomIndex = 250;
    s.scope.setDataBuffer(ScopePings::rawPing(Header(), ScopePings::samples(10, 5)), info.text(), 0);
    s.drawPending();
    const QStringList before = s.texts();
    const EchoScopeWidget::Snapshot first = s.scope.snapshot();

    // Differs from the first ping in frequency, resolution, supply, bottom index and SNR values,
    // so one of them leaking into the selected channel would change a text, the depth or the
    // curve.
    Header other;
    other.frequencyWord = 1001;
    other.resolutionCm = 50;
    other.supply5V = 101;
    Info otherInfo;
    otherInfo.bottomIndex = 900;
    otherInfo.minSnr = 20.0;
    otherInfo.noiseRmsForSnr = 50.0;
    s.scope.setDataBuffer(ScopePings::rawPing(other, ScopePings::samples(10, 9)), otherInfo.text(), 1);
    s.drawPending();

    const EchoScopeWidget::Snapshot after = s.scope.snapshot();
    // Ten samples are 20 bytes, and the padding stands in front of them, so the new ones are found
    // at the end.
    QCOMPARE(after.otherRaw.right(20), ScopePings::samples(10, 9));
    QCOMPARE(after.raw, first.raw);
    QCOMPARE(after.depthM, first.depthM);
    QCOMPARE(after.tvgCurve, first.tvgCurve);
    QCOMPARE(s.texts(), before);
}

void tst_echoscopeintake::unusableInputIsDropped()
{
    ShownScope s;
    Header header;
    header.supply5V = 101;
    const QByteArray ping = ScopePings::rawPing(header, ScopePings::samples(10, 5));
    s.scope.setDataBuffer(ping, Info().text(), 0);
    s.drawPending();
    const QStringList before = s.texts();
    const QByteArray raw = s.scope.snapshot().raw;

    {
        MessageCapture messages;
        Header other;
        other.supply5V = 200;
        // A ping without samples, cut to 40 bytes, is too short to use. Its supply of 200 would
        // read 10.00 V, so a header taken over in spite of the drop would show in the texts.
        s.scope.setDataBuffer(ScopePings::rawPing(other, QByteArray()).left(40), Info().text(), 0);
        QVERIFY(messages.contains(QStringLiteral("40 bytes dropped")));
    }
    s.drawPending();
    QCOMPARE(s.scope.snapshot().raw, raw);
    QCOMPARE(s.texts(), before);

    // Information that does not parse: the samples count, its values read 0.
    {
        MessageCapture messages;
        Info info;
        info.bottomIndex = 250;
        s.scope.setDataBuffer(ScopePings::rawPing(Header(), ScopePings::samples(10, 5)), info.text(), 0);
        // Bottom index 250 at 20 cm per sample is 50 m. This sets a depth other than 0 first, so
        // that the 0 after the broken information is a real change.
        QCOMPARE(s.scope.snapshot().depthM, 50.0f);
        s.scope.setDataBuffer(ScopePings::rawPing(Header(), ScopePings::samples(10, 6)), QStringLiteral("13-12-2026"), 0);
        QVERIFY(messages.contains(QStringLiteral("incomplete ping information: 13-12-2026")));
        QCOMPARE(s.scope.snapshot().depthM, 0.0f);
        QCOMPARE(s.scope.snapshot().raw.right(20), ScopePings::samples(10, 6));
    }
    const QByteArray lastRaw = s.scope.snapshot().raw;

    // Hidden: pings are dropped without trace.
    s.scope.hide();
    s.scope.setDataBuffer(ScopePings::rawPing(Header(), ScopePings::samples(10, 77)), Info().text(), 0);
    s.scope.setFilteredDataBuffer(ScopePings::samples(10, 77), QString(), 0);
    QCOMPARE(s.scope.snapshot().raw, lastRaw);
    // No filtered data was sent while the scope was visible, so the buffer must still be empty.
    QVERIFY(s.scope.snapshot().filtered.isEmpty());
}

void tst_echoscopeintake::perPingValues()
{
    ShownScope s;
    Info info;
    info.minSnr = 37.0;
    info.noiseRmsForSnr = 10.0;
    info.bestRms = 1000.7;
    info.bestIndex = 50; // 10 m at 20 cm
    s.scope.setDataBuffer(ScopePings::rawPing(Header(), ScopePings::samples(10, 5)), info.text(), 0);

    const EchoScopeWidget::Snapshot shot = s.scope.snapshot();
    // 100 m, TVG 13 at 200 kHz over a noise of 10 raised by 37 dB.
    QCOMPARE(shot.tvgCurve.size(), 50);
    // The cast cuts off the fraction, so the expected numbers are whole counts, not rounded ones.
    QCOMPARE(int(shot.tvgCurve.at(0)), 279);
    QCOMPARE(int(shot.tvgCurve.at(10)), 10);
    // 1000 counts at 10 m with the TVG taken out.
    QCOMPARE(shot.bestLevel, 43);
    // 10000 m at 20 cm per sample.
    QCOMPARE(shot.maxDepthIndex, 50000);

    // The correction lowers the curve's SNR; the channel's own range counts.
    info.snrPowCorrection = 37.0;
    // Changed while the scope stays open: the next ping has to pick up the new range. With 37 dB
    // less a correction of 37 dB nothing is added to the noise of 10, and the curve starts at 13
    // instead of 279.
    transducer(0)->setRange(1); // 10 m
    s.scope.setDataBuffer(ScopePings::rawPing(Header(), ScopePings::samples(10, 5)), info.text(), 0);
    QCOMPARE(int(s.scope.snapshot().tvgCurve.at(0)), 13);
}

void tst_echoscopeintake::depth_data()
{
    QTest::addColumn<QString>("bottomIndex");
    QTest::addColumn<int>("resolution");
    QTest::addColumn<QString>("windowWidth");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("windowLines");

    // Index and window edge are drawn where they lie within the plot of 2500 samples.
    QTest::newRow("250 at 20 cm") << "250" << 20 << "40" << "Depth: 50.00 m" << 2;
    QTest::newRow("negative bottom") << "-40" << 20 << "40" << "Depth: 0.00 m" << 2;
    QTest::newRow("333 at 3 cm") << "333" << 3 << "40" << "Depth: 9.99 m" << 2;
    // With a window of 0 index and edge fall on the same column and count as one line.
    QTest::newRow("zero") << "0" << 20 << "0" << "Depth: 0.00 m" << 1;
    // The product leaves an int: 2 621 400 000 cm.
    QTest::newRow("40000 at 65535 cm") << "40000" << 65535 << "40" << "Depth: 26214000.00 m" << 0;
    // About 1.4073e12 m. Only the leading digits are given, since the test compares the start of
    // the text.
    QTest::newRow("largest index and window") << "2147483647" << 65535 << "2147483647" << "Depth: 14073" << 0;
    // Not whole numbers: read as no index.
    QTest::newRow("infinite index") << "inf" << 20 << "inf" << "Depth: 0.00 m" << 1;
    QTest::newRow("index not a number") << "nan" << 20 << "nan" << "Depth: 0.00 m" << 1;
}

void tst_echoscopeintake::depth()
{
    QFETCH(QString, bottomIndex);
    QFETCH(int, resolution);
    QFETCH(QString, windowWidth);
    QFETCH(QString, expected);
    QFETCH(int, windowLines);

    ShownScope s;
    Header header;
    header.resolutionCm = resolution;
    // The peer's own texts for the bottom index and its window.
    QStringList fields = Info().text().split(QLatin1Char(','));
    // Written into the comma-separated text directly, so that "inf", "nan" and huge numbers reach
    // the parser exactly as spelled. The positions 15 and 16 must follow the order of fields in
    // Info::text().
    fields[15] = bottomIndex;
    fields[16] = windowWidth;
    s.scope.setDataBuffer(ScopePings::rawPing(header, ScopePings::samples(10, 5)), fields.join(QLatin1Char(',')), 0);
    s.drawPending();
    const QStringList texts = s.texts();
    const bool shown = std::any_of(texts.cbegin(), texts.cend(),
                                   [&](const QString &text) { return text.startsWith(expected); });
    QVERIFY2(shown, qPrintable(texts.join(QLatin1Char('|'))));
    QCOMPARE(bottomWindowLines(s.scope.snapshot().image), windowLines);
}

void tst_echoscopeintake::resolutionZeroKeepsMaxDepthIndex()
{
    setupRoot()->getDiagnosticsSetup()->setBottomDetectionMaxDepthTest(100.0);
    ShownScope s;
    // The value before any ping is the full plot. The first ping brings the resolution, and 100 m
    // at 20 cm gives 500.
    QCOMPARE(s.scope.snapshot().maxDepthIndex, 2500);
    s.scope.setDataBuffer(ScopePings::rawPing(Header(), ScopePings::samples(10, 5)), Info().text(), 0);
    QCOMPARE(s.scope.snapshot().maxDepthIndex, 500);

    Header broken;
    // A resolution of 0 cannot serve as a divisor, so the index of the last usable ping stays. The
    // frame drawn afterwards must still come out with its texts.
    broken.resolutionCm = 0;
    s.scope.setDataBuffer(ScopePings::rawPing(broken, ScopePings::samples(10, 5)), Info().text(), 0);
    QCOMPARE(s.scope.snapshot().maxDepthIndex, 500);
    s.drawPending();
    QVERIFY(s.scope.snapshot().texts.size() > 0);
}

void tst_echoscopeintake::peerSnrLine_data()
{
    QTest::addColumn<QString>("minSnr");
    QTest::addColumn<QString>("correction");
    QTest::addColumn<int>("lines");

    // 25 counts raised by 26 dB: half way up the plot of about 1000 counts.
    QTest::newRow("26 dB") << "26" << "0" << 1;
    QTest::newRow("26 dB less a correction of 6 dB") << "32" << "6" << 1;
    // Held at the ends of the level range: above the plot, or on its floor
    // under the axis.
    QTest::newRow("beyond a float") << "1e300" << "0" << 0;
    QTest::newRow("below a float") << "-1e300" << "0" << 0;
    // No level to draw: no line, and nothing undefined on the way.
    QTest::newRow("infinite") << "inf" << "0" << 0;
    QTest::newRow("not a number") << "nan" << "0" << 0;
    QTest::newRow("infinity less infinity") << "inf" << "inf" << 0;
}

void tst_echoscopeintake::peerSnrLine()
{
    QFETCH(QString, minSnr);
    QFETCH(QString, correction);
    QFETCH(int, lines);

    ShownScope s;
    auto *dataType = s.scope.findChild<RuntimeScreenButton *>(QStringLiteral("dataTypeButton"));
    QVERIFY(dataType);
    // One press moves the scope from raw to filtered data, the view in which this line is drawn;
    // it comes before the ping so that the frame below already uses it.
    emit dataType->buttonReleased();
    QStringList fields = Info().text().split(QLatin1Char(','));
    fields[11] = correction;
    fields[12] = minSnr;
    s.scope.setDataBuffer(ScopePings::rawPing(Header(), ScopePings::samples(10, 5)), fields.join(QLatin1Char(',')), 0);
    // A steep ramp, since a flat trace would fill a row of its own and be counted by
    // magentaLines(). It leaves a plot of about 1000 counts after 50 samples, and its highest
    // value, 49980, still fits 16 unsigned bits.
    QVector<int> ramp;
    for (int i = 0; i < 2500; ++i)
        ramp << i * 20;
    s.scope.setFilteredDataBuffer(ScopePings::samples(ramp), QString(), 0);
    s.drawPending();
    QCOMPARE(magentaLines(s.scope.snapshot().image), lines);
}

QTEST_MAIN(tst_echoscopeintake)
#include "tst_echoscopeintake.moc"
