#pragma once

#include <QComboBox>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QRect>

// The interface chooser's list, for a finger on the panel. Opened, it lies in
// the column given to it and nowhere else, so that what its owner keeps
// outside that column (Confirm) is never covered, however many interfaces it
// lists and however long their names. A row is taken only by a tap on it: a
// finger that opens the list and slides on over its rows takes nothing, one
// dragged over the rows scrolls them and takes nothing either, and the tap
// that closes the list by landing outside it goes no further.
class InterfaceList : public QComboBox
{
    Q_OBJECT

public:
    static constexpr int MinimumRowHeight = 48;

    explicit InterfaceList(QWidget *parent = nullptr);

    // Where the opened list may lie, in the parent's coordinates; it drops
    // below the field where that leaves room, otherwise it takes the column.
    void setColumn(const QRect &column);
    QRect column() const { return m_column; }
    // The height of the field and of each row of the opened list.
    void setRowHeight(int height);
    int rowHeight() const { return m_rowHeight; }

    bool isOpen() const { return m_open; }
    // The opened list as a window of its own (also while closed).
    QWidget *popup() const;

    void showPopup() override;

signals:
    // The opened list has gone, however it was closed.
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRect popupGeometry() const;

    QRect m_column;
    int m_rowHeight = MinimumRowHeight;
    bool m_open = false;
    // A press has begun on the opened list's rows since it opened.
    bool m_pressOnRows = false;
    // Where that press began, on which row, with the rows scrolled how far.
    QPoint m_pressAt;
    QPersistentModelIndex m_pressRow;
    int m_scrolledAtPress = 0;
    // The finger has moved further than a tap's wobble since its press.
    bool m_dragged = false;
};
