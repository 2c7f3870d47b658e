#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;

// Keeps a widget that comes up by itself over the pages (the alert list, the
// "NO COMMUNICATION" line) clear of the read-outs a crew reads at a glance,
// the depth figures: at its home where that meets none of them shown, else
// at the nearest place within its parent that meets none, looked for first
// the way given. Where no such place is left it stays at home. The widget is
// placed again whenever a figure shows, hides, moves or changes size; a move
// made by anyone else gives it a new home.
class FigureClearance : public QObject
{
    Q_OBJECT

public:
    // Along the top first, then lower down; or straight down.
    enum class Way { RightThenDown, Down };

    FigureClearance(QWidget *placed, Way way);

    void setHome(const QPoint &home);
    QPoint home() const { return m_home; }
    void setFigures(const QList<QWidget *> &figures);
    // Off, the widget stays at home; on, it keeps clear.
    void setActive(bool active);
    bool isActive() const { return m_active; }

    // Between the widget and a figure it keeps clear of.
    static constexpr int Clearance = 4;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    QPoint clearPlace() const;

    QWidget *m_placed;
    Way m_way;
    QPoint m_home;
    bool m_hasHome = false;
    bool m_active = false;
    bool m_placing = false;
    QPoint m_lastPlace;
    QList<QPointer<QWidget>> m_figures;
};
