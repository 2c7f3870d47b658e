#pragma once

#include <QObject>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QVariant>

class QAbstractItemView;

// A list whose row is picked by a finger: only a tap on a row picks it,
// however long the finger rests there before its lift. The press is held
// back until the lift tells a tap (finger still on the row it pressed,
// within a tap's wobble) from a drag; a drag moves the rows with the finger
// (with inertia where the list scrolls kinetically) and picks nothing, not
// even the row it started on and came back to, so what the list showed
// chosen, and what Ok or Confirm would take, stays. The row pressed is the
// one under the finger as the window saw it land: a kinetic list hands the
// rows its press only later, when the rows may have been rebuilt or moved;
// a row renamed before the lift is picked no more.
class RowTapFilter : public QObject
{
    Q_OBJECT

public:
    // Owned by the view, watching its rows.
    explicit RowTapFilter(QAbstractItemView *view);
    ~RowTapFilter() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fingerLanded(QObject *watched, QEvent *event);

    QAbstractItemView *m_view;
    // The row under the finger as it landed, what it said, and where it landed.
    QPersistentModelIndex m_landedRow;
    QVariant m_landedText;
    QPoint m_landedGlobal;
    bool m_landed = false;
    bool m_down = false;
    bool m_dragged = false;
    bool m_replaying = false;
    QPoint m_pressAt;
    QPoint m_pressGlobal;
    QPersistentModelIndex m_pressRow;
    QVariant m_pressText;
    int m_scrolledAtPress = 0;
};
