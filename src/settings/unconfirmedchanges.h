#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <limits>
#include <optional>

class SetupSerializableClass;

// The operator's own changes of settings shared with the junction box, from
// the tap until the box confirms them, on a control unit. While the link to
// the box is known lost a change is refused before anything is changed or
// sent. A change sent and not acknowledged within the resends, or by a
// deadline past them, is put back to the value the box holds and said not
// made, unless the box holds its value already; the box's setup is asked for
// then. An acknowledgement that comes after that still makes it (the settings
// dispatcher writes it, or this does where a later change of the setting was
// given up too), as does the setup that answers holding it, and that is said
// too. Each answer is matched to its own text as the output buffer counts
// them, never to an equal one. Of one setting only the last change given is
// said made after all; where the box took the changes of one setting in an
// order that leaves unknown which it holds (an earlier step answered where
// the box may have taken it after a later one, or left unanswered behind a
// later one), or set the setting itself while a change of it waited whose
// acknowledgement may be a resend's, its setup is asked for and decides, with
// the texts that came with it; a change said not made that the box's next
// text puts in force is no longer said so. A change
// is refused at the tap, too, while as many texts wait for their
// acknowledgement as may. Only the operator's changes are followed (an
// OperatorChange lives while they are sent); what this unit sends by itself
// is left to the link rule.
class UnconfirmedChanges : public QObject
{
    Q_OBJECT

public:
    // A change gets no answer: past the resends, ten of a second each and
    // given up at the eleventh or twelfth tick.
    static constexpr int DeadlineTicks = 20;
    // Changes given up and still known for a confirmation that comes late,
    // and the box's marks and acknowledgements kept to match them; the
    // oldest is forgotten first. More than may wait for the box at once
    // (98 texts), so that all of them given up or answered together are
    // matched each to its own.
    static constexpr int MaxGivenUp = 128;

    enum Kind {
        // A value: a later change of the setting decides what it shows, and
        // one not made is put back to what the box holds.
        Setting,
        // A value not shown before the box confirms it: the wait is said.
        AwaitedSetting,
        // A one-shot order: each stands alone, and nothing is put back.
        Order,
        // The operator's manual mark, an order made only on its own evidence:
        // its acknowledgement, or a mark of the box's made as the box took
        // its first send, which nothing else can account for, another
        // panel's mark order heard on the network included (see markMade);
        // named by the time it was pressed.
        Mark,
    };

    // While it lives, the shared settings this unit sends are the operator's
    // change, named in the crew's words ("Range Fwd 150 m").
    class OperatorChange
    {
    public:
        explicit OperatorChange(const QString &description, Kind kind = Setting);
        ~OperatorChange();
        OperatorChange(const OperatorChange &) = delete;
        OperatorChange &operator=(const OperatorChange &) = delete;

        // Whether what is sent now is one of the operator's one-shot orders.
        static bool isOrderUnderWay();

    private:
        friend class UnconfirmedChanges;
        const OperatorChange *m_outer;
        QString m_description;
        Kind m_kind;
    };

    static UnconfirmedChanges *instance();
    explicit UnconfirmedChanges(QObject *parent = nullptr);

    // A mark by its time, an instant of ApplicationClock::monotonicMs(), as
    // the status clock beside the notice shows times now, the box's time
    // once known: "Mark of 14:54:10 LOC".
    static QString markName(qint64 monotonicMs);
    // How far a mark the box dated may lie from an instant of this unit's
    // clock and still be of it, besides the second its date leaves open:
    // the time the texts take and how closely the clocks agree.
    static constexpr int MarkClockToleranceMs = 1000;

    // Whether the operator's change of a setting of this object must be
    // refused now: a setting shared with the junction box, on a control unit,
    // while the link to the box is known lost or no text can go out (the
    // room lookup says). A refusal is said; that of a mark pressed at this
    // instant of monotonicMs() (markName) is said again as the status clock
    // shows times, as every mark said is.
    bool refuses(const QObject *object, const QString &description, qint64 markPressedMs = 0);
    // Whether a settings text can go out now, to be acknowledged.
    void setRoomLookup(std::function<bool()> lookup) { m_room = std::move(lookup); }
    // The clock a mark's press and sends are timed on:
    // ApplicationClock::monotonicMs() unless a test moves it on.
    void setMonotonicClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    // Every own single-property text of a shared setting passes here on its way out.
    void sending(SetupSerializableClass *object, const QString &name, const QString &text);

    // Changes sent and not yet answered.
    int waitingCount() const { return int(m_waiting.size()); }
    int givenUpCount() const { return int(m_givenUp.size()); }
    // Ticks once a second while a change waits; each change is given up at
    // the tick past the deadline.
    QTimer *tickTimer() { return &m_tick; }
    // Started as the box's setup is applied: what it holds is looked at once
    // the texts received with it are taken too.
    QTimer *setupSettleTimer() { return &m_setupSettle; }

signals:
    // Refused at the tap: nothing changed, nothing sent.
    void refused(QString description);
    // Refused, nothing sent: as many texts wait for the box's answer as may.
    void refusedWhileBusy(QString description);
    // An awaited change went out.
    void awaiting(QString description);
    void confirmed(QString description);
    // Given up unanswered: put back to what the box holds.
    void notConfirmed(QString description);
    // Made after all, named so now; saidBefore: the name it was said not made by.
    void confirmedLate(QString description, QString saidBefore);
    // Said not made, and in force after all by a text of the box's own: no
    // longer to be said so where it is still said.
    void notConfirmedWithdrawn(QString description);
    // A mark said by one name is named so now, as the status clock shows
    // times since the box's time came or its zone changed: said anew where
    // it is still said, and named so in what is said of it later.
    void renamed(QString before, QString after);

private slots:
    void textOut(const QString &text, quint64 sequence);
    // The text of the change just made did not go out.
    void notSent(const QString &text);
    // The box acknowledged the sequence-th text sent at this place in what it
    // sent, having taken it after its text at `from`; resent: the
    // acknowledgement may be a resend's.
    void taken(quint64 sequence, qint64 place, qint64 from, bool resent);
    // The box set a setting of the sequence-th text itself, before or after it.
    void orderUnknown(quint64 sequence);
    // The sequence-th text sent was not acknowledged within its resends.
    void notTaken(quint64 sequence);
    // The box made a manual mark, dated so by its clock (a reading with no
    // zone; invalid when the mark names no date and time).
    void markMade(const QDateTime &madeAt);
    // Another panel's manual mark order to the box was heard on the network,
    // sent by that SFI under that message tag (a resend's is the same).
    void anotherPanelsMarkOrder(const QString &source, const QString &messageTag);
    // The box's complete setup was applied: it shows what the box holds,
    // once the texts that came with it are taken too.
    void setupApplied();
    void setupSettled();
    // A text of the box's own set settings.
    void boxTextApplied();
    void tick();
    // The status clock shows times otherwise now: every mark said is named anew.
    void retell();

private:
    using Key = QPair<const QObject *, QString>;
    struct Change
    {
        QPointer<SetupSerializableClass> object;
        Key key;
        QString name;
        QString text;
        QString description;
        Kind kind = Setting;
        // Counts the operator's changes sent: a later one has the greater.
        quint64 order = 0;
        // The output buffer's count of the text that carries it; 0 not yet.
        quint64 sequence = 0;
        int ticks = 0;
        // A mark: when it was pressed, and when its sends ended (its
        // acknowledgement or the end of its resends; 0 while they go on), on
        // ApplicationClock::monotonicMs(); the offset from UTC of the zone
        // the status clock showed times in as it was pressed.
        qint64 pressedMs = 0;
        qint64 sentUntilMs = 0;
        int zoneSecs = 0;
        // A mark: the box's marks counted before it went out; whether the
        // box acknowledged its first send, so made it then.
        quint64 marksBefore = 0;
        bool takenAtFirstSend = false;
        // The name it was said not made by; empty while not said so. A late
        // confirmation is said only then, or where it changes what shows. A
        // mark is named as the first notice of it is given, and keeps that
        // name, so that what is said of it later agrees.
        QString saidNotMade;
        // A complete setup of the box's came since it was given up: only its
        // acknowledgement can make it now.
        bool settled = false;
        // An earlier change of the setting to another value acknowledged
        // while this one was out: the greatest place it was acknowledged at
        // (Unplaced: one not known); -1 none. The box may have taken it last.
        qint64 earlierTakenAt = -1;
        // Earlier changes of the setting to another value still out as this
        // one went out: the box may take them after it, unheard.
        QList<quint64> earlierOut;
        // Doubted or said not made: the greatest place of the box's texts
        // heard as it was; only a setup the box sent after that shows what it holds.
        qint64 doubtedAfter = -1;
    };
    static constexpr qint64 Unplaced = std::numeric_limits<qint64>::max();
    // The last change of a setting the box acknowledged, at this place in
    // what it sent, taken after the box's text at `from` (-1 unknown).
    struct Confirmed
    {
        Change change;
        qint64 place = -1;
        qint64 from = -1;
    };

    static int indexOf(const QList<Change> &changes, quint64 sequence);
    static QString valueOf(const Change &change);
    static bool isValue(const Change &change) { return change.kind == Setting || change.kind == AwaitedSetting; }
    static QString nameOf(const Change &change);
    bool isLatest(const Change &change) const;
    // Whether a change of the setting waits for its answer.
    bool isWaiting(const Key &key) const;
    // Whether the change counted so went out and no answer of it came.
    bool isUnanswered(quint64 order) const;
    void giveUp(Change change);
    // The box holds this change's value: what was said not made of the same
    // value since the change confirmed before, the operator having given it
    // again, is said made.
    void madeAgain(const Change &made, quint64 since);
    // Whether the last change given of the setting, still waiting, is of this value.
    bool isLatestValue(const Change &change) const;
    // Known for a confirmation that comes late; the oldest is forgotten first.
    void keepGivenUp(const Change &change);
    // A mark order acknowledged (late: after it was given up; resent: the
    // acknowledgement may be a resend's, its mark come before it).
    void markAcknowledged(Change change, bool late, bool resent);
    // Whether the box's mark dated so may be this mark order's, and whether
    // made as the box took its first send: the box makes a mark as it takes
    // the order, never before the press nor after its last send.
    enum class Fit { None, Resend, FirstSend };
    Fit fit(const Change &order, const QDateTime &madeAt) const;
    // The first instant of monotonicMs() from fromMs to toMs within the
    // second a mark of the box's names, its clock as it stood at each
    // instant: the box dates its marks by its own clock, which the time kept
    // follows only to within seconds and which may step between. Its texts
    // name no zone: the date is read in the zone the status clock showed
    // times in then (zoneSecs) or shows them in now, or in UTC (namedSecond).
    std::optional<qint64> madeWithin(const QDateTime &madeAt, qint64 fromMs, qint64 toMs, int zoneSecs) const;
    // The start of the second a mark's date names, UTC in ms since the
    // epoch, read in one of those zones: the latest the box's clock has come
    // to; none where it has come to none.
    std::optional<qint64> namedSecond(const QDateTime &madeAt, int zoneSecs) const;
    // The offset from UTC of the zone the status clock shows the instant in.
    static int shownZoneSecs(qint64 monotonicMs);
    // Whether the box's mark dated so may be of another panel's mark order
    // heard on the network.
    bool mayBeAnotherPanels(const QDateTime &madeAt) const;
    // The box's mark numbered so is this mark order's, which no
    // acknowledgement accounts for: counted made on it alone.
    void credit(const Change &change, quint64 mark, const QDateTime &madeAt);
    // A mark order's resends ended unanswered: a mark of the box's that
    // counted for none as it came, since another order might have been its,
    // and that nothing else accounts for now, is counted its own.
    bool claimsMarkLeft(const Change &change);
    void noteMark(quint64 mark, quint64 order, bool acknowledged, const QDateTime &madeAt);
    void sayMadeAfterAll(const Change &change, const QString &why);
    // A mark pressed then is said by this name: known to be named anew.
    void noteNamed(qint64 pressedMs, const QString &name);
    // The box acknowledged this change of a value at this place, taken after
    // its text at `from`: whether the last one given holds, or which does is
    // in doubt. True where this one's is: its setup is asked for and tells.
    bool valueTaken(const Change &change, qint64 place, qint64 from);
    // A change the box acknowledged that it may have undone since: its setup tells.
    void doubt(const Change &change);
    // The same of a change that may have been said not made already: the
    // setup says it made after all, or leaves it so.
    void doubtTaken(const Change &change);

    QList<Change> m_waiting;
    QList<Change> m_givenUp;
    // The last of the operator's changes sent, by setting.
    QHash<Key, quint64> m_lastOrder;
    QHash<Key, Confirmed> m_confirmed;
    // Changes the box acknowledged that an earlier change it took after them
    // may have undone: its setup shows whether they hold.
    QList<Change> m_doubted;
    // The place of the box's setup being applied (-1 unknown), until its texts are taken.
    qint64 m_setupPlace = -1;
    // Marks acknowledged, their own marks still to come, oldest first: the
    // box makes them in the order it takes them, its acknowledgements of a
    // burst may come before the first of its marks, and a mark of its may
    // come late. Each waits until a mark dated as its own comes.
    QList<Change> m_marksAcknowledged;
    // Marks counted made on a mark of the box's alone, whose own
    // acknowledgement may yet come.
    QList<Change> m_credited;
    // The box's marks, numbered as they came, the last MaxGivenUp: the mark
    // order each counts for (0 none), whether acknowledged, and its date.
    struct MarkMade
    {
        quint64 number = 0;
        quint64 order = 0;
        bool acknowledged = false;
        QDateTime madeAt;
    };
    QList<MarkMade> m_marksMade;
    // The marks said to the crew, by their press, and the name each was
    // said by last; the oldest is forgotten first.
    struct Named
    {
        qint64 pressedMs = 0;
        QString name;
    };
    QList<Named> m_named;
    quint64 m_marksCounted = 0;
    // Other panels' mark orders heard, the last MaxGivenUp spans: when their
    // first and last sends went by, on monotonicMs(), and the zone shown
    // then; orders heard close together share one.
    struct HeardOrder
    {
        QString source;
        QString messageTag;
        qint64 firstMs = 0;
        qint64 lastMs = 0;
        int zoneSecs = 0;
    };
    QList<HeardOrder> m_heardOrders;
    // Another panel's mark order heard, in this span: a mark order counted
    // made on a mark of the box's alone that may be that order's waits again
    // for its own evidence, or is said not made where its sends have ended.
    void heardTooLate(const HeardOrder &order);
    std::function<bool()> m_room;
    std::function<qint64()> m_clock;
    quint64 m_orders = 0;
    QTimer m_tick;
    QTimer m_setupSettle;
};
