#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>

class QAbstractItemView;

// A list whose row is picked by a finger: only a tap on a row picks it,
// however long the finger rests there before its lift. The press is held
// back until the lift tells a tap (finger still on the row it pressed,
// within a tap's wobble) from a drag; a drag moves the rows with the finger
// (with inertia where the list scrolls kinetically) and picks nothing, not
// even the row it started on and came back to, so what the list showed
// chosen, and what Ok or Confirm would take, stays.
class RowTapFilter : public QObject
{
    Q_OBJECT

public:
    // Owned by the view, watching its rows.
    explicit RowTapFilter(QAbstractItemView *view);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractItemView *m_view;
    bool m_down = false;
    bool m_dragged = false;
    bool m_replaying = false;
    QPoint m_pressAt;
    QPoint m_pressGlobal;
    QPersistentModelIndex m_pressRow;
    int m_scrolledAtPress = 0;
};
