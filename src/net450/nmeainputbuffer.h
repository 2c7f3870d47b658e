#pragma once

#include "net450/nmeabufferclass.h"
#include "net450/senderorder.h"
#include "nmea/nmeagroupinfo.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <list>
#include <unordered_map>
#include <vector>

// Received sentence datagrams: asks for the acknowledgement of every settings
// or marks datagram it accepts, assembles groups by their sentence numbers,
// hands each complete group on once, with its place in what its sender sent,
// and forgets groups that stay incomplete too long. A unit-to-unit datagram
// with a damaged sentence is refused unacknowledged, so that its sender
// resends it or knows it lost.
class NmeaInputBuffer : public NmeaBufferClass
{
    Q_OBJECT

public:
    explicit NmeaInputBuffer(int period, QObject *parent = nullptr);

    bool addDatagram(const NmeaDatagram &datagram);
    NmeaDatagramGroup &findOrCreateGroup(const NmeaDatagram &datagram, const QString &source);
    void removeGroup(const QString &message_tag, const QString &source);

    // An incomplete group goes when one of its datagrams has seen more ticks.
    int getGroupTimeoutTicks() const { return m_groupTimeoutTicks; }
    void setGroupTimeoutTicks(int ticks) { m_groupTimeoutTicks = ticks; }
    // How many ticks the message tags of a delivered settings or marks group
    // are remembered; longer than the sender resends.
    int getDeliveredMemoryTicks() const { return m_deliveredMemoryTicks; }
    void setDeliveredMemoryTicks(int ticks) { m_deliveredMemoryTicks = ticks; }
    // Sentences a settings text may have; a larger one is refused at its
    // first datagram, unacknowledged, before anything of it is held.
    int getMaxSettingsTextSentences() const { return m_maxSettingsTextSentences; }
    void setMaxSettingsTextSentences(int sentences) { m_maxSettingsTextSentences = sentences; }
    // Open groups one source may hold; a new one beyond drops its oldest.
    int getMaxOpenGroupsPerSource() const { return m_maxOpenGroupsPerSource; }
    void setMaxOpenGroupsPerSource(int groups) { m_maxOpenGroupsPerSource = groups; }
    // How each sender's texts are placed in the order it sent them.
    SenderOrder &senderOrder() { return m_senderOrder; }
    // Sources whose open groups began before their order began afresh.
    int sourcesWithAnEarlierOrder() const { return int(m_afreshAfter.size()); }
    // The place of an acknowledgement datagram in what its source sent (it
    // counts its lines with its texts); -1 when it carries no line count.
    qint64 placeOfAcknowledgement(const QByteArray &datagram);

public slots:
    // The source starts anew (it announced its start, or a new connection with
    // it begins): it numbers its groups and lines from the beginning again, so
    // neither what it delivered before nor what it left half sent belongs to
    // what it sends next.
    void forgetDeliveredFrom(const QString &source);
    // A new connection with the source begins (this unit paired again): its
    // next text begins its order afresh, since it may have started anew
    // unseen. What it delivered and what it is still sending stay: a source
    // that lives on resends only what was not acknowledged.
    void startOrderAfresh(const QString &source);

signals:
    void emitAckSignal(QString msg_tag, QString s_sfi);
    void parse(NmeaGroupInfo messages);
    // What this unit acknowledged to the source will not be applied as sent:
    // a group holding acknowledged datagrams was dropped unfinished, or a
    // datagram under a delivered tag showed that the source has started anew
    // unseen, so what was applied under that tag may not be its. The sender
    // resends nothing acknowledged; only its complete setup mends it.
    void acknowledgedTextLost(QString source_sfi);

private slots:
    void groupTimedOut();

private:
    using GroupIterator = std::list<NmeaDatagramGroup>::iterator;

    // Source, group id and sentence count: what a datagram's message tag must
    // share with a group to belong to it.
    struct GroupKey
    {
        QString source;
        QString groupId;
        int expected = -1;
        bool operator==(const GroupKey &other) const
        {
            return expected == other.expected && groupId == other.groupId && source == other.source;
        }
    };
    struct GroupKeyHash
    {
        size_t operator()(const GroupKey &key) const
        {
            return qHash(key.source) ^ (qHash(key.groupId) * 31u) ^ uint(key.expected);
        }
    };
    // What the indexes know of one open group.
    struct OpenGroup
    {
        QString source;
        // When it began, against the others.
        quint64 begun = 0;
        // Its text's place in what its source sent, once known; 0 before.
        qint64 place = 0;
        bool keyed = false;
        GroupKey key;
        std::list<GroupIterator>::iterator sourcePosition;
    };
    // A delivered settings or marks datagram: ticks since delivery and what
    // it carried, so that a resend is told from a new text under its tag.
    struct Delivered
    {
        int ticks = 0;
        QByteArray digest;
    };

    // A settings text with more sentences than its cap: dropped, with one
    // line per text.
    bool refusedAsTooLarge(const NmeaDatagram &datagram, const QString &source);
    // A complete text, handed on now or once the texts its sender sent
    // before it have come or can no longer come.
    struct Waiting
    {
        NmeaGroupInfo info;
        quint64 begun = 0;
        // Of its first sentence; 0 for a text that is not unit-to-unit.
        int lineCount = 0;
        // Fixed when it began; 0 unknown.
        qint64 place = 0;
    };

    void takeDatagram(const NmeaDatagram &datagram, const QString &source);
    // The source's next text begins its order afresh; what it still has open
    // belongs to the order before.
    void beginOrderAfresh(const QString &source);
    // A resend of a datagram delivered, or a datagram of a text still being
    // assembled (of_open_text): its sender lives on.
    bool continuesWhatIsHeld(const NmeaDatagram &datagram, const QString &source, bool of_open_text) const;
    // A datagram of a text still being assembled.
    bool isOfAnOpenText(const NmeaDatagram &datagram, const QString &source) const;
    // Whether a settings text of the source that began before this one, and
    // was sent before it, is still coming within its sender's resends.
    bool isWaitingFor(const QString &source, const Waiting &text) const;
    // Hands on, in the order sent, the source's waiting texts that wait for
    // nothing any more, or all of them.
    void releaseWaiting(const QString &source, bool all);
    void handOver(Waiting text, const QString &source);
    // The numbered sentences only: a resend may lack the destinations that
    // have acknowledged.
    static QByteArray digestOf(const NmeaDatagram &datagram);
    // A unit-to-unit datagram that cannot carry its part of a text: refused
    // with a line and counted as before; true when refused.
    static bool refusedAsDamaged(const NmeaDatagram &datagram, const QString &source);
    // The line count of the group's first sentence, reckoned back from the
    // datagram's first line (the sender counts up per sentence); 0 unknown.
    static int groupLineCount(const NmeaDatagram &datagram, const NmeaDatagram::SentenceNumbers &numbers);
    GroupIterator findOrCreate(const NmeaDatagram &datagram, const QString &source);
    static bool keyOfMessageTag(const QString &source, const QString &message_tag, GroupKey &key);
    // The datagram was cut from another text than the group holds: it repeats
    // a held message tag with other sentences, or a held sentence number.
    static bool belongsToAnotherText(GroupIterator group, const NmeaDatagram &datagram,
                                     const NmeaDatagram::SentenceNumbers &numbers);
    void indexAddedDatagram(GroupIterator group, const QString &message_tag);
    void eraseGroup(GroupIterator group);
    // Erases an unfinished group; a settings text gets a line, and what was
    // acknowledged of it is reported lost once the buffer is settled.
    void dropUnfinished(GroupIterator group, const QString &why);
    void reportLosses();

    int m_groupTimeoutTicks = 20;
    int m_deliveredMemoryTicks = 20;
    int m_maxOpenGroupsPerSource = 1000;
    // Far more than a complete setup, the largest text the units write.
    int m_maxSettingsTextSentences = 2000;
    // Sources are outside input: past this many the memory starts afresh.
    static constexpr int MaxRefusedTextSources = 256;
    // The group id and sentence count of each source's last refused text.
    QHash<QString, QString> m_refusedTexts;
    SenderOrder m_senderOrder;
    // Delivered settings and marks datagrams: by source, by message tag.
    QHash<QString, QHash<QString, Delivered>> m_deliveredTags;
    // Sources whose acknowledged texts were lost, reported when the buffer is settled.
    QStringList m_lostFrom;
    // Complete settings texts waiting for one their source sent before, by source.
    std::unordered_map<QString, std::vector<Waiting>> m_waiting;
    // Groups are numbered as they begin; by source, while it has groups
    // open, the last one begun before its order began afresh.
    quint64 m_begun = 0;
    std::unordered_map<QString, quint64> m_afreshAfter;

    // Indexes beside m_groups, so that one datagram costs the same however
    // many groups are open.
    std::unordered_map<const NmeaDatagramGroup *, OpenGroup> m_open;
    std::unordered_map<GroupKey, GroupIterator, GroupKeyHash> m_byKey;
    std::unordered_multimap<QString, GroupIterator> m_byMessageTag;
    // Each source's open groups, oldest first.
    std::unordered_map<QString, std::list<GroupIterator>> m_bySource;
};
