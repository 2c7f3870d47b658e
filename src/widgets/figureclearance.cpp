#include "widgets/figureclearance.h"

#include <QEvent>
#include <QRect>
#include <QWidget>

#include <algorithm>
#include <limits>

FigureClearance::FigureClearance(QWidget *placed, Way way)
    : QObject(placed)
    , m_placed(placed)
    , m_way(way)
{
    placed->installEventFilter(this);
}

void FigureClearance::setHome(const QPoint &home)
{
    m_home = home;
    m_hasHome = true;
    place();
}

void FigureClearance::setFigures(const QList<QWidget *> &figures)
{
    for (const QPointer<QWidget> &figure : qAsConst(m_figures)) {
        if (figure)
            figure->removeEventFilter(this);
    }
    m_figures.clear();
    for (QWidget *figure : figures) {
        m_figures.append(figure);
        figure->installEventFilter(this);
    }
    place();
}

void FigureClearance::setActive(bool active)
{
    m_active = active;
    place();
}

void FigureClearance::place()
{
    if (!m_hasHome)
        return;
    m_placing = true;
    m_lastPlace = m_active ? clearPlace() : m_home;
    m_placed->move(m_lastPlace);
    m_placing = false;
}

QPoint FigureClearance::clearPlace() const
{
    QWidget *holder = m_placed->parentWidget();
    if (!holder)
        return m_home;
    QWidget *window = m_placed->window();
    QList<QRect> figures;
    for (const QPointer<QWidget> &figure : qAsConst(m_figures)) {
        if (figure && figure->isVisible() && figure->window() == window)
            figures << QRect(holder->mapFrom(window, figure->mapTo(window, QPoint(0, 0))), figure->size());
    }
    const QRect room = holder->rect();
    const QSize size = m_placed->size();
    QList<int> lefts = {m_home.x()};
    QList<int> tops = {m_home.y()};
    if (m_way == Way::RightThenDown)
        lefts << room.right() + 1 - size.width();
    for (const QRect &figure : qAsConst(figures)) {
        if (m_way == Way::RightThenDown)
            lefts << figure.right() + 1 + Clearance;
        tops << figure.bottom() + 1 + Clearance;
    }
    QPoint best = m_home;
    QPair<int, int> nearest(std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    for (int top : qAsConst(tops)) {
        for (int left : qAsConst(lefts)) {
            const QRect place(QPoint(left, top), size);
            const bool meets = std::any_of(figures.cbegin(), figures.cend(),
                                           [&place](const QRect &figure) { return figure.intersects(place); });
            const QPair<int, int> distance(qAbs(top - m_home.y()), qAbs(left - m_home.x()));
            if (room.contains(place) && !meets && distance < nearest) {
                best = place.topLeft();
                nearest = distance;
            }
        }
    }
    return best;
}

bool FigureClearance::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_placed) {
        switch (event->type()) {
        case QEvent::Move:
            // A hidden widget hears of its moves when it shows, ours too.
            if (!m_placing && m_placed->pos() != m_lastPlace) {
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
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
        if (m_active)
            place();
        break;
    default:
        break;
    }
    return false;
}
