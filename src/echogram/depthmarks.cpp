/*
 * Turns a depth range into tick depths, those into pixel lines at both edges, and the inner major
 * ticks into child label widgets. The constructor fills the tables once; after that a change runs
 * one way, through rect sizes, scale factor, lines, labels and label places. Each stage reads what
 * the one before left in the members, so the order must be kept. Lines are painted on request,
 * while the labels paint themselves as widgets. Printing shares the table and the line stage but
 * draws its figures directly.
 */
#include "echogram/depthmarks.h"

#include "echogram/scalelabel.h"
#include "widgets/customcolordefinitions.h"
#include "widgets/themecolorsingleton.h"

#include <QApplication>
#include <QDebug>
#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

struct StepRanges
{
    double step;
    QList<int> ranges;
};

// Range values of metres, feet and fathoms together: every entry of the
// transducer range lists and of the history range lists has its scale.
const QList<StepRanges> &stepTable()
{
    static const QList<StepRanges> table = {
        {0.1, {2}},
        {0.5, {5}},
        {1, {10, 15, 20}},
        {2.5, {25, 30}},
        {5, {50, 60, 80}},
        {10, {100}},
        {12.5, {130, 150, 160}},
        {10, {190, 200, 210}},
        {25, {240, 250, 270, 300, 320, 350, 380, 400, 410, 430, 450}},
        {50, {460, 490, 500, 510, 540, 550, 600, 650, 700, 750, 800, 850, 900, 950}},
        {100, {1000, 1100, 1300, 1450, 1600, 1800, 1950, 2000, 2100, 2250}},
        {250, {2450, 2600, 2700, 2750, 2950, 3000, 3100, 3250, 4000}},
        {300, {3300}},
        {500, {5000, 6000, 6500}},
        {1000, {9800, 13000, 16000}},
        {2000, {19500}},
    };
    return table;
}

// Pairs of a period and the ranges that use it: every period-th tick, counted from 0, is major.
// Ranges missing here get period 2, so 500 with step 50 has majors at 0, 100, 200 and so on.
const QList<QPair<int, QList<int>>> &majorPeriods()
{
    static const QList<QPair<int, QList<int>>> table = {
        {3, {15, 80}},
        {4, {160, 320, 350, 380, 400, 410, 430, 450, 650, 700, 750, 800, 850, 900, 950, 1300, 1450, 3100, 3250, 4000,
             6500, 13000}},
        {5, {2, 20, 190, 200, 210, 1600, 1800, 1950, 2000, 2100, 2250, 16000}},
    };
    return table;
}

// Inner ends of the ticks as fractions of the rect's width. At 1000 pixels a major tick on the
// right starts at 980 and a minor one at 990.
constexpr float majorRightFraction = 0.98f;
constexpr float majorLeftFraction = 0.02f;
constexpr float minorRightFraction = 0.99f;
constexpr float minorLeftFraction = 0.01f;
constexpr int minimumTickCount = 11;

QString currentThemeColorName()
{
    return CustomColorDefinitions::getColorName(ThemeColorSingleton::getInstance()->currentColor());
}

} // namespace

DepthMarks::DepthMarks(QWidget *drawingWidget, QObject *parent)
    : QObject(parent)
    , m_drawingWidget(drawingWidget)
    , m_drawingRect(drawingWidget ? QRect(QPoint(0, 0), QPoint(drawingWidget->width() - 1, drawingWidget->height() - 1))
                                  : QRect(QPoint(0, 0), QPoint(-1, -1)))
{
    fillTables();
    checkTables();
}

void DepthMarks::fillTables()
{
    for (const StepRanges &entry : stepTable()) {
        for (int range : entry.ranges) {
            QList<double> ticks;
            // Multiples of the step below the range, counted so that steps like 0.1 do not drift.
            for (int i = 0; i * entry.step < range - entry.step * 1e-6; ++i)
                ticks.append(i * entry.step);
            // The range closes the list even when it is no multiple of the step: 510 with step 50
            // gives 0, 50 and so on to 500, then 510, twelve ticks. The small margin in the loop
            // keeps a multiple equal to the range from appearing twice.
            ticks.append(range);
            m_tickTable.insert(range, ticks);
        }
    }
    for (const auto &entry : majorPeriods()) {
        for (int range : entry.second)
            m_majorTable.insert(range, entry.first);
    }
}

void DepthMarks::checkTables() const
{
    for (auto it = m_tickTable.cbegin(); it != m_tickTable.cend(); ++it) {
        if (it.value().size() < minimumTickCount)
            qDebug() << "Range: " << it.key();
    }
}

void DepthMarks::setDepthRange(double range)
{
    // Lines come first because buildLabels takes the number and places of the ticks from the
    // points buildLines leaves.
    m_depthRange = range;
    buildLines();
    buildLabels();
}

void DepthMarks::takeRectSizes()
{
    m_drawingHeight = m_drawingRect.bottom() - m_drawingRect.top() + 1;
    m_drawingWidth = m_drawingRect.right() - m_drawingRect.left() + 1;
}

void DepthMarks::resizeDepthMarks()
{
    if (!m_drawingWidget)
        return;
    m_drawingRect = QRect(QPoint(0, 0), QPoint(m_drawingWidget->width() - 1, m_drawingWidget->height() - 1));
    takeRectSizes();
    calculateScaleFactor();
    buildLines();
    buildLabels();
}

void DepthMarks::setDrawingRect(const QRect &rect)
{
    m_drawingRect = rect;
    takeRectSizes();
    calculateScaleFactor();
    buildLines();
}

// Only stored for labels built later; those already present keep their state until setDepthRange
// or resizeDepthMarks makes them anew.
void DepthMarks::setLabelsVisible(bool visible)
{
    m_labelsVisible = visible;
}

void DepthMarks::calculateScaleFactor()
{
    // The tighter side decides, and the root softens the growth: 1256 by 1000 is twice the
    // reference, so the factor is about 1.41 and the font size 42. The lower bounds keep the root
    // defined and the size at least 1.
    const double ratio = std::min(m_drawingWidth / m_referenceWidth, m_drawingHeight / m_referenceHeight);
    m_scaleFactor = std::sqrt(std::max(0.0, ratio * m_sizeFactor));
    m_labelFontSize = std::max(1, int(m_referenceFontSize * m_scaleFactor));
}

void DepthMarks::updateMajorPeriod()
{
    m_majorPeriod = m_majorTable.value(int(m_depthRange), 2);
}

QList<double> DepthMarks::ticksOfRange() const
{
    // A fraction is cut off, so 15.7 finds the entry for 15. A range without an entry, such as 17,
    // gives an empty list, which means no scale.
    return m_tickTable.value(int(m_depthRange));
}

int DepthMarks::precision() const
{
    // Range 2 steps by 0.1 with period 5, so its figures are 0.5, 1.0 and 1.5. The steps 2.5 and
    // 12.5 need no decimals, since only ticks at whole values such as 5 or 25 are labelled.
    return m_depthRange < 15.0 ? 1 : 0;
}

void DepthMarks::buildLines()
{
    // Cleared before the lookup, so an unknown range leaves no ticks of the old one and
    // buildLabels then makes no labels.
    m_rightPoints.clear();
    m_leftPoints.clear();
    m_rightLines.clear();
    m_leftLines.clear();
    updateMajorPeriod();

    const QList<double> ticks = ticksOfRange();
    if (ticks.isEmpty()) {
        qDebug() << "Bug in depthmarks, wrong depth range!";
        return;
    }
    const int left = m_drawingRect.left();
    const int top = m_drawingRect.top();
    const int h = m_drawingRect.bottom() - top + 1;
    const int w = m_drawingRect.right() - left + 1;
    for (int i = 0; i < ticks.size(); ++i) {
        // In a rect 500 high with top 0, range 500 puts depth 100 at row 100 and the last tick at
        // row 500, just below the rect's last row.
        const int y = int(h * ticks.at(i) / m_depthRange + top);
        const bool major = i % m_majorPeriod == 0;
        const int rightX = int(float(w) * (major ? majorRightFraction : minorRightFraction));
        const int leftX = int(float(w) * (major ? majorLeftFraction : minorLeftFraction));
        m_rightPoints.append(QPoint(rightX, y));
        m_rightLines.append(QLine(rightX, y, w, y));
        m_leftPoints.append(QPoint(leftX, y));
        m_leftLines.append(QLine(leftX, y, left, y));
    }
}

void DepthMarks::deleteLabels()
{
    // The three lists run in parallel, one entry per label, and have to be emptied together.
    qDeleteAll(m_rightLabels);
    m_rightLabels.clear();
    m_labelTicks.clear();
    m_labelsShown.clear();
}

void DepthMarks::buildLabels()
{
    deleteLabels();
    const QList<double> ticks = ticksOfRange();
    if (m_rightPoints.size() <= 2 || !m_drawingWidget)
        return;
    const int decimals = precision();
    // The first and last ticks get no figure: range 500 has 11 ticks and period 2, which leaves
    // indexes 2, 4, 6 and 8, the figures 100 to 400.
    for (int i = 1; i <= m_rightPoints.size() - 2; ++i) {
        if (i % m_majorPeriod != 0)
            continue;
        auto *label = new ScaleLabel(m_drawingWidget);
        m_rightLabels.append(label);
        m_labelTicks.append(i);
        m_labelsShown.append(m_labelsVisible);
        label->setAccessibleDescription(QStringLiteral("ExcludeFromCL"));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setStyleSheet(ScaleLabel::styleSheet(m_labelFontSize));
        label->setProperty("ThemeColor", m_themeColorName);
        label->setVisible(m_labelsVisible);
        label->setText(QString::number(ticks.at(i), 'f', decimals) + QLatin1Char(' '));
        label->adjustSize();
    }
    placeLabels();
}

void DepthMarks::setLabelKeepOut(const QList<QRect> &areas)
{
    if (areas == m_keepOut)
        return;
    m_keepOut = areas;
    placeLabels();
}

// Starts afresh from the tick each time, with the label's right edge at the tick's inner end, so a
// label moved or hidden for an area returns once that area is gone.
void DepthMarks::placeLabels()
{
    if (!m_drawingWidget)
        return;
    for (int n = 0; n < m_rightLabels.size(); ++n) {
        QLabel *label = m_rightLabels.at(n);
        const QPoint point = m_rightPoints.value(m_labelTicks.at(n));
        const int natural = point.y() - label->height() / 2;
        // A figure whose tick lies near an edge (500 at 510 fathoms) stands
        // against that edge rather than half beyond it.
        const int lowest = m_drawingWidget->height() - label->height();
        int y = qBound(0, natural, qMax(0, lowest));
        bool clear = true;
        for (const QRect &area : qAsConst(m_keepOut)) {
            const QRect at(point.x() - label->width(), y, label->width(), label->height());
            if (!at.intersects(area))
                continue;
            // Lifted to end just above the area. With height 20 and tick row 400 the natural top
            // is 390: an area from 405 gives 385, a shift of 5 within the allowed 10, while one
            // from 395 gives 375, a shift of 15, and the label is hidden.
            y = area.top() - label->height();
            clear = y >= 0 && natural - y <= label->height() / 2;
        }
        // The lift for one area may have run into another already passed, so the final place is
        // tested against all of them.
        for (const QRect &area : qAsConst(m_keepOut)) {
            if (QRect(point.x() - label->width(), y, label->width(), label->height()).intersects(area))
                clear = false;
        }
        label->move(point.x() - label->width(), y);
        label->setVisible(m_labelsShown.at(n) && clear);
    }
}

void DepthMarks::setColor(const QColor &color)
{
    m_lineColor = color;
    // The name comes from the theme singleton and not from the argument, so the theme must hold
    // its new colour before this call.
    m_themeColorName = currentThemeColorName();
    for (QLabel *label : qAsConst(m_rightLabels)) {
        label->setProperty("ThemeColor", m_themeColorName);
        label->style()->unpolish(qApp);
        label->style()->polish(qApp);
        label->update();
    }
}

void DepthMarks::drawMarkLines(QPainter *painter)
{
    if (!painter)
        return;
    painter->save();
    // The high-quality antialiasing hint is ignored by this Qt; leaving it alone is the same.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->setPen(QPen(m_lineColor, 2));
    for (const QLine &line : qAsConst(m_rightLines))
        painter->drawLine(line);
    for (const QLine &line : qAsConst(m_leftLines))
        painter->drawLine(line);
    painter->restore();
}

void DepthMarks::showDepthMarks(QPainter *painter)
{
    drawMarkLines(painter);
}

void DepthMarks::drawLinesAndLabelsForPrinting(QPainter *painter, int depth_range, int x_pos, int width, int height,
                                               int font_size)
{
    drawLinesAndLabelsForPrinting(painter, depth_range, x_pos, width, height, font_size, QString());
}

// Replaces this object's depth range and lines but not its labels, so an object that also serves
// the screen needs setDepthRange afterwards.
void DepthMarks::drawLinesAndLabelsForPrinting(QPainter *painter, int depth_range, int x_pos, int width, int height,
                                               int font_size, QString depth_unit)
{
    if (!painter)
        return;
    m_depthRange = depth_range;
    takeRectSizes();
    calculateScaleFactor();
    buildLines();

    const int textX = x_pos + width + 15;
    const int lastY = m_leftLines.isEmpty() ? 0 : m_leftLines.last().y1();

    painter->save();
    QFont font = painter->font();
    font.setPixelSize(std::max(1, font_size));

    // Without a scale (range not in the table, or a rect of no height) only the unit is drawn.
    if (lastY != 0) {
        // Stretches the last tick to the page height: with lastY 500 and height 1000, k is 2, and
        // a tick at row 100 gets offset 100 and lands at 200. Tick lengths are not stretched.
        const float k = float(height) / float(lastY);
        QPen pen(Qt::black, 2, Qt::SolidLine);
        painter->setPen(pen);
        QPen dashed = pen;
        dashed.setDashPattern({5, 10});
        dashed.setWidth(1);
        int firstOffsetY = 0;
        int lastOffsetY = 0;
        for (int i = 0; i < m_leftLines.size(); ++i) {
            const QLine &line = m_leftLines.at(i);
            const int offset = int((k - 1) * line.y1());
            painter->drawLine(line.x1() + x_pos + width, line.y1() + offset, line.x2() + x_pos + width,
                              line.y2() + offset);
            painter->save();
            painter->setPen(dashed);
            painter->drawLine(x_pos, line.y1() + offset, line.x1() + x_pos + width, line.y1() + offset);
            painter->restore();
            if (i == 0)
                firstOffsetY = line.y1() + offset;
            lastOffsetY = line.y1() + offset;
        }
        const int axisX = x_pos + width + m_drawingRect.left();
        painter->drawLine(axisX, firstOffsetY, axisX, lastOffsetY);

        painter->setFont(font);
        updateMajorPeriod();
        const QList<double> ticks = ticksOfRange();
        const int decimals = precision();
        if (m_leftPoints.size() > 2) {
            for (int i = 1; i <= m_leftPoints.size() - 2; ++i) {
                if (i % m_majorPeriod != 0)
                    continue;
                // Reaches font_size above and below the tick, so centring puts the figure level
                // with its line.
                const QRect square(textX, int(m_leftPoints.at(i).y() * k - font_size), 2 * font_size, 2 * font_size);
                painter->drawText(square, Qt::AlignCenter, QString::number(ticks.at(i), 'f', decimals));
            }
        }
    }
    // Set again because the branch above may not have run. The unit stands level with the last
    // tick, which has no figure of its own.
    painter->setFont(font);
    painter->drawText(QRect(textX, height, 2 * font_size, 2 * font_size), Qt::AlignTop, depth_unit);
    painter->restore();
}
