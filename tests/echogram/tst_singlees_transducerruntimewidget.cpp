/*
 * Drives the echogram widget of one channel through its slots and checks its scales, colours,
 * labels, render requests and the picture it shows. Settings, runtime values, palettes and the
 * column store are singletons shared by the tests, so init() puts the depth unit, the auto
 * functions and the depth validity back before each test or data row. A test then makes its own
 * 600 by 500 widget, whose size the expected rows and columns rest on. Rendering runs on a worker
 * thread, so tests either wait for a picture or hand one straight to renderedImageReady().
 */
#include "echogram/singlees_transducerruntimewidget.h"

#include "app/workerthread.h"
#include "echogram/echocolourpalettes.h"
#include "echogram/echogramrenderer.h"
#include "echogram/scalelabel.h"
#include "echogram/multiplees_transducersbuffer.h"
#include "echogram/timemarks.h"
#include "instrument/esdataclass.h"
#include "instrument/esoptionssetup.h"
#include "instrument/esruntime.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/estransducersetup.h"
#include "presentation/esdatainfoclass.h"
#include "support/busydeadline.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"
#include "widgets/outlinedtextlabel.h"
#include "widgets/themecolorsingleton.h"

#include <QPixmapCache>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Depth ranges are picked by index, not by metres: index 4 gives 100 and index 22 gives 1000, as
// the tests below confirm.
const int range100 = 4;
const int range1000 = 22;
const QColor invalidColour(255, 158, 0);

ESOptionsSetup *options()
{
    return ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup();
}

ESRuntime *runtime()
{
    return ESDataClass::getInstance()->getESRuntime();
}

// The colour of palette 0, which a new widget uses; the rescaling tests expect it where the old
// picture has nothing to offer.
QColor inactive()
{
    return ESDataClass::getInstance()->getEchoPalettes()->getInactiveColor(0);
}

// Every pixel tells where it was: red the column, green the row.
QImage pattern()
{
    // The values wrap at 256, so column 350 has red 350 - 256 = 94. Positions 256 apart look
    // alike, and the sample points have to be chosen with that in mind.
    QImage image(600, 500, QImage::Format_RGB32);
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 600; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, 77));
    return image;
}

// One pixel of exactly this colour is enough. Blended edge pixels do not match, so tests that look
// for a label's colour set the Extra Large font first, which leaves solid pixels inside the
// strokes.
bool paintsColour(QWidget *widget, const QColor &colour)
{
    const QImage image = widget->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

} // namespace

class tst_singlees_transducerruntimewidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void depthReference_data();
    void depthReference();
    void unitChangeWaitsForDraftAndOffset();
    void shallowAlarmLine_data();
    void shallowAlarmLine();
    void timeRange_data();
    void timeRange();
    void echoColour();
    void rangeWaitsForAValidDepth();
    void hiddenWidgetOnlyMovesItsTimeScale();
    void shownPictureRescalesAtOnce_data();
    void shownPictureRescalesAtOnce();
    void newColumnsReachThePicture();
    void burstsLowerTheRenderer();
    void depthReadOut_data();
    void depthReadOut();
    void invalidDepthTurnsLabelsOrange();
    void informationLine();
    void themeColour();
    void figuresOverTheEchoAreDrawnOnce();
    void fontSizes_data();
    void fontSizes();
    void unitButtonPlacement();
    void pressStartsTheBrightnessTimer();

private:
    // The widget comes back hidden; tests that need render requests or painting call show()
    // themselves. With 500 rows over the start range of 500 m, a row is a metre until a test
    // changes the range.
    std::unique_ptr<SingleES_TransducerRuntimeWidget> makeWidget(const QString &page = QStringLiteral("A"),
                                                                 int channel = 0)
    {
        auto widget = std::make_unique<SingleES_TransducerRuntimeWidget>(page, channel);
        widget->setChannelNumber(channel);
        widget->resize(600, 500);
        return widget;
    }
    // Sets the flag in the shared runtime, under the name Ch1 for the widget's channel 0. The
    // tests follow it with setDepthValue(), at which the widget takes up the new state.
    void setDepthValid(bool valid) { runtime()->setPropertyValid(QStringLiteral("DepthTransducerCh1"), valid); }

    std::unique_ptr<TestWorkDir> m_workDir;
};

void tst_singlees_transducerruntimewidget::initTestCase()
{
    m_workDir = std::make_unique<TestWorkDir>();
    // Called for its effect: the property infos exist before the first widget, and
    // unitChangeWaitsForDraftAndOffset() depends on them to pass settings on.
    ESDataInfoClass::getInstance();
    // init() uses this pointer unchecked, and a failure here keeps the tests from running.
    QVERIFY(options());
}

// Runs before each data row too. It leaves the transducer's draft and offset and the theme colour
// alone, so tests that change those put them back themselves.
void tst_singlees_transducerruntimewidget::init()
{
    options()->setScalesDepth(0);
    options()->setAutoFunctions(0);
    setDepthValid(false);
}

void tst_singlees_transducerruntimewidget::depthReference_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("draft");
    QTest::addColumn<QString>("offset");
    QTest::addColumn<double>("shift");
    QTest::addColumn<int>("alarmOffset");
    QTest::addColumn<QString>("name");

    // Below the surface the shift is draft minus offset, 3.0 - 1.0 = 2.0, while the alarm offset
    // is the draft alone, 3.
    QTest::newRow("surface") << "Blw Surface" << "3.0" << "1.0" << 2.0 << 3 << "DBS";
    // Below the keel the offset is taken off, 0 - 0.5 = -0.5. As a pixel offset this truncates to
    // 0.
    QTest::newRow("keel") << "Blw Keel" << "0" << "0.5" << -0.5 << 0 << "DBK";
    // Below the transducer nothing is shifted, but the alarm offset is the offset cut to whole
    // units: 1.7 becomes 1.
    QTest::newRow("transducer") << "Blw Transducer" << "3.0" << "1.7" << 0.0 << 1 << "DBT";
}

void tst_singlees_transducerruntimewidget::depthReference()
{
    QFETCH(QString, reference);
    QFETCH(QString, draft);
    QFETCH(QString, offset);
    QFETCH(double, shift);
    QFETCH(int, alarmOffset);
    QFETCH(QString, name);

    auto widget = makeWidget();
    QSignalSpy offsets(widget.get(), &SingleES_TransducerRuntimeWidget::pixelOffsetChanged);
    widget->changeDraft(draft);
    widget->changeOffset(offset);
    widget->changeDepthType(reference);
    QCOMPARE(widget->depthShiftValue(), shift);
    QCOMPARE(widget->alarmOffsetValue(), alarmOffset);
    QCOMPARE(widget->depthReferenceName(), name);
    // 500 rows over the start range of 500 m: a row a metre.
    QCOMPARE(widget->pixelOffsetValue(), int(shift));
    // A signal is expected for a shift of 0 as well, since last() needs at least one entry.
    QCOMPARE(offsets.last().at(0).toInt(), int(shift));
}

void tst_singlees_transducerruntimewidget::unitChangeWaitsForDraftAndOffset()
{
    EsTransducerSetup *transducer =
        ESDataClass::getInstance()->getESSetup()->getSetupSetup()->findChild<EsTransducerSetup *>(
            QStringLiteral("TransducerSetup1"));
    QVERIFY(transducer);
    auto widget = makeWidget();
    // Through the settings and their property infos, as on the unit.
    transducer->setDraft(3.0);
    transducer->setOffset(1.0);
    widget->changeDepthType(QStringLiteral("Blw Surface"));
    QCOMPARE(widget->depthShiftValue(), 2.0);

    // Feet: the infos send both values again, and the shift follows only once
    // both have come in the new unit.
    QSignalSpy offsets(widget.get(), &SingleES_TransducerRuntimeWidget::pixelOffsetChanged);
    // Changing the unit makes the draft and the offset arrive one after the other. Using the first
    // with the old value of the second would give about 9.8 - 1.0 = 8.8, a wrong shift shown for a
    // moment.
    options()->setScalesDepth(1);
    // One signal for the pair, not one for each value.
    QCOMPARE(offsets.count(), 1);
    // 2 m is 6.56 feet; the margins leave room for values rounded before they are subtracted.
    QVERIFY2(widget->depthShiftValue() > 6.4 && widget->depthShiftValue() < 6.7,
             qPrintable(QString::number(widget->depthShiftValue())));
    QCOMPARE(widget->depthReferenceName(), QStringLiteral("DBS"));
    // The setup outlives this test and init() does not reset these two, so later widgets would
    // otherwise start from a shifted depth.
    transducer->setDraft(0.0);
    transducer->setOffset(0.0);
}

void tst_singlees_transducerruntimewidget::shallowAlarmLine_data()
{
    QTest::addColumn<QString>("alarm");
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("shown");

    // (3 + depth) / 100 m * 500 rows, truncated; the stored depth, not two digits of it.
    QTest::newRow("12.34") << "12.34" << 76 << true;
    // 126.4 * 5 = 632 lies below the 500 rows of the widget, yet the line still counts as shown.
    QTest::newRow("123.4") << "123.4" << 632 << true;
    // This row and the next both land on 15, so the flag depends on the alarm depth and not on the
    // computed row.
    QTest::newRow("0 hides the line") << "0" << 15 << false;
    QTest::newRow("0.01 shows it") << "0.01" << 15 << true;
}

void tst_singlees_transducerruntimewidget::shallowAlarmLine()
{
    QFETCH(QString, alarm);
    QFETCH(int, row);
    QFETCH(bool, shown);

    auto widget = makeWidget();
    // 1 switches the auto functions off. With them on and no valid depth, the range chosen next
    // would wait and stay at 500.
    widget->slotChangeAutoFunctionsOn(1);
    widget->slotChangeDepthRange(range100);
    QCOMPARE(widget->depthRangeValue(), 100.0);
    // Set ahead of draft, offset and depth type, so the row has to be worked out again as those
    // come in.
    widget->alarmShallowChanged(alarm);
    widget->changeDraft(QStringLiteral("3.0"));
    widget->changeOffset(QStringLiteral("1.0"));
    widget->changeDepthType(QStringLiteral("Blw Surface"));
    QCOMPARE(widget->shallowAlarmRowValue(), row);
    QCOMPARE(widget->isShallowAlarmLineShown(), shown);
}

void tst_singlees_transducerruntimewidget::timeRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("minutes");
    QTest::addColumn<QString>("name");

    QTest::newRow("24 hr") << "24 hr" << 1440 << "24 hr";
    QTest::newRow("1 hr") << "1 hr" << 60 << "1 hr";
    QTest::newRow("5 min") << "5 min" << 5 << "5 min";
    // The widget starts at 10 min, so this text changes nothing and no signal is expected.
    QTest::newRow("no blank") << "10min" << 10 << "10 min";
}

void tst_singlees_transducerruntimewidget::timeRange()
{
    QFETCH(QString, text);
    QFETCH(int, minutes);
    QFETCH(QString, name);

    auto widget = makeWidget();
    QSignalSpy scale(widget.get(), &SingleES_TransducerRuntimeWidget::timeScaleInMinutesChanged);
    widget->slotChangeTimeRange(text);
    QCOMPARE(widget->timeRangeMinutes(), minutes);
    QCOMPARE(widget->timeRangeText(), name);
    QCOMPARE(scale.count(), name == text ? 1 : 0);
    MultipleES_TransducersBuffer *store = ESDataClass::getInstance()->getTransducersBuffer();
    // The same pointer is expected, not equal contents: the widget reads the store's own buffer
    // for that range and switches buffers with it.
    QCOMPARE(widget->dataBuffer(), store->getBuffer(0, name));
}

void tst_singlees_transducerruntimewidget::echoColour()
{
    auto widget = makeWidget();
    // A hidden widget starts no rendering timer, and the check of the timer below would fail.
    widget->show();
    QSignalSpy lines(widget.get(), &SingleES_TransducerRuntimeWidget::depthLineColorChanged);
    QSignalSpy inactives(widget.get(), &SingleES_TransducerRuntimeWidget::inactiveColorChanged);
    QSignalSpy tables(widget.get(), &SingleES_TransducerRuntimeWidget::colorTableChanged);
    EchoColourPalettes *palettes = ESDataClass::getInstance()->getEchoPalettes();

    widget->slotColorChanged(QStringLiteral("Orange"));
    QCOMPARE(widget->paletteIndexValue(), 1);
    QCOMPARE(widget->depthLineColour(), QColor(Qt::gray));
    // Stopped here so that an active timer further down can come from the unknown name alone.
    widget->renderingTimer()->stop();

    // An unknown name keeps both but still sends all three and asks for a render.
    widget->slotColorChanged(QStringLiteral("Purple"));
    QCOMPARE(widget->paletteIndexValue(), 1);
    QCOMPARE(widget->depthLineColour(), QColor(Qt::gray));
    QCOMPARE(lines.count(), 2);
    QCOMPARE(inactives.last().at(0).value<QColor>(), palettes->getInactiveColor(1));
    QCOMPARE(tables.last().at(0).value<QVector<QRgb>>(), palettes->getColorTable(1));
    QVERIFY(widget->renderingTimer()->isActive());

    widget->slotColorChanged(QStringLiteral("Brown"));
    QCOMPARE(widget->paletteIndexValue(), 0);
    QCOMPARE(widget->depthLineColour(), QColor(Qt::black));
}

void tst_singlees_transducerruntimewidget::rangeWaitsForAValidDepth()
{
    auto widget = makeWidget();
    widget->slotChangeDepthRange(range100);
    // The auto functions are on and the depth is invalid, so the choice is remembered but not
    // applied.
    QCOMPARE(widget->depthRangeValue(), 500.0);

    setDepthValid(true);
    widget->setDepthValue(QStringLiteral("20.0"));
    QCOMPARE(widget->depthRangeValue(), 100.0);
    QCOMPARE(widget->depthRangeInMetres(), 100.0);

    // Switching the auto functions off applies a waiting range as well.
    auto other = makeWidget();
    other->slotChangeDepthRange(range1000);
    // The runtime flag is still valid from above, but this widget has had no depth value yet, so
    // its range waits all the same.
    QCOMPARE(other->depthRangeValue(), 500.0);
    other->slotChangeAutoFunctionsOn(1);
    QCOMPARE(other->depthRangeValue(), 1000.0);
}

void tst_singlees_transducerruntimewidget::hiddenWidgetOnlyMovesItsTimeScale()
{
    auto widget = makeWidget();
    const QDateTime now(QDate(2026, 5, 4), QTime(12, 34, 20), Qt::UTC);
    // A fixed time makes the final comparison exact.
    widget->timeMarks()->setDisplayTimeSource([now] { return now; });

    widget->requestRender(true);
    widget->processNewData(0, 1440);
    // Neither the render request nor the new data may start the timer, count a full render or
    // queue a line while the widget is hidden; the time marks move on regardless.
    QVERIFY(!widget->renderingTimer()->isActive());
    QCOMPARE(widget->renderer()->pendingFullRenders(), 0);
    QVERIFY(!widget->renderer()->isLineQueued());
    QCOMPARE(widget->timeMarks()->now(), now);
}

void tst_singlees_transducerruntimewidget::shownPictureRescalesAtOnce_data()
{
    QTest::addColumn<int>("change");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QPoint>("from");

    enum { depth, time, offset };
    // Marks a point with no source in the old picture, where the inactive colour is expected.
    const QPoint none(-1, -1);
    // Going from 500 to 1000 m puts the old 500 rows into the upper 250, so row 100 shows old row
    // 200.
    QTest::newRow("twice the depth range: upper half") << int(depth) << QPoint(10, 100) << QPoint(10, 200);
    QTest::newRow("twice the depth range: inactive below") << int(depth) << QPoint(10, 300) << none;
    // Going from 10 to 5 minutes keeps the newest half, columns 300 to 599, and doubles its width:
    // column 100 shows 300 + 100 / 2 = 350.
    QTest::newRow("half the time range: right half stretched") << int(time) << QPoint(100, 10) << QPoint(350, 10);
    // Twenty rows at a row a metre: row 30 shows old row 10, and rows 0 to 19 are left without
    // echo.
    QTest::newRow("pixel offset 20: moved down") << int(offset) << QPoint(10, 30) << QPoint(10, 10);
    QTest::newRow("pixel offset 20: inactive band") << int(offset) << QPoint(10, 5) << none;
}

void tst_singlees_transducerruntimewidget::shownPictureRescalesAtOnce()
{
    QFETCH(int, change);
    QFETCH(QPoint, at);
    QFETCH(QPoint, from);

    auto widget = makeWidget();
    widget->slotChangeAutoFunctionsOn(1);
    widget->slotChangeDepthRange(12);
    QCOMPARE(widget->depthRangeValue(), 500.0);
    widget->show();
    const QImage before = pattern();
    // The renderer's own picture waits in the event queue: this one is shown.
    widget->renderedImageReady(before);

    // The enum of the data function is local to it, so the plain numbers here must follow its
    // order: depth 0, time 1, offset 2.
    if (change == 0) {
        widget->slotChangeDepthRange(range1000);
    } else if (change == 1) {
        widget->slotChangeTimeRange(QStringLiteral("5 min"));
    } else {
        widget->changeDraft(QStringLiteral("20"));
        widget->changeOffset(QStringLiteral("0"));
        widget->changeDepthType(QStringLiteral("Blw Surface"));
        QCOMPARE(widget->pixelOffsetValue(), 20);
    }
    const QImage after = widget->picture();
    QCOMPARE(after.size(), QSize(600, 500));
    if (from.x() < 0) {
        QCOMPARE(after.pixelColor(at), inactive());
    } else {
        // Scaling may blend neighbours, hence the margin of 1. A picture left unscaled still
        // fails: column 100 has red 100 where column 350 has 94.
        QVERIFY(qAbs(after.pixelColor(at).red() - before.pixelColor(from).red()) <= 1);
        QVERIFY(qAbs(after.pixelColor(at).green() - before.pixelColor(from).green()) <= 1);
    }
}

void tst_singlees_transducerruntimewidget::newColumnsReachThePicture()
{
    MultipleES_TransducersBuffer *store = ESDataClass::getInstance()->getTransducersBuffer();
    auto widget = makeWidget();
    QSignalSpy pictures(widget->renderer(), &EchogramRenderer::renderedImage);
    widget->show();
    // Waits for the first picture, so that the column added next has to arrive as an update to a
    // running echogram.
    QTRY_VERIFY_WITH_TIMEOUT(pictures.count() > 0, BusyDeadlineMs);

    // Where char is signed this byte is negative, so it must be read as unsigned to reach entry
    // 200 of the colour table.
    const QByteArray samples(500, char(200));
    store->addData(samples,
                   QStringLiteral("KVDcolumnEch005-01-2020,14-03-59-250,120.5,11.8,13.1,500,5,4,21.5,0.3,1200,"
                                  "1.2,3.0,0.1,100,1234,40"),
                   0);
    // The newest column is the rightmost, 599. It is compared with column 0 in the same row, which
    // the new column does not touch.
    QTRY_VERIFY_WITH_TIMEOUT(widget->picture().pixel(599, 250) != widget->picture().pixel(0, 250), BusyDeadlineMs);
    const QRgb shown = ESDataClass::getInstance()->getEchoPalettes()->getColorTable(0).at(200);
    QCOMPARE(QColor(widget->picture().pixel(599, 100)), QColor(shown));
}

void tst_singlees_transducerruntimewidget::burstsLowerTheRenderer()
{
    auto widget = makeWidget();
    widget->show();
    WorkerThread *thread = widget->rendererThread();
    QVERIFY(thread->isRunning());
    // Showing the widget has asked for a render already; firing the timer closes that burst, so
    // the requests below are counted from the start.
    QVERIFY(TimerDriver::fire(widget->renderingTimer()));
    QCOMPARE(thread->workerPriority(), QThread::LowPriority);

    // Lowest for the first three requests of a burst, back to low at the fourth.
    for (int request = 1; request <= 3; ++request) {
        widget->requestRender(true);
        QCOMPARE(thread->workerPriority(), QThread::LowestPriority);
    }
    widget->requestRender(true);
    QCOMPARE(thread->workerPriority(), QThread::LowPriority);
    // The fourth request ends the burst itself, with no timer left to run out.
    QVERIFY(!widget->renderingTimer()->isActive());

    // Or when 500 ms pass without a request.
    widget->requestRender(true);
    QCOMPARE(thread->workerPriority(), QThread::LowestPriority);
    QCOMPARE(widget->renderingTimer()->interval(), 500);
    QVERIFY(TimerDriver::fire(widget->renderingTimer()));
    QCOMPARE(thread->workerPriority(), QThread::LowPriority);
}

void tst_singlees_transducerruntimewidget::depthReadOut_data()
{
    QTest::addColumn<QString>("depth");
    QTest::addColumn<bool>("surface");
    QTest::addColumn<QString>("shown");

    // One decimal below 100, none from 100 on. The last row adds the shift of the surface
    // reference: 10.0 + 2.0 = 12.0.
    QTest::newRow("99.94") << "99.94" << false << "99.9";
    QTest::newRow("100.0") << "100.0" << false << "100";
    QTest::newRow("10.0 with shift 2.0") << "10.0" << true << "12.0";
}

void tst_singlees_transducerruntimewidget::depthReadOut()
{
    QFETCH(QString, depth);
    QFETCH(bool, surface);
    QFETCH(QString, shown);

    auto widget = makeWidget();
    // The read-out before the first valid depth.
    QCOMPARE(widget->depthLabel()->text(), QStringLiteral("-.-"));
    if (surface) {
        widget->changeDraft(QStringLiteral("3.0"));
        widget->changeOffset(QStringLiteral("1.0"));
        widget->changeDepthType(QStringLiteral("Blw Surface"));
    }
    setDepthValid(true);
    widget->setDepthValue(depth);
    QCOMPARE(widget->depthLabel()->text(), shown);
}

void tst_singlees_transducerruntimewidget::invalidDepthTurnsLabelsOrange()
{
    auto widget = makeWidget();
    widget->changeFontSize(QStringLiteral("Extra Large"));
    setDepthValid(true);
    widget->setDepthValue(QStringLiteral("42.0"));
    QVERIFY(widget->isDepthValid());
    QVERIFY(!paintsColour(widget->depthLabel(), invalidColour));

    setDepthValid(false);
    widget->setDepthValue(QStringLiteral("43.0"));
    QVERIFY(!widget->isDepthValid());
    QCOMPARE(widget->depthLabel()->text(), QStringLiteral("-.-"));
    QVERIFY(paintsColour(widget->depthLabel(), invalidColour));
    QVERIFY(paintsColour(widget->informationLabel(), invalidColour));

    widget->setDepthValue(QStringLiteral("44.0"));
    QCOMPARE(widget->depthLabel()->text(), QStringLiteral("-.-"));
    // 43.0 and 44.0 came while the depth was invalid, so the last valid depth is kept though the
    // label shows dashes.
    QCOMPARE(widget->currentDepthValue(), 42.0);
}

void tst_singlees_transducerruntimewidget::informationLine()
{
    auto widget = makeWidget();
    // Position, frequency and reference are still empty, which leaves the two separators.
    QCOMPARE(widget->informationText(), QStringLiteral("//"));
    widget->changeTransducerPositionTxt(QStringLiteral("Fwd"));
    widget->changeTransducerFreqTxt(QStringLiteral("200"));
    widget->changeDepthType(QStringLiteral("Blw Transducer"));
    QCOMPARE(widget->informationText(), QStringLiteral("<i>FWD</i>/200<i>kHz</i>/DBT"));
    // The label shows the text without its markup, while informationText() keeps it.
    QCOMPARE(widget->informationLabel()->text(), QStringLiteral("FWD/200kHz/DBT"));

    // 0 stands for the primary channel here and 1 for any other, the reverse of a usual flag.
    widget->setIsPrimaryChannel(0);
    QCOMPARE(widget->informationLabel()->text(), QStringLiteral("FWD/200kHz/DBT\n(P)"));
    widget->setIsPrimaryChannel(1);
    QCOMPARE(widget->informationLabel()->text(), QStringLiteral("FWD/200kHz/DBT"));
}

void tst_singlees_transducerruntimewidget::themeColour()
{
    ThemeColorSingleton *theme = ThemeColorSingleton::getInstance();
    const QColor paleYellow = CustomColorDefinitions::getColor(Pale_Yellow);
    auto widget = makeWidget();
    widget->changeFontSize(QStringLiteral("Extra Large"));

    // While the depth is invalid the labels stay orange.
    theme->setCurrentColor(Pale_Yellow);
    QCOMPARE(widget->property("ThemeColor").toString(), QStringLiteral("Pale_Yellow"));
    QVERIFY(paintsColour(widget->depthLabel(), invalidColour));

    // The theme colour was set while the labels were orange, so it must be remembered and used
    // once a valid depth arrives.
    setDepthValid(true);
    widget->setDepthValue(QStringLiteral("12.0"));
    QVERIFY(paintsColour(widget->depthLabel(), paleYellow));
    theme->setCurrentColor(Bright_Yellow);
    QCOMPARE(widget->property("ThemeColor").toString(), QStringLiteral("Bright_Yellow"));
    QVERIFY(paintsColour(widget->depthLabel(), CustomColorDefinitions::getColor(Bright_Yellow)));
    QVERIFY(!paintsColour(widget->depthLabel(), paleYellow));
    // The theme is shared by the whole process, so it is not left on yellow for the next test.
    theme->setCurrentColor(Green);
}

// Each new column repaints the picture and every figure over it: the scale
// figures and the depth read-out are drawn with their outline once, and a
// repaint only puts them on the echo, until a text or a colour changes.
void tst_singlees_transducerruntimewidget::figuresOverTheEchoAreDrawnOnce()
{
    ThemeColorSingleton *theme = ThemeColorSingleton::getInstance();
    theme->setCurrentColor(Green);
    // What other tests drew is not kept.
    QPixmapCache::clear();
    auto widget = makeWidget();
    // With a range of 10 minutes ending at 14:05, the full hour falls inside the picture.
    widget->timeMarks()->setDisplayTimeSource([] { return QDateTime(QDate(2026, 5, 4), QTime(14, 5), Qt::UTC); });
    widget->show();
    QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    widget->timeMarks()->resizeTimeMarks(widget->width(), widget->height());
    setDepthValid(true);
    widget->setDepthValue(QStringLiteral("30.0"));
    QList<ScaleLabel *> figures;
    for (ScaleLabel *figure : widget->findChildren<ScaleLabel *>()) {
        // Labels that are not in use stay hidden, and counting them would spoil the expected
        // total.
        if (figure->isVisible())
            figures << figure;
    }
    // 100, 200, 300 and 400 of the 500 m scale, and 14:00.
    QCOMPARE(figures.size(), 5);
    QImage picture(widget->size(), QImage::Format_RGB32);
    picture.fill(QColor(40, 120, 252));
    widget->renderedImageReady(picture);
    widget->repaint();
    // Read after the first repaint, so the drawing that has to happen once is already in the
    // count. The counter is static and covers the scale labels of the whole process.
    const int drawn = ScaleLabel::figuresDrawn();
    const OutlinedTextLabel *readOuts[] = {widget->depthLabel(), widget->informationLabel()};
    const int readOutsDrawn[] = {readOuts[0]->picturesDrawn(), readOuts[1]->picturesDrawn()};

    for (int column = 0; column < 20; ++column) {
        // The colour differs for each of the 20 pictures and stays in range, up to 19 * 12 = 228
        // and down to 24, so figures stored together with their background would have to be drawn
        // again.
        picture.fill(QColor(column * 12, 120, 252 - column * 12));
        widget->renderedImageReady(picture);
        widget->repaint();
    }
    QCOMPARE(ScaleLabel::figuresDrawn(), drawn);
    QCOMPARE(readOuts[0]->picturesDrawn(), readOutsDrawn[0]);
    QCOMPARE(readOuts[1]->picturesDrawn(), readOutsDrawn[1]);

    // A new depth: its read-out once more, the figures not.
    widget->setDepthValue(QStringLiteral("30.4"));
    widget->repaint();
    // The second repaint shows that the new drawing is kept: the count rises by one, not two.
    widget->repaint();
    QCOMPARE(readOuts[0]->picturesDrawn(), readOutsDrawn[0] + 1);
    QCOMPARE(ScaleLabel::figuresDrawn(), drawn);

    // Another palette: each figure drawn once more, in its colour.
    theme->setCurrentColor(Bright_Yellow);
    widget->repaint();
    widget->repaint();
    QCOMPARE(ScaleLabel::figuresDrawn(), drawn + figures.size());
    for (ScaleLabel *figure : qAsConst(figures))
        QVERIFY2(paintsColour(figure, CustomColorDefinitions::getColor(Bright_Yellow)), qPrintable(figure->text()));
    QVERIFY(paintsColour(widget->depthLabel(), CustomColorDefinitions::getColor(Bright_Yellow)));
    theme->setCurrentColor(Green);
    setDepthValid(false);
}

void tst_singlees_transducerruntimewidget::fontSizes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("depthSize");
    QTest::addColumn<int>("infoSize");
    QTest::addColumn<int>("x");

    QTest::newRow("Small") << "Small" << 40 << 15 << 30;
    QTest::newRow("Large") << "Large" << 52 << 18 << 22;
    QTest::newRow("Very Large") << "Very Large" << 64 << 21 << 15;
    QTest::newRow("Extra Large") << "Extra Large" << 98 << 24 << 5;
    // A name outside the four leaves the sizes at their start values, 52 and 19, and the position
    // at 5.
    QTest::newRow("Medium keeps the sizes") << "Medium" << 52 << 19 << 5;
}

void tst_singlees_transducerruntimewidget::fontSizes()
{
    QFETCH(QString, text);
    QFETCH(int, depthSize);
    QFETCH(int, infoSize);
    QFETCH(int, x);

    auto widget = makeWidget();
    // Hidden first, so that the checks below prove changeFontSize() shows both labels.
    widget->depthLabel()->hide();
    widget->informationLabel()->hide();
    widget->changeFontSize(text);
    QCOMPARE(widget->depthFontSizeValue(), depthSize);
    QCOMPARE(widget->informationFontSizeValue(), infoSize);
    QCOMPARE(widget->labelX(), x);
    QVERIFY(!widget->depthLabel()->isHidden());
    QVERIFY(!widget->informationLabel()->isHidden());
    QCOMPARE(widget->depthLabel()->pos(), QPoint(x, 0));
    QCOMPARE(widget->informationLabel()->pos(), QPoint(x, widget->depthLabel()->height()));
    // With a height of 0 the information label would lie on top of the depth label and the
    // position check would still pass.
    QVERIFY(widget->depthLabel()->height() > 0);
}

void tst_singlees_transducerruntimewidget::unitButtonPlacement()
{
    auto owner = makeWidget(QStringLiteral("A"), 0);
    owner->show();
    owner->changeFontSize(QStringLiteral("Extra Large"));
    QVERIFY(owner->unitButtonPlacings() > 0);
    const QPoint info = owner->informationLabel()->pos();
    // Factors of 1: 24 * 2.5 + 35 rows below the information label.
    QCOMPARE(owner->unitButtonPosition(), QPoint(info.x() - 10, info.y() + 95));

    auto second = makeWidget(QStringLiteral("C"), 1);
    QVERIFY(!second->ownsUnitButton());
    second->show();
    second->changeFontSize(QStringLiteral("Small"));
    second->resize(400, 300);
    // Showing, a font change and a resize each pass without this widget touching the button.
    QCOMPARE(second->unitButtonPlacings(), 0);

    // Made after the widget of channel 1 on the same page, so ownership follows the channel and
    // not the order of creation.
    auto first = makeWidget(QStringLiteral("C"), 0);
    QVERIFY(first->ownsUnitButton());
}

void tst_singlees_transducerruntimewidget::pressStartsTheBrightnessTimer()
{
    auto widget = makeWidget(QStringLiteral("B"), 1);
    widget->show();
    QSignalSpy pressed(widget.get(), &SingleES_TransducerRuntimeWidget::echogramPressed);
    QTest::mousePress(widget.get(), Qt::LeftButton, {}, QPoint(300, 300));
    QCOMPARE(pressed.count(), 1);
    // The signal carries the channel number given to the widget.
    QCOMPARE(pressed.last().at(0).toInt(), 1);
    QVERIFY(widget->pressTimer()->isActive());
    QCOMPARE(widget->pressTimer()->interval(), 1500);
    QTest::mouseRelease(widget.get(), Qt::LeftButton, {}, QPoint(300, 300));
    // Letting go before the 1500 ms are over cancels the long press.
    QVERIFY(!widget->pressTimer()->isActive());
}

// Builds a main() with the application object that widgets need before the first of them is made.
QTEST_MAIN(tst_singlees_transducerruntimewidget)
#include "tst_singlees_transducerruntimewidget.moc"
