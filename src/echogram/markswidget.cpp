#include "echogram/markswidget.h"

#include "app/applicationclock.h"
#include "echogram/markclass.h"
#include "echogram/multiplees_transducersbuffer.h"
#include "history/basichistorypoint.h"
#include "instrument/esdataclass.h"

#include <QDebug>
#include <QPainter>
#include <QPen>
#include <QRegularExpression>
#include <QTimeZone>
#include <QVector>

#include <algorithm>
#include <limits>

namespace {

const QRegularExpression &kindExpression()
{
    static const QRegularExpression expression(QStringLiteral("(Alarm)|(Alert)|(Alr)|(Warn)|(Manual)|(Reboot)"));
    return expression;
}

const QRegularExpression &alertExpression()
{
    static const QRegularExpression expression(QStringLiteral("(Alarm)|(Alert)|(Alr)|(Warn)"));
    return expression;
}

QString alertCode(const QString &text)
{
    if (text.contains(QLatin1String("Ack")))
        return QStringLiteral("UA");
    if (text.contains(QLatin1String("Warn")))
        return QStringLiteral("W");
    return QStringLiteral("A");
}

// The short code of a mark of the other group; an empty result keeps the label.
QString otherCode(const QString &text, bool fromHistory)
{
    if (text.contains(QLatin1String("TVG")))
        return QStringLiteral("T");
    if (text.contains(QLatin1String("Gain")))
        return QStringLiteral("G");
    if (text.contains(QLatin1String("Power")))
        return QStringLiteral("P");
    if (text.contains(QLatin1String("Manual")))
        return QStringLiteral("M");
    if (text.contains(QLatin1String("Reboot")))
        return fromHistory ? QStringLiteral("Reboot") : QString();
    return QStringLiteral("S");
}

QString withoutSeconds(const QString &timeText)
{
    return timeText.left(std::max(0, timeText.size() - 3));
}

constexpr int leftOfAreaX = -80;

// How long a mark may wait in the queue between its stamp and its overlay.
constexpr qint64 ownClockLagLimitMs = 60000;

const QString &timeFormat()
{
    static const QString format = QStringLiteral("hh:mm:ss");
    return format;
}

// The instant as a clock in the zone of the other time shows it.
QDateTime inZoneOf(const QDateTime &time, const QDateTime &zoneOf)
{
    switch (zoneOf.timeSpec()) {
    case Qt::UTC:
        return time.toUTC();
    case Qt::OffsetFromUTC:
        return time.toOffsetFromUtc(zoneOf.offsetFromUtc());
    case Qt::TimeZone:
        return time.toTimeZone(zoneOf.timeZone());
    case Qt::LocalTime:
        break;
    }
    return time.toLocalTime();
}

} // namespace

MarksWidget::MarksWidget(int channel, int timeScaleSeconds, const QSize &areaSize, int maxMarks, QObject *parent)
    : QObject(parent)
    , m_timeScale(timeScaleSeconds)
    , m_maximumMarks(maxMarks)
    , m_channel(channel)
    , m_areaSize(areaSize)
{
    m_textZone = ApplicationClock::currentDisplayTime();
    if (MultipleES_TransducersBuffer *store = ESDataClass::getInstance()->getTransducersBuffer()) {
        connect(store, &MultipleES_TransducersBuffer::sigES_NewData, this,
                QOverload<int>::of(&MarksWidget::updateMarkIndexes));
    }
}

void MarksWidget::classifyMark(const QString &text, int *markClass, int *kind)
{
    const QRegularExpressionMatch match = kindExpression().match(text);
    int cls = BasicClass;
    int k = BasicKind;
    if (match.hasMatch()) {
        const QString found = match.captured(0);
        cls = AlertClass;
        if (found == QLatin1String("Warn"))
            k = WarningKind;
        else if (found == QLatin1String("Manual"))
            k = ManualKind;
        else if (found == QLatin1String("Reboot"))
            k = RebootKind;
        else
            k = AlarmKind;
    } else if (!text.contains(QLatin1String("Range"), Qt::CaseInsensitive)
               && text.contains(QLatin1String("auto"), Qt::CaseInsensitive)) {
        cls = OtherClass;
        k = OtherKind;
    }
    if (markClass)
        *markClass = cls;
    if (kind)
        *kind = k;
}

QStringList MarksWidget::labelTexts(int view) const
{
    return view >= 0 && view < viewCount ? m_views[size_t(view)].labelTexts : QStringList();
}

QStringList MarksWidget::timeTexts(int view) const
{
    return view >= 0 && view < viewCount ? m_views[size_t(view)].timeTexts : QStringList();
}

QList<int> MarksWidget::rowPositions(int view) const
{
    return view >= 0 && view < viewCount ? m_views[size_t(view)].rowPositions : QList<int>();
}

void MarksWidget::setLiveMarksEnabled(bool enabled)
{
    if (enabled == m_liveMarks)
        return;
    MarkClass *markObject = ESDataClass::getInstance()->getMarkObject();
    m_liveMarks = enabled;
    if (enabled) {
        // An overlay living in a renderer thread takes its marks there; one
        // in the mark's own thread takes it at once, as the history takes it,
        // so that a reload from the history right after never draws it twice.
        if (markObject) {
            connect(markObject, SIGNAL(markReceived(int, QString, QDateTime, QString)), this,
                    SLOT(addLabelAtTime(int, QString, QDateTime)), Qt::UniqueConnection);
        }
        if (m_newestHistoryMs != std::numeric_limits<qint64>::min()) {
            // On the clock no step moves: the history's own may be the box's
            // or the unit's, hours apart before the box's time came.
            m_pendingAge = int((ApplicationClock::monotonicMs() - m_newestHistoryMs) / 1000);
            layoutMarks();
        }
    } else if (markObject) {
        disconnect(markObject, SIGNAL(markReceived(int, QString, QDateTime, QString)), this,
                   SLOT(addLabelAtTime(int, QString, QDateTime)));
    }
}

void MarksWidget::updateMarkIndexes(int channel_no, bool update_all_indexes)
{
    Q_UNUSED(channel_no)
    if (update_all_indexes) {
        layoutMarks();
        return;
    }
    ++m_pendingAge;
    // The echogram keeps the texts as it drew them: it draws them anew.
    const bool dated = dateOwnClockMarks();
    if ((followDisplayZone() || dated) && !m_classes.isEmpty() && isShown())
        emit widgetUpdated();
}

// A mark's time reads in the zone of the panel's clock, like the hours of
// the time axis beside it: a new local offset writes every text anew.
bool MarksWidget::followDisplayZone()
{
    if (m_showUtc)
        return false;
    const QDateTime now = ApplicationClock::currentDisplayTime();
    const bool moved = now.offsetFromUtc() != m_textZone.offsetFromUtc();
    m_textZone = now;
    if (!moved)
        return false;
    writeTimeTexts(now);
    return true;
}

void MarksWidget::writeTimeTexts(const QDateTime &zoneOf)
{
    for (int i = 0; i < m_times.size(); ++i) {
        const QString full = inZoneOf(m_times.at(i), zoneOf).toString(timeFormat());
        for (View &view : m_views) {
            if (i >= view.timeTexts.size() || view.timeTexts.at(i).isEmpty())
                continue;
            const bool cut = view.timeTexts.at(i).size() < full.size();
            view.timeTexts[i] = cut ? withoutSeconds(full) : full;
        }
    }
}

bool MarksWidget::dateOwnClockMarks()
{
    if (!m_ownClockMarks || !ApplicationClock::utcAtMonotonic(0).isValid())
        return false;
    m_ownClockMarks = false;
    for (int i = 0; i < m_ownClockMs.size(); ++i) {
        if (m_ownClockMs.at(i) < 0)
            continue;
        m_times[i] = ApplicationClock::utcAtMonotonic(m_ownClockMs.at(i));
        m_ownClockMs[i] = -1;
    }
    writeTimeTexts(m_showUtc ? QDateTime::currentDateTimeUtc() : m_textZone);
    return true;
}

void MarksWidget::updateMarkIndexes(int channel_no)
{
    if (m_agedByOwner)
        return;
    updateMarkIndexes(channel_no, false);
}

void MarksWidget::setTimeScaleInSeconds(int seconds)
{
    m_timeScale = seconds;
    layoutMarks();
}

void MarksWidget::setTimeScaleAndOffset(int seconds, int offsetSeconds)
{
    m_timeScale = seconds;
    m_timeOffset = offsetSeconds;
    layoutMarks();
}

void MarksWidget::changeMarkVisibility(int v)
{
    m_linesVisible = v != 0 && v != 2;
    m_labelsVisible = v != 0 && v != 1;
    emit widgetUpdated();
}

void MarksWidget::changeShownMarkType(int v)
{
    m_shownClass = v;
    emit widgetUpdated();
}

bool MarksWidget::validIndex(const View &view, int index) const
{
    return index >= 0 && index < view.labelTexts.size();
}

void MarksWidget::shortenLiveMark(View &view, int index, const QString &code)
{
    if (!validIndex(view, index))
        return;
    if (!code.isEmpty())
        view.labelTexts[index] = code;
    if (index < view.timeTexts.size())
        view.timeTexts[index] = withoutSeconds(view.timeTexts.at(index));
}

void MarksWidget::appendLabel(View &view, const QString &text, int fromFile)
{
    if (text.isEmpty() || m_pictureMode) {
        view.labelTexts.append(text);
        return;
    }
    const int newIndex = view.labelTexts.size();
    if (fromFile == 0) {
        MarkIndexState &state = view.state;
        if (text.contains(QLatin1String("Range"))) {
            if (validIndex(view, state.latestRangeMark))
                shortenLiveMark(view, state.latestRangeMark, QStringLiteral("R"));
            state.latestRangeMark = newIndex;
        } else if (alertExpression().match(text).hasMatch()) {
            if (validIndex(view, state.latestAlertMark))
                shortenLiveMark(view, state.latestAlertMark,
                                alertCode(view.labelTexts.at(state.latestAlertMark)));
            state.latestAlertMark = newIndex;
        } else {
            if (state.recentOtherMarks.size() >= 3) {
                const int oldest = state.recentOtherMarks.takeFirst();
                if (validIndex(view, oldest))
                    shortenLiveMark(view, oldest, otherCode(view.labelTexts.at(oldest), false));
            }
            state.recentOtherMarks.append(newIndex);
        }
        view.labelTexts.append(text);
        return;
    }

    QString code;
    if (text.contains(QLatin1String("Range")))
        code = QStringLiteral("R");
    else if (alertExpression().match(text).hasMatch())
        code = alertCode(text);
    else
        code = otherCode(text, true);
    view.labelTexts.append(code);
    if (!view.timeTexts.isEmpty())
        view.timeTexts.last() = withoutSeconds(view.timeTexts.last());
}

void MarksWidget::appendRowPosition(View &view, bool placing) const
{
    int previous = view.rowPositions.isEmpty() ? -10 : view.rowPositions.last();
    if (!placing) {
        view.rowPositions.append(previous);
        return;
    }
    const int height = m_areaSize.height();
    const int limit = m_channel == -1 ? height - 2 * m_boxHeight : 4 * height / 5 - m_boxHeight;
    const int next = previous + m_boxHeight + 3;
    if (previous > limit || previous < 0 || next + m_boxHeight > m_plateFloor)
        previous = -m_boxHeight;
    view.rowPositions.append(previous + m_boxHeight + 3);
}

void MarksWidget::addLabelAtTime(int channel_no, QString text, QDateTime date_time, bool use_time_for_position,
                                 int is_last_from_file, QDateTime date_time_of_newest_point,
                                 QDateTime drawing_date_time)
{
    const int age = use_time_for_position ? int(drawing_date_time.secsTo(date_time_of_newest_point)) : 0;
    addMark(channel_no, text, date_time, use_time_for_position, is_last_from_file, age, -1);
}

void MarksWidget::addMark(int channel_no, const QString &text, const QDateTime &date_time, bool use_time_for_position,
                          int is_last_from_file, int historyAgeSecs, qint64 historyOwnClockMs)
{
    if (channel_no != m_channel && channel_no != -1 && m_channel != -1)
        return;

    // A mark stamped by the unit's own clock, before the junction box's time
    // was known, is named by the box's time of its instant once that is. Such
    // a stamp agrees with the unit's clock as it comes, also one queued behind
    // the box's first time.
    QDateTime stamped = date_time;
    qint64 ownClockMs = historyOwnClockMs;
    m_ownClockMarks = m_ownClockMarks || ownClockMs >= 0;
    if (!use_time_for_position && date_time.isValid()) {
        const qint64 nowMs = ApplicationClock::monotonicMs();
        const QDateTime kept = ApplicationClock::utcAtMonotonic(nowMs);
        const qint64 ownLagMs = date_time.msecsTo(ApplicationClock::systemUtc());
        if (qAbs(ownLagMs) <= ownClockLagLimitMs && !kept.isValid()) {
            ownClockMs = nowMs - ownLagMs;
            m_ownClockMarks = true;
        } else if (qAbs(ownLagMs) <= ownClockLagLimitMs && qAbs(ownLagMs) < qAbs(date_time.msecsTo(kept))) {
            stamped = ApplicationClock::utcAtMonotonic(nowMs - ownLagMs);
        }
    }
    // A mark stamped just before the zone changed may come after the other
    // texts were written anew: it is written in their zone, not its own.
    QDateTime time = stamped.toUTC();
    if (!m_showUtc) {
        followDisplayZone();
        time = inZoneOf(stamped, m_textZone);
    }
    int markClass = BasicClass;
    int kind = BasicKind;
    classifyMark(text, &markClass, &kind);
    m_classes.append(markClass);
    m_kinds.append(kind);
    m_times.append(stamped);
    m_ownClockMs.append(ownClockMs);
    const QString timeText = time.toString(timeFormat());

    for (int v = 0; v < viewCount; ++v) {
        View &view = m_views[size_t(v)];
        const bool carries = v == AllClasses || v == markClass;
        view.timeTexts.append(carries ? timeText : QString());
        appendLabel(view, carries ? text : QString(), is_last_from_file);
    }

    const int width = m_areaSize.width();
    if (!use_time_for_position) {
        // The next layout adds the pending age and brings this mark to age 0.
        m_ages.append(-m_pendingAge);
        m_xPositions.append(width);
    } else {
        m_ages.append(historyAgeSecs);
        m_xPositions.append(m_timeScale != 0 ? int(double(width) * (m_timeScale - historyAgeSecs) / m_timeScale)
                                             : width);
    }

    const int newIndex = m_classes.size() - 1;
    bool newMarkKept = true;
    if (m_classes.size() > m_maximumMarks)
        newMarkKept = removeOneMark() != newIndex;

    if (newMarkKept) {
        for (int v = 0; v < viewCount; ++v)
            appendRowPosition(m_views[size_t(v)], v == AllClasses || v == markClass);
    }

    if (is_last_from_file != 1 && isShown())
        emit widgetUpdated();
}

int MarksWidget::removeOneMark()
{
    if (m_classes.isEmpty())
        return -1;
    int index = 0;
    for (int i = 0; i < m_kinds.size(); ++i) {
        if (m_kinds.at(i) != RebootKind || m_ages.at(i) > m_maximumAge) {
            index = i;
            break;
        }
    }
    removeMark(index);
    return index;
}

void MarksWidget::removeMark(int index)
{
    auto removeFrom = [index](auto &list) {
        if (index >= 0 && index < list.size())
            list.removeAt(index);
    };
    removeFrom(m_classes);
    removeFrom(m_kinds);
    removeFrom(m_ages);
    removeFrom(m_xPositions);
    removeFrom(m_times);
    removeFrom(m_ownClockMs);
    for (View &view : m_views) {
        removeFrom(view.timeTexts);
        removeFrom(view.labelTexts);
        removeFrom(view.rowPositions);
        MarkIndexState &state = view.state;
        auto adjust = [index](int &value) {
            if (value == index)
                value = -1;
            else if (value > index)
                --value;
        };
        adjust(state.latestRangeMark);
        adjust(state.latestAlertMark);
        QList<int> others;
        for (int other : qAsConst(state.recentOtherMarks)) {
            if (other != index)
                others.append(other > index ? other - 1 : other);
        }
        state.recentOtherMarks = others;
    }
}

void MarksWidget::clearMarks()
{
    m_classes.clear();
    m_kinds.clear();
    m_ages.clear();
    m_xPositions.clear();
    m_times.clear();
    m_ownClockMs.clear();
    m_ownClockMarks = false;
    for (View &view : m_views)
        view = View();
}

void MarksWidget::layoutMarks()
{
    dateOwnClockMarks();
    followDisplayZone();
    const int width = m_areaSize.width();
    int i = 0;
    while (i < m_ages.size()) {
        if (m_liveMarks)
            m_ages[i] += m_pendingAge;
        if (m_ages.at(i) > m_maximumAge) {
            removeMark(i);
            continue;
        }
        // Ages in milliseconds times the width overflow an int within hours.
        m_xPositions[i] = m_timeScale != 0
            ? int(qBound<qint64>(std::numeric_limits<int>::min(),
                                 (qint64(m_timeOffset) + m_timeScale - m_ages.at(i)) * width / m_timeScale,
                                 std::numeric_limits<int>::max()))
            : width;
        ++i;
    }
    m_pendingAge = 0;
}

void MarksWidget::drawMarks(QPainter *painter)
{
    if (!painter)
        return;
    m_heldPlates.clear();
    layoutMarks();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);

    const int count = m_xPositions.size();
    const int height = m_areaSize.height();
    const bool allClasses = m_shownClass == AllClasses;
    int first = 0;
    if (m_linesVisible) {
        const QPen linePen(m_pictureMode ? Qt::black : Qt::white, 1);
        const QPen alarmPen(Qt::red, 1);
        const QPen warningPen(QColor(255, 158, 0), 1);
        QList<QPair<int, const QPen *>> lines;
        for (int i = count - 1; i >= 0; --i) {
            const int x = m_xPositions.at(i);
            if (x <= leftOfAreaX) {
                first = i + 1;
                break;
            }
            if (!allClasses && m_classes.at(i) != m_shownClass)
                continue;
            const int kind = m_kinds.at(i);
            const QPen *pen = kind == AlarmKind ? &alarmPen
                : (kind == WarningKind || kind == RebootKind) ? &warningPen
                                                              : &linePen;
            lines.append({x - 1, pen});
        }
        // Every band first, so that no band covers a neighbour's line.
        if (m_lineOutlineColor.isValid()) {
            painter->setPen(QPen(m_lineOutlineColor, 3));
            for (const auto &line : qAsConst(lines))
                painter->drawLine(line.first, 0, line.first, height);
        }
        const QPen *current = nullptr;
        for (const auto &line : qAsConst(lines)) {
            if (line.second != current) {
                painter->setPen(*line.second);
                current = line.second;
            }
            painter->drawLine(line.first, 0, line.first, height);
        }
    }

    if (!m_labelsVisible || m_shownClass < 0 || m_shownClass >= viewCount)
        return;
    painter->setPen(QPen(m_textColor, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    QFont font = painter->font();
    font.setPixelSize(std::max(1, m_fontPixelSize));
    painter->setFont(font);
    const View &view = m_views[size_t(m_shownClass)];
    // Times kept in UTC say so: the panel's clock beside them may show another zone.
    const auto zoneOf = [this](int i) { return m_showUtc ? clockWord(m_ownClockMs.value(i, -1)) : QString(); };
    for (int i = first; i < count; ++i) {
        if (!allClasses && m_classes.at(i) != m_shownClass)
            continue;
        const int x = m_xPositions.at(i);
        const int y = i < view.rowPositions.size() ? view.rowPositions.at(i) : 0;
        const QRect box(QPoint(x - m_boxWidth, y), QPoint(x - 1, y + m_boxHeight - 1));
        // A picture outlives what it shows: its plates are drawn where it is,
        // so that the unit's own clock is not written into it as UTC but waits
        // for the box's time.
        if (m_pictureMode && m_showUtc) {
            m_heldPlates.append({box, m_labelKeepOut, view.labelTexts.value(i), m_times.at(i), m_ownClockMs.at(i),
                                 m_fontPixelSize, m_textColor, m_backgroundColor});
            continue;
        }
        const QString text = view.timeTexts.value(i) + zoneOf(i) + QLatin1Char('\n') + view.labelTexts.value(i);
        drawPlate(painter, box, text, m_backgroundColor, m_labelKeepOut);
    }
}

QString MarksWidget::clockWord(qint64 ownClockMs)
{
    return ownClockMs >= 0 ? QStringLiteral(" unit clock") : QStringLiteral(" UTC");
}

void MarksWidget::drawPlate(QPainter *painter, const QRect &box, const QString &text, const QColor &background,
                            const QList<QRect> &keepOut, int leftmost)
{
    QRect plate = plateRect(painter, box, text, keepOut);
    if (plate.left() < leftmost)
        plate.moveLeft(leftmost);
    painter->fillRect(plate, background);
    painter->drawText(plate, Qt::AlignCenter, text);
}

void MarksWidget::drawHeldPlates(QPainter *painter, const QList<HeldMarkPlate> &plates, int leftmost)
{
    if (!painter || plates.isEmpty())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    for (const HeldMarkPlate &plate : plates) {
        painter->setPen(QPen(plate.textColor, 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        QFont font;
        font.setPixelSize(std::max(1, plate.fontPixelSize));
        painter->setFont(font);
        const QString text =
            plate.time.toUTC().toString(timeFormat()) + clockWord(plate.ownClockMs) + QLatin1Char('\n') + plate.label;
        drawPlate(painter, plate.box, text, plate.backgroundColor, plate.keepOut, leftmost);
    }
    painter->restore();
}

void MarksWidget::setLabelKeepOut(const QList<QRect> &areas)
{
    if (areas == m_labelKeepOut)
        return;
    m_labelKeepOut = areas;
    if (m_labelsVisible && !m_classes.isEmpty())
        emit widgetUpdated();
}

// The plate holds its text whole, a little room either side, against the
// mark's line at the box's right edge; a label wider than the box ("Deep
// Water Warning") widens it to the left rather than losing both its ends.
// The newest marks stand where the depth scale's figures stand: a plate that
// would be drawn under one stands left of it until its line has passed.
QRect MarksWidget::plateRect(QPainter *painter, const QRect &box, const QString &text, const QList<QRect> &keepOut)
{
    constexpr int padding = 2;
    constexpr int clearance = 2;
    const QRect letters = painter->boundingRect(box, Qt::AlignRight | Qt::AlignTop, text);
    QRect plate(0, 0, letters.width() + 2 * padding, letters.height());
    plate.moveTopRight(box.topRight());
    for (int pass = 0; pass <= keepOut.size(); ++pass) {
        bool moved = false;
        for (const QRect &area : keepOut) {
            if (plate.intersects(area.adjusted(-clearance, 0, clearance, 0))) {
                plate.moveRight(area.left() - clearance - 1);
                moved = true;
            }
        }
        if (!moved)
            break;
    }
    return plate;
}

void MarksWidget::renderToPicture()
{
    if (!isShown())
        return;
    if (!m_pictureMode || !m_paintDevice) {
        qDebug() << "Bug in MarksWidget::renderToPicture()!";
        return;
    }
    QPainter painter(m_paintDevice);
    drawMarks(&painter);
    painter.end();
    clearMarks();
}

QList<int> MarksWidget::historyAges(const QDateTime &newest, const QList<BasicHistoryPoint> &points)
{
    QList<int> ages;
    if (points.isEmpty())
        return ages;
    const auto ownClock = [](const BasicHistoryPoint &point) { return point.ownClockMs >= 0; };
    // Once the box's time is known, a stamp of the unit's own clock not yet
    // dated by it takes it here.
    const bool boxTimeKnown = ApplicationClock::utcAtMonotonic(0).isValid();
    const auto boxTime = [&](const BasicHistoryPoint &point) {
        return ownClock(point) ? ApplicationClock::utcAtMonotonic(point.ownClockMs) : point.secondDateTime;
    };
    // From one point to the next, on the clock both were stamped by: the
    // unit's own by the instant no step moves, the box's by its time. Where
    // the clock changes between them (the unit's own gives way to the box's,
    // hours apart before its time came, or the box's clock was put back) the
    // trace runs on, and so does the reckoning: nothing lies between. A step
    // forward may be time without samples and counts whole.
    const auto apartMs = [&](const BasicHistoryPoint &from, const BasicHistoryPoint &to) -> qint64 {
        qint64 ms = 0;
        if (ownClock(from) && ownClock(to))
            ms = to.ownClockMs - from.ownClockMs;
        else if (ownClock(from) == ownClock(to))
            ms = from.secondDateTime.msecsTo(to.secondDateTime);
        else if (boxTimeKnown)
            ms = boxTime(from).msecsTo(boxTime(to));
        return std::max<qint64>(0, ms);
    };
    const int count = int(points.size());
    QVector<qint64> ms(count);
    const BasicHistoryPoint &last = points.last();
    ms[count - 1] = ownClock(last) ? 0 : last.secondDateTime.msecsTo(newest);
    for (int i = count - 2; i >= 0; --i)
        ms[i] = ms.at(i + 1) + apartMs(points.at(i), points.at(i + 1));
    ages.reserve(count);
    for (const qint64 each : qAsConst(ms))
        ages.append(int(each / 1000));
    return ages;
}

void MarksWidget::setMarksFromHistory(const QDateTime &newest, const QList<BasicHistoryPoint> &points)
{
    m_pendingAge = 0;
    clearMarks();
    // When the newest point was taken, for the live marks' ages after it.
    const qint64 nowMs = ApplicationClock::monotonicMs();
    m_newestHistoryMs = nowMs;
    if (!points.isEmpty() && points.last().ownClockMs >= 0) {
        m_newestHistoryMs = points.last().ownClockMs;
    } else {
        // The box's history dated ahead of its time kept, or further back
        // than the graph reaches, was dated by its clock far off that time:
        // reckoned so, every mark would stand off the graph beside a trace
        // drawn on. Its marks then age from now.
        const QDateTime kept = ApplicationClock::utcAtMonotonic(nowMs);
        const qint64 sinceMs = kept.isValid() && newest.isValid() ? newest.msecsTo(kept) : -1;
        if (sinceMs >= 0 && sinceMs <= m_maximumAge * 1000LL)
            m_newestHistoryMs = nowMs - sinceMs;
    }
    const QList<int> ages = historyAges(newest, points);

    QList<int> selected;
    for (int i = points.size() - 1; i >= 0; --i) {
        const BasicHistoryPoint &point = points.at(i);
        if (!point.mark.isMark)
            continue;
        if (selected.size() < m_maximumMarks
            || point.mark.text.contains(QLatin1String("Reboot"), Qt::CaseInsensitive))
            selected.prepend(i);
    }
    for (int n = 0; n < selected.size(); ++n) {
        const BasicHistoryPoint &point = points.at(selected.at(n));
        addMark(m_channel, point.mark.text, point.dateTime, true, n == selected.size() - 1 ? 2 : 1,
                ages.at(selected.at(n)), point.ownClockMs);
    }
}
