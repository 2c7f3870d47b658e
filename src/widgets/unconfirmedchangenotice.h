#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

class CustomDialog;
class UnconfirmedChanges;

// Says in the message box what became of the operator's changes that the
// junction box has not confirmed: refused while the link is lost or while too
// many changes wait for the box, waited for, not made (taken down while still
// said once no longer so), or made after all. What is said together shares
// the box, each kind in two lines, why and what, the changes named first to
// last ("Not made: Range Fwd 150 m, STANDBY and 2 more"), so that it reads
// whole however many there are; the box's Ok clears it. A mark named by its
// time is said again as the title clock shows times, once the box's time
// comes or its zone changes. A notice that comes by itself while
// the box holds another question or notice, or while a keyboard or chooser is
// open, or that such a question displaced, waits until the box is free again,
// and so does a change waited for; a refusal at the tap is said at once.
class UnconfirmedChangeNotice : public QObject
{
    Q_OBJECT

public:
    // Changes of a kind kept by name; the rest are counted.
    static constexpr int MaxKept = 256;

    static const QString NoLinkHeading;
    static const QString BusyHeading;
    static const QString WaitingHeading;
    static const QString NotConfirmedHeading;
    static const QString ConfirmedLateHeading;
    static const QString NotMade;
    static const QString MadeAfterAll;

    UnconfirmedChangeNotice(CustomDialog *box, UnconfirmedChanges *changes, QObject *parent = nullptr);

    // The box's whole text for what is to be said now; empty when nothing is.
    QString text() const;
    // Looks again whether the box is free for what waits to be said.
    QTimer *retryTimer() { return &m_retry; }

private:
    enum Kind { NoLink, Busy, Waiting, NotConfirmed, ConfirmedLate, Kinds };

    void add(Kind kind, const QString &description);
    void remove(Kind kind, const QString &description);
    // A change said by one name is named so now; whether it is still said.
    bool rename(const QString &before, const QString &after);
    void show(bool displace);
    void answered();

    QPointer<CustomDialog> m_box;
    QStringList m_lines[Kinds];
    // Changes past the ones kept by name, however fast they are tapped: counted only.
    int m_uncounted[Kinds] = {};
    bool m_okPressed = false;
    QTimer m_retry;
};
