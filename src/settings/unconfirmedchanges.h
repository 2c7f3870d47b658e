#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QTimer>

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
// too. Only the operator's changes are
// followed (an OperatorChange lives while they are sent); what this unit
// sends by itself is left to the link rule.
class UnconfirmedChanges : public QObject
{
    Q_OBJECT

public:
    // A change gets no answer: past the resends, ten of a second each and
    // given up at the eleventh or twelfth tick.
    static constexpr int DeadlineTicks = 20;
    // Changes given up and still known for a confirmation that comes late;
    // the oldest is forgotten first.
    static constexpr int MaxGivenUp = 64;

    enum Kind {
        // A value: a later change of the setting decides what it shows, and
        // one not made is put back to what the box holds.
        Setting,
        // A value not shown before the box confirms it: the wait is said.
        AwaitedSetting,
        // A one-shot order, such as a mark: each stands alone, and nothing
        // is put back.
        Order,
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

    private:
        friend class UnconfirmedChanges;
        const OperatorChange *m_outer;
        QString m_description;
        Kind m_kind;
    };

    static UnconfirmedChanges *instance();
    explicit UnconfirmedChanges(QObject *parent = nullptr);

    // Whether the operator's change of a setting of this object must be
    // refused now: a setting shared with the junction box, on a control unit,
    // while the link to the box is known lost. A refusal is said.
    bool refuses(const QObject *object, const QString &description);
    // Every own single-property text of a shared setting passes here on its way out.
    void sending(SetupSerializableClass *object, const QString &name, const QString &text);

    // Changes sent and not yet answered.
    int waitingCount() const { return int(m_waiting.size()); }
    int givenUpCount() const { return int(m_givenUp.size()); }
    // Ticks once a second while a change waits; each change is given up at
    // the tick past the deadline.
    QTimer *tickTimer() { return &m_tick; }

signals:
    // Refused at the tap: nothing changed, nothing sent.
    void refused(QString description);
    // An awaited change went out.
    void awaiting(QString description);
    void confirmed(QString description);
    // Given up unanswered: put back to what the box holds.
    void notConfirmed(QString description);
    // Acknowledged after it was given up: it is in force after all.
    void confirmedLate(QString description);

private slots:
    void taken(const QString &text);
    void notTaken(const QString &text);
    // The box's complete setup was applied: it shows what the box holds.
    void setupApplied();
    void tick();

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
        int ticks = 0;
        // Said not made when given up; a late confirmation is said only then,
        // or where it changes what shows.
        bool saidNotMade = false;
        // A complete setup of the box's came since it was given up: only its
        // acknowledgement can make it now.
        bool settled = false;
    };

    static int indexOf(const QList<Change> &changes, const QString &text, bool newest);
    static QString valueOf(const Change &change);
    bool isLatest(const Change &change) const;
    // Whether a change of the setting waits for its answer.
    bool isWaiting(const Key &key) const;
    void giveUp(Change change);

    QList<Change> m_waiting;
    QList<Change> m_givenUp;
    // The last of the operator's changes sent, by setting.
    QHash<Key, quint64> m_lastOrder;
    quint64 m_orders = 0;
    QTimer m_tick;
};
