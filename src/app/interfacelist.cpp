#include "app/interfacelist.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// Rows as high as the list asks, or as their text needs where that is more.
class RowDelegate : public QStyledItemDelegate
{
public:
    explicit RowDelegate(InterfaceList *list)
        : QStyledItemDelegate(list)
        , m_list(list)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QSize natural = QStyledItemDelegate::sizeHint(option, index);
        return QSize(natural.width(), qMax(natural.height(), m_list->rowHeight()));
    }

private:
    InterfaceList *m_list;
};

} // namespace

InterfaceList::InterfaceList(QWidget *parent)
    : QComboBox(parent)
{
    // A plain list with a scroll bar wide enough for a finger, rather than a
    // menu laid over the field that scrolls by arrows under a resting finger.
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; } QScrollBar:vertical { width: %1px; }")
                      .arg(MinimumRowHeight));
    setItemDelegate(new RowDelegate(this));
    // Names alike in their beginning differ at their end.
    view()->setTextElideMode(Qt::ElideMiddle);
    view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A finger moves the rows by its own travel, and a finger resting near
    // the edge leaves them where they are.
    view()->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view()->setAutoScroll(false);
    view()->viewport()->installEventFilter(this);
    popup()->installEventFilter(this);
}

QWidget *InterfaceList::popup() const
{
    return view()->parentWidget();
}

void InterfaceList::setColumn(const QRect &column)
{
    m_column = column;
}

void InterfaceList::setRowHeight(int height)
{
    m_rowHeight = qMax(MinimumRowHeight, height);
}

void InterfaceList::showPopup()
{
    QWidget *list = popup();
    // The tap outside the opened list that closes it reaches nothing beneath.
    list->setAttribute(Qt::WA_NoMouseReplay);
    m_pressOnRows = false;
    // The rows appear at once where they stay: a list that rolls open moves
    // under the finger, and shows only once the roll is over.
    const bool rolls = QApplication::isEffectEnabled(Qt::UI_AnimateCombo);
    QApplication::setEffectEnabled(Qt::UI_AnimateCombo, false);
    QComboBox::showPopup();
    QApplication::setEffectEnabled(Qt::UI_AnimateCombo, rolls);
    if (!list->isVisible())
        return;
    m_open = true;
    list->setGeometry(popupGeometry());
    view()->scrollTo(view()->currentIndex(), QAbstractItemView::EnsureVisible);
}

QRect InterfaceList::popupGeometry() const
{
    QWidget *owner = parentWidget();
    QWidget *list = popup();
    if (!owner)
        return list->geometry();
    // The frame around the rows as the opened list has it.
    const int chrome = list->height() - view()->viewport()->height();
    int rows = 0;
    for (int row = 0; row < count(); ++row)
        rows += view()->sizeHintForRow(row);
    const int needed = rows + chrome;
    const QRect column = m_column.isValid() ? m_column : geometry();
    const QRect field = geometry();
    const int below = column.bottom() - field.bottom();
    QRect area;
    // Below the field while that shows all rows, or three of them to scroll;
    // else the whole column, the field's own place as well.
    if (below >= qMin(needed, chrome + 3 * m_rowHeight)) {
        area = QRect(column.left(), field.bottom() + 1, column.width(), qMin(needed, below));
    } else {
        const int height = qMin(needed, column.height());
        area = QRect(column.left(), column.bottom() + 1 - height, column.width(), height);
    }
    return QRect(owner->mapToGlobal(area.topLeft()), area.size());
}

bool InterfaceList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == popup()) {
        if (event->type() == QEvent::Hide && m_open) {
            m_open = false;
            emit closed();
        }
        return QComboBox::eventFilter(watched, event);
    }
    if (watched == view()->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            const QPoint at = static_cast<QMouseEvent *>(event)->pos();
            m_pressOnRows = true;
            m_pressAt = at;
            m_pressRow = view()->indexAt(at);
            m_scrolledAtPress = view()->verticalScrollBar()->value();
            m_dragged = false;
            break;
        }
        case QEvent::MouseMove: {
            const auto *move = static_cast<QMouseEvent *>(event);
            if (!m_pressOnRows || !(move->buttons() & Qt::LeftButton))
                break;
            if (!m_dragged && (move->pos() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
                break;
            // A drag: the rows follow the finger, which lights no row as it passes.
            m_dragged = true;
            view()->verticalScrollBar()->setValue(m_scrolledAtPress - (move->pos().y() - m_pressAt.y()));
            return true;
        }
        case QEvent::MouseButtonRelease: {
            // The finger that opened the list and slid on over its rows, one
            // dragged over them, or one that wobbled onto the next row: the
            // list stays open for a tap.
            const bool tap = m_pressOnRows && !m_dragged
                             && view()->indexAt(static_cast<QMouseEvent *>(event)->pos()) == m_pressRow;
            m_pressOnRows = false;
            m_dragged = false;
            if (!tap)
                return true;
            break;
        }
        default:
            break;
        }
    }
    return QComboBox::eventFilter(watched, event);
}
