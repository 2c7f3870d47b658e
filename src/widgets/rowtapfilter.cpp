#include "widgets/rowtapfilter.h"

#include "widgets/touchsubject.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QScroller>
#include <QWindow>

RowTapFilter::RowTapFilter(QAbstractItemView *view)
    : QObject(view)
    , m_view(view)
{
    // The rows follow the finger's own travel.
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setAutoScroll(false);
    view->viewport()->installEventFilter(this);
    // Rows scrolled, rebuilt or renamed: a bounce on them acts on nothing.
    // Models and bars may still speak as the view is taken apart.
    const QPointer<QWidget> viewport = view->viewport();
    const auto changed = [viewport] { TouchSubject::contentChanged(viewport); };
    for (QScrollBar *bar : {view->verticalScrollBar(), view->horizontalScrollBar()})
        connect(bar, &QScrollBar::valueChanged, this, changed);
    if (QAbstractItemModel *model = view->model()) {
        connect(model, &QAbstractItemModel::rowsInserted, this, changed);
        connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
        connect(model, &QAbstractItemModel::rowsMoved, this, changed);
        connect(model, &QAbstractItemModel::modelReset, this, changed);
        connect(model, &QAbstractItemModel::layoutChanged, this, changed);
        connect(model, &QAbstractItemModel::dataChanged, this, changed);
    }
    // The window sees each touch first, as it lands.
    QCoreApplication::instance()->installEventFilter(this);
}

RowTapFilter::~RowTapFilter()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

void RowTapFilter::fingerLanded(QObject *watched, QEvent *event)
{
    const auto *press = static_cast<QMouseEvent *>(event);
    if (press->buttons() != press->button())
        return;
    m_landed = false;
    QWidget *viewport = m_view->viewport();
    if (press->button() != Qt::LeftButton || !viewport->isVisible()
        || viewport->window()->windowHandle() != watched)
        return;
    QWidget *window = viewport->window();
    QWidget *under = window->childAt(window->mapFromGlobal(press->globalPos()));
    if (under != viewport && !viewport->isAncestorOf(under))
        return;
    m_landed = true;
    m_landedGlobal = press->globalPos();
    // Rows moved or rebuilt and not yet painted: the finger aimed at rows
    // the screen still showed, and picks none.
    m_landedRow = TouchSubject::drawnAsSet(viewport)
        ? QPersistentModelIndex(m_view->indexAt(viewport->mapFromGlobal(press->globalPos())))
        : QPersistentModelIndex();
    m_landedText = m_landedRow.data();
}

bool RowTapFilter::eventFilter(QObject *watched, QEvent *event)
{
    // Every event of the application passes here: only a finger's are looked at.
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseMove
        && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    if (!watched->isWidgetType()) {
        if (event->type() == QEvent::MouseButtonPress)
            fingerLanded(watched, event);
        return QObject::eventFilter(watched, event);
    }
    if (watched != m_view->viewport() || m_replaying)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() != Qt::LeftButton)
            return true;
        m_down = true;
        m_dragged = false;
        m_pressAt = press->pos();
        m_pressGlobal = press->globalPos();
        // A touch sent to the rows alone, as a test may send it, lands here.
        const bool landed = m_landed && m_landedGlobal == m_pressGlobal;
        m_pressRow = landed ? m_landedRow : QPersistentModelIndex(m_view->indexAt(m_pressAt));
        m_pressText = landed ? m_landedText : m_pressRow.data();
        m_landed = false;
        m_scrolledAtPress = m_view->verticalScrollBar()->value();
        return true;
    }
    case QEvent::MouseMove: {
        const auto *move = static_cast<QMouseEvent *>(event);
        if (!m_down)
            return move->buttons() != Qt::NoButton;
        if (!m_dragged && (move->pos() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
            return true;
        m_dragged = true;
        // A kinetic scroller moves the rows itself.
        if (!QScroller::hasScroller(m_view->viewport()))
            m_view->verticalScrollBar()->setValue(m_scrolledAtPress - (move->pos().y() - m_pressAt.y()));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        const auto *lift = static_cast<QMouseEvent *>(event);
        // A lift of no press the rows took (a finger held on a panel that
        // went) picks nothing either.
        if (!m_down || lift->button() != Qt::LeftButton)
            return true;
        m_down = false;
        // A row renamed under the finger is no longer the one it pressed.
        if (m_dragged || m_view->indexAt(lift->pos()) != m_pressRow || m_pressRow.data() != m_pressText)
            return true;
        // A tap: the view gets its press now, and then a lift of its own: a
        // kinetic scroller holds a press sent to the rows back until it sees
        // a lift after it, and the finger's own came before.
        QMouseEvent press(QEvent::MouseButtonPress, m_pressAt, m_pressGlobal, Qt::LeftButton, Qt::LeftButton,
                          lift->modifiers());
        press.setTimestamp(lift->timestamp());
        QMouseEvent release(QEvent::MouseButtonRelease, lift->pos(), lift->globalPos(), Qt::LeftButton,
                            Qt::NoButton, lift->modifiers());
        release.setTimestamp(lift->timestamp());
        m_replaying = true;
        QCoreApplication::sendEvent(m_view->viewport(), &press);
        QCoreApplication::sendEvent(m_view->viewport(), &release);
        m_replaying = false;
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
