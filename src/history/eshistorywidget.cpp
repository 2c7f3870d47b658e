/*
 * Draws the depth history as three curves with marks, depth lines and an hour axis into a pixmap
 * that a child label shows. Samples come from the logger, in bulk through initializeData or singly
 * through addDataPoint, and are kept in the shown unit in three series of equal length. Zoom,
 * move, range, unit and colour changes alter the state and then call redraw, which paints the
 * whole picture anew. Redraw does nothing while the widget is hidden, so showEvent catches up.
 * setChannel has to run before marks can be loaded.
 */
#include "history/eshistorywidget.h"

#include "app/applicationclock.h"
#include "app/systeminformation.h"
#include "echogram/depthmarks.h"
#include "echogram/markswidget.h"
#include "history/historylogger.h"
#include "history/plotlegendwidget.h"
#include "instrument/esdataclass.h"
#include "instrument/eshistorysetup.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esotherlocalsettings.h"
#include "instrument/essetup.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/setupdatainfo.h"
#include "settings/unitconversion.h"
#include "widgets/customlayout.h"
#include "widgets/themecolorsingleton.h"

#include <QDebug>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTime>

#include <cmath>

namespace {

// Stands for an unknown depth in the series. Tests go through isMissingDepth, which accepts a
// whole range of huge negative values, not through an exact comparison.
constexpr float missingDepth = -3.4028235e38f;

const QColor plotBackground(90, 90, 255);
// Light enough to stand out at 3:1 or more from the plot's blue and from the
// legend's grey, so the curves read whatever the palette.
const QColor transducerCurve(255, 215, 90);
const QColor keelCurve(150, 255, 150);
const QColor surfaceCurve(255, 255, 255);
// Around every mark line: the red of an alarm and the orange of a warning
// keep their meaning and still stand out from the blue.
const QColor markLineOutline(0, 0, 0);
// The strip under the hour labels: every palette's colour keeps 3:1 on it,
// where on the plot's own blue the pale ones would not.
const QColor timeAxisBackground(30, 30, 100);
constexpr int timeAxisHeight = 25;

// Keeps a scaled value inside what a pixel coordinate can hold.
int toPixel(double value)
{
    // Converting a double outside the range of int is undefined, so the value is bounded first.
    // NaN isn't greater than zero and ends up at the negative bound, like minus infinity.
    if (!std::isfinite(value))
        return value > 0 ? 1000000 : -1000000;
    return int(qBound(-1000000.0, value, 1000000.0));
}

EnumPropertyInfo *setupEnumInfo(bool local, const QString &property, const QString &object)
{
    ESDataInfoClass *info = ESDataInfoClass::getInstance();
    SetupDataInfo *tree = local ? info->localSetupDataInfo() : info->setupDataInfo();
    // Null when the tree isn't there; the constructor tests the result before reading or
    // connecting.
    return tree ? tree->getEnumPropertyInfo(property, object) : nullptr;
}

QPen curvePen(const QColor &color)
{
    QPen pen(QBrush(color), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    pen.setCosmetic(true);
    return pen;
}

} // namespace

ESHistoryWidget::ESHistoryWidget(QWidget *parent)
    : QWidget(parent)
{
    // The widget has no paint handler of its own: redraw fills a pixmap and this label displays
    // it.
    m_canvasLabel = new QLabel(this);
    m_canvasLabel->setAccessibleDescription(QStringLiteral("ExcludeFromCL"));
    m_canvasLabel->setBaseSize(baseSize());
    m_canvasLabel->move(0, 0);
    m_canvasLabel->show();

    EnumPropertyInfo *unitInfo = setupEnumInfo(false, QStringLiteral("ScalesDepth"), QStringLiteral("OptionsSetup"));
    if (unitInfo)
        m_depthUnit = unitInfo->currentDisplayedValue();

    // Has to exist before the theme is followed, because themeColorChanged uses it without a
    // check.
    m_depthMarks = new DepthMarks(this);
    ThemeColorSingleton::follow(this, [this](const QColor &colour) { themeColorChanged(colour); });

    EnumPropertyInfo *rangeInfo =
        setupEnumInfo(true, QStringLiteral("HistoryRange"), QStringLiteral("OtherLocalSettings"));
    if (rangeInfo)
        m_depthRange = rangeInfo->currentDisplayedValue().toDouble();
    m_depthMarks->setDepthRange(m_depthRange);
    m_depthMarks->setSizeInitialized(true);
    m_depthMarks->resizeDepthMarks();

    if (rangeInfo)
        connect(rangeInfo, &PropertyInfo::valueChanged, this, &ESHistoryWidget::changeRange);
    if (unitInfo)
        connect(unitInfo, &PropertyInfo::valueChanged, this, &ESHistoryWidget::changeUnit);

    // The offset counts hours back from the newest sample, so 0 puts the newest sample at the
    // right edge. Shown hours plus the largest offset make up m_maximumHours.
    m_hoursShown = 24;
    m_viewOffset = 0.0f;
    m_maximumOffset = m_maximumHours - m_hoursShown;

    m_legend = new PlotLegendWidget(this);
    // Placed and sized here, never by the screen scaling: its box must hold its names.
    m_legend->setAccessibleDescription(QStringLiteral("ExcludeFromCL"));
    m_legend->addEntry(QStringLiteral("Depth Blw Transducer"), transducerCurve);
    m_legend->addEntry(QStringLiteral("Depth Blw Keel"), keelCurve);
    m_legend->addEntry(QStringLiteral("Depth Blw Surface"), surfaceCurve);
    m_legend->setItemHeight(15);
    placeLegend();
    m_legend->show();
    m_legend->raise();

    // Marks the channel as not chosen yet; setChannel and reloadMarks both test for this value.
    m_channel = -10;
}

ESHistoryWidget::~ESHistoryWidget()
{
    // Its labels are children of this widget: gone before the base class runs.
    delete m_depthMarks;
}

bool ESHistoryWidget::isMissingDepth(double value)
{
    return !std::isfinite(value) || value <= -1e30;
}

void ESHistoryWidget::setChannel(int channel)
{
    // Only the first call that sets a real channel counts. A second run would create another marks
    // widget and double the connections below.
    if (m_channel != -10)
        return;
    m_channel = channel;
    const int marksChannel = SystemInformation::getInstance()->productIsKvd410 ? -1 : channel;
    m_marks = new MarksWidget(marksChannel, 86400, QSize(508, 380), 200, this);
    m_marks->setShowUtcTime(true);
    // The trace moves by its samples, whatever the channels and their ping
    // rates: the live marks move with it (addDataPoint).
    m_marks->setAgedByOwner(true);
    m_marks->setLineOutlineColor(markLineOutline);
    // A mark that comes is drawn as its row comes into the table.
    connect(m_marks, &MarksWidget::widgetUpdated, this, &ESHistoryWidget::redraw);

    ESOtherLocalSettings *other = ESDataClass::getInstance()->getESLocalSetup()->getOtherLocalSettings();
    m_marks->changeMarkVisibility(other->getShowMarksOnHistoryScreen());
    m_marks->changeShownMarkType(other->getMarkTypeToShowOnHistoryScreen());
    connect(other, &ESOtherLocalSettings::ShowMarksOnHistoryScreenChanged, this, [this](int v) {
        m_marks->changeMarkVisibility(v);
        redraw();
    });
    connect(other, &ESOtherLocalSettings::MarkTypeToShowOnHistoryScreenChanged, this, [this](int v) {
        m_marks->changeShownMarkType(v);
        redraw();
    });
    ESHistorySetup *history = ESDataClass::getInstance()->getESSetup()->getHistorySetup();
    connect(history, &ESHistorySetup::RecordingChanged, this, [this](int v) {
        // Value 1 only switches the live marks off. With other values the marks are loaded again,
        // and reloadMarks switches live marks on if the setup then reads 0.
        if (v == 1) {
            m_marks->setLiveMarksEnabled(false);
            return;
        }
        // Marks recorded from now on are drawn as their rows come, not only
        // after the next history download.
        reloadMarks();
        if (isVisible())
            redraw();
    });
}

void ESHistoryWidget::setHistoryLogger(HistoryLogger *logger)
{
    m_logger = logger;
    if (!m_logger)
        return;
    connect(m_logger, &HistoryLogger::newHistoryPointSig, this, &ESHistoryWidget::addDataPoint);
    // Loads what the logger already holds; without this the graph would stay empty until the next
    // signal.
    initializeData();
    connect(m_logger, &HistoryLogger::completeHistoryChanged, this, &ESHistoryWidget::initializeData);
}

float ESHistoryWidget::toShownUnit(float meters) const
{
    // Tested before the conversion, so that the marker for an unknown depth is stored unscaled.
    if (isMissingDepth(meters))
        return missingDepth;
    if (m_depthUnit == QLatin1String("ft"))
        return metersToFeet(meters);
    if (m_depthUnit == QLatin1String("fm"))
        return metersToFathoms(meters);
    return meters;
}

void ESHistoryWidget::appendSample(float transducer, float keelDifference, float surfaceDifference)
{
    // The three series grow together, so one index means the same sample in each. Feet and fathoms
    // are pure factors of metres, so differences can be converted just like depths.
    m_transducer.append(toShownUnit(transducer));
    m_keelDifference.append(toShownUnit(keelDifference));
    m_surfaceDifference.append(toShownUnit(surfaceDifference));
}

void ESHistoryWidget::initializeData()
{
    m_transducer.clear();
    m_keelDifference.clear();
    m_surfaceDifference.clear();
    if (!m_logger)
        return;

    const QList<BasicHistoryPoint> points = m_logger->getHistoryPoints();
    for (const BasicHistoryPoint &point : points) {
        // Points with a mark text are no depth samples; the marks are drawn from the logger's
        // points in reloadMarks.
        if (!point.mark.text.isEmpty())
            continue;
        // The keel and surface curves are kept as differences. Depths of 10 at the transducer, 8
        // at the keel and 12 at the surface are stored as 10, 2 and 4; drawCurves gets 8 back as
        // 10 - 2 and 12 as 8 + 4.
        const DepthProperties &d = point.depths;
        // A difference with a missing depth on either side is itself missing.
        const float keel = isMissingDepth(d.depthTransducer) || isMissingDepth(d.depthKeel)
            ? missingDepth : d.depthTransducer - d.depthKeel;
        const float surface = isMissingDepth(d.depthSurface) || isMissingDepth(d.depthKeel)
            ? missingDepth : d.depthSurface - d.depthKeel;
        appendSample(d.depthTransducer, keel, surface);
    }
    // Drops the oldest samples from the front until the limit holds, in all three series at once
    // to keep their indexes aligned.
    while (m_transducer.size() > maxSamples) {
        m_transducer.removeFirst();
        m_keelDifference.removeFirst();
        m_surfaceDifference.removeFirst();
    }
    if (!points.isEmpty()) {
        // The hour axis reads its clock time from here; an own-clock value of zero or more makes
        // it say "unit clock" instead of UTC.
        const BasicHistoryPoint newest = m_logger->lastDepthPoint();
        m_lastSampleTime = newest.dateTime;
        m_lastSampleOwnClock = newest.ownClockMs >= 0;
    }

    reloadMarks();
    if (isVisible())
        redraw();
}

void ESHistoryWidget::addDataPoint(BasicHistoryPoint point)
{
    m_lastSampleTime = point.dateTime;
    m_lastSampleOwnClock = point.ownClockMs >= 0;
    // At the limit the oldest sample goes before the new one is added, so the length stays at
    // maxSamples and the curve shifts by one sample.
    if (m_transducer.size() > maxSamples - 1) {
        m_transducer.removeFirst();
        m_keelDifference.removeFirst();
        m_surfaceDifference.removeFirst();
    }
    const DepthProperties &d = point.depths;
    const float keel = isMissingDepth(d.depthTransducer) || isMissingDepth(d.depthKeel)
        ? missingDepth : d.depthTransducer - d.depthKeel;
    const float surface = isMissingDepth(d.depthSurface) || isMissingDepth(d.depthKeel)
        ? missingDepth : d.depthSurface - d.depthKeel;
    // Samples are stored even while the widget is hidden; only the drawing is put off.
    appendSample(d.depthTransducer, keel, surface);
    if (m_marks)
        m_marks->ageLiveMarks(secondsPerSample);
    if (isVisible())
        redraw();
}

void ESHistoryWidget::changeUnit(QString unit)
{
    // The stored values are already in the old unit, so the function is chosen by the pair of old
    // and new unit: 10 m becomes about 32.8 ft. It stays null when the unit doesn't change or a
    // name is unknown, and the values are then left alone.
    float (*convert)(float) = nullptr;
    const QString m = QStringLiteral("m"), ft = QStringLiteral("ft"), fm = QStringLiteral("fm");
    if (m_depthUnit == m && unit == ft)
        convert = metersToFeet;
    else if (m_depthUnit == m && unit == fm)
        convert = metersToFathoms;
    else if (m_depthUnit == ft && unit == m)
        convert = feetToMeters;
    else if (m_depthUnit == ft && unit == fm)
        convert = feetToFathoms;
    else if (m_depthUnit == fm && unit == m)
        convert = fathomsToMeters;
    else if (m_depthUnit == fm && unit == ft)
        convert = fathomsToFeet;

    if (convert) {
        for (QList<double> *series : {&m_transducer, &m_keelDifference, &m_surfaceDifference}) {
            for (double &value : *series) {
                // Scaling the marker could turn it into an ordinary number or an overflow, so it
                // is skipped.
                if (!isMissingDepth(value))
                    value = convert(float(value));
            }
        }
    }
    // Set after the conversion, which needs the old unit; samples added from now on use the new
    // one.
    m_depthUnit = unit;
    if (isVisible())
        redraw();
}

void ESHistoryWidget::changeRange(QString range)
{
    // A text that is no number gives 0, and drawCurves then draws no curves. The series don't
    // depend on the range, only the scale does.
    m_depthRange = range.toDouble();
    m_depthMarks->setDepthRange(m_depthRange);
    redraw();
}

void ESHistoryWidget::themeColorChanged(const QColor &colour)
{
    m_themeColor = colour;
    m_depthMarks->setColor(m_themeColor);
    redraw();
}

void ESHistoryWidget::zoomIn()
{
    if (m_hoursShown <= m_minimumHours)
        return;
    // Halving drops the fraction, so 3 hours become 1 if the minimum allows it. Zooming out from
    // there gives 2 and then 4, not 3 again. The offset is kept, so the right edge stays at the
    // same time.
    m_hoursShown = qMax(int(m_hoursShown * 0.5), m_minimumHours);
    m_maximumOffset = m_maximumHours - m_hoursShown;
    if (m_viewOffset > m_maximumOffset)
        m_viewOffset = m_maximumOffset;
    redraw();
}

void ESHistoryWidget::zoomOut()
{
    if (m_hoursShown >= m_maximumHours)
        return;
    const int n = m_hoursShown * 2;
    if (n > m_maximumHours) {
        m_hoursShown = m_maximumHours;
        m_maximumOffset = 0;
    } else {
        m_hoursShown = n;
        m_maximumOffset = m_maximumHours - n;
    }
    // A wider window leaves less room to move back, so an offset that is now too large is pulled
    // in; otherwise the view would reach beyond the oldest hour.
    if (m_viewOffset > m_maximumOffset)
        m_viewOffset = m_maximumOffset;
    redraw();
}

void ESHistoryWidget::moveLeft()
{
    if (m_maximumOffset <= m_viewOffset)
        return;
    // Moves back by a whole window, or by less when the limit is nearer. With 6 hours shown,
    // offset 0 becomes 6 if the limit is at least 6.
    m_viewOffset = qMin(float(m_maximumOffset), m_viewOffset + m_hoursShown);
    redraw();
}

void ESHistoryWidget::moveRight()
{
    if (m_viewOffset <= 0)
        return;
    // Goes forward by a whole window and stops at 0, the newest sample.
    m_viewOffset = qMax(0.0f, m_viewOffset - m_hoursShown);
    redraw();
}

QList<ESHistoryWidget::Segment> ESHistoryWidget::buildSegments(double scale) const
{
    QList<Segment> segments;
    // Samples per pixel column: when the window holds twice as many samples as there are columns,
    // the step is 2 and every second sample is read. The walk starts at the newest sample less the
    // offset and goes from right to left towards older ones.
    const float step = float(m_hoursShown * samplesPerHour) / float(curveColumns);
    float position = float(m_transducer.size() - 1) - float(int(samplesPerHour * m_viewOffset));
    // Nothing is drawn when the offset lies beyond the recorded samples. The walk below ends on
    // the same test, so it never reads before the start of the series.
    int index = int(position);
    if (index <= 0)
        return segments;

    int previousX = curveColumns;
    // Not positive, so the first column only supplies an end point and no segment.
    int previousRow = -100;
    for (int i = 0; i < curveColumns; ++i) {
        const int x = curveColumns - i;
        const double depth = m_transducer.at(index);
        // A missing depth gets a negative row. A segment needs two positive rows, so a gap in the
        // data is a gap in the curve rather than a line to the top edge. Each segment keeps the
        // index of its older end, which drawCurves uses to look up the differences.
        const int y = isMissingDepth(depth) ? -100 : toPixel(scale * depth);
        if (previousRow > 0 && y > 0)
            segments.append({QLine(x, y, previousX, previousRow), index});
        position -= step;
        index = int(position);
        if (index <= 0)
            break;
        previousX = x;
        previousRow = y;
    }
    return segments;
}

void ESHistoryWidget::drawCurves(QPainter &painter, int height) const
{
    // Keeps the division below from using a range of zero, and buildSegments from working on an
    // empty series.
    if (m_depthRange <= 0 || m_transducer.isEmpty())
        return;
    const double scale = double(height) / m_depthRange;
    const QList<Segment> segments = buildSegments(scale);

    painter.setPen(curvePen(transducerCurve));
    for (const Segment &segment : segments)
        painter.drawLine(segment.line);

    QList<Segment> keelSegments;
    for (const Segment &segment : segments) {
        const double difference = m_keelDifference.at(segment.index);
        if (isMissingDepth(difference))
            continue;
        // The segment is moved as a whole by the difference of its older sample. At 5 pixels per
        // unit, a difference of 2 lifts it by 10 pixels, since smaller depths lie higher.
        keelSegments.append({segment.line.translated(0, toPixel(-difference * scale)), segment.index});
    }
    painter.setPen(curvePen(keelCurve));
    for (const Segment &segment : keelSegments)
        painter.drawLine(segment.line);

    painter.setPen(curvePen(surfaceCurve));
    // Starts from the keel segments, because the stored difference is surface minus keel. Where
    // the keel is unknown there is thus no surface line either.
    for (const Segment &segment : keelSegments) {
        const double difference = m_surfaceDifference.at(segment.index);
        if (isMissingDepth(difference))
            continue;
        painter.drawLine(segment.line.translated(0, toPixel(difference * scale)));
    }
}

void ESHistoryWidget::redraw()
{
    if (!isVisible())
        return;
    const int w = width();
    const int h = height();

    // The curves are drawn at a fixed number of columns and stretched to the widget's width
    // afterwards, so buildSegments needn't know the width. The height is the real one. At least
    // one pixel is kept, since a null pixmap can't be painted on.
    QPixmap curves(curveColumns, qMax(1, h));
    curves.fill(plotBackground);
    {
        // The block ends this painter before the pixmap is read below.
        QPainter painter(&curves);
        painter.setRenderHints(QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        const int axisHeight = int(timeAxisHeight * CustomLayout::minScale());
        painter.fillRect(0, h - axisHeight, curveColumns, axisHeight, timeAxisBackground);
        drawCurves(painter, h);
    }

    m_canvas = QPixmap(qMax(1, w), qMax(1, h));
    QPainter painter(&m_canvas);
    painter.drawPixmap(QRect(0, 0, w, h), curves, curves.rect());
    if (m_marks) {
        // Both values are in seconds: 24 hours shown at an offset of 6 give 86400 and 21600, the
        // same window that the curves use.
        m_marks->setTimeScaleAndOffset(m_hoursShown * 3600, int(3600 * m_viewOffset));
        m_marks->drawMarks(&painter);
    }
    m_depthMarks->drawMarkLines(&painter);
    drawTimeAxis(painter, w, h);
    // The painter has to let go of the pixmap before the label takes it.
    painter.end();

    m_canvasLabel->setBaseSize(baseSize());
    m_canvasLabel->resize(w, h);
    m_canvasLabel->setPixmap(m_canvas);
    m_canvasLabel->show();
}

void ESHistoryWidget::drawTimeAxis(QPainter &painter, int width, int height)
{
    m_axisLabels.clear();
    const double s = CustomLayout::minScale();

    bool clockMode = false;
    bool ownClock = false;
    QTime t(0, 0, 0);
    // The axis has two modes. With enough records and a valid time it shows clock hours that end
    // at the newest sample; otherwise it counts hours back from the right edge.
    if (m_logger && !m_logger->isRecordedCountBelowLimit()) {
        QTime reference;
        if (m_lastSampleTime.isValid()) {
            reference = m_lastSampleTime.toUTC().time();
            ownClock = m_lastSampleOwnClock;
        } else if (m_logger->historySize() != 0) {
            const BasicHistoryPoint newest = m_logger->lastDepthPoint();
            reference = newest.dateTime.toUTC().time();
            ownClock = newest.ownClockMs >= 0;
        }
        if (reference.isValid()) {
            clockMode = true;
            t = reference;
        }
    }
    const int offsetSeconds = int(m_viewOffset * 3600);
    // Clock time runs back with the offset, while the count of past hours grows with it.
    t = clockMode ? t.addSecs(-offsetSeconds) : t.addSecs(offsetSeconds);
    // Part of an hour since the last full one; it shifts the ticks so that they stand on full
    // hours.
    const double m = t.minute() / 60.0;

    QPen pen(QBrush(m_themeColor), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter.save();
    painter.setPen(pen);
    QFont font = painter.font();
    font.setPixelSize(qMax(1, int(13 * s)));
    painter.setFont(font);
    const QFontMetricsF metrics(font);

    const int hours = m_hoursShown;
    // Limits the axis to 24 ticks: 24 hours give a step of 1, 25 to 48 a step of 2, and 49 a step
    // of 3.
    const int tickStep = (hours - 1) / 24 + 1;
    const int tickTop = int(height - 6 * s);
    const int boxWidth = int(70 * s);
    const int boxHeight = int(20 * s);
    const int boxTop = int(height - timeAxisHeight * s);

    // The clock hours are UTC, as the mark times and the table are; the panel's
    // clock beside them may show another zone. Said once, at the left end;
    // hours of the unit's own clock, before the box's time came, say so.
    int leftmost = 0;
    if (clockMode) {
        const QString zone = ownClock ? QStringLiteral("unit clock") : QStringLiteral("UTC");
        const int zoneWidth = int(std::ceil(metrics.horizontalAdvance(zone)));
        const QRect zoneRect(int(4 * s), boxTop, zoneWidth, boxHeight);
        painter.drawText(zoneRect, Qt::AlignCenter, zone);
        m_axisLabels.append({zoneRect, zone, zoneRect});
        leftmost = zoneRect.right() + 1 + int(6 * s);
    }

    // Every text whole: one that would cross an edge (or the zone) is moved
    // inside, and one that would then run into a text already drawn is left out.
    const auto drawLabel = [&](const QRect &box, const QString &text) {
        const int textWidth = int(std::ceil(metrics.horizontalAdvance(text)));
        // The text is centred in its box and then pushed inside the edges. The inner qMax keeps
        // the upper bound from falling below the lower one when the widget is narrower than the
        // text.
        const int left =
            qBound(leftmost, box.left() + (box.width() - textWidth) / 2, qMax(leftmost, width - textWidth));
        const QRect textRect(left, box.top(), textWidth, box.height());
        for (const AxisLabel &drawn : qAsConst(m_axisLabels)) {
            // Widened by 2 pixels on each side so that neighbouring labels don't touch. The tick
            // line is already drawn when a label is left out.
            if (drawn.textRect.adjusted(-2, 0, 2, 0).intersects(textRect))
                return;
        }
        painter.drawText(textRect, Qt::AlignCenter, text);
        m_axisLabels.append({box, text, textRect});
    };

    for (int k = 0; k < hours; k += tickStep) {
        // Clock mode works from the newest full hour to the left, the other mode from the left to
        // the right edge. With a newest sample at 14:30, 6 hours shown and a width of 600, the
        // first tick stands at 600 - 0.5 * 100 = 550 and reads "14:00"; the next is "13:00" at
        // 450.
        const int p = clockMode ? k : hours - 1 - k;
        const int x = int(width - (p + m) * width / hours);
        painter.drawLine(x, tickTop, x, height);
        const int halfX = x / 2;
        if (hours == 1)
            painter.drawLine(halfX, tickTop, halfX, height);

        int left = int(x - 35 * s);
        // When hours are counted back, this tick stands on the right edge, so its box is shifted
        // further left than the others.
        if (k == hours - 1)
            left = hours > 10 ? int(x - 40 * s) : int(x - 50 * s);

        int number;
        if (clockMode) {
            number = t.hour() - k;
            // Hours before midnight: 1 - 2 gives -1 and is shown as 23.
            if (number < 0)
                number += 24;
        } else {
            number = t.hour() + hours - 1 - k;
        }
        QString text = QString::number(number);
        if (hours < 12)
            text += QLatin1String(":00");
        drawLabel(QRect(left, boxTop, boxWidth, boxHeight), text);
        // With a single hour counted back, x is the right edge and half the width lies 30 minutes
        // back: "0:00" and "0:30" at offset 0.
        if (hours == 1 && !clockMode)
            drawLabel(QRect(int(halfX - 35 * s), boxTop, boxWidth, boxHeight), QString::number(number) + QLatin1String(":30"));
    }
    painter.restore();
}

void ESHistoryWidget::reloadMarks()
{
    // A logger set before the channel fills the curves but loads no marks, so setChannel should
    // come first, as the history screen does it.
    if (m_channel == -10 || !m_marks) {
        qDebug() << "Mark widget not initialized!";
        return;
    }
    if (!m_logger)
        return;
    QDateTime reference;
    // The reference time comes from the last logged point where it has a valid one, and from the
    // application clock otherwise.
    if (m_logger->historySize() > 0 && m_logger->lastPoint().secondDateTime.isValid())
        reference = m_logger->lastPoint().secondDateTime;
    else
        reference = ApplicationClock::recordUtc();
    m_marks->setMarksFromHistory(reference, m_logger->getHistoryPoints());
    if (ESDataClass::getInstance()->getESSetup()->getHistorySetup()->getRecording() == 0)
        m_marks->setLiveMarksEnabled(true);
}

void ESHistoryWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // Toggles the legend only when the button is let go inside the widget; dragging out first
    // cancels it.
    if (rect().contains(event->pos()))
        m_legend->setVisible(!m_legend->isVisible());
}

void ESHistoryWidget::placeLegend()
{
    const double sx = CustomLayout::scaleX();
    const double sy = CustomLayout::scaleY();
    // The scaled size is only a minimum: at a horizontal scale of 0.5 the width would be 100, but
    // names that need 150 get 150.
    const QSize fitting = m_legend->fittingSize();
    m_legend->setGeometry(int(10 * sx), int(10 * sy), qMax(int(200 * sx), fitting.width()),
                          qMax(int(100 * sy), fitting.height()));
}

void ESHistoryWidget::resizeEvent(QResizeEvent *)
{
    // Legend, depth marks and marks take the new size first, because redraw paints with what they
    // hold.
    placeLegend();
    m_depthMarks->resizeDepthMarks();
    if (m_marks)
        m_marks->setWidgetSize(size());
    redraw();
}

void ESHistoryWidget::showEvent(QShowEvent *)
{
    redraw();
}
