#include "echogram/timemarks.h"

#include "app/applicationclock.h"
#include "echogram/scalelabel.h"
#include "widgets/customcolordefinitions.h"
#include "widgets/themecolorsingleton.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// Above this range the axis is a long-range one: coarser marks, slower checks.
constexpr double shortRangeLimitMinutes = 61.0;
constexpr double twelveHoursMinutes = 720.0;
constexpr double antialiasedRangeMinutes = 721.0;
constexpr qint64 shortRangeCheckLimitMs = 3000;
constexpr qint64 longRangeCheckLimitMs = 15000;

} // namespace

TimeMarks::TimeMarks(QWidget *drawingWidget, int width, int height, QObject *parent)
    : QObject(parent)
    , m_drawingWidget(drawingWidget)
    , m_height(height)
    , m_width(width)
    , m_displayTime([] { return ApplicationClock::currentDisplayTime(); })
    , m_wallClock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    m_now = m_displayTime();
}

void TimeMarks::setDisplayTimeSource(DisplayTimeSource source)
{
    if (source)
        m_displayTime = std::move(source);
}

void TimeMarks::setWallClockSource(WallClockSource source)
{
    if (source)
        m_wallClock = std::move(source);
}

void TimeMarks::setTimeRangeMinutes(double minutes)
{
    m_timeRange = minutes;
}

void TimeMarks::calculateScale()
{
    const double ratio = std::min(m_width / m_referenceWidth, m_height / m_referenceHeight);
    m_scaleFactor = std::sqrt(std::max(0.0, ratio * m_sizeFactor));
    m_shortTick = int(m_referenceShortTick * m_scaleFactor);
    m_mediumTick = int(m_referenceMediumTick * m_scaleFactor);
    m_longTick = int(m_referenceLongTick * m_scaleFactor);
    m_labelFontSize = std::max(1, int(m_referenceFontSize * m_scaleFactor));
}

void TimeMarks::resizeTimeMarks(int width, int height)
{
    m_height = height;
    m_width = width;
    if (m_timeRange > 0)
        m_pixelsPerSecond = m_width / (60.0 * m_timeRange);
    calculateScale();
    layOutAnew();
    m_lastCheck = m_wallClock();
}

double TimeMarks::xOfTime(const QDateTime &time) const
{
    const double x = m_width - time.msecsTo(m_now) / 1000.0 * m_pixelsPerSecond;
    if (x < 0 || x > m_width)
        return 0;
    return x;
}

void TimeMarks::layOutAnew()
{
    m_ticks.clear();
    deleteLabels();
    m_previousNow = m_now;
    m_now = m_displayTime();
    if (m_pixelsPerSecond <= 0)
        return;

    // From the first full minute at or after the left edge: the milliseconds
    // count too, or a layout in the first second of a minute (a daylight-saving
    // change, a new offset at the full hour) puts every tick up to a second
    // late and loses that minute's own, which no later move adds. Rounded up
    // by elapsed time: setting the clock reading may pick the other pass of an
    // hour that a daylight-saving change repeats.
    QDateTime t = m_now.addSecs(-qint64(m_width / m_pixelsPerSecond));
    const int intoMinuteMs = t.time().second() * 1000 + t.time().msec();
    if (intoMinuteMs != 0)
        t = t.addMSecs(60000 - intoMinuteMs);
    while (t < m_now) {
        placeMinuteMark(xOfTime(t), t);
        t = t.addSecs(60);
    }
}

void TimeMarks::placeMinuteMark(double x, const QDateTime &time)
{
    const int minute = time.time().minute();
    const int hour = time.time().hour();
    int length = 0;
    bool labelled = false;
    if (m_timeRange < shortRangeLimitMinutes) {
        if (minute == 0) {
            length = m_longTick;
            labelled = true;
        } else {
            length = minute % 5 == 0 ? m_mediumTick : m_shortTick;
        }
    } else {
        const int labelHours = m_timeRange == twelveHoursMinutes ? 4 : 8;
        if (minute == 0 && hour % labelHours == 0) {
            length = m_longTick;
            labelled = true;
        } else if (minute == 0) {
            length = m_mediumTick;
        } else if (minute % 5 == 0) {
            length = m_shortTick;
        }
    }
    if (length <= 0)
        return;
    m_ticks.append(QLineF(x, m_height - length, x, m_height));
    if (!labelled || !m_drawingWidget)
        return;

    auto *label = new ScaleLabel(m_drawingWidget);
    m_labels.append(label);
    label->setAccessibleDescription(QStringLiteral("ExcludeFromCL"));
    label->setText(QString::number(hour) + QStringLiteral(":00"));
    label->setStyleSheet(ScaleLabel::styleSheet(m_labelFontSize));
    label->setProperty("ThemeColor", m_themeColorName);
    label->adjustSize();
    m_labelTicks.append(m_width > 0 ? int(x * m_drawingWidget->width() / m_width) : 0);
    placeLabels();
}

void TimeMarks::updateTimeBase()
{
    m_previousNow = m_now;
    m_now = m_displayTime();
    const qint64 limit = m_timeRange < shortRangeLimitMinutes ? shortRangeCheckLimitMs : longRangeCheckLimitMs;
    const qint64 displayStep = m_previousNow.msecsTo(m_now);
    const qint64 wallNow = m_wallClock();
    const qint64 sinceCheck = wallNow - m_lastCheck;
    // A new zone moves no instant, yet every hour label names another hour
    // and stands on another tick: the axis is laid out anew as for a jump.
    if (m_now.offsetFromUtc() != m_previousNow.offsetFromUtc()) {
        resizeTimeMarks(m_width, m_height);
        return;
    }
    if (displayStep > 0 && displayStep < limit && sinceCheck < limit) {
        m_lastCheck = wallNow;
        return;
    }
    // Columns that come within one millisecond move nothing; a clock that
    // stands still for longer is still laid out anew once the check is due.
    if (displayStep == 0 && sinceCheck < limit && m_lastCheck != 0)
        return;
    resizeTimeMarks(m_width, m_height);
}

void TimeMarks::moveTimeMarks()
{
    const qint64 m = qint64(m_previousNow.msecsTo(m_now) * m_pixelsPerSecond) + m_subPixelCarry;
    m_subPixelCarry = int(m % 1000);
    const int dx = int(m / 1000);

    if (dx != 0) {
        for (QLineF &tick : m_ticks)
            tick.translate(-dx, 0);
        for (int &tick : m_labelTicks)
            tick -= dx;
        placeLabels();
    }

    const QTime nowTime = m_now.time();
    const QTime previousTime = m_previousNow.time();
    if (nowTime.minute() != previousTime.minute() || nowTime.hour() != previousTime.hour()
        || m_now.date() != m_previousNow.date()) {
        placeMinuteMark(m_width, m_now);
        dropExpiredMarks();
    }
}

int TimeMarks::labelY(const QLabel *label) const
{
    return m_drawingWidget->height() - std::max(m_longTick, m_labelBottomMargin) - 2 - label->height();
}

int TimeMarks::labelTop() const
{
    if (!m_drawingWidget)
        return 0;
    // An hour label's height: a line of its face with the outline's room
    // above and below.
    QFont face = m_drawingWidget->font();
    face.setPointSize(std::max(1, m_labelFontSize));
    const int height = QFontMetrics(face).height() + 2 * ScaleLabel::outlineWidth;
    return m_drawingWidget->height() - std::max(m_longTick, m_labelBottomMargin) - 2 - height;
}

// Each hour stands on its own tick: centred on it, or shifted to stand whole
// inside the edge, but by a quarter of its width at most, so that the tick
// stays under its middle. Where it would need more, where the area (above
// the covered band) is too small to hold it whole, or where its text and
// outline would come within a character's width of an area kept out (beside,
// above or below it) or of the newer hour drawn to its right, it is not
// drawn: a label beside its tick, a cut one, or figures run together, would
// read as another time or another depth.
void TimeMarks::placeLabels()
{
    if (!m_drawingWidget)
        return;
    const QRect area = m_drawingWidget->rect();
    int newerInkLeft = std::numeric_limits<int>::max();
    for (int i = m_labels.size() - 1; i >= 0; --i) {
        auto *label = static_cast<ScaleLabel *>(m_labels.at(i));
        const int tick = m_labelTicks.at(i);
        const int centred = tick - label->width() / 2;
        const int x = std::max(0, std::min(centred, area.width() - label->width()));
        const QPoint place(x, labelY(label));
        if (label->pos() != place)
            label->move(place);

        const QRect inked = label->inkedRect().translated(place);
        const int spacing = label->fontMetrics().horizontalAdvance(QLatin1Char('0'));
        bool free = std::abs(x - centred) <= label->width() / 4 && area.contains(QRect(place, label->size()));
        for (const QRect &keptOut : qAsConst(m_keepOut))
            free = free && !inked.intersects(keptOut.adjusted(-spacing, -spacing, spacing, spacing));
        if (free && inked.right() + spacing >= newerInkLeft)
            free = false;
        if (free)
            newerInkLeft = inked.left();
        label->setVisible(free && m_labelsVisible);
    }
}

void TimeMarks::setLabelBottomMargin(int pixels)
{
    if (pixels == m_labelBottomMargin)
        return;
    m_labelBottomMargin = pixels;
    placeLabels();
}

void TimeMarks::setLabelKeepOut(const QList<QRect> &areas)
{
    if (areas == m_keepOut)
        return;
    m_keepOut = areas;
    placeLabels();
}

void TimeMarks::dropExpiredMarks()
{
    while (!m_ticks.isEmpty() && m_ticks.first().x1() < 0)
        m_ticks.removeFirst();
    while (!m_labels.isEmpty() && m_labelTicks.first() < 0) {
        delete m_labels.takeFirst();
        m_labelTicks.removeFirst();
    }
}

void TimeMarks::deleteLabels()
{
    qDeleteAll(m_labels);
    m_labels.clear();
    m_labelTicks.clear();
}

void TimeMarks::updateAndMove()
{
    updateTimeBase();
    moveTimeMarks();
}

void TimeMarks::showTimeMarks(QPainter *painter)
{
    updateTimeBase();
    moveTimeMarks();
    drawMarkLines(painter);
}

void TimeMarks::drawMarkLines(QPainter *painter)
{
    if (!painter)
        return;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // This Qt ignores the high-quality hint: plain antialiasing stands for it.
    painter->setRenderHint(QPainter::Antialiasing, m_timeRange > antialiasedRangeMinutes);
    painter->setPen(QPen(m_lineColor, m_timeRange < shortRangeLimitMinutes ? 2 : 1));
    for (const QLineF &tick : qAsConst(m_ticks))
        painter->drawLine(tick);
    painter->restore();
}

void TimeMarks::setLabelsVisible(bool visible)
{
    m_labelsVisible = visible;
    placeLabels();
}

void TimeMarks::setColor(const QColor &color)
{
    m_lineColor = color;
    m_themeColorName = CustomColorDefinitions::getColorName(ThemeColorSingleton::getInstance()->currentColor());
    for (QLabel *label : qAsConst(m_labels)) {
        label->setProperty("ThemeColor", m_themeColorName);
        label->style()->unpolish(qApp);
        label->style()->polish(qApp);
        label->update();
    }
}
