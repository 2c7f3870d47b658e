#include "echogram/timemarks.h"

#include "echogram/depthmarks.h"
#include "echogram/scalelabel.h"

#include "app/applicationclock.h"
#include "support/machineclockafter.h"
#include "widgets/themecolorsingleton.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QTimeZone>
#include <QtTest>

#include <cmath>
#include <ctime>
#include <limits>
#include <memory>

namespace {

QDateTime at(int hour, int minute, int second, int msec = 0)
{
    return QDateTime(QDate(2026, 5, 4), QTime(hour, minute, second, msec), Qt::UTC);
}

// The same instant as a clock in the zone of that offset shows it; 0 is UTC.
QDateTime inZone(const QDateTime &time, int offsetSecs)
{
    return offsetSecs == 0 ? time.toUTC() : time.toTimeZone(QTimeZone(offsetSecs));
}

// Each hour label's text and place, oldest first.
QStringList placedLabels(const TimeMarks &marks)
{
    QStringList placed;
    for (const QLabel *label : marks.labels())
        placed << QStringLiteral("%1 at %2").arg(label->text()).arg(label->x());
    return placed;
}

// An echogram-sized drawing widget with its axis on a clock the test moves.
struct AxisFixture
{
    AxisFixture(const QSize &size, double rangeMinutes, const QDateTime &start)
        : displayTime(start)
    {
        drawing.resize(size);
        marks = std::make_unique<TimeMarks>(&drawing, size.width(), size.height());
        marks->setDisplayTimeSource([this] { return displayTime; });
        marks->setWallClockSource([this] { return wallClock; });
        marks->setTimeRangeMinutes(rangeMinutes);
        marks->resizeTimeMarks(size.width(), size.height());
    }

    void advance(qint64 ms)
    {
        displayTime = displayTime.addMSecs(ms);
        wallClock += ms;
    }

    QStringList labelTexts() const
    {
        QStringList texts;
        for (const QLabel *label : marks->labels())
            texts.append(label->text());
        return texts;
    }

    QList<int> tickLengths() const
    {
        QList<int> lengths;
        for (const QLineF &tick : marks->ticks())
            lengths.append(int(std::lround(tick.y2() - tick.y1())));
        return lengths;
    }

    // Where the long ticks stand, oldest first: one under each hour label.
    QList<int> longTicks() const
    {
        QList<int> xs;
        for (const QLineF &tick : marks->ticks()) {
            if (int(std::lround(tick.y2() - tick.y1())) == marks->longTick())
                xs.append(int(std::floor(tick.x1())));
        }
        return xs;
    }

    QWidget drawing;
    QDateTime displayTime;
    qint64 wallClock = 1000000;
    std::unique_ptr<TimeMarks> marks;
};

} // namespace

class tst_timemarks : public QObject
{
    Q_OBJECT

private slots:
    void fullLayout_data();
    void fullLayout();
    void tickPositionsAndLabelPlace();
    void labelsStandAboveACoveredBand();
    void hourUnseenWhileTooNearWhatIsKeptOut();
    void drawnHoursStandOnTheirTicksApart_data();
    void drawnHoursStandOnTheirTicksApart();
    void noHourCutInASmallArea_data();
    void noHourCutInASmallArea();
    void penWidth_data();
    void penWidth();
    void movesByWholePixels();
    void newMinuteAddsTickAndDropsExpired();
    void laysOutAnew_data();
    void laysOutAnew();
    void hoursFollowTheDisplayZone_data();
    void hoursFollowTheDisplayZone();
    void hoursFollowTheApplicationClocksZone();
    void hoursBeforeTheBoxTimeReadAsTheTitleClock_data();
    void hoursBeforeTheBoxTimeReadAsTheTitleClock();
    void zoneChangeAtTheFullHourKeepsItsTick_data();
    void zoneChangeAtTheFullHourKeepsItsTick();
    void labelVisibilityAndTheme();
};

void tst_timemarks::fullLayout_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("range");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QList<int>>("ticks");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<int>("fontSize");

    QTest::newRow("10 min at 12:34:20") << QSize(628, 500) << 10.0 << at(12, 34, 20)
                                        << QList<int>{10, 5, 5, 5, 5, 10, 5, 5, 5, 5} << QStringList() << 30;
    QTest::newRow("10 min over a full hour") << QSize(628, 500) << 10.0 << at(13, 5, 20)
                                             << QList<int>{5, 5, 5, 5, 16, 5, 5, 5, 5, 10} << QStringList{"13:00"}
                                             << 30;
    QTest::newRow("100 pixels high") << QSize(628, 100) << 10.0 << at(13, 5, 20)
                                     << QList<int>{2, 2, 2, 2, 7, 2, 2, 2, 2, 4} << QStringList{"13:00"} << 13;
}

void tst_timemarks::fullLayout()
{
    QFETCH(QSize, size);
    QFETCH(double, range);
    QFETCH(QDateTime, now);
    QFETCH(QList<int>, ticks);
    QFETCH(QStringList, labels);
    QFETCH(int, fontSize);

    AxisFixture fixture(size, range, now);
    QCOMPARE(fixture.tickLengths(), ticks);
    QCOMPARE(fixture.labelTexts(), labels);
    QCOMPARE(fixture.marks->labelFontSize(), fontSize);
    for (const QLabel *label : fixture.marks->labels()) {
        QCOMPARE(label->styleSheet(), QStringLiteral("QLabel{font-size:%1pt;}").arg(fontSize));
        QCOMPARE(label->accessibleDescription(), QStringLiteral("ExcludeFromCL"));
        QCOMPARE(label->parentWidget(), &fixture.drawing);
    }
    for (const QLineF &tick : fixture.marks->ticks())
        QCOMPARE(tick.y2(), double(size.height()));
}

void tst_timemarks::tickPositionsAndLabelPlace()
{
    AxisFixture fixture(QSize(628, 500), 10.0, at(13, 5, 20));
    QVERIFY(qAbs(fixture.marks->pixelsPerSecond() - 1.0466667) < 1e-6);
    const QList<QLineF> ticks = fixture.marks->ticks();
    // 12:56 is the first full minute after the left edge, 13:05 the last before now.
    QVERIFY(qAbs(ticks.first().x1() - (628 - 560 * 628.0 / 600)) < 1e-6);
    QVERIFY(qAbs(ticks.last().x1() - (628 - 20 * 628.0 / 600)) < 1e-6);

    const QLabel *label = fixture.marks->labels().first();
    const double tickX = ticks.at(4).x1();
    QCOMPARE(label->x(), int(tickX) - label->width() / 2);
    QCOMPARE(label->y(), 500 - 16 - 2 - label->height());
}

// Bottom bars over the lower edge: the hour labels stand above them, the
// ones already shown and the ones still to come, and go back down after.
void tst_timemarks::labelsStandAboveACoveredBand()
{
    AxisFixture fixture(QSize(628, 447), 15.0, at(13, 5, 20));
    QCOMPARE(fixture.marks->labels().size(), 1);
    const QLabel *first = fixture.marks->labels().first();
    QCOMPARE(first->y(), 447 - fixture.marks->longTick() - 2 - first->height());
    // Where the hours stand, as the marks' plates keep above them.
    QCOMPARE(fixture.marks->labelTop(), first->y());

    fixture.marks->setLabelBottomMargin(69);
    QCOMPARE(first->y(), 447 - 69 - 2 - first->height());
    QCOMPARE(fixture.marks->labelTop(), first->y());
    // The next hour comes in at the right edge, above the band too.
    for (int s = 0; s < 56 * 60; ++s) {
        fixture.advance(1000);
        fixture.marks->updateAndMove();
    }
    QCOMPARE(fixture.labelTexts(), QStringList{QStringLiteral("14:00")});
    const QLabel *next = fixture.marks->labels().last();
    QCOMPARE(next->y(), 447 - 69 - 2 - next->height());

    // A band lower than the long tick leaves the labels above the tick.
    fixture.marks->setLabelBottomMargin(3);
    QCOMPARE(next->y(), 447 - fixture.marks->longTick() - 2 - next->height());
    fixture.marks->setLabelBottomMargin(0);
    QCOMPARE(next->y(), 447 - fixture.marks->longTick() - 2 - next->height());
}

// A new hour comes in at the right edge. Where its text or outline would
// come within a character's width of an area kept out it is not drawn,
// though its tick is, and it is drawn on its tick as soon as it is clear,
// unless the labels are switched off; an area far from it changes nothing.
void tst_timemarks::hourUnseenWhileTooNearWhatIsKeptOut()
{
    AxisFixture fixture(QSize(628, 500), 10.0, at(13, 59, 59));
    QVERIFY(fixture.marks->labels().isEmpty());
    const QRect figure(560, 460, 55, 40);
    fixture.marks->setLabelKeepOut({figure, QRect(100, 10, 515, 40)});
    fixture.advance(1000);
    fixture.marks->updateAndMove();
    QCOMPARE(fixture.labelTexts(), QStringList{QStringLiteral("14:00")});
    QCOMPARE(fixture.longTicks(), QList<int>{628});
    const auto *hour = static_cast<const ScaleLabel *>(fixture.marks->labels().first());
    QCOMPARE(hour->x() + hour->width(), 628);
    QVERIFY(hour->isHidden());

    // A character's width of echo at least between the two.
    const auto clear = [figure](const QLabel *label) {
        const QRect ink = static_cast<const ScaleLabel *>(label)->inkedRect().translated(label->pos());
        const int character = label->fontMetrics().horizontalAdvance(QLatin1Char('0'));
        return !ink.intersects(figure.adjusted(-character, -character, character, character));
    };
    int appearances = 0;
    for (int s = 0; s < 300; ++s) {
        const bool wasShown = !hour->isHidden();
        fixture.advance(1000);
        fixture.marks->updateAndMove();
        const int tick = fixture.longTicks().first();
        QCOMPARE(hour->x(), qMin(tick - hour->width() / 2, 628 - hour->width()));
        QCOMPARE(!hour->isHidden(), clear(hour));
        appearances += !hour->isHidden() && !wasShown;
    }
    QCOMPARE(appearances, 1);
    QVERIFY(!hour->isHidden());

    // Switched off, the next hour stays unseen once clear, and comes back
    // with the switch.
    fixture.displayTime = at(14, 59, 59);
    fixture.marks->resizeTimeMarks(628, 500);
    fixture.marks->setLabelsVisible(false);
    fixture.advance(1000);
    fixture.marks->updateAndMove();
    hour = static_cast<const ScaleLabel *>(fixture.marks->labels().last());
    QCOMPARE(hour->text(), QStringLiteral("15:00"));
    for (int s = 0; s < 300 && !clear(hour); ++s) {
        fixture.advance(1000);
        fixture.marks->updateAndMove();
        QVERIFY(hour->isHidden());
    }
    fixture.advance(1000);
    fixture.marks->updateAndMove();
    QVERIFY(hour->isHidden());
    fixture.marks->setLabelsVisible(true);
    QVERIFY(!hour->isHidden());
    QCOMPARE(hour->x(), fixture.longTicks().last() - hour->width() / 2);

    // Nothing kept out: a new hour is drawn whole at the edge as soon as its
    // tick stands under its middle half.
    fixture.marks->setLabelKeepOut({});
    fixture.displayTime = at(15, 59, 59);
    fixture.marks->resizeTimeMarks(628, 500);
    fixture.advance(1000);
    fixture.marks->updateAndMove();
    hour = static_cast<const ScaleLabel *>(fixture.marks->labels().last());
    QCOMPARE(hour->text(), QStringLiteral("16:00"));
    QCOMPARE(hour->x() + hour->width(), 628);
    QVERIFY(hour->isHidden());
    for (int s = 0; s < 60 && hour->isHidden(); ++s) {
        fixture.advance(1000);
        fixture.marks->updateAndMove();
    }
    QVERIFY(!hour->isHidden());
    QCOMPARE(hour->x() + hour->width(), 628);
    const int offTick = fixture.longTicks().last() - (hour->x() + hour->width() / 2);
    QVERIFY2(offTick > hour->width() / 4 - 2 && offTick <= hour->width() / 4, qPrintable(QString::number(offTick)));
}

void tst_timemarks::drawnHoursStandOnTheirTicksApart_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("range");
    QTest::addColumn<int>("bottomBars");
    QTest::addColumn<bool>("crowded");

    // An echogram of the panel's, with the bottom bars over its lower edge.
    const QSize one(628, 447);
    QTest::newRow("5 min") << one << 5.0 << 69 << false;
    QTest::newRow("10 min") << one << 10.0 << 69 << false;
    QTest::newRow("10 min, no bars") << one << 10.0 << 0 << false;
    QTest::newRow("15 min") << one << 15.0 << 69 << false;
    QTest::newRow("30 min") << one << 30.0 << 69 << false;
    QTest::newRow("1 hr") << one << 60.0 << 69 << false;
    QTest::newRow("12 hr") << one << 720.0 << 69 << false;
    QTest::newRow("24 hr") << one << 1440.0 << 69 << false;
    QTest::newRow("24 hr, no bars") << one << 1440.0 << 0 << false;
    QTest::newRow("12 hr, stacked") << QSize(628, 218) << 720.0 << 69 << false;
    QTest::newRow("24 hr, side by side") << QSize(309, 447) << 1440.0 << 69 << true;
    QTest::newRow("12 hr, side by side, no bars") << QSize(309, 447) << 720.0 << 0 << true;
    QTest::newRow("12 hr, small") << QSize(200, 150) << 720.0 << 0 << true;
}

// Over a whole range of time, with the depth figures of a 100 m scale at the
// right edge: every drawn hour stands on its tick, whole, and a character's
// width at least from every figure and from the next hour; an hour is left
// out only at the edges or where it would come that close to a figure or to
// the newer hour, which then stands alone.
void tst_timemarks::drawnHoursStandOnTheirTicksApart()
{
    QFETCH(QSize, size);
    QFETCH(double, range);
    QFETCH(int, bottomBars);
    QFETCH(bool, crowded);

    AxisFixture fixture(size, range, at(15, 0, 1));
    fixture.marks->setLabelBottomMargin(bottomBars);
    DepthMarks depth(&fixture.drawing);
    depth.setDepthRange(100.0);
    depth.setLabelsVisible(true);
    depth.resizeDepthMarks();
    QList<QRect> figures;
    for (const QLabel *figure : depth.rightLabels())
        figures << static_cast<const ScaleLabel *>(figure)->inkedRect().translated(figure->pos());
    QVERIFY(figures.size() >= 4);
    fixture.marks->setLabelKeepOut(figures);

    const qint64 stepMs = qMin<qint64>(10000, qint64(1000 / fixture.marks->pixelsPerSecond()));
    QStringList faults;
    int drawn = 0;
    int crowdedOut = 0;
    for (qint64 elapsed = 0; elapsed < qint64(range * 60000) + 3600000 && faults.size() < 5; elapsed += stepMs) {
        fixture.advance(stepMs);
        fixture.marks->updateAndMove();
        const QList<QLabel *> hours = fixture.marks->labels();
        const QList<int> ticks = fixture.longTicks();
        if (ticks.size() != hours.size()) {
            faults << QStringLiteral("%1 hours on %2 long ticks").arg(hours.size()).arg(ticks.size());
            continue;
        }
        const QString at = fixture.displayTime.time().toString(QStringLiteral("HH:mm:ss "));
        int newerLeft = std::numeric_limits<int>::max();
        for (int i = hours.size() - 1; i >= 0; --i) {
            const auto *hour = static_cast<const ScaleLabel *>(hours.at(i));
            const QRect ink = hour->inkedRect().translated(hour->pos());
            const int tick = ticks.at(i);
            const int character = hour->fontMetrics().horizontalAdvance(QLatin1Char('0'));
            bool touches = false;
            for (const QRect &figure : qAsConst(figures))
                touches = touches || ink.intersects(figure.adjusted(-character, -character, character, character));
            const int background = newerLeft - ink.right() - 1;
            const bool tooClose = background < character;
            // Whole inside the edges with its tick under its middle half.
            const int quarter = hour->width() / 4;
            const bool inside = tick >= quarter + 2 && tick <= size.width() - quarter - 2;
            if (hour->isHidden()) {
                if (inside && !touches && !tooClose)
                    faults << at + hour->text() + QStringLiteral(" left out at tick %1").arg(tick);
                crowdedOut += inside && !touches && tooClose;
                continue;
            }
            ++drawn;
            const double offTick = qAbs(hour->x() + hour->width() / 2.0 - tick);
            if (offTick > quarter + 1)
                faults << at + hour->text() + QStringLiteral(" %1 px off its tick").arg(offTick);
            if (hour->x() < 0 || hour->x() + hour->width() > size.width() || hour->y() < 0)
                faults << at + hour->text() + QStringLiteral(" cut at x %1").arg(hour->x());
            if (touches)
                faults << at + hour->text() + QStringLiteral(" beside a figure at x %1").arg(hour->x());
            if (tooClose)
                faults << at + hour->text() + QStringLiteral(" %1 px from the next hour").arg(background);
            newerLeft = ink.left();
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    QVERIFY(drawn > 0);
    QCOMPARE(crowdedOut > 0, crowded);
}

void tst_timemarks::noHourCutInASmallArea_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("range");
    QTest::addColumn<int>("bottomBars");
    QTest::addColumn<bool>("room");

    // Fonts shrink with the area only by its square root: an hour may be
    // wider or taller than the whole area, or than what the bars leave.
    QTest::newRow("16 px wide, 10 min") << QSize(16, 500) << 10.0 << 0 << false;
    QTest::newRow("24 px wide, 24 hr, 16:00 wider than it") << QSize(24, 300) << 1440.0 << 0 << true;
    QTest::newRow("10 px high, 10 min") << QSize(628, 10) << 10.0 << 0 << false;
    QTest::newRow("14 px high, 24 hr") << QSize(628, 14) << 1440.0 << 0 << false;
    QTest::newRow("80 px high over the bars, 12 hr") << QSize(628, 80) << 720.0 << 69 << false;
    QTest::newRow("40 x 30, 10 min") << QSize(40, 30) << 10.0 << 0 << true;
    QTest::newRow("20 px high, 24 hr") << QSize(628, 20) << 1440.0 << 0 << true;
    QTest::newRow("100 px high over the bars, 12 hr") << QSize(628, 100) << 720.0 << 69 << true;
}

// Over a whole range of time in a tiny area: an hour is drawn whole inside
// it or not at all.
void tst_timemarks::noHourCutInASmallArea()
{
    QFETCH(QSize, size);
    QFETCH(double, range);
    QFETCH(int, bottomBars);
    QFETCH(bool, room);

    AxisFixture fixture(size, range, at(15, 59, 1));
    fixture.marks->setLabelBottomMargin(bottomBars);
    const QRect area(QPoint(0, 0), size);
    const qint64 stepMs = range < 61 ? 1000 : 10000;
    QStringList faults;
    int drawn = 0;
    for (qint64 elapsed = 0; elapsed < qint64(range * 60000) + 3600000 && faults.size() < 5; elapsed += stepMs) {
        fixture.advance(stepMs);
        fixture.marks->updateAndMove();
        for (const QLabel *hour : fixture.marks->labels()) {
            if (hour->isHidden())
                continue;
            ++drawn;
            if (!area.contains(hour->geometry())) {
                const QRect place = hour->geometry();
                faults << fixture.displayTime.time().toString(QStringLiteral("HH:mm:ss ")) + hour->text()
                        + QStringLiteral(" cut at %1, %2, %3 x %4")
                              .arg(place.x())
                              .arg(place.y())
                              .arg(place.width())
                              .arg(place.height());
            }
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    QCOMPARE(drawn > 0, room);
}

void tst_timemarks::penWidth_data()
{
    QTest::addColumn<double>("range");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<int>("width");

    QTest::newRow("10 min") << 10.0 << QStringList() << 2;
    QTest::newRow("12 hours") << 720.0 << QStringList{"12:00", "16:00", "20:00"} << 1;
    QTest::newRow("24 hours") << 1440.0 << QStringList{"0:00", "8:00", "16:00"} << 1;
}

void tst_timemarks::penWidth()
{
    QFETCH(double, range);
    QFETCH(QStringList, labels);
    QFETCH(int, width);

    AxisFixture fixture(QSize(628, 500), range, at(23, 30, 0));
    QCOMPARE(fixture.labelTexts(), labels);

    QImage picture(628, 500, QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    fixture.marks->showTimeMarks(&painter);
    painter.end();

    // The last tick (23:29 or 23:25) seen on the row just above the bottom edge.
    const QLineF last = fixture.marks->ticks().last();
    const int x = int(last.x1());
    int lit = 0;
    for (int column = x - 3; column <= x + 3; ++column)
        lit += qGray(picture.pixel(column, 498)) > 60 ? 1 : 0;
    if (width == 2) {
        QCOMPARE(lit, 2);
    } else {
        // One pixel wide, or spread over two by antialiasing at 24 hours.
        QVERIFY(lit >= 1 && lit <= 2);
    }
}

void tst_timemarks::movesByWholePixels()
{
    AxisFixture fixture(QSize(628, 500), 10.0, at(12, 34, 0));
    // The tick of 12:33 stays in view for the whole minute.
    const int watched = fixture.marks->ticks().size() - 1;
    double previous = fixture.marks->ticks().at(watched).x1();
    const double start = previous;
    const int steps = 299;
    int moves = 0;
    for (int step = 0; step < steps; ++step) {
        fixture.advance(200);
        fixture.marks->updateAndMove();
        // Ticks leave the area only when a new minute begins.
        QCOMPARE(fixture.marks->ticks().size(), watched + 1);
        const double x = fixture.marks->ticks().at(watched).x1();
        const double shift = previous - x;
        QVERIFY2(shift == 0.0 || shift == 1.0, qPrintable(QString::number(shift)));
        moves += int(shift);
        previous = x;
    }
    // 209 thousandths of a pixel per update; the rest below a thousandth is dropped.
    QCOMPARE(moves, steps * 209 / 1000);
    QCOMPARE(start - previous, double(moves));
}

void tst_timemarks::newMinuteAddsTickAndDropsExpired()
{
    AxisFixture fixture(QSize(628, 500), 10.0, at(13, 59, 59, 500));
    const int before = fixture.marks->ticks().size();
    QVERIFY(fixture.labelTexts().isEmpty());
    fixture.advance(1000);
    fixture.marks->updateAndMove();
    const QList<QLineF> ticks = fixture.marks->ticks();
    QCOMPARE(ticks.last().x1(), 628.0);
    QCOMPARE(fixture.tickLengths().last(), 16);
    QCOMPARE(fixture.labelTexts(), QStringList{"14:00"});
    // 13:50 stood half a pixel inside the left edge and has left it.
    QCOMPARE(ticks.size(), before);
    QVERIFY(ticks.first().x1() >= 0);
}

void tst_timemarks::laysOutAnew_data()
{
    QTest::addColumn<qint64>("displayStep");
    QTest::addColumn<qint64>("wallStep");
    QTest::addColumn<bool>("anew");
    QTest::addColumn<QString>("label");

    QTest::newRow("200 ms") << qint64(200) << qint64(200) << false << QStringLiteral("13:00");
    QTest::newRow("display one hour back") << qint64(-3600000) << qint64(200) << true << QStringLiteral("12:00");
    // Columns that come within one millisecond of each other move nothing.
    QTest::newRow("display stands still for a moment") << qint64(0) << qint64(200) << false << QStringLiteral("13:00");
    QTest::newRow("display stands still for 4 s") << qint64(0) << qint64(4000) << true << QStringLiteral("13:00");
    QTest::newRow("display jumps 3 s") << qint64(3000) << qint64(200) << true << QStringLiteral("13:00");
    QTest::newRow("paint after 4 s without update") << qint64(200) << qint64(4000) << true
                                                    << QStringLiteral("13:00");
}

void tst_timemarks::laysOutAnew()
{
    QFETCH(qint64, displayStep);
    QFETCH(qint64, wallStep);
    QFETCH(bool, anew);
    QFETCH(QString, label);

    AxisFixture fixture(QSize(628, 500), 10.0, at(13, 5, 20));
    QPointer<QLabel> old = fixture.marks->labels().first();
    fixture.displayTime = fixture.displayTime.addMSecs(displayStep);
    fixture.wallClock += wallStep;

    QImage picture(628, 500, QImage::Format_RGB32);
    QPainter painter(&picture);
    fixture.marks->showTimeMarks(&painter);
    painter.end();

    QCOMPARE(old.isNull(), anew);
    QCOMPARE(fixture.labelTexts(), QStringList{label});
}

void tst_timemarks::hoursFollowTheDisplayZone_data()
{
    QTest::addColumn<double>("range");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("zoneBefore");
    QTest::addColumn<int>("zoneAfter");
    QTest::addColumn<qint64>("displayStep");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");

    // The axis first runs in the machine's zone (UTC here) until the first
    // local time comes: the same ticks, another hour named.
    QTest::newRow("1 hr, first local time +1 h") << 60.0 << at(23, 19, 0) << 0 << 3600 << qint64(200)
                                                 << QStringList{"23:00"} << QStringList{"0:00"};
    // The same names on other ticks, 52 px off.
    QTest::newRow("12 hr, first local time +1 h") << 720.0 << at(20, 30, 0) << 0 << 3600 << qint64(200)
                                                  << QStringList{"12:00", "16:00", "20:00"}
                                                  << QStringList{"12:00", "16:00", "20:00"};
    QTest::newRow("12 hr, offset +1 h to +2 h") << 720.0 << at(20, 30, 0) << 3600 << 7200 << qint64(200)
                                                << QStringList{"12:00", "16:00", "20:00"}
                                                << QStringList{"12:00", "16:00", "20:00"};
    QTest::newRow("24 hr, local time no longer valid") << 1440.0 << at(20, 30, 0) << 7200 << 0 << qint64(200)
                                                       << QStringList{"0:00", "8:00", "16:00"}
                                                       << QStringList{"0:00", "8:00", "16:00"};
    QTest::newRow("1 hr, half-hour zone") << 60.0 << at(23, 19, 0) << 0 << 19800 << qint64(200)
                                          << QStringList{"23:00"} << QStringList{"4:00"};
    QTest::newRow("10 min, new offset while the clock stands still")
        << 10.0 << at(13, 5, 20) << 3600 << 7200 << qint64(0) << QStringList{"14:00"} << QStringList{"15:00"};
    QTest::newRow("5 min, offset back to the machine's") << 5.0 << at(13, 2, 0) << -3600 << 0 << qint64(200)
                                                         << QStringList{"12:00"} << QStringList{"13:00"};
}

// The display time's zone changes (the first local time, a new offset,
// local time no longer valid) while no instant moves: every hour at once
// names its tick in the new zone, where a new layout (a new speed picked)
// would put it, and stays there.
void tst_timemarks::hoursFollowTheDisplayZone()
{
    QFETCH(double, range);
    QFETCH(QDateTime, now);
    QFETCH(int, zoneBefore);
    QFETCH(int, zoneAfter);
    QFETCH(qint64, displayStep);
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);

    const QSize size(628, 447);
    AxisFixture fixture(size, range, inZone(now, zoneBefore));
    QCOMPARE(fixture.labelTexts(), before);

    fixture.displayTime = inZone(now.addMSecs(displayStep), zoneAfter);
    fixture.wallClock += 200;
    fixture.marks->updateAndMove();
    QCOMPARE(fixture.labelTexts(), after);
    const QStringList placed = placedLabels(*fixture.marks);
    const QList<int> ticks = fixture.longTicks();
    fixture.marks->resizeTimeMarks(size.width(), size.height());
    QCOMPARE(placedLabels(*fixture.marks), placed);
    QCOMPARE(fixture.longTicks(), ticks);

    // Then it moves on as before, laid out anew no more.
    QPointer<QLabel> newest = fixture.marks->labels().last();
    fixture.advance(200);
    fixture.marks->updateAndMove();
    QVERIFY(!newest.isNull());

    // The same offset in another form (a local offset of 0 becoming valid on
    // a machine in UTC) changes no hour.
    fixture.displayTime = fixture.displayTime.toTimeZone(QTimeZone(fixture.displayTime.offsetFromUtc()));
    fixture.advance(200);
    fixture.marks->updateAndMove();
    QVERIFY(!newest.isNull());
}

// The application clock itself, as the junction box sets it: each hour
// label is the hour of its own tick in the clock's zone, and a new layout
// moves none.
void tst_timemarks::hoursFollowTheApplicationClocksZone()
{
    MachineClockAfter machineClock;
    const QSize size(628, 447);
    QWidget drawing;
    drawing.resize(size);
    TimeMarks marks(&drawing, size.width(), size.height());
    qint64 wallClock = 1000000;
    marks.setWallClockSource([&wallClock] { return wallClock; });
    marks.setTimeRangeMinutes(720);
    marks.resizeTimeMarks(size.width(), size.height());

    const auto check = [&](const QString &step) {
        wallClock += 200;
        marks.updateAndMove();
        const QDateTime now = ApplicationClock::currentDisplayTime();
        QList<double> longTicks;
        for (const QLineF &tick : marks.ticks()) {
            if (int(std::lround(tick.y2() - tick.y1())) == marks.longTick())
                longTicks << tick.x1();
        }
        if (marks.labels().size() != longTicks.size())
            return step
                + QStringLiteral(": %1 hours on %2 long ticks").arg(marks.labels().size()).arg(longTicks.size());
        for (int i = 0; i < longTicks.size(); ++i) {
            // The hour nearest to the tick's time, however far the clock ran.
            const qint64 secondsBack = qint64((size.width() - longTicks.at(i)) / marks.pixelsPerSecond());
            const QDateTime tick = now.addSecs(1800 - secondsBack);
            const QString named = QString::number(tick.time().hour()) + QStringLiteral(":00");
            if (marks.labels().at(i)->text() != named)
                return step + QStringLiteral(": %1 on the tick of %2").arg(marks.labels().at(i)->text(), named);
        }
        const QStringList placed = placedLabels(marks);
        marks.resizeTimeMarks(size.width(), size.height());
        const QStringList again = placedLabels(marks);
        // The clock runs on meanwhile: a pixel at most, as a new minute may begin.
        for (int i = 0; i < qMin(placed.size(), again.size()); ++i) {
            const QStringList was = placed.at(i).split(QLatin1Char(' '));
            const QStringList is = again.at(i).split(QLatin1Char(' '));
            if (was.first() != is.first() || qAbs(was.last().toInt() - is.last().toInt()) > 1)
                return step + QStringLiteral(": %1 moved to %2 by a new layout").arg(placed.at(i), again.at(i));
        }
        return QString();
    };

    QCOMPARE(check(QStringLiteral("machine's zone")), QString());
    ApplicationClock::setLocalOffsetSecs(3600);
    ApplicationClock::setLocalTimeValid(true);
    QCOMPARE(check(QStringLiteral("+1 h")), QString());
    ApplicationClock::setLocalOffsetSecs(7200);
    QCOMPARE(check(QStringLiteral("+2 h")), QString());
    ApplicationClock::setUtcValid(true);
    ApplicationClock::setLocalTimeValid(false);
    QCOMPARE(check(QStringLiteral("UTC only")), QString());
    ApplicationClock::setUtcValid(false);
    QCOMPARE(check(QStringLiteral("machine's zone again")), QString());
}

void tst_timemarks::hoursBeforeTheBoxTimeReadAsTheTitleClock_data()
{
    QTest::addColumn<bool>("zoneSaid");
    QTest::newRow("a time said received") << false;
    QTest::newRow("a time and a zone of -3 h said received") << true;
}

// The unit's own zone +5:30 and the box's time not given: a setup of the
// box's says a time was received, as another panel's took one. Each hour of
// the axis reads as the title clock shows the time of its tick: the unit's
// own local time, with no zone word; not its clock's UTC hours.
void tst_timemarks::hoursBeforeTheBoxTimeReadAsTheTitleClock()
{
    QFETCH(bool, zoneSaid);
    MachineClockAfter machineClock;
    const QByteArray formerZone = qgetenv("TZ");
    qputenv("TZ", "Asia/Kolkata");
    ::tzset();
    const auto giveBack = qScopeGuard([formerZone] {
        if (formerZone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", formerZone);
        ::tzset();
    });
    ApplicationClock::forgetNetworkTimeForTests();
    ApplicationClock::setUtcValid(true);
    if (zoneSaid) {
        ApplicationClock::setLocalOffsetSecs(-10800);
        ApplicationClock::setLocalTimeValid(true);
    }
    QVERIFY(ApplicationClock::currentStatusClock().zone.isEmpty());

    const QSize size(628, 447);
    QWidget drawing;
    drawing.resize(size);
    TimeMarks marks(&drawing, size.width(), size.height());
    qint64 wallClock = 1000000;
    marks.setWallClockSource([&wallClock] { return wallClock; });
    marks.setTimeRangeMinutes(720);
    marks.resizeTimeMarks(size.width(), size.height());
    marks.updateAndMove();
    const QDateTime title = ApplicationClock::currentStatusClock().time;
    QList<double> longTicks;
    for (const QLineF &tick : marks.ticks()) {
        if (int(std::lround(tick.y2() - tick.y1())) == marks.longTick())
            longTicks << tick.x1();
    }
    QVERIFY(!longTicks.isEmpty());
    QCOMPARE(marks.labels().size(), longTicks.size());
    for (int i = 0; i < longTicks.size(); ++i) {
        // The hour nearest to the tick's time on the title clock.
        const qint64 secondsBack = qint64((size.width() - longTicks.at(i)) / marks.pixelsPerSecond());
        const QString named = QString::number(title.addSecs(1800 - secondsBack).time().hour()) + QStringLiteral(":00");
        QCOMPARE(marks.labels().at(i)->text(), named);
    }
}

void tst_timemarks::zoneChangeAtTheFullHourKeepsItsTick_data()
{
    QTest::addColumn<QByteArray>("zoneBefore");
    QTest::addColumn<QByteArray>("zoneAfter");
    QTest::addColumn<QDateTime>("change");
    QTest::addColumn<double>("range");
    QTest::addColumn<QStringList>("labels");

    // Daylight-saving changes come at the full hour, and so do the new
    // offsets of a ship's clocks put forward or back.
    const QDateTime osloSpring(QDate(2026, 3, 29), QTime(1, 0), Qt::UTC);
    const QDateTime osloAutumn(QDate(2026, 10, 25), QTime(1, 0), Qt::UTC);
    const QDateTime stJohnsAutumn(QDate(2026, 11, 1), QTime(4, 30), Qt::UTC);
    QTest::newRow("summer time begins, 5 min")
        << QByteArray("Europe/Oslo") << QByteArray("Europe/Oslo") << osloSpring << 5.0 << QStringList{"3:00"};
    QTest::newRow("summer time ends, 1 hr")
        << QByteArray("Europe/Oslo") << QByteArray("Europe/Oslo") << osloAutumn << 60.0 << QStringList{"2:00"};
    QTest::newRow("half-hour zone's summer time ends, 10 min")
        << QByteArray("America/St_Johns") << QByteArray("America/St_Johns") << stJohnsAutumn << 10.0
        << QStringList{"1:00"};
    QTest::newRow("new offset -12 h, 12 hr") << QByteArray("UTC") << QByteArray("UTC-12:00") << at(0, 0, 0)
                                             << 720.0 << QStringList{"4:00", "8:00", "12:00"};
    QTest::newRow("new offset +1 h, 30 min")
        << QByteArray("UTC") << QByteArray("UTC+01:00") << at(13, 0, 0) << 30.0 << QStringList{"14:00"};
}

// The display time's offset changes at a full hour and the axis is laid out
// anew within that hour's first second: the hour's own tick and label stand
// where they belong and a later layout moves none of them.
void tst_timemarks::zoneChangeAtTheFullHourKeepsItsTick()
{
    QFETCH(QByteArray, zoneBefore);
    QFETCH(QByteArray, zoneAfter);
    QFETCH(QDateTime, change);
    QFETCH(double, range);
    QFETCH(QStringList, labels);

    const QTimeZone before(zoneBefore);
    const QTimeZone after(zoneAfter);
    if (!before.isValid() || !after.isValid())
        QSKIP("This machine has no time zone data");
    // A paint 300 ms into each second, the last one just after the change.
    const QSize size(628, 447);
    AxisFixture fixture(size, range, change.addMSecs(-59700).toTimeZone(before));
    for (int s = 0; s < 60; ++s) {
        fixture.advance(1000);
        if (fixture.displayTime >= change)
            fixture.displayTime = fixture.displayTime.toTimeZone(after);
        fixture.marks->updateAndMove();
    }
    QVERIFY(fixture.displayTime.offsetFromUtc() != change.addSecs(-1).toTimeZone(before).offsetFromUtc());

    QCOMPARE(fixture.labelTexts(), labels);
    const int hourTick = int(std::floor(size.width() - 0.3 * fixture.marks->pixelsPerSecond()));
    QCOMPARE(fixture.longTicks().last(), hourTick);
    const QStringList placed = placedLabels(*fixture.marks);
    fixture.marks->resizeTimeMarks(size.width(), size.height());
    QCOMPARE(placedLabels(*fixture.marks), placed);
    QCOMPARE(fixture.longTicks().last(), hourTick);
}

void tst_timemarks::labelVisibilityAndTheme()
{
    AxisFixture fixture(QSize(628, 500), 60.0, at(13, 5, 20));
    QCOMPARE(fixture.labelTexts(), QStringList{"13:00"});
    fixture.marks->setLabelsVisible(false);
    QVERIFY(fixture.marks->labels().first()->isHidden());
    fixture.marks->setLabelsVisible(true);
    QVERIFY(!fixture.marks->labels().first()->isHidden());

    ThemeColorSingleton::getInstance()->setCurrentColor(Yellow);
    fixture.marks->setColor(QColor(9, 9, 9));
    QCOMPARE(fixture.marks->lineColor(), QColor(9, 9, 9));
    QCOMPARE(fixture.marks->labels().first()->property("ThemeColor").toString(), QStringLiteral("Yellow"));
    fixture.marks->resizeTimeMarks(628, 500);
    QCOMPARE(fixture.marks->labels().first()->property("ThemeColor").toString(), QStringLiteral("Yellow"));
    ThemeColorSingleton::getInstance()->setCurrentColor(Green);
}

QTEST_MAIN(tst_timemarks)
#include "tst_timemarks.moc"
