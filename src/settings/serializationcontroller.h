#pragma once

#include "nmea/port.h"
#include "settings/receivedorder.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class AbstractDataClass;
class SerializableClass;
class TimeoutConditionEvaluator;

// Applies the settings texts received from the JB to the object each is for,
// each sender's in the order it sent them, and watches the link: once a
// complete setup has been applied every received text restarts the count of
// silent ticks; more than 10 of them, or a complete setup that fails, declare
// the link lost and ask the JB to pair again. Pairing again for any other
// reason leaves the link as it is while the JB's texts keep coming; its
// setup is asked for again every 11 ticks until it is applied.
class SerializationController : public QObject
{
    Q_OBJECT

public:
    static constexpr int LinkTimerIntervalMs = 1000;
    static constexpr int SilentTickLimit = 10;

    // Finds the "PVRL" "PAIR" handler at each use; null when none is registered.
    // The handler emits aboutToSendPairMsg() before every pairing request.
    using PairHandlerLookup = std::function<QObject *()>;
    // Sends one pairing request through the handler the lookup found.
    using PairRequestSender = std::function<void(QObject *handler)>;
    // The SFI of the junction box the link is with: named in the log, and the
    // only sender whose single-property texts can be commands.
    using PeerSfiLookup = std::function<QString()>;

    static SerializationController *getInstance();

    explicit SerializationController(QObject *parent = nullptr);
    ~SerializationController() override;

    void startLinkTimer();
    void connectToPairHandler();
    bool isNewConnection() const { return newConnection; }
    // The greatest place of the junction box's texts and acknowledgements
    // taken up so far; 0 none.
    qint64 highestPlaceOfJunctionBox() const
    {
        return receivedOrder.highest(peerSfiLookup ? peerSfiLookup() : QString());
    }
    bool isCommsToTH35Ok() const { return linkOk; }

    QTimer *getLinkTimer() { return &linkTimer; }
    // The application wiring gives the sentence handlers' PAIR handler here.
    void setPairHandler(PairHandlerLookup lookup, PairRequestSender sender);
    void setPeerSfiLookup(PeerSfiLookup lookup);
    // Where received texts go: the data root's setup and runtime roots, the
    // alert list, the event-mark object and the communication information.
    // Without it, the echo sounder's data root and its objects.
    void setTargets(AbstractDataClass *data_root, SerializableClass *alerts, SerializableClass *mark,
                    SerializableClass *comms_info);
    // Takes ownership; utcTimeReceivedFromNmea reports to it.
    void setTimeoutEvaluator(TimeoutConditionEvaluator *evaluator);

signals:
    void refreasAll(qlonglong time_stamp);
    void nmeaMessageReadyForSending(QString, Port, QString);
    void sendDataForMark(QString data, QStringList destiantion_sfis);
    void commsToTH35StateChanged(bool comms_ok);
    void aboutToDeserializeCompleteSetup();
    void finishedDeserializingCompleteSetup(bool new_connection);
    // The complete setup of the junction box just applied stands at this
    // place in what it sent (-1 unknown): said before finishedDeserializingCompleteSetup.
    void junctionBoxSetupPlaced(qint64 place);
    // This unit's own settings text, the sequence-th sent, reached the
    // junction box: the box acknowledged it. Said before the text takes its
    // place in the box's order.
    void textTakenByJunctionBox(QString text, quint64 sequence);
    // The junction box did not acknowledge this unit's own settings text, the
    // sequence-th sent, within the resends: it may not have it.
    void textNotTakenByJunctionBox(QString text, quint64 sequence);
    // This unit's own settings text, the sequence-th sent, that the box
    // acknowledged at this place in what it sent (-1 unknown) has taken its
    // place in the box's order: what of it stands is written. resent: the
    // acknowledgement may be a resend's, the text taken before it, after the
    // box's text at place `from` (its own place where the acknowledgement is
    // its first send's; -1 unknown).
    void textPlacedByJunctionBox(QString text, quint64 sequence, qint64 place, qint64 from, bool resent);
    // The box set a setting of this unit's own text, the sequence-th sent,
    // itself while the text waited, and whether before or after taking the
    // text is not known: its complete setup is asked for and decides.
    void ownTextOrderUnknown(quint64 sequence);
    // This unit's own settings text was not sent at all: too many wait for
    // their acknowledgement.
    void ownTextNotSent(QString text);
    // This unit's own settings text goes out, the sequence-th sent.
    void ownTextSent(QString text, quint64 sequence);
    // The sequence-th own text is sent no more: a later own text of the same
    // setting went out, and the box must never take the earlier after it.
    void ownTextWithdrawn(quint64 sequence);
    // The junction box took an earlier own text of this setting after a later
    // one, which it so undid: its complete setup is asked for.
    void ownTextUndone(const QObject *object, QString name);
    // The junction box made a manual mark: its mark came, dated so by the
    // box's clock (see MarkClass::madeAt).
    void manualMarkMadeByJunctionBox(QDateTime made_at);
    // A single-property settings text of the junction box's was applied.
    void settingsTextOfJunctionBoxApplied();
    // Another unit's manual mark order to the junction box paired went by
    // on the network, sent by that SFI under that message tag.
    void markOrderOfAnotherUnitHeard(QString source_sfi, QString message_tag);

public slots:
    // The sender's SFI, when known, is named in the lines about values
    // refused and names unknown. order: the text's place in what its sender
    // sent (-1 unknown); a value that a text sent later has set already stays.
    void deserializeData(QString data, QString source_sfi = QString(), qint64 order = -1);
    // A received settings text that could not be rebuilt: its setup is asked
    // for again, since the JB does not resend what was acknowledged.
    void receivedDataDropped();
    // A settings text of these sentences, whole, that another unit sent to
    // these SFIs under that message tag went by on the network: taken as
    // heard, never applied.
    void textForAnotherUnitHeard(QString source_sfi, QStringList destination_sfis, QString message_tag,
                                 QStringList sentences);
    // This unit's own settings text of these sentences was not acknowledged
    // by the SFI within its resends: said in one line, and from the junction
    // box its complete setup is asked for, which shows what is in force there;
    // not for a manual mark, which no setup brings back.
    void sentTextNotAcknowledged(QString sfi, QStringList sentences, quint64 sequence = 0);
    // This unit's own change, named so, got no answer from the junction box at
    // all, not even the end of its resends: the box may hold it, so its
    // complete setup is asked for, which shows what is in force there.
    void sentTextUnanswered(const QString &what);
    // The junction box took this unit's changes of one setting, named so, in
    // an order that leaves unknown which of them it holds: its complete
    // setup is asked for, which shows that.
    void ownChangesTakenOutOfOrder(const QString &what);
    // Settings this unit acknowledged to the sender will not be applied as
    // sent; from the junction box they are asked for again with a PAIR, since
    // it resends nothing acknowledged.
    void acknowledgedTextLost(QString source_sfi);
    // The junction box acknowledged this unit's own settings text of these
    // sentences, the sequence-th sent, at this place in what the box sent:
    // the text's values are in force from there on in the box's order.
    // resent: some of it went out again before the acknowledgement came.
    void sentTextAcknowledged(QString sfi, QStringList sentences, qint64 place, quint64 sequence,
                              bool resent = false);
    // This unit's own settings text of these sentences was refused before it
    // went out: as many texts wait for their acknowledgement as may.
    void sentTextRefused(QStringList sentences);
    // This unit's own settings text of these sentences, the sequence-th, went
    // out: an earlier own change of its settings acknowledged after it no
    // longer puts the earlier value back.
    void textSent(QStringList sentences, quint64 sequence);

private slots:
    void timerTimeout();
    void setConnectingToJb();
    void utcAndLocaDatelTimeUpdated();
    void utcTimeUpdated();
    void updateRuntimeInfoTime();
    void utcTimeReceivedFromNmea();

private:
    void deserializeCompleteSetup(const QString &data, const QString &source_sfi, qint64 order);
    // A text of the box's that may have come before or after own changes it
    // acknowledged: its setup is asked for, and shows which holds.
    void askWhereOrderUnknown(const ReceivedOrder &placed);
    // Reads this unit's own setup text, placed as kind (taken by the box as
    // early as just after `from`, see ReceivedOrder): the settings of it the
    // box set itself in an order with it that is not known.
    QList<QPair<const QObject *, QString>> walkOwnText(const QString &text, const QString &sfi, qint64 place, ReceivedOrder::Kind kind,
                     quint64 sequence, qint64 from = -1);
    // Whether the text came from the junction box paired, or no box is named.
    bool isFromPairedBox(const QString &source_sfi) const;
    // reason: the line written when the PAIR that answers it goes out;
    // cause: why the link is lost, when it is.
    void failedSetupStep(const QString &reason, const QString &cause);
    // reason: the line written when the PAIR goes out; joins a waiting one.
    void notePairReason(const QString &reason);
    void requestPairing();
    QString peerSfi() const;
    bool isFromPeer(const QString &source_sfi) const;
    void logLink(const char *state, const QString &cause) const;
    AbstractDataClass *dataRoot() const;
    SerializableClass *alertList() const;
    SerializableClass *markObject() const;
    SerializableClass *communicationInformation() const;
    SerializableClass *otherSettings() const;
    void setRuntimeValue(const char *name, const QVariant &value);
    void sendOtherSetting(const char *name, const QVariant &value);

    QTimer linkTimer;
    int silentTicks = 0;
    bool linkOk = true;
    bool completeSetupAccepted = false;
    bool newConnection = true;
    // A PAIR went out and no complete setup was applied since, for so many ticks.
    bool pairingUnanswered = false;
    int unansweredTicks = 0;
    // The greatest place of the box's texts taken up as the last PAIR went
    // out: a setup it sent before that, come late, does not answer it.
    qint64 pairedAfter = 0;
    // A setup of the box was refused in part: the next PAIR asks for one
    // applied whole, and the box's next setup placed beyond answerAfter is
    // that answer.
    bool refusedSetupPairDue = false;
    bool wholeAnswerDue = false;
    // The box whose setup was refused, and the greatest place of its texts
    // taken up when it was asked: its answer, sent after that, lies beyond;
    // an older setup completing meanwhile is no answer.
    QString refusedSetupSource;
    qint64 answerAfter = 0;
    TimeoutConditionEvaluator *timeoutEvaluator = nullptr;
    bool firstUtcUpdate = true;
    bool firstLocalUpdate = true;

    PairHandlerLookup pairHandlerLookup;
    PairRequestSender pairRequestSender;
    PeerSfiLookup peerSfiLookup;
    // The line of the first request not yet answered by a PAIR sent, and how
    // many requests have joined it since: they are counted, not logged one by one.
    QString pendingPairReason;
    int joinedPairRequests = 0;
    QString linkLossCause;
    bool targetsSet = false;
    AbstractDataClass *targetDataRoot = nullptr;
    SerializableClass *targetAlerts = nullptr;
    SerializableClass *targetMark = nullptr;
    SerializableClass *targetCommsInfo = nullptr;
    ReceivedOrder::Memory receivedOrder;
    // By setting (header, path and name of its single-property texts), the
    // last own text of it sent.
    QHash<QString, quint64> lastOwnTextOf;
    // By own text sent, the greatest place of the box's texts taken up when
    // it first went out; the oldest are forgotten first.
    QMap<quint64, qint64> firstSentAfter;
    static constexpr int MaxTextsSentKept = 256;
};
