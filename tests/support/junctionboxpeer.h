#pragma once

#include <QByteArrayList>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUdpSocket>

#include <functional>

// A junction box on lo, played from the wire description: it writes its
// sentence datagrams byte by byte ("UdPbC", NUL, TAG blocks with their
// checksums, group ids and line counts of its own) and reads the unit's with a
// parser of its own, so that it shares no mistake of the system's classes.
// It acknowledges every settings datagram addressed to it and, when it has a
// complete setup, answers a PAIR "P" addressed to it with SFIACK and that setup.
class JunctionBoxPeer : public QObject
{
    Q_OBJECT

public:
    explicit JunctionBoxPeer(const QString &sfi = QStringLiteral("SD0105"),
                             const QString &unit = QStringLiteral("SD1235"), QObject *parent = nullptr);

    // Joins 239.192.0.4 (port 60004) on lo, or on the interface named, which
    // its datagrams then go out on, looped back to the units of this host.
    bool listen(const QString &interfaceName = QStringLiteral("lo"));

    // Switched off and on again: group ids and line counts start from 1, and
    // what it took of the unit's is forgotten, so that a resend is taken anew.
    void restart();
    // "$PVRLDEVSTART," with its SFI, to every unit.
    void announceStart();
    // The group id its next group of sentences takes.
    int nextGroupId() const { return m_groupId % 99 + 1; }

    // The complete setup that answers a PAIR "P"; empty: PAIR gets SFIACK only.
    // The last `unsent` of its datagrams never go out, as from a box that
    // dies while it sends them.
    void setCompleteSetup(const QString &text, int unsent = 0)
    {
        m_completeSetup = text;
        m_completeSetupUnsent = unsent;
    }
    void setAnswersPair(bool answers) { m_answersPair = answers; }
    // Whether it acknowledges the unit's settings datagrams (it does at first).
    void setAcknowledges(bool acknowledges) { m_acknowledges = acknowledges; }
    // Of the acknowledgements it writes from now on, every `every`-th never
    // leaves it (0: none is lost), as a network that drops them.
    void setLosesAcknowledgements(int every)
    {
        m_ackLossEvery = every;
        m_acksWritten = 0;
    }
    // Whether it takes the unit's settings texts as a box does (it does not at
    // first): each single-property text of its setup on its first arrival, in
    // arrival order, into the setup it holds (and answers a PAIR with); a
    // manual mark order makes a mark, which it sends back as its "Type_Mark".
    void setAppliesTexts(bool applies) { m_applies = applies; }
    // The value of the setting at this path ("ESSetup,OtherSettings,Mark") it
    // holds by the unit's texts; null when none set it.
    QString appliedValue(const QString &path) const { return m_applied.value(path); }
    // The value of the setting at this path in the complete setup it holds
    // (the one a PAIR gets); null where it has none.
    QString heldValue(const QString &path) const;
    // Changes a setting of its setup by itself, as on another unit's order,
    // and sends the change as a single-property text.
    void changeSetting(const QString &path, const QString &value);
    // The same as it next answers a PAIR: the setup it sends, taken before,
    // holds the old value, and the change goes out between the setup's
    // datagrams (inside) or right behind them.
    void changeSettingWithNextSetup(const QString &path, const QString &value, bool inside)
    {
        m_withSetup = QStringList{path, value};
        m_withSetupInside = inside;
    }
    // A manual mark's "Type_Mark" text as a box writes it, stamped by its clock.
    static QString manualMarkText(const QDateTime &madeAt);
    // Makes a mark on another panel's order and sends its "Type_Mark" to the
    // unit as it sends every mark it makes, stamped now; not counted in marksMade.
    void markForAnotherPanel() { sendSettingsText(manualMarkText(clockNow())); }
    // Another panel's manual mark order to this box goes by on the network
    // first, as that panel writes it: from its SFI, addressed to this box
    // alone, tagged to be acknowledged. Then the box marks for it as above.
    void anotherPanelMarks(const QString &panel = QStringLiteral("SD1236"));
    // That order alone goes by, as a resend of one whose first send the
    // unit missed.
    void anotherPanelOrders(const QString &panel = QStringLiteral("SD1236"));
    // Gives the unit its time as a box does, UTC by the whole second and no
    // zone, read from its own clock, that far ahead of this machine's; its
    // marks are dated by that clock in UTC from then on, until it forgets it.
    void giveTime(qint64 aheadMs);
    void forgetTimeGiven() { m_timeGiven = false; }
    // What its clock reads now, as it dates its marks: this machine's local
    // time until it has given a time.
    QDateTime clockNow() const;
    // A setup saved under a name on its storage: listed when the unit asks
    // for the saved setups ("RequestAvailableSetupsList=1"), and restored
    // when the unit sends that name as "SetupRestore": the box puts the
    // trigger back to "_", sends that, takes the saved setup as the one it
    // holds and sends it whole.
    void saveSetup(const QString &name, const QString &text) { m_saved.insert(name, text); }
    // The marks it made on the unit's orders.
    int marksMade = 0;
    // The message tags of the unit's datagrams whose acknowledgements were lost.
    QStringList acknowledgementsLost;
    // Acknowledges this settings datagram of the unit's now, as a box that
    // stalled answers what it took in meanwhile.
    void acknowledge(const QByteArray &datagram);
    // Its port down: what the unit sends meanwhile never reaches it, so it
    // neither keeps nor answers it.
    void setCut(bool cut) { m_cut = cut; }
    // Every send of the unit's datagram under this message tag is lost on its
    // way, the first and its resends, as over a network that drops them.
    void loseEverySendOf(const QString &messageTag) { m_lost.insert(messageTag); }
    // The unit's next settings datagram to it that carries this part of a
    // text ("...,Range=") is overtaken on its way by the next one that
    // carries it too, and arrives right behind that one, as over a network
    // that swaps them; the acknowledgement it writes for the one that
    // arrives first is lost where firstAcknowledgementLost. Empty: none is,
    // and one held arrives now.
    void overtakeNextSettingsDatagram(const QString &carrying, bool firstAcknowledgementLost);
    // Whether a settings datagram of the unit's is held on its way, waiting to be overtaken.
    bool holdsAnOvertakenDatagram() const { return !m_overtaken.isEmpty(); }
    // Its SFIACK to a PAIR goes twice, the second time right behind the
    // datagrams of its setup that go at once, as a network may deliver it.
    void setRepeatsPairAcknowledgement(bool repeats) { m_repeatsPairAcknowledgement = repeats; }
    // The next settings text it writes goes out without these of its
    // datagrams (numbered from 1, or from -1 for the last), which follow
    // lateMs later in the order given, as the box resends what was lost.
    void holdBack(const QList<int> &datagrams, int lateMs = 1000)
    {
        m_holdBack = datagrams;
        m_holdBackMs = lateMs;
    }
    // The same for those of its datagrams that carry some of this part of it.
    void holdBackCarrying(const QString &part, int lateMs = 1000)
    {
        m_holdBackPart = part;
        m_holdBackMs = lateMs;
        m_onlyPart = false;
    }
    // The next settings text it writes loses every datagram but those that
    // carry some of this part of it, as from a box that dies while it sends.
    void sendOnlyCarrying(const QString &part)
    {
        m_holdBackPart = part;
        m_onlyPart = true;
    }
    // Held-back datagrams not yet sent.
    int datagramsHeldBack() const { return m_heldBack; }
    // "$PVRLSFIACK," from it for a PAIR "P" of that unit (empty: its own
    // unit), whether or not one came.
    void acknowledgePair(const QString &unit = QString());
    // A pause after every `datagrams` sentence datagrams of a group, so that a
    // long text does not overrun the unit's socket; 0 sends at once.
    void setPacing(int datagrams, int pauseMs)
    {
        m_pacedDatagrams = datagrams;
        m_pacingPauseMs = pauseMs;
    }

    // Complete sentences (with CR LF) in one group to the unit.
    void sendSentences(const QStringList &sentences);
    // A settings text cut into "PVRLAVG" sentences, tagged as a junction box
    // tags it; the last `unsent` of its datagrams never go out.
    void sendSettingsText(const QString &text, int unsent = 0);
    // The datagrams of the last settings text it wrote, as written, and the
    // same bytes sent again, as the box resends when an acknowledgement is lost.
    QByteArrayList lastSettingsDatagrams() const { return m_lastSettingsDatagrams; }
    void resend(const QByteArrayList &datagrams);

    // A runtime text every 100 ms until the unit has heard it (its first
    // socket served drops what queued before it was ready): false if it has
    // not after 100.
    bool talkUntil(const std::function<bool()> &heard);

    // "$" + body + "*" + checksum + CR LF.
    static QString sentence(const QString &body);
    // The g value of a datagram's last TAG block, "-" and the n value of its first.
    static QString messageTag(const QByteArray &datagram);
    // The group id of a sentence datagram (the z of its "g:x-y-z"); 0 without.
    static int groupIdOf(const QByteArray &datagram);
    // The whole-object text with the value at this path (from below its
    // top object) set; unchanged where it has no such value.
    static QString withValue(const QString &text, const QStringList &path, const QString &value);

    // One image by the binary-image transfer to 239.192.0.24 port 60024, cut
    // into "RaUdP" datagrams of at most 1460 bytes: the 38-byte header on each,
    // the image descriptor with the information text at the front of the first.
    // The channel byte counts from 1.
    void sendImage(const QByteArray &image, const QString &information, int channel = 1);
    // The datagrams sendImage sends for an image, each its own block
    // identifier's, and one datagram sent as it is (cut, for example).
    QByteArrayList imageDatagrams(const QByteArray &image, const QString &information, int channel = 1);
    void sendImageDatagram(const QByteArray &datagram);
    // The information text of an echogram column: the 13-character prefix
    // (characters 9 to 11 name the kind, "Ech" an echogram column), then date,
    // time, depths below transducer, keel and surface in metres with two
    // decimals, the range of the samples in metres and the signal values.
    static QString echogramColumnInformation(const QDateTime &utc, double depthBelowTransducer, int bufferRange,
                                             int bottomIndex);

    // Ms since construction, the clock of the arrivals below.
    qint64 elapsedMs() const { return m_clock.elapsed(); }
    // The unit's datagrams, in arrival order, with their arrival in ms since
    // construction: when the system received each, so that a test process
    // held up by a busy machine reads them late but dates them right.
    QByteArrayList fromUnit;
    // The unit's datagrams that came while its port was down.
    QByteArrayList cutOff;
    QList<qint64> fromUnitAtMs;
    // The address each of them came from.
    QList<QHostAddress> fromUnitSenders;
    // The message tags of the settings datagrams this junction box wrote.
    QStringList settingsTagsSent;
    int pairsAnswered = 0;
    // The message tags of the complete setup of each PAIR answered.
    QList<QStringList> setupsAnswered;

    QStringList sentencesFromUnit(const QString &start) const;
    // Arrival of each of the unit's sentences that begin with start.
    QList<qint64> arrivalsOf(const QString &start) const;
    // The settings texts the unit sent to this junction box, one per datagram.
    QStringList settingsTextsFromUnit() const { return settingsTextsIn(fromUnit); }
    // The same of those that came while its port was down.
    QStringList settingsTextsCutOff() const { return settingsTextsIn(cutOff); }
    // The first of the unit's datagrams to this junction box, from that one
    // of fromUnit on, that holds this whole settings text; empty when none does.
    QByteArray datagramOfSettingsText(const QString &text, int from = 0) const;
    // Message tags the unit acknowledged to this junction box.
    QStringList acknowledgedByUnit() const;
    // The message tags of its settings datagrams sent that the unit has not
    // acknowledged; while some are held back, "held back" too.
    QStringList notAcknowledgedByUnit() const;
    // Waits until the unit has acknowledged every settings datagram it sent,
    // held back ones included; false with a warning naming the rest.
    bool waitUntilAllAcknowledged(int timeoutMs = 15000) const;
    // Whether the unit acknowledged every datagram of one of the setups
    // answered since that many pairings.
    bool setupAcknowledgedSince(int pairs) const;
    // Waits until it has answered a pairing since that many and the unit has
    // acknowledged whole one of the setups answered since: a unit starting on
    // a busy machine may pair again before the first setup is whole. False
    // with a warning naming what the unit acknowledged.
    bool waitUntilSetupTakenUpSince(int pairs, int timeoutMs = 15000) const;
    // The setups answered that the unit took up in no part (it may pair
    // before it listens) no longer count as sent.
    void forgetSetupsNotTakenUp();

signals:
    // The held-back datagrams of a settings text have just gone.
    void heldBackSent();

private:
    static QString checksum(const QString &text);
    // The TAG blocks of a datagram, without their checksums.
    static QStringList tagBlocks(const QByteArray &datagram);
    static QString tagField(const QString &tag, const QString &code);
    // The t value of the last TAG block; a sentence's text never counts.
    static QString lastTextTag(const QByteArray &datagram);
    // The settings text a datagram of the unit's to this junction box holds.
    QString settingsTextOf(const QByteArray &datagram) const;
    QStringList settingsTextsIn(const QByteArrayList &datagrams) const;
    // The sentences of a datagram that begin with start, without CR LF.
    static QStringList sentencesIn(const QByteArray &datagram, const QString &start);

    enum CounterKey { UnitToUnit, Other };

    void write(const QStringList &sentences, CounterKey key, const QString &textTag, bool toUnit, int unsent = 0);
    void read();
    // A datagram of the unit's reaches it now, received that long ago.
    void arrive(const QByteArray &datagram, const QHostAddress &sender, qint64 agoMs);
    void answer(const QByteArray &datagram);
    // Takes a settings text of the unit's, whole in one datagram, as a box does.
    void apply(const QByteArray &datagram);
    // What a box does on the saved-setup triggers of the options settings.
    void actOnSavedSetups(const QString &name, const QString &value);
    // The value at this path (from below its top object) in a whole-object text.
    static QString valueIn(const QString &text, const QStringList &path);
    bool isAddressedToMe(const QByteArray &datagram) const;

    QString m_sfi;
    QString m_unit;
    QString m_completeSetup;
    int m_completeSetupUnsent = 0;
    bool m_answersPair = true;
    bool m_acknowledges = true;
    int m_ackLossEvery = 0;
    int m_acksWritten = 0;
    bool m_applies = false;
    bool m_timeGiven = false;
    qint64 m_clockAheadMs = 0;
    QHash<QString, QString> m_applied;
    QMap<QString, QString> m_saved;
    // The setting and value it changes itself as it next answers a PAIR.
    QStringList m_withSetup;
    bool m_withSetupInside = false;
    // The message tags of the unit's settings datagrams taken: a resend of
    // one is acknowledged again, not taken again.
    QSet<QString> m_taken;
    bool m_cut = false;
    QSet<QString> m_lost;
    QString m_overtakenCarries;
    bool m_overtakerAcknowledgementLost = false;
    bool m_loseNextAcknowledgement = false;
    QByteArray m_overtaken;
    QHostAddress m_overtakenSender;
    bool m_repeatsPairAcknowledgement = false;
    QByteArrayList m_lastSettingsDatagrams;
    QList<int> m_holdBack;
    QString m_holdBackPart;
    bool m_onlyPart = false;
    // The first and last sentence (from 0) of the next settings text that
    // carry some of m_holdBackPart.
    int m_partSentences[2] = {-1, -1};
    int m_holdBackMs = 1000;
    int m_heldBack = 0;
    int m_pacedDatagrams = 0;
    int m_pacingPauseMs = 0;
    int m_groupId = 0;
    int m_lineCounts[2] = {0, 0};
    // The other panel's own counts.
    int m_panelGroupId = 0;
    int m_panelLineCount = 0;
    QUdpSocket m_socket;
    QUdpSocket m_out;
    QElapsedTimer m_clock;
    quint32 m_blockId = 0x2a000000;
};
