#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class CustomDialog;
class QTimer;

// A restore of all setups ordered on this panel ("RestoreAllSetups" or
// "RestoreAllSetupsExceptIO"). On a control unit the junction box must
// acknowledge the order before this unit restores its own settings and
// restarts, so that the two are restored together or not at all: while the
// link to the box is known lost the order is refused before anything is sent,
// and an order the box does not acknowledge within the resends is refused
// then. The wait and each refusal are said in the message box; a refused
// order is never sent again by itself. An order that gets neither answer
// (its group overtaken, no destination to wait for) is refused at a deadline
// past the resends, so the panel never waits for good. One order waits at a
// time: another meanwhile sends nothing and shows the wait again, since the
// box may act on the first already. A restore carried out here meanwhile (the
// box's own order) ends the wait unrefused. The box's acknowledgement of an
// order no longer waited for, refused or not, still restores this unit, as
// the box restores on it, and takes back a refusal still shown. A junction
// box restores at once.
class RestoreOrder : public QObject
{
    Q_OBJECT

public:
    static const QString WaitingText;
    static const QString NoLinkText;
    static const QString NotTakenText;

    explicit RestoreOrder(QObject *parent = nullptr);

    void order(const QString &property, CustomDialog *box);
    // The text of the order the junction box has not answered yet; empty when none waits.
    QString waitingFor() const { return m_text; }
    // Longer than the resends of the order (ten of a second each).
    QTimer *deadlineTimer() const { return m_deadline; }

private slots:
    void textTaken(const QString &text);
    void textNotTaken(const QString &text);
    void deadlinePassed();
    // A restore is carried out on this unit, by whichever order.
    void restoreCarriedOut();

private:
    // This unit acts on the order as on the operator's own command.
    static void carryOut(const QString &property);
    void refuse(const QString &why);
    void showWaiting();
    // Stops waiting for the order's answer, keeping it among those the box may still take.
    void stopWaiting();

    QString m_property;
    QString m_text;
    // Orders sent and no longer waited for that the box has not taken, by
    // text: their property. At most the two kinds.
    QHash<QString, QString> m_unanswered;
    QPointer<CustomDialog> m_box;
    QTimer *m_deadline = nullptr;
};
