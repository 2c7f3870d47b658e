#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTime>

class CustomDialog;
class EnumPropertyInfo;
class QTimer;

// The operator's manual mark: a press of the Mark push button (an information
// button or bottom bar, or "Mark" picked in its chooser). The junction box
// makes the mark on this unit's order, the setting's single-property text, and
// sends it back to be drawn and filed. While the link to the box is known lost
// a press sends nothing and is said at once as no mark. A mark the box does
// not acknowledge within the resends, or that gets no answer by a deadline past
// them (its group overtaken), is said as not made, with the time it was
// pressed: sent later it would mark another moment of the echogram. An
// acknowledgement that comes after that is taken: the box has made the mark,
// which comes back as any, and the screen no longer says it was not made.
// Marks carry nothing of their own: answers go to them in the order they went out.
class ManualMarkOrder : public QObject
{
    Q_OBJECT

public:
    // Ticks of the deadline timer a mark waits for its answer: past the ten
    // resends of a second each and the box's answer to the last.
    static constexpr int DeadlineTicks = 20;
    // Marks said as not made that are kept for a late acknowledgement; the
    // oldest beyond it are forgotten.
    static constexpr int MaxRemembered = 100;

    ManualMarkOrder(EnumPropertyInfo *mark, QObject *parent = nullptr);

    void setCustomDialog(CustomDialog *box);
    // Marks sent whose answer has not come.
    int waiting() const { return int(m_waiting.size()); }
    // Marks said as not made that a late acknowledgement may still confirm.
    int remembered() const;
    // What the message box says of marks not made; empty when nothing.
    QString notMadeText() const;
    // Runs while marks wait, once a second.
    QTimer *deadlineTimer() const { return m_deadline; }

public slots:
    void order();

private slots:
    void textTaken(const QString &text);
    void textNotTaken(const QString &text);
    void deadlineTick();

private:
    struct Mark
    {
        QTime pressed;
        QString text;
        int ticks = 0;
        // Refused at the press: nothing was sent, nothing can confirm it.
        bool refused = false;
        // Said in the message box now.
        bool said = false;
    };

    void notMade(Mark mark);
    // Shows what is said of the marks not made, or withdraws it when nothing is.
    void say();
    // The operator has read it, or another message took its place.
    void sayingEnded();

    QPointer<EnumPropertyInfo> m_mark;
    QPointer<CustomDialog> m_box;
    QList<Mark> m_waiting;
    QList<Mark> m_notMade;
    QTimer *m_deadline = nullptr;
};
