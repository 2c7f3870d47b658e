#include "history/eshistorywidget.h"

#include "app/applicationclock.h"
#include "app/systeminformation.h"
#include "echogram/markclass.h"
#include "echogram/markswidget.h"
#include "echogram/multiplees_transducersbuffer.h"
#include "history/historylogger.h"
#include "history/plotlegendwidget.h"
#include "instrument/esdataclass.h"
#include "instrument/eshistorysetup.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esoptionssetup.h"
#include "instrument/esotherlocalsettings.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/setupdatainfo.h"
#include "settings/unitconversion.h"
#include "support/buttonface.h"
#include "support/machineclockafter.h"
#include "support/messagecapture.h"
#include "support/pdftools.h"
#include "support/testworkdir.h"
#include "widgets/customcolordefinitions.h"
#include "widgets/themecolorsingleton.h"

#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>
#include <QtTest>

#include <cfloat>
#include <functional>
#include <memory>

namespace {

const QDateTime start(QDate(2026, 5, 3), QTime(14, 0), Qt::UTC);

BasicHistoryPoint sample(const QDateTime &time, float transducer, float keel, float surface)
{
    DepthProperties depths;
    depths.depthTransducer = transducer;
    depths.depthKeel = keel;
    depths.depthSurface = surface;
    BasicHistoryPoint point(time, 0, depths, MarkProperties(), NavigationProperties(), SpeedProperties(),
                            SignalProperties());
    return point;
}

BasicHistoryPoint markSample(const QDateTime &time, const QString &text)
{
    MarkProperties mark;
    mark.text = text;
    mark.isMark = true;
    BasicHistoryPoint point(time, 0, DepthProperties(), mark, NavigationProperties(), SpeedProperties(),
                            SignalProperties());
    point.secondDateTime = time;
    return point;
}

const QColor transducerColour(255, 215, 90);
const QColor keelColour(150, 255, 150);
const QColor surfaceColour(255, 255, 255);
const QColor background(90, 90, 255);

} // namespace

// The history graph's curves, gaps, unit changes, time axis and legend, drawn
// offscreen at the form's 508 x 380.
class tst_eshistorywidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void curvesAtTheirDepths();
    void curvesMarkLinesAndSwatchesStandOut();
    void missingDepthsLeaveGaps();
    void unitChangeConvertsTheSeries();
    void timeAxis_data();
    void timeAxis();
    void axisTextsReadWhole_data();
    void axisTextsReadWhole();
    void markTimesSayTheirZone();
    void marksKeepTheirAgeWhateverTheUnitClock_data();
    void marksKeepTheirAgeWhateverTheUnitClock();
    void marksOfTheBoxComeBackOnceOwnClockSamplesTakeItsTime();
    void marksStandBesideTheirTraceWhateverTheUnitClock_data();
    void marksStandBesideTheirTraceWhateverTheUnitClock();
    void marksStandBesideTheirTraceAcrossTheBoxClockPutBack_data();
    void marksStandBesideTheirTraceAcrossTheBoxClockPutBack();
    void marksStandBesideTheirTraceFromAHistoryDatedFarOff_data();
    void marksStandBesideTheirTraceFromAHistoryDatedFarOff();
    void liveMarksMoveWithTheirTraceWhateverThePingRate_data();
    void liveMarksMoveWithTheirTraceWhateverThePingRate();
    void marksOfTheUnitClockSayIt_data();
    void marksOfTheUnitClockSayIt();
    void markAfterRecordingTurnedOnIsDrawn();
    void markComingWithRecordingGivenAgainDrawnOnce();
    void tapTogglesTheLegend();
    void legendNamesReadWhole();
    void graphWithoutLoggerDrawsOnlyItsFrame();
    void channelIsSetOnce();

private:
    // A 508 x 380 graph of channel 0 over a logger filled before attaching.
    std::unique_ptr<ESHistoryWidget> makeGraph(HistoryLogger *logger);
    void setRange(const QString &range);

    TestWorkDir m_workDir;
    std::unique_ptr<MessageCapture> m_capture;
};

void tst_eshistorywidget::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    m_capture = std::make_unique<MessageCapture>();
}

void tst_eshistorywidget::cleanup()
{
    ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup()->setScalesDepth(0);
}

std::unique_ptr<ESHistoryWidget> tst_eshistorywidget::makeGraph(HistoryLogger *logger)
{
    auto graph = std::make_unique<ESHistoryWidget>();
    graph->resize(508, 380);
    graph->setChannel(0);
    graph->setHistoryLogger(logger);
    graph->show();
    return graph;
}

void tst_eshistorywidget::setRange(const QString &range)
{
    EnumPropertyInfo *info = ESDataInfoClass::getInstance()->localSetupDataInfo()->getEnumPropertyInfo(
        QStringLiteral("HistoryRange"), QStringLiteral("OtherLocalSettings"));
    QVERIFY(info);
    info->setCurrentDisplayedValue(range);
    QCOMPARE(info->currentDisplayedValue(), range);
}

void tst_eshistorywidget::curvesAtTheirDepths()
{
    HistoryLogger logger(0, true, QString());
    for (int i = 0; i < HistoryLogger::maxDepthPoints; ++i)
        logger.addHistoryData(sample(start.addSecs(10 * i), 5.5f, 4.5f, 7.5f));
    auto graph = makeGraph(&logger);
    setRange(QStringLiteral("10"));
    QCOMPARE(graph->depthRange(), 10.0);

    const QImage image = graph->grab().toImage();
    QCOMPARE(image.size(), QSize(508, 380));
    for (int x = 40; x <= 440; x += 20) {
        QCOMPARE(image.pixelColor(x, 209), transducerColour);
        QCOMPARE(image.pixelColor(x, 171), keelColour);
        QCOMPARE(image.pixelColor(x, 285), surfaceColour);
        QCOMPARE(image.pixelColor(x, 190 + 5), background);
        QCOMPARE(image.pixelColor(x, 250), background);
    }
}

// What the page exists to show, measured from the pixels against the plot's
// blue and the legend's grey, with the axis and scale in each palette.
void tst_eshistorywidget::curvesMarkLinesAndSwatchesStandOut()
{
    ESOtherLocalSettings *other = ESDataClass::getInstance()->getESLocalSetup()->getOtherLocalSettings();
    other->setShowMarksOnHistoryScreen(3);
    other->setMarkTypeToShowOnHistoryScreen(3);
    HistoryLogger logger(0, true, QString());
    for (int i = 0; i < HistoryLogger::maxDepthPoints; ++i) {
        logger.addHistoryData(sample(start.addSecs(10 * i), 5.5f, 4.5f, 7.5f));
        if (i == 3000)
            logger.addMarkData(markSample(start.addSecs(10 * i + 1), QStringLiteral("Alarm Shallow")));
        if (i == 5000)
            logger.addMarkData(markSample(start.addSecs(10 * i + 1), QStringLiteral("Warn Deep")));
        if (i == 7000)
            logger.addMarkData(markSample(start.addSecs(10 * i + 1), QStringLiteral("Range 10")));
    }
    auto graph = makeGraph(&logger);
    setRange(QStringLiteral("10"));
    const QList<int> kinds = graph->marksLayer()->kinds();
    const QList<int> xs = graph->marksLayer()->xPositions();
    QCOMPARE(kinds, (QList<int>{MarksWidget::AlarmKind, MarksWidget::WarningKind, MarksWidget::BasicKind}));
    const QList<QColor> lineColours = {QColor(255, 0, 0), QColor(255, 158, 0), QColor(255, 255, 255)};

    QStringList faint;
    for (int palette = 0; palette < CustomColorDefinitions::paletteCount; ++palette) {
        ThemeColorSingleton::getInstance()->setCurrentColor(enum_ColorPalette(palette));
        graph->redraw();
        const QString name = CustomColorDefinitions::getColorName(palette) + QStringLiteral(" ");
        const QImage image = graph->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const ButtonFace plot(image, 0);
        QCOMPARE(plot.fill, background);
        for (const QColor &curve : {transducerColour, keelColour, surfaceColour}) {
            if (plot.count(curve) < 500 || contrastRatio(curve, plot.fill) < 3.0)
                faint << name + curve.name() + QStringLiteral(" curve, ")
                        + QString::number(contrastRatio(curve, plot.fill), 'f', 2);
        }
        // Each line between the curves and the time axis, with the blue around
        // it: it stands out by its own colour or by a dark band around it.
        const QColor band(0, 0, 0);
        for (int i = 0; i < xs.size(); ++i) {
            const ButtonFace line(image.copy(xs.at(i) - 8, 300, 16, 40), 0);
            const QColor &colour = lineColours.at(i);
            const double own = contrastRatio(colour, line.fill);
            const double banded = line.count(band) >= 80
                ? qMin(contrastRatio(band, line.fill), contrastRatio(colour, band)) : 0.0;
            if (line.fill != background || line.count(colour) < 40 || qMax(own, banded) < 3.0)
                faint << name + QStringLiteral("mark line ") + colour.name() + QStringLiteral(", ")
                        + QString::number(qMax(own, banded), 'f', 2);
        }
        const ButtonFace legend(image.copy(graph->legend()->geometry()), 4);
        const QMap<QString, QColor> entries = graph->legend()->entries();
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            if (legend.count(it.value()) < 10 || contrastRatio(it.value(), legend.fill) < 3.0)
                faint << name + it.key() + QStringLiteral(" swatch, ")
                        + QString::number(contrastRatio(it.value(), legend.fill), 'f', 2);
        }
    }
    ThemeColorSingleton::getInstance()->setCurrentColor(Green);
    QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QStringLiteral("; "))));
}

void tst_eshistorywidget::missingDepthsLeaveGaps()
{
    HistoryLogger logger(0, true, QString());
    for (int i = 0; i < HistoryLogger::maxDepthPoints; ++i) {
        float transducer = 5.5f, keel = 4.5f, surface = 7.5f;
        if (i >= 4000 && i < 4400)
            transducer = -FLT_MAX;
        if (i >= 2000 && i < 2400)
            keel = -FLT_MAX;
        if (i >= 6000 && i < 6400)
            surface = -FLT_MAX;
        logger.addHistoryData(sample(start.addSecs(10 * i), transducer, keel, surface));
    }
    auto graph = makeGraph(&logger);
    setRange(QStringLiteral("10"));
    const QImage image = graph->grab().toImage();

    // At 24 hours column c of 508 shows sample 8639 - (600 - c * 600 / 508) * 14.4.
    const auto column = [](int sampleIndex) { return int((600 - (8639 - sampleIndex) / 14.4) * 508 / 600); };
    const int noTransducer = column(4200), noKeel = column(2200), noSurface = column(6200);
    for (int x : {noTransducer - 3, noTransducer, noTransducer + 3}) {
        QCOMPARE(image.pixelColor(x, 209), background);
        QCOMPARE(image.pixelColor(x, 171), background);
        QCOMPARE(image.pixelColor(x, 285), background);
    }
    for (int x : {noKeel - 3, noKeel, noKeel + 3}) {
        QCOMPARE(image.pixelColor(x, 209), transducerColour);
        QCOMPARE(image.pixelColor(x, 171), background);
        QCOMPARE(image.pixelColor(x, 285), background);
    }
    for (int x : {noSurface - 3, noSurface, noSurface + 3}) {
        QCOMPARE(image.pixelColor(x, 209), transducerColour);
        QCOMPARE(image.pixelColor(x, 171), keelColour);
        QCOMPARE(image.pixelColor(x, 285), background);
    }
    // Nothing of a missing depth reaches any other row either.
    for (int y = 0; y < 380; ++y) {
        if (y < 205 || y > 213)
            QVERIFY2(image.pixelColor(noTransducer, y) != transducerColour, qPrintable(QString::number(y)));
    }
    QCOMPARE(image.pixelColor(150, 209), transducerColour);
}

void tst_eshistorywidget::unitChangeConvertsTheSeries()
{
    HistoryLogger logger(0, true, QString());
    logger.addHistoryData(sample(start, 5.5f, 4.5f, 7.5f));
    logger.addHistoryData(sample(start.addSecs(10), -FLT_MAX, 4.5f, 7.5f));
    auto graph = makeGraph(&logger);
    QCOMPARE(graph->depthUnit(), QStringLiteral("m"));
    QCOMPARE(graph->transducerSeries(), (QList<double>{5.5, -double(FLT_MAX)}));

    ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup()->setScalesDepth(1);
    QCOMPARE(graph->depthUnit(), QStringLiteral("ft"));
    QCOMPARE(graph->transducerSeries().at(0), double(metersToFeet(5.5f)));
    QCOMPARE(graph->keelDifferenceSeries().at(0), double(metersToFeet(1.0f)));
    QCOMPARE(graph->surfaceDifferenceSeries().at(0), double(metersToFeet(3.0f)));
    QVERIFY(ESHistoryWidget::isMissingDepth(graph->transducerSeries().at(1)));
    QVERIFY(ESHistoryWidget::isMissingDepth(graph->keelDifferenceSeries().at(1)));

    // A sample arriving in feet is converted on its way in.
    logger.addHistoryData(sample(start.addSecs(20), 3.048f, 3.048f, 3.048f));
    QCOMPARE(graph->transducerSeries().at(2), double(metersToFeet(3.048f)));

    ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup()->setScalesDepth(0);
    QCOMPARE(graph->depthUnit(), QStringLiteral("m"));
    QVERIFY(ESHistoryWidget::isMissingDepth(graph->transducerSeries().at(1)));
}

void tst_eshistorywidget::timeAxis_data()
{
    QTest::addColumn<int>("recorded");
    QTest::addColumn<int>("zoomIns");
    QTest::addColumn<QString>("rightText");
    QTest::addColumn<int>("rightLeft");
    QTest::addColumn<QString>("halfText");

    // One hour counted back from the newest sample, with the half hour.
    QTest::newRow("relative, one hour") << 600 << 4 << "0:00" << 508 - 50 << "0:30";
    QTest::newRow("relative, 24 hours") << 600 << 0 << "0" << 508 - 40 << "";
    QTest::newRow("clock, 24 hours") << 86400 << 0 << "14" << 508 - 35 << "";
    QTest::newRow("clock, 6 hours") << 86400 << 2 << "14:00" << 508 - 35 << "";
}

void tst_eshistorywidget::timeAxis()
{
    QFETCH(int, recorded);
    QFETCH(int, zoomIns);
    QFETCH(QString, rightText);
    QFETCH(int, rightLeft);
    QFETCH(QString, halfText);

    HistoryLogger logger(0, true, QString());
    const QDateTime newest = start;
    for (int i = recorded - 1; i >= 0; --i)
        logger.addHistoryData(sample(newest.addSecs(-10 * i), 5.5f, 4.5f, 7.5f));
    QCOMPARE(logger.isRecordedCountBelowLimit(), recorded < HistoryLogger::recordedCountLimit);
    auto graph = makeGraph(&logger);
    for (int i = 0; i < zoomIns; ++i)
        graph->zoomIn();

    const QList<ESHistoryWidget::AxisLabel> labels = graph->timeAxisLabels();
    const auto right = std::find_if(labels.cbegin(), labels.cend(), [&](const ESHistoryWidget::AxisLabel &label) {
        return label.text == rightText;
    });
    QVERIFY(right != labels.cend());
    QCOMPARE(right->box.left(), rightLeft);
    QCOMPARE(right->box.top(), 380 - 25);
    if (!halfText.isEmpty()) {
        const auto half = std::find_if(labels.cbegin(), labels.cend(), [&](const ESHistoryWidget::AxisLabel &label) {
            return label.text == halfText;
        });
        QVERIFY(half != labels.cend());
        QCOMPARE(half->box.center().x() + 1, 508 / 2);
    }
    if (graph->hoursShown() >= 12) {
        for (const ESHistoryWidget::AxisLabel &label : labels)
            QVERIFY2(!label.text.contains(QLatin1Char(':')), qPrintable(label.text));
    }
}

void tst_eshistorywidget::axisTextsReadWhole_data()
{
    QTest::addColumn<int>("recorded");
    QTest::addColumn<int>("zoomIns");
    QTest::addColumn<int>("minute");
    QTest::addColumn<bool>("clock");
    // Samples of the unit's own clock, the box's time not known yet.
    QTest::addColumn<bool>("ownClock");

    // On the hour the newest hour's label stands on the right edge; late in
    // the hour the oldest one's stands on the left edge.
    QTest::newRow("clock, 24 hours, on the hour") << 86400 << 0 << 0 << true << false;
    QTest::newRow("clock, 6 hours, on the hour") << 86400 << 2 << 0 << true << false;
    QTest::newRow("clock, 6 hours, late in the hour") << 86400 << 2 << 55 << true << false;
    QTest::newRow("clock, 1 hour, late in the hour") << 86400 << 4 << 55 << true << false;
    QTest::newRow("unit clock, 6 hours, late in the hour") << 86400 << 2 << 55 << true << true;
    QTest::newRow("unit clock, 1 hour, late in the hour") << 86400 << 4 << 55 << true << true;
    QTest::newRow("hours back, 24 hours") << 600 << 0 << 0 << false << false;
    QTest::newRow("hours back, 1 hour") << 600 << 4 << 30 << false << false;
}

// Each hour label of the time axis whole inside the graph, none over another,
// and the clock hours say their zone, or that they are the unit's own clock.
void tst_eshistorywidget::axisTextsReadWhole()
{
    QFETCH(int, recorded);
    QFETCH(int, zoomIns);
    QFETCH(int, minute);
    QFETCH(bool, clock);
    QFETCH(bool, ownClock);
    MachineClockAfter machineClock;
    ApplicationClock::forgetNetworkTimeForTests();

    HistoryLogger logger(0, true, QString());
    const QDateTime newest = start.addSecs(60 * minute);
    const qint64 nowMs = ApplicationClock::monotonicMs();
    for (int i = recorded - 1; i >= 0; --i) {
        BasicHistoryPoint point = sample(newest.addSecs(-10 * i), 5.5f, 4.5f, 7.5f);
        if (ownClock)
            point.ownClockMs = nowMs - 10000LL * i;
        logger.addHistoryData(point);
    }
    auto graph = makeGraph(&logger);
    for (int i = 0; i < zoomIns; ++i)
        graph->zoomIn();

    const QList<ESHistoryWidget::AxisLabel> labels = graph->timeAxisLabels();
    QVERIFY(labels.size() >= 2);
    const QString word = ownClock ? QStringLiteral("unit clock") : QStringLiteral("UTC");
    QCOMPARE(labels.first().text == word, clock);
    for (int i = 0; i < labels.size(); ++i) {
        const QRect text = labels.at(i).textRect;
        QVERIFY2(text.left() >= 0 && text.right() < 508, qPrintable(labels.at(i).text));
        for (int j = 0; j < i; ++j)
            QVERIFY2(!labels.at(j).textRect.intersects(text), qPrintable(labels.at(j).text + " " + labels.at(i).text));
    }
    // No label's figures run into the graph's edges: nothing of them in the
    // first and last columns above the ticks.
    const QImage image = graph->grab().toImage();
    const QColor axis = ThemeColorSingleton::getInstance()->currentPaletteColor();
    for (int y = 380 - 25; y < 380 - 8; ++y) {
        for (int x : {0, 507}) {
            const QColor pixel = image.pixelColor(x, y);
            QVERIFY2(qAbs(pixel.green() - axis.green()) > 60 || qAbs(pixel.red() - axis.red()) > 60,
                     qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
}

// The marks of the history are in UTC, beside a panel clock that may show
// another zone: their times say so.
void tst_eshistorywidget::markTimesSayTheirZone()
{
    HistoryLogger logger(0, true, QString());
    for (int i = 0; i < 12; ++i)
        logger.addHistoryData(sample(start.addSecs(10 * i), 5.5f, 4.5f, 7.5f));
    logger.addMarkData(markSample(start.addSecs(120), QStringLiteral("Deep Alarm")));
    auto graph = makeGraph(&logger);
    MarksWidget *marks = graph->marksLayer();
    QCOMPARE(marks->markCount(), 1);
    marks->changeShownMarkType(MarksWidget::AllClasses);

    const auto painted = [](const QColor &fill, const std::function<void(QPainter &)> &draw) {
        QImage image(508, 380, QImage::Format_RGB32);
        image.fill(fill);
        QPainter painter(&image);
        draw(painter);
        return image;
    };
    // The text alone: white on the labels' grey, where the mark line is red.
    const auto inkOf = [](const QImage &image) {
        QImage ink(image.size(), QImage::Format_Mono);
        ink.fill(0);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qRed(image.pixel(x, y)) > 150 && qBlue(image.pixel(x, y)) > 150)
                    ink.setPixel(x, y, 1);
            }
        }
        return ink;
    };
    const QImage shown = painted(Qt::black, [&](QPainter &painter) { marks->drawMarks(&painter); });
    const int x = marks->xPositions().at(0);
    const int y = marks->rowPositions(MarksWidget::AllClasses).at(0);
    const QRect box(QPoint(x - 80, y), QPoint(x - 1, y + 29));
    QVERIFY(QRect(0, 0, 508, 380).contains(box));
    // A label as the layer draws one: its text on a grey plate against the
    // mark's line, two pixels either side of the text.
    const auto label = [&](const QString &text) {
        return inkOf(painted(Qt::black, [&](QPainter &painter) {
            QFont font = painter.font();
            font.setPixelSize(10);
            painter.setFont(font);
            const QRect letters = painter.boundingRect(box, Qt::AlignRight | Qt::AlignTop, text);
            QRect plate(0, 0, letters.width() + 4, letters.height());
            plate.moveTopRight(box.topRight());
            painter.fillRect(plate, QColor(120, 120, 120, 150));
            painter.setPen(Qt::white);
            painter.drawText(plate, Qt::AlignCenter, text);
        }));
    };
    QCOMPARE(marks->timeTexts(MarksWidget::AllClasses), QStringList{QStringLiteral("14:02")});
    QCOMPARE(inkOf(shown), label(QStringLiteral("14:02 UTC\nA")));
    QVERIFY(inkOf(shown) != label(QStringLiteral("14:02\nA")));
}

void tst_eshistorywidget::marksKeepTheirAgeWhateverTheUnitClock_data()
{
    QTest::addColumn<qint64>("ownClockStepMs");
    QTest::newRow("own clock right") << qint64(0);
    QTest::newRow("own clock a day back") << qint64(-24 * 3600 * 1000);
    QTest::newRow("own clock an hour on") << qint64(3600 * 1000);
}

// With recording on, the marks of the history stand by their age on the
// box's time kept, the clock the history is dated by, however the unit's own
// clock was stepped since the box last gave its time.
void tst_eshistorywidget::marksKeepTheirAgeWhateverTheUnitClock()
{
    QFETCH(qint64, ownClockStepMs);
    MachineClockAfter machineClock;
    ESHistorySetup *history = ESDataClass::getInstance()->getESSetup()->getHistorySetup();
    const int recording = history->getRecording();
    const auto giveBack = qScopeGuard([history, recording] { history->setRecording(recording); });
    history->setRecording(0);
    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), true);
    ApplicationClock::setUtcValid(true);
    ApplicationClock::setSystemClockStepForTests(ownClockStepMs);

    const QDateTime now = ApplicationClock::recordUtc();
    HistoryLogger logger(0, true, QString());
    logger.addMarkData(markSample(now.addSecs(-600), QStringLiteral("Deep Alarm")));
    for (int i = 0; i < 12; ++i)
        logger.addHistoryData(sample(now.addSecs(-110 + 10 * i), 5.5f, 4.5f, 7.5f));
    auto graph = makeGraph(&logger);
    MarksWidget *marks = graph->marksLayer();
    QCOMPARE(marks->markCount(), 1);
    QVERIFY2(qAbs(marks->ages().at(0) - 600) <= 5, qPrintable(QString::number(marks->ages().at(0))));
}

// The box's file holds a mark of ten minutes ago; the unit, its own clock two
// days on and the box's time not yet known, samples after it. The box's mark
// is reckoned by the box's clock to its sample, not by the unit's clock a
// day away; once the box's time dates the unit's samples, the mark stands at
// its age beside the unit's own.
void tst_eshistorywidget::marksOfTheBoxComeBackOnceOwnClockSamplesTakeItsTime()
{
    MachineClockAfter machineClock;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    ApplicationClock::setSystemClockStepForTests(2 * 24 * 3600 * 1000LL);
    HistoryLogger logger(0, true, QString());
    logger.addMarkData(markSample(now.addSecs(-600), QStringLiteral("Deep Alarm")));
    logger.addHistoryData(sample(now.addSecs(-590), 5.5f, 4.5f, 7.5f));
    const auto ownClock = [](BasicHistoryPoint point) {
        point.ownClockMs = ApplicationClock::monotonicMs();
        return point;
    };
    for (int i = 0; i < 6; ++i)
        logger.addHistoryData(ownClock(sample(ApplicationClock::systemUtc(), 6.5f, 4.5f, 7.5f)));
    logger.addMarkData(ownClock(markSample(ApplicationClock::systemUtc(), QStringLiteral("Manual mark"))));
    auto graph = makeGraph(&logger);
    MarksWidget *marks = graph->marksLayer();
    QCOMPARE(marks->markCount(), 2);

    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), true);
    logger.dateOwnClockPoints();
    QCOMPARE(marks->markCount(), 2);
    QVERIFY2(qAbs(marks->ages().at(0) - 600) <= 5, qPrintable(QString::number(marks->ages().at(0))));
    QVERIFY2(qAbs(marks->ages().at(1)) <= 5, qPrintable(QString::number(marks->ages().at(1))));
}

void tst_eshistorywidget::marksStandBesideTheirTraceWhateverTheUnitClock_data()
{
    QTest::addColumn<qint64>("ownClockStepMs");
    QTest::newRow("unit clock 3 h behind") << qint64(-3 * 3600 * 1000);
    QTest::newRow("unit clock 5 h ahead") << qint64(5 * 3600 * 1000);
    QTest::newRow("unit clock two days ahead") << qint64(48 * 3600 * 1000LL);
}

// Recording on, the box's history downloaded, dated by its clock: its trace
// of the last four hours, its Reboot just before it and two manual marks;
// after it the unit's own samples and a mark of its own, stamped by its
// clock, hours off, the box's time not yet known. Each mark stands at its
// age on the trace beside it, and stays there as the box's time comes and
// dates the unit's samples.
void tst_eshistorywidget::marksStandBesideTheirTraceWhateverTheUnitClock()
{
    QFETCH(qint64, ownClockStepMs);
    MachineClockAfter machineClock;
    ApplicationClock::forgetNetworkTimeForTests();
    ESHistorySetup *history = ESDataClass::getInstance()->getESSetup()->getHistorySetup();
    const int recording = history->getRecording();
    const auto giveBack = qScopeGuard([history, recording] { history->setRecording(recording); });
    history->setRecording(0);
    ApplicationClock::setSystemClockStepForTests(ownClockStepMs);

    const QDateTime now = QDateTime::currentDateTimeUtc();
    const qint64 nowMs = ApplicationClock::monotonicMs();
    HistoryLogger logger(0, true, QString());
    logger.addMarkData(markSample(now.addSecs(-4 * 3600 - 5), QStringLiteral("Reboot")));
    for (int age = 4 * 3600; age >= 60; age -= 10) {
        logger.addHistoryData(sample(now.addSecs(-age), 5.5f, 4.5f, 7.5f));
        if (age == 3 * 3600 || age == 3600)
            logger.addMarkData(markSample(now.addSecs(-age + 5), QStringLiteral("Manual Mark")));
    }
    // Stamped by the unit's own clock that long ago.
    const auto ownClock = [&](BasicHistoryPoint point, int age) {
        point.dateTime = ApplicationClock::systemUtc().addSecs(-age);
        point.secondDateTime = point.dateTime;
        point.ownClockMs = nowMs - 1000LL * age;
        return point;
    };
    for (int age = 50; age >= 0; age -= 10) {
        logger.addHistoryData(ownClock(sample(QDateTime(), 6.5f, 4.5f, 7.5f), age));
        if (age == 30)
            logger.addMarkData(ownClock(markSample(QDateTime(), QStringLiteral("Manual Mark")), 25));
    }
    auto graph = makeGraph(&logger);
    MarksWidget *marks = graph->marksLayer();
    const QList<int> ages{4 * 3600 + 5, 3 * 3600 - 5, 3600 - 5, 25};
    // Ten seconds, one sample, between the box's last sample and the unit's first.
    const auto standAtTheirAges = [&] {
        const QList<int> shown = marks->ages();
        QString said;
        for (int age : shown)
            said += QString::number(age) + QLatin1Char(' ');
        if (shown.size() != ages.size())
            return said;
        for (int i = 0; i < ages.size(); ++i) {
            if (qAbs(shown.at(i) - ages.at(i)) > 15)
                return said;
        }
        return QString();
    };
    QVERIFY(marks->liveMarksEnabled());
    QString wrong = standAtTheirAges();
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), true);
    ApplicationClock::setUtcValid(true);
    logger.dateOwnClockPoints();
    wrong = standAtTheirAges();
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void tst_eshistorywidget::marksStandBesideTheirTraceAcrossTheBoxClockPutBack_data()
{
    // The box's clock put back so far after its time came.
    QTest::addColumn<int>("putBackSecs");
    // Its own history downloaded, before it gave the unit its time; else
    // the unit's samples, dated by the box's time kept.
    QTest::addColumn<bool>("downloaded");
    QTest::newRow("the box's time kept, put back an hour") << 3600 << false;
    QTest::newRow("the box's time kept, put back 20 min") << 1200 << false;
    QTest::newRow("the box's history, its clock put back an hour") << 3600 << true;
}

// Recording on: an hour of samples ten seconds apart, a manual mark half an
// hour and a Reboot ten minutes before the box's clock is put back; after it,
// a quarter of an hour of samples and a mark of their own, dated by the
// clock put back. The trace runs on across the step, and so does each mark
// beside it: none stands ahead of the newest sample or off the graph.
void tst_eshistorywidget::marksStandBesideTheirTraceAcrossTheBoxClockPutBack()
{
    QFETCH(int, putBackSecs);
    QFETCH(bool, downloaded);
    MachineClockAfter machineClock;
    ApplicationClock::forgetNetworkTimeForTests();
    ESHistorySetup *history = ESDataClass::getInstance()->getESSetup()->getHistorySetup();
    const int recording = history->getRecording();
    const auto giveBack = qScopeGuard([history, recording] { history->setRecording(recording); });
    history->setRecording(0);
    if (!downloaded) {
        ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), true);
        ApplicationClock::setUtcValid(true);
    }

    // The box's clock, a quarter of an hour after the step, and before it.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QDateTime stepped = now.addSecs(-900);
    const QDateTime before = stepped.addSecs(putBackSecs);
    HistoryLogger logger(0, true, QString());
    for (int age = 3600; age > 0; age -= 10) {
        logger.addHistoryData(sample(before.addSecs(-age), 5.5f, 4.5f, 7.5f));
        if (age == 1800)
            logger.addMarkData(markSample(before.addSecs(-age + 5), QStringLiteral("Manual Mark")));
        if (age == 600)
            logger.addMarkData(markSample(before.addSecs(-age + 5), QStringLiteral("Reboot")));
    }
    for (int age = 900; age >= 0; age -= 10) {
        logger.addHistoryData(sample(now.addSecs(-age), 6.5f, 4.5f, 7.5f));
        if (age == 300)
            logger.addMarkData(markSample(now.addSecs(-age + 5), QStringLiteral("Manual Mark")));
    }
    auto graph = makeGraph(&logger);
    MarksWidget *marks = graph->marksLayer();
    // Beside the samples after each, one sample's time either way.
    const QList<int> ages{900 + 1800 - 5, 900 + 600 - 5, 300 - 5};
    QString shown;
    for (int age : marks->ages())
        shown += QString::number(age) + QLatin1Char(' ');
    QCOMPARE(marks->markCount(), ages.size());
    for (int i = 0; i < ages.size(); ++i)
        QVERIFY2(qAbs(marks->ages().at(i) - ages.at(i)) <= 15, qPrintable(shown));
}

void tst_eshistorywidget::marksStandBesideTheirTraceFromAHistoryDatedFarOff_data()
{
    // How far the box's history is dated from the box's time kept.
    QTest::addColumn<qint64>("offSecs");
    QTest::newRow("two days behind") << qint64(-2 * 86400);
    QTest::newRow("three days ahead") << qint64(3 * 86400);
    QTest::newRow("an hour ahead") << qint64(3600);
}

// The box's time known, recording on: its downloaded history, an hour of
// samples ten seconds apart with a manual mark half an hour and a Reboot ten
// minutes before its newest, is dated days from that time. Live marks turned
// on, each mark stands at its age on the trace beside it: none is aged off
// the graph or stands ahead of the newest sample.
void tst_eshistorywidget::marksStandBesideTheirTraceFromAHistoryDatedFarOff()
{
    QFETCH(qint64, offSecs);
    MachineClockAfter machineClock;
    ApplicationClock::forgetNetworkTimeForTests();
    ESHistorySetup *history = ESDataClass::getInstance()->getESSetup()->getHistorySetup();
    const int recording = history->getRecording();
    const auto giveBack = qScopeGuard([history, recording] { history->setRecording(recording); });
    history->setRecording(0);
    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), true);
    ApplicationClock::setUtcValid(true);

    const QDateTime newest = QDateTime::currentDateTimeUtc().addSecs(offSecs);
    HistoryLogger logger(0, true, QString());
    for (int age = 3600; age >= 0; age -= 10) {
        logger.addHistoryData(sample(newest.addSecs(-age), 5.5f, 4.5f, 7.5f));
        if (age == 1800)
            logger.addMarkData(markSample(newest.addSecs(-age + 5), QStringLiteral("Manual Mark")));
        if (age == 600)
            logger.addMarkData(markSample(newest.addSecs(-age + 5), QStringLiteral("Reboot")));
    }
    auto graph = makeGraph(&logger);
    MarksWidget *marks = graph->marksLayer();
    QVERIFY(marks->liveMarksEnabled());
    marks->layoutMarks();
    const QList<int> ages{1800 - 5, 600 - 5};
    QString shown;
    for (int age : marks->ages())
        shown += QString::number(age) + QLatin1Char(' ');
    QVERIFY2(marks->markCount() == ages.size(), qPrintable(shown));
    for (int i = 0; i < ages.size(); ++i)
        QVERIFY2(qAbs(marks->ages().at(i) - ages.at(i)) <= 15, qPrintable(shown));
}

void tst_eshistorywidget::liveMarksMoveWithTheirTraceWhateverThePingRate_data()
{
    // Each transducer's echo columns a second, in turn, for so long; and
    // whether the store's catch-up columns of a minute come at once halfway.
    QTest::addColumn<QList<QList<int>>>("spells");
    QTest::addColumn<QList<int>>("seconds");
    QTest::addColumn<bool>("catchUp");
    QTest::newRow("one transducer, 1 a second") << QList<QList<int>>{{1}} << QList<int>{600} << false;
    QTest::newRow("one transducer, 10 a second") << QList<QList<int>>{{10}} << QList<int>{600} << false;
    QTest::newRow("one transducer, 20 a second, a catch-up") << QList<QList<int>>{{20}} << QList<int>{600} << true;
    QTest::newRow("two transducers, 5 and 1 a second") << QList<QList<int>>{{5, 1}} << QList<int>{600} << false;
    QTest::newRow("the first stopping, the second on at 10 a second")
        << QList<QList<int>>{{5, 1}, {0, 10}} << QList<int>{300, 300} << false;
}

// Recording on, a live mark on the graph of all channels and its trace: ten
// minutes of echo time bring sixty samples, however many columns came, and
// move the mark with its trace by ten minutes, a sample's ten seconds each;
// the columns themselves age it nothing.
void tst_eshistorywidget::liveMarksMoveWithTheirTraceWhateverThePingRate()
{
    QFETCH(QList<QList<int>>, spells);
    QFETCH(QList<int>, seconds);
    QFETCH(bool, catchUp);
    QVERIFY2(SystemInformation::getInstance()->productIsKvd410, "the graph of all channels is the KVD410's");
    MachineClockAfter machineClock;
    ESHistorySetup *history = ESDataClass::getInstance()->getESSetup()->getHistorySetup();
    const int recording = history->getRecording();
    const auto giveBack = qScopeGuard([history, recording] { history->setRecording(recording); });
    history->setRecording(0);
    HistoryLogger logger(0, true, QString());
    for (int i = 0; i < 12; ++i)
        logger.addHistoryData(sample(QDateTime::currentDateTimeUtc().addSecs(-110 + 10 * i), 5.5f, 4.5f, 7.5f));
    auto graph = makeGraph(&logger);
    MarksWidget *marks = graph->marksLayer();
    QVERIFY(marks->liveMarksEnabled());
    emit ESDataClass::getInstance()->getMarkObject()->markReceived(
        -1, QStringLiteral("Manual Mark"), ApplicationClock::currentDisplayTime(), QStringLiteral("11.5"));
    QTRY_COMPARE(marks->markCount(), 1);
    marks->layoutMarks();
    QCOMPARE(marks->ages().at(0), 0);
    const int samplesBefore = graph->transducerSeries().size();

    MultipleES_TransducersBuffer *store = ESDataClass::getInstance()->getTransducersBuffer();
    int second = 0;
    for (int spell = 0; spell < spells.size(); ++spell) {
        for (int s = 0; s < seconds.at(spell); ++s, ++second) {
            for (int channel = 0; channel < spells.at(spell).size(); ++channel) {
                for (int column = 0; column < spells.at(spell).at(channel); ++column)
                    emit store->sigES_NewData(channel, 10);
            }
            if (catchUp && second == 300) {
                for (int column = 0; column < 60; ++column)
                    emit store->sigES_NewData(0, 10);
            }
            // The sample of these ten seconds, as the history takes it.
            if (second % 10 == 9)
                logger.addHistoryData(sample(QDateTime::currentDateTimeUtc(), 6.5f, 4.5f, 7.5f));
            // Drawn now and then, between the columns too.
            if (second % 7 == 0)
                marks->layoutMarks();
        }
    }
    marks->layoutMarks();
    // The newest sample as the mark came stands as far back as the mark.
    const int samplesAfter = graph->transducerSeries().size() - samplesBefore;
    QCOMPARE(samplesAfter, 60);
    QCOMPARE(marks->ages().at(0), samplesAfter * ESHistoryWidget::secondsPerSample);
    const qint64 width = graph->width();
    QCOMPARE(marks->xPositions().at(0), int((24 * 3600 - 600) * width / (24 * 3600)));
}

void tst_eshistorywidget::marksOfTheUnitClockSayIt_data()
{
    QTest::addColumn<bool>("live");
    QTest::newRow("from the history") << false;
    QTest::newRow("received live") << true;
}

// The unit's own clock three hours behind and the box's time not known yet:
// a mark stamped meanwhile is labelled as the unit's clock on the graph,
// whose times say UTC, whether it came with the history or live; once the
// box's time comes, by that time, with UTC.
void tst_eshistorywidget::marksOfTheUnitClockSayIt()
{
    QFETCH(bool, live);
    MachineClockAfter machineClock;
    ESHistorySetup *history = ESDataClass::getInstance()->getESSetup()->getHistorySetup();
    const int recording = history->getRecording();
    const auto giveBack = qScopeGuard([history, recording] { history->setRecording(recording); });
    history->setRecording(0);
    ApplicationClock::setSystemClockStepForTests(-3 * 3600 * 1000LL);
    const auto ownClock = [](BasicHistoryPoint point) {
        point.ownClockMs = ApplicationClock::monotonicMs();
        return point;
    };
    HistoryLogger logger(0, true, QString());
    for (int i = 0; i < 12; ++i)
        logger.addHistoryData(ownClock(sample(ApplicationClock::systemUtc().addSecs(-110 + 10 * i), 5.5f, 4.5f, 7.5f)));
    if (!live)
        logger.addMarkData(ownClock(markSample(ApplicationClock::systemUtc(), QStringLiteral("Manual Mark"))));
    auto graph = makeGraph(&logger);
    MarksWidget *marks = graph->marksLayer();
    marks->changeShownMarkType(MarksWidget::AllClasses);
    if (live) {
        // As the system takes a mark: stamped with the display time.
        logger.addMarkData(ownClock(markSample(ApplicationClock::systemUtc(), QStringLiteral("Manual Mark"))));
        emit ESDataClass::getInstance()->getMarkObject()->markReceived(
            -1, QStringLiteral("Manual Mark"), ApplicationClock::currentDisplayTime(), QStringLiteral("11.5"));
    }
    QTRY_COMPARE(marks->markCount(), 1);
    const QString pdf = m_workDir.filePath(QStringLiteral("marks.pdf"));
    const auto drawn = [&] {
        QPdfWriter writer(pdf);
        writer.setResolution(96);
        QPainter painter(&writer);
        marks->drawMarks(&painter);
        painter.end();
        return toolOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
    };
    const QString before = drawn();
    QVERIFY2(before.contains(QStringLiteral("unit clock")) && !before.contains(QStringLiteral("UTC")),
             qPrintable(before));

    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), true);
    ApplicationClock::setUtcValid(true);
    const QDateTime boxTime = QDateTime::currentDateTimeUtc();
    logger.dateOwnClockPoints();
    QCoreApplication::processEvents();
    QCOMPARE(marks->markCount(), 1);
    const QString after = drawn();
    QVERIFY2(!after.contains(QStringLiteral("unit clock")), qPrintable(after));
    const QRegularExpression utc(QStringLiteral("(\\d\\d:\\d\\d)(:\\d\\d)? UTC"));
    const QRegularExpressionMatch label = utc.match(after);
    QVERIFY2(label.hasMatch(), qPrintable(after));
    const int apart = qAbs(QTime::fromString(label.captured(1), QStringLiteral("hh:mm")).secsTo(boxTime.time()));
    QVERIFY2(qMin(apart, 86400 - apart) <= 120, qPrintable(after));
}

// The graph built while Recording is off; Recording turned ON, a mark comes:
// it is drawn at once, and on the graph's picture, not only after the next
// history download.
void tst_eshistorywidget::markAfterRecordingTurnedOnIsDrawn()
{
    ESHistorySetup *history = ESDataClass::getInstance()->getESSetup()->getHistorySetup();
    const int recording = history->getRecording();
    const auto giveBack = qScopeGuard([history, recording] { history->setRecording(recording); });
    history->setRecording(1);
    HistoryLogger logger(0, false, QString());
    const QDateTime now = ApplicationClock::recordUtc();
    for (int i = 0; i < 12; ++i)
        logger.addHistoryData(sample(now.addSecs(-110 + 10 * i), 5.5f, 4.5f, 7.5f));
    auto graph = makeGraph(&logger);
    MarksWidget *marks = graph->marksLayer();
    marks->changeShownMarkType(MarksWidget::AllClasses);
    const auto picture = [&graph] { return graph->grab().toImage(); };
    const QImage before = picture();

    history->setRecording(0);
    emit ESDataClass::getInstance()->getMarkObject()->markReceived(-1, QStringLiteral("Manual Mark"), now,
                                                                   QStringLiteral("11.5"));
    QTRY_COMPARE(marks->markCount(), 1);
    QCOMPARE(marks->timeTexts(MarksWidget::AllClasses), QStringList{now.toString(QStringLiteral("hh:mm:ss"))});
    QVERIFY(picture() != before);
}

// A mark comes and, before the event loop turns, the box's setup gives
// Recording ON again (as every complete setup does): the graph reloads its
// marks, the new one among them, and draws it once, not again as it arrives.
void tst_eshistorywidget::markComingWithRecordingGivenAgainDrawnOnce()
{
    ESHistorySetup *history = ESDataClass::getInstance()->getESSetup()->getHistorySetup();
    const int recording = history->getRecording();
    const auto giveBack = qScopeGuard([history, recording] { history->setRecording(recording); });
    history->setRecording(0);
    HistoryLogger logger(0, true, QString());
    const QDateTime now = ApplicationClock::recordUtc();
    for (int i = 0; i < 12; ++i)
        logger.addHistoryData(sample(now.addSecs(-110 + 10 * i), 5.5f, 4.5f, 7.5f));
    auto graph = makeGraph(&logger);
    MarksWidget *marks = graph->marksLayer();
    QCOMPARE(marks->markCount(), 0);

    // As the system takes a mark: into the history, and to whoever draws it.
    logger.addMarkData(markSample(now, QStringLiteral("Manual Mark")));
    emit ESDataClass::getInstance()->getMarkObject()->markReceived(-1, QStringLiteral("Manual Mark"), now,
                                                                   QStringLiteral("11.5"));
    history->setRecording(0);
    QCoreApplication::processEvents();
    QCOMPARE(marks->markCount(), 1);
}

void tst_eshistorywidget::tapTogglesTheLegend()
{
    HistoryLogger logger(0, true, QString());
    auto graph = makeGraph(&logger);
    QVERIFY(graph->legend()->isVisible());
    QCOMPARE(graph->legend()->pos(), QPoint(10, 10));
    QCOMPARE(graph->legend()->height(), 100);
    QVERIFY(graph->legend()->width() >= 200);
    QCOMPARE(graph->legend()->entries().keys(),
             (QStringList{"Depth Blw Keel", "Depth Blw Surface", "Depth Blw Transducer"}));
    QTest::mouseClick(graph.get(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    QVERIFY(!graph->legend()->isVisible());
    QTest::mouseClick(graph.get(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    QVERIFY(graph->legend()->isVisible());
    // A press taken back (the graph's page gone under the finger) is lifted
    // far off the graph: no tap.
    QTest::mousePress(graph.get(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
    QTest::mouseRelease(graph.get(), Qt::LeftButton, Qt::NoModifier, QPoint(-QWIDGETSIZE_MAX, -QWIDGETSIZE_MAX));
    QVERIFY(graph->legend()->isVisible());
}

// Each curve's name whole inside the legend box, clear of its border.
void tst_eshistorywidget::legendNamesReadWhole()
{
    HistoryLogger logger(0, true, QString());
    auto graph = makeGraph(&logger);
    PlotLegendWidget *legend = graph->legend();
    const QImage shown = legend->grab().toImage();
    const QStringList names = legend->entries().keys();
    for (int i = 0; i < names.size(); ++i) {
        // The name as it is painted, on a strip wide enough for any name.
        QImage alone(legend->width() + 400, legend->height(), QImage::Format_RGB32);
        alone.fill(Qt::black);
        {
            QPainter painter(&alone);
            QFont font;
            font.setPixelSize(15);
            painter.setFont(font.resolve(legend->font()));
            painter.setPen(Qt::white);
            painter.drawText(QRect(30 + 10, 10 + 30 * i, 1000, 30), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                             names.at(i));
        }
        int last = -1;
        for (int x = 0; x < alone.width(); ++x) {
            for (int y = 0; y < alone.height(); ++y) {
                if (qRed(alone.pixel(x, y)) > 128)
                    last = x;
            }
        }
        QVERIFY(last > 40);
        // Inside the border, which takes 2 pixels of the box.
        QVERIFY2(last < legend->width() - 2, qPrintable(names.at(i) + QString::number(last)));
        bool reached = false;
        for (int y = 10 + 30 * i; y < 40 + 30 * i; ++y)
            reached = reached || qRed(shown.pixel(last, y)) > 128;
        QVERIFY2(reached, qPrintable(names.at(i)));
    }
}

void tst_eshistorywidget::graphWithoutLoggerDrawsOnlyItsFrame()
{
    ESHistoryWidget graph;
    graph.resize(508, 380);
    graph.show();
    for (int i = 0; i < 4; ++i)
        graph.zoomIn();
    QCOMPARE(graph.hoursShown(), 1);
    QVERIFY(!graph.marksLayer());
    const QImage image = graph.grab().toImage();
    QCOMPARE(image.pixelColor(250, 209), background);
    QCOMPARE(graph.timeAxisLabels().last().text, QStringLiteral("0:30"));

    m_capture->clear();
    graph.reloadMarks();
    QVERIFY(m_capture->contains(QStringLiteral("Mark widget not initialized!")));
}

void tst_eshistorywidget::channelIsSetOnce()
{
    ESOtherLocalSettings *other = ESDataClass::getInstance()->getESLocalSetup()->getOtherLocalSettings();
    other->setShowMarksOnHistoryScreen(0);
    other->setMarkTypeToShowOnHistoryScreen(1);
    ESHistoryWidget graph;
    graph.setChannel(0);
    MarksWidget *marks = graph.marksLayer();
    QVERIFY(marks);
    // The stored choices hold from the start.
    QCOMPARE(marks->shownClass(), 1);
    QVERIFY(!marks->isShown());
    graph.setChannel(1);
    QCOMPARE(graph.channel(), 0);
    QCOMPARE(graph.marksLayer(), marks);
    other->setShowMarksOnHistoryScreen(3);
    QVERIFY(marks->isShown());
    other->setMarkTypeToShowOnHistoryScreen(0);
    QCOMPARE(marks->shownClass(), 0);
}

QTEST_MAIN(tst_eshistorywidget)
#include "tst_eshistorywidget.moc"
