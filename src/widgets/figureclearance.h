#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QSize>

class QWidget;

// Keeps a widget that comes up by itself over the pages (the alert list, the
// "NO COMMUNICATION" line, a notice) clear of the read-outs a crew reads at a
// glance: the depth figures and the lines naming them. Other read-outs it may
// cover, but only whole: never a part of a value, which would read as another.
// At its home where that meets none of them shown, else at the nearest place
// within its room that meets none, looked for first the way given, then
// anywhere. Where no such place is left it stays at home; its owner asks
// beforehand whether there is room and gives way. The widget is placed again
// whenever a figure, or what holds it, shows, hides, moves or changes size; a
// move made by anyone else gives it a new home.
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
    // Read-outs covered whole or not at all.
    void setWholes(const QList<QWidget *> &wholes);
    // Where the widget may stand: that widget's area; its parent's if none.
    void setRoom(QWidget *room);
    // Widgets laid over the placed one's edge (a notice's icon on its
    // corner): they go where it goes and keep clear with it.
    void setCompanions(const QList<QWidget *> &companions);
    // Widgets placed by their own clearance that make way for this one where
    // it finds no place clear of them as they stand at home; their clearance
    // keeps them clear of this widget. Kept clear of there while room allows.
    void setGivingWay(const QList<FigureClearance *> &others);
    // Off, the widget stays at home; on, it keeps clear.
    void setActive(bool active);
    bool isActive() const { return m_active; }
    // Back home for its owner to lay it out there, a move since its last
    // placing taken as its new home; resume() takes where the owner left it
    // as its home and keeps it clear again.
    void pause();
    void resume();
    // Whether a widget of that size, with its companions as they stand
    // about it now, has a place in its room that meets no figure shown, nor
    // what gives way unless overGivingWay.
    bool hasRoomFor(const QSize &size, bool overGivingWay = false) const;

    // Between the widget and a figure it keeps clear of.
    static constexpr int Clearance = 4;

signals:
    // A figure has shown, hidden, moved or changed size: the room left for
    // the widget may be other than it was.
    void figuresChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void moveTo(const QPoint &at);
    void watch(const QList<QWidget *> &widgets, QList<QPointer<QWidget>> *list);
    QList<QRect> shownRects(const QList<QPointer<QWidget>> &widgets) const;
    // The widget and its companions, about the widget's top left.
    QRegion shape(const QSize &size) const;
    // The nearest clear place for that shape; false where none is.
    bool clearPlace(const QRegion &shape, QPoint *place, bool overGivingWay) const;
    // Where each widget giving way stands at home, if shown.
    QList<QRect> givingWayRects() const;

    QWidget *m_placed;
    Way m_way;
    QPoint m_home;
    bool m_hasHome = false;
    bool m_active = false;
    bool m_paused = false;
    bool m_placing = false;
    QPoint m_lastPlace;
    QPointer<QWidget> m_room;
    QList<QPointer<QWidget>> m_figures;
    QList<QPointer<QWidget>> m_wholes;
    QList<QPointer<QWidget>> m_companions;
    QList<QPointer<FigureClearance>> m_givingWay;
    // Each companion's place about the widget's top left.
    QList<QPoint> m_companionOffsets;
    // The figures and what holds them: a split laid out anew moves the
    // echograms, not the labels within them.
    QList<QPointer<QWidget>> m_watched;
};
