/*
 * Finds a free spot for one widget among others in its window and moves it there, trying positions
 * derived from the edges of what is in the way. Setters that change the obstacles go through
 * watch(), which ends in place(); that asks clearPlace() for a spot and hands it to moveTo(). The
 * event filter repeats this when a watched widget changes. m_lastPlace and m_placing tell the
 * class's own moves from those of others, which become the new m_home the search starts from.
 * Rectangles are compared in the coordinates of the placed widget's parent.
 */
#include "widgets/figureclearance.h"

#include <QEvent>
#include <QWidget>

#include <algorithm>
#include <limits>

FigureClearance::FigureClearance(QWidget *placed, Way way)
    : QObject(placed)
    , m_placed(placed)
    , m_way(way)
{
    // Stays on for good: watch() keeps m_placed out of m_watched, so renewing that list cannot
    // remove this filter.
    placed->installEventFilter(this);
}

void FigureClearance::setHome(const QPoint &home)
{
    m_home = home;
    m_hasHome = true;
    place();
}

void FigureClearance::watch(const QList<QWidget *> &widgets, QList<QPointer<QWidget>> *list)
{
    list->clear();
    for (QWidget *widget : widgets)
        list->append(widget);
    for (const QPointer<QWidget> &watched : qAsConst(m_watched)) {
        if (watched)
            watched->removeEventFilter(this);
    }
    m_watched.clear();
    QList<QWidget *> all;
    for (const QPointer<QWidget> &figure : qAsConst(m_figures)) {
        if (figure)
            all << figure << figure->parentWidget();
    }
    for (const QPointer<QWidget> &whole : qAsConst(m_wholes))
        all << whole;
    all << m_room;
    for (const QPointer<FigureClearance> &other : qAsConst(m_givingWay)) {
        if (other)
            all << other->m_placed;
    }
    // Figures in one holder name the same parent repeatedly, and a figure without a parent gives
    // null; both are sorted out here.
    for (QWidget *widget : qAsConst(all)) {
        if (widget && widget != m_placed && !m_watched.contains(widget)) {
            m_watched.append(widget);
            widget->installEventFilter(this);
        }
    }
    // Placed first, so that a slot of figuresChanged finds the widget where the new lists put it.
    place();
    emit figuresChanged();
}

void FigureClearance::setFigures(const QList<QWidget *> &figures)
{
    watch(figures, &m_figures);
}

void FigureClearance::setWholes(const QList<QWidget *> &wholes)
{
    watch(wholes, &m_wholes);
}

void FigureClearance::setRoom(QWidget *room)
{
    m_room = room;
    // watch() clears the list it fills, so the figures are copied out and handed back; the call is
    // made to get the new room watched.
    QList<QWidget *> figures;
    for (const QPointer<QWidget> &figure : qAsConst(m_figures))
        figures << figure;
    watch(figures, &m_figures);
}

void FigureClearance::setGivingWay(const QList<FigureClearance *> &others)
{
    m_givingWay.clear();
    for (FigureClearance *other : others)
        m_givingWay.append(other);
    // The room is unchanged; this renews the watched widgets so that they include those giving
    // way.
    setRoom(m_room);
}

void FigureClearance::setCompanions(const QList<QWidget *> &companions)
{
    // Offsets are taken as the widgets stand at this call, so lay them out first: widget at (100,
    // 50), companion at (95, 45), offset (-5, -5).
    m_companions.clear();
    m_companionOffsets.clear();
    for (QWidget *companion : companions) {
        m_companions.append(companion);
        m_companionOffsets.append(companion->pos() - m_placed->pos());
    }
}

void FigureClearance::setActive(bool active)
{
    m_active = active;
    // Needed when switching off too: place() then skips the search and moves the widget home.
    place();
}

void FigureClearance::pause()
{
    // Moved by someone else meanwhile, as the screen scaling does while the
    // widget is hidden: its companions went to their homes alike.
    if (!m_hasHome || m_placed->pos() != m_lastPlace) {
        m_home = m_placed->pos();
        m_hasHome = true;
        m_lastPlace = m_home;
    }
    // From here place() returns at once and moves are not taken as homes, so the owner can lay out
    // undisturbed.
    m_paused = true;
    moveTo(m_home);
}

void FigureClearance::resume()
{
    // Cleared before place(), which does nothing while paused. The companions are set again before
    // it too, as the owner may have changed their offsets.
    m_paused = false;
    m_home = m_placed->pos();
    m_hasHome = true;
    m_lastPlace = m_home;
    QList<QWidget *> companions;
    for (const QPointer<QWidget> &companion : qAsConst(m_companions))
        companions << companion;
    setCompanions(companions);
    place();
}

bool FigureClearance::hasRoomFor(const QSize &size, bool overGivingWay) const
{
    // The search writes only to this point, so asking moves nothing; m_active and m_paused do not
    // affect the answer.
    QPoint unused;
    return clearPlace(shape(size), &unused, overGivingWay);
}

void FigureClearance::place()
{
    if (!m_hasHome || m_paused)
        return;
    QPoint at = m_home;
    const QRegion placed = shape(m_placed->size());
    // Two searches at most: first with the homes of those giving way counted as taken, then
    // without them.
    if (m_active && !clearPlace(placed, &at, false) && !clearPlace(placed, &at, true))
        at = m_home;
    moveTo(at);
}

void FigureClearance::moveTo(const QPoint &at)
{
    // Flag and place are set before move(), which sends a visible widget its event at once:
    // eventFilter() would otherwise take this spot for a new home.
    m_placing = true;
    m_lastPlace = at;
    m_placed->move(at);
    for (int i = 0; i < m_companions.size(); ++i) {
        if (m_companions.at(i))
            m_companions.at(i)->move(at + m_companionOffsets.at(i));
    }
    m_placing = false;
}

QList<QRect> FigureClearance::shownRects(const QList<QPointer<QWidget>> &widgets) const
{
    QList<QRect> shown;
    QWidget *holder = m_placed->parentWidget();
    if (!holder)
        return shown;
    // mapTo() and mapFrom() need a common ancestor, so positions go through the window and widgets
    // of another window are left out.
    QWidget *window = m_placed->window();
    for (const QPointer<QWidget> &widget : widgets) {
        if (widget && widget->isVisible() && widget->window() == window)
            shown << QRect(holder->mapFrom(window, widget->mapTo(window, QPoint(0, 0))), widget->size());
    }
    return shown;
}

QRegion FigureClearance::shape(const QSize &size) const
{
    QRegion shape(QRect(QPoint(0, 0), size));
    for (int i = 0; i < m_companions.size(); ++i) {
        const QWidget *companion = m_companions.at(i);
        // isHidden() rather than isVisible(), so a companion counts even while its parent is not
        // shown yet.
        if (companion && !companion->isHidden())
            shape += QRect(m_companionOffsets.at(i), companion->size());
    }
    return shape;
}

QList<QRect> FigureClearance::givingWayRects() const
{
    QList<QRect> homes;
    // Not null here: clearPlace() returns earlier for a widget without a parent.
    QWidget *holder = m_placed->parentWidget();
    QWidget *window = m_placed->window();
    for (const QPointer<FigureClearance> &other : m_givingWay) {
        if (!other || !other->m_hasHome)
            continue;
        const QWidget *widget = other->m_placed;
        if (widget->isVisible() && widget->window() == window && widget->parentWidget())
            homes << QRect(holder->mapFrom(window, widget->parentWidget()->mapTo(window, other->m_home)),
                           widget->size());
    }
    return homes;
}

bool FigureClearance::clearPlace(const QRegion &shape, QPoint *found, bool overGivingWay) const
{
    QWidget *holder = m_placed->parentWidget();
    if (!holder)
        return false;
    const QList<QRect> figures = shownRects(m_figures) + (overGivingWay ? QList<QRect>() : givingWayRects());
    const QList<QRect> wholes = shownRects(m_wholes);
    QRect room = holder->rect();
    // Clipped to the parent, since a child widget is not drawn outside it.
    if (m_room && m_room != holder)
        room = QRect(holder->mapFrom(m_room->window(), m_room->mapTo(m_room->window(), QPoint(0, 0))), m_room->size())
               & holder->rect();
    // The search moves the box around widget and companions. A 100 x 40 widget with a 20 x 20
    // companion at (-5, -5) has a 105 x 45 box; for home (200, 100) it starts at (195, 95), and a
    // hit there gives back (200, 100).
    const QRect bounds = shape.boundingRect();
    const QSize size = bounds.size();
    // The shape's top left at the widget's home.
    const QPoint home = m_home + bounds.topLeft();
    // Takes the box's top left. The box must lie in the room, but only the exact region counts
    // against figures. Clearance is built into the candidates and not tested here, so a home 1 px
    // from a figure passes.
    const auto clear = [&](int left, int top) {
        const QPoint offset = QPoint(left, top) - bounds.topLeft();
        if (!room.contains(bounds.translated(offset)))
            return false;
        const QRegion place = shape.translated(offset);
        return std::none_of(figures.cbegin(), figures.cend(),
                            [&place](const QRect &figure) { return place.intersects(figure); })
               && std::none_of(wholes.cbegin(), wholes.cend(), [&place](const QRect &whole) {
                      // A whole is in the way only if touched while some of it remains after the
                      // region is subtracted.
                      return place.intersects(whole) && !QRegion(whole).subtracted(place).isEmpty();
                  });
    };

    // The way given first: there the crew finds the widget where it is used
    // to it.
    QList<int> lefts = {home.x()};
    QList<int> tops = {home.y()};
    if (m_way == Way::RightThenDown)
        lefts << room.right() + 1 - size.width();
    // right() is the last pixel inside: a figure at x 100, 50 wide, gives 149 + 1 + 4 = 154,
    // leaving pixels 150 to 153 free.
    for (const QRect &figure : qAsConst(figures)) {
        if (m_way == Way::RightThenDown)
            lefts << figure.right() + 1 + Clearance;
        tops << figure.bottom() + 1 + Clearance;
    }
    // No gap here: a whole may be touched edge to edge.
    for (const QRect &whole : qAsConst(wholes)) {
        if (m_way == Way::RightThenDown)
            lefts << whole.right() + 1 << whole.left() - size.width();
        tops << whole.bottom() + 1 << whole.top() - size.height();
    }
    // Nearest first: most often home or the first place tried is clear.
    const auto nearestClear = [&](QList<QPair<QPair<int, int>, QPoint>> &candidates) {
        // Stable, so that equal distances keep the order in which they were added.
        std::stable_sort(candidates.begin(), candidates.end(),
                  [](const QPair<QPair<int, int>, QPoint> &a, const QPair<QPair<int, int>, QPoint> &b) {
                      return a.first < b.first;
                  });
        for (const auto &candidate : qAsConst(candidates)) {
            if (clear(candidate.second.x(), candidate.second.y())) {
                *found = candidate.second - bounds.topLeft();
                return true;
            }
        }
        return false;
    };
    // Rows count before columns: from home (10, 10), the place (300, 10) has key (0, 290) and
    // beats (10, 60) with (50, 0). For Down, lefts holds only home's x, so this pass looks
    // straight below.
    QList<QPair<QPair<int, int>, QPoint>> candidates;
    for (int top : qAsConst(tops)) {
        if (m_way == Way::Down && top < home.y())
            continue;
        for (int left : qAsConst(lefts))
            candidates.append({{qAbs(top - home.y()), qAbs(left - home.x())}, QPoint(left, top)});
    }
    if (nearestClear(candidates))
        return true;

    // Else wherever it fits: beside, above or below a figure or a whole
    // read-out, or against an edge of the room, the nearest such place.
    lefts << room.left() << room.right() + 1 - size.width();
    tops << room.top() << room.bottom() + 1 - size.height();
    for (const QRect &figure : qAsConst(figures)) {
        lefts << figure.right() + 1 + Clearance << figure.left() - Clearance - size.width();
        tops << figure.top() - Clearance - size.height();
    }
    for (const QRect &whole : qAsConst(wholes))
        lefts << whole.right() + 1 << whole.left() - size.width();
    // Now the distances are added: (300, 10) scores 290 and (10, 60) only 50, so their order turns
    // round. Values kept from the first pass may repeat, which costs only another test.
    candidates.clear();
    for (int top : qAsConst(tops)) {
        for (int left : qAsConst(lefts))
            candidates.append({{qAbs(top - home.y()) + qAbs(left - home.x()), 0}, QPoint(left, top)});
    }
    return nearestClear(candidates);
}

bool FigureClearance::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_placed) {
        switch (event->type()) {
        case QEvent::Move:
            // A hidden widget hears of its moves when it shows, ours too.
            if (!m_placing && !m_paused && m_placed->pos() != m_lastPlace) {
                // The companions may not have moved along; place() brings them after the new home
                // by their stored offsets.
                m_home = m_placed->pos();
                m_hasHome = true;
                place();
            }
            break;
        case QEvent::Show:
        case QEvent::Resize:
            place();
            break;
        default:
            break;
        }
        return false;
    }
    switch (event->type()) {
    case QEvent::Move:
        // Only its home counts, not where it made way to: placed again on
        // each of its moves, the two would chase each other.
        if (std::any_of(m_givingWay.cbegin(), m_givingWay.cend(),
                        [watched](const QPointer<FigureClearance> &other) {
                            return other && other->m_placed == watched;
                        }))
            break;
        Q_FALLTHROUGH();
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Resize:
        // Switched off, there is nothing to search, but the signal still goes out for an owner
        // that asks hasRoomFor().
        if (m_active)
            place();
        emit figuresChanged();
        break;
    default:
        break;
    }
    return false;
}
