#include "app/applicationclock.h"
#include "echogram/markclass.h"
#include "nmea/nmeaparserclass.h"
#include "settings/serializationcontroller.h"
#include "settings/unconfirmedchanges.h"
#include "support/demodataroot.h"
#include "support/demosettings.h"
#include "support/machineclockafter.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QSignalSpy>
#include <QtTest>

#include <optional>

namespace {

const QString Box = QStringLiteral("SD0105");

SerializationController *link()
{
    return SerializationController::getInstance();
}

UnconfirmedChanges *changes()
{
    return UnconfirmedChanges::instance();
}

} // namespace

// The operator's changes of settings shared with the junction box: refused
// while the link is known lost, put back to what the box holds when it does
// not confirm them, and made after all when its confirmation comes late.
class tst_unconfirmedchanges : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void refusedWhileTheLinkIsKnownLost();
    void refusedWhileTooManyWait();
    void unansweredChangeGoesBackToWhatTheBoxHolds_data();
    void unansweredChangeGoesBackToWhatTheBoxHolds();
    void laterChangeOfTheSettingDecides();
    void lateConfirmationMakesTheChange();
    void lateConfirmationsAfterALaterChangeFailed_data();
    void lateConfirmationsAfterALaterChangeFailed();
    void changeMadeAlreadyIsNotSaidNotMade();
    void sameChangeMadeAgainIsNoLongerSaidNotMade_data();
    void sameChangeMadeAgainIsNoLongerSaidNotMade();
    void setupOfTheBoxShowsWhatWasMadeAfterAll_data();
    void setupOfTheBoxShowsWhatWasMadeAfterAll();
    void eachAnswerIsMatchedToItsOwnText();
    void earlierStepTakenAfterTheLaterAsksForTheSetup_data();
    void earlierStepTakenAfterTheLaterAsksForTheSetup();
    void laterStepAnsweredBehindAnEarlierOneAsksForTheSetup_data();
    void laterStepAnsweredBehindAnEarlierOneAsksForTheSetup();
    void wholeTextTakenAfterALaterChangeAsksForTheSetup_data();
    void wholeTextTakenAfterALaterChangeAsksForTheSetup();
    void boxSetsTheSettingWhileTheChangeWaits_data();
    void boxSetsTheSettingWhileTheChangeWaits();
    void markTheBoxMadeIsNeverSaidNotMade_data();
    void markTheBoxMadeIsNeverSaidNotMade();
    void marksAcknowledgedInABurstEachAwaitTheirOwnMark_data();
    void marksAcknowledgedInABurstEachAwaitTheirOwnMark();
    void markCountsMadeOnItsOwnEvidence_data();
    void markCountsMadeOnItsOwnEvidence();
    void markNamedAsTheStatusClockShowsTimes_data();
    void markNamedAsTheStatusClockShowsTimes();
    void marksSaidAreNamedAnewAsTheStatusClockChanges_data();
    void marksSaidAreNamedAnewAsTheStatusClockChanges();

private:
    // A text as the output buffer counts it.
    struct Sent
    {
        QStringList sentences;
        quint64 sequence = 0;
        // A mark: pressed then, on the clock the changes are timed on.
        qint64 pressedMs = 0;
    };
    // The operator sets Gain; the text goes out as the output buffer says it does.
    Sent operatorChange(double gain);
    // The operator marks, the clock moved on so far since the last press;
    // the order goes out as the output buffer says it does.
    Sent mark(qint64 afterMs = 3000);
    // Now, on the clock the changes are timed on.
    qint64 nowMs() const { return ApplicationClock::monotonicMs() + m_movedOnMs; }
    Sent goesOut(const QString &text);
    // The box acknowledges the text at the next place in what it sends;
    // resent: the acknowledgement may be a resend's.
    void acknowledge(const Sent &sent, bool resent = false)
    {
        link()->sentTextAcknowledged(Box, sent.sentences, ++m_place, sent.sequence, resent);
    }
    static void notAcknowledged(const Sent &sent)
    {
        link()->sentTextNotAcknowledged(Box, sent.sentences, sent.sequence);
    }
    // The box's manual mark, made then (on the clock the changes are timed
    // on) and dated so by the status clock, as the box dates its marks, or
    // in the zone that far east of UTC.
    void boxMarks(qint64 madeMs, std::optional<int> zoneSecs = std::nullopt)
    {
        const QDateTime byBox = ApplicationClock::recordUtcAt(madeMs).addMSecs(m_boxAheadMs);
        const QDateTime made =
            zoneSecs ? byBox.toOffsetFromUtc(*zoneSecs) : ApplicationClock::asStatusClock(byBox).time;
        const QString date = made.toString(QStringLiteral("dd-MM-yyyy"));
        const QString time = made.toString(QStringLiteral("hh-mm-ss"));
        link()->deserializeData(
            QStringLiteral("Type_Mark,Date=%1,Time=%2,Depth=12.40,MarkData=ManualMark").arg(date, time), Box,
            ++m_place);
    }
    // The box gives its time as it does, by the whole second, its own clock
    // that far ahead of the time the unit keeps.
    void boxGivesItsTime(qint64 aheadMs)
    {
        m_boxAheadMs = aheadMs;
        QDateTime given = ApplicationClock::recordUtc().addMSecs(aheadMs);
        given.setTime(QTime(given.time().hour(), given.time().minute(), given.time().second()));
        ApplicationClock::setUtc(given, true);
        ApplicationClock::setUtcValid(true);
    }
    // Another panel's manual mark order goes by on the network, as that
    // panel writes it, to the box or to another one.
    void anotherPanelOrders(const QString &box = Box)
    {
        m_heardMs = nowMs();
        ++m_heard;
        link()->textForAnotherUnitHeard(
            QStringLiteral("SD1236"), {box}, QStringLiteral("1-1-%1-%2").arg(m_heard % 99 + 1).arg(m_heard % 999 + 1),
            m_parser.dataToNmeaList(QStringLiteral("Type_Setup,SingleProperty,ESSetup,OtherSettings,Mark=0"),
                                    QStringLiteral("PVRLAVG"))
                .getMessages());
    }
    // The status clock shows the ship's local time, in the zone the box names.
    static void zoneShown(int eastSecs)
    {
        ApplicationClock::setLocalOffsetSecs(eastSecs);
        ApplicationClock::setLocalTimeValid(true);
    }
    // The box sets Gain itself, as on another unit's order.
    void boxSets(const QString &gain)
    {
        link()->deserializeData(QStringLiteral("Type_Setup,SingleProperty,DemoSetup,Gain=") + gain, Box, ++m_place);
    }
    // The box's complete setup; with it, before the unit has taken what
    // came with it, the box's own text of Gain.
    void boxSetup(const QString &gain, const QString &gainWith = QString())
    {
        link()->deserializeData(
            QStringLiteral("Type_Setup,Gain=%1,Mode=2,SerializableClass1=Limits,Low=1.00,High=9.75").arg(gain), Box,
            ++m_place);
        if (!gainWith.isEmpty())
            boxSets(gainWith);
        TimerDriver::fire(changes()->setupSettleTimer());
    }

    TestWorkDir m_dir;
    DemoDataRoot *m_root = nullptr;
    MarkClass m_mark;
    NmeaParserClass m_parser;
    // PAIRs asked for: each asks the box for its complete setup.
    int m_pairs = 0;
    qint64 m_place = 100;
    quint64 m_sent = 0;
    // How far the clock the changes are timed on is ahead of the steady one.
    qint64 m_movedOnMs = 0;
    // How far the box's own clock, which dates its marks, is ahead of the
    // time the unit keeps.
    qint64 m_boxAheadMs = 0;
    // When another panel's mark order was heard last, and how many were.
    qint64 m_heardMs = 0;
    int m_heard = 0;
};

void tst_unconfirmedchanges::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_root = new DemoDataRoot();
    link()->setTargets(m_root, &m_root->alerts, &m_mark, &m_root->comms);
    link()->setPeerSfiLookup([] { return Box; });
    link()->setPairHandler([this] { return static_cast<QObject *>(this); }, [this](QObject *) { ++m_pairs; });
    link()->startLinkTimer();
    changes()->tickTimer()->setInterval(24 * 3600 * 1000);
    changes()->setMonotonicClock([this] { return nowMs(); });
}

void tst_unconfirmedchanges::init()
{
    // The box's setup: its Gain is 3.5, and the link is up.
    MessageCapture quiet;
    link()->deserializeData(QStringLiteral("Type_Setup,Gain=3.50,Mode=2,SerializableClass1=Limits,Low=1.00,High=9.75"),
                            Box, ++m_place);
    QVERIFY(link()->isCommsToTH35Ok());
    QCOMPARE(m_root->setup.getGain(), 3.5);
    m_boxAheadMs = 0;
}

void tst_unconfirmedchanges::cleanup()
{
    MessageCapture quiet;
    while (changes()->waitingCount() > 0)
        TimerDriver::fire(changes()->tickTimer());
}

tst_unconfirmedchanges::Sent tst_unconfirmedchanges::goesOut(const QString &text)
{
    const Sent sent{m_parser.dataToNmeaList(text, QStringLiteral("PVRLAVG")).getMessages(), ++m_sent};
    link()->textSent(sent.sentences, sent.sequence);
    return sent;
}

tst_unconfirmedchanges::Sent tst_unconfirmedchanges::operatorChange(double gain)
{
    const UnconfirmedChanges::OperatorChange change(QStringLiteral("Gain %1").arg(gain));
    m_root->setup.setGain(gain);
    return goesOut(m_root->setup.serializeSingleProperty(QStringLiteral("Gain")));
}

tst_unconfirmedchanges::Sent tst_unconfirmedchanges::mark(qint64 afterMs)
{
    m_movedOnMs += afterMs;
    const UnconfirmedChanges::OperatorChange change(UnconfirmedChanges::markName(nowMs()), UnconfirmedChanges::Mark);
    Sent sent = goesOut(m_root->setup.serializeSingleProperty(QStringLiteral("Mode")));
    sent.pressedMs = nowMs();
    return sent;
}

void tst_unconfirmedchanges::refusedWhileTheLinkIsKnownLost()
{
    QSignalSpy refused(changes(), &UnconfirmedChanges::refused);
    QVERIFY(!changes()->refuses(&m_root->setup, QStringLiteral("Gain 5")));
    {
        MessageCapture quiet;
        TimerDriver::fire(link()->getLinkTimer(), SerializationController::SilentTickLimit + 1);
    }
    QVERIFY(!link()->isCommsToTH35Ok());

    MessageCapture log;
    QVERIFY(changes()->refuses(&m_root->setup, QStringLiteral("Gain 5")));
    QVERIFY(changes()->refuses(m_root->setup.getLimits(), QStringLiteral("Low 2")));
    // What stays on this panel, and what is no settings object, is not the box's to confirm.
    QVERIFY(!changes()->refuses(&m_root->mark, QStringLiteral("Local 1")));
    QVERIFY(!changes()->refuses(nullptr, QStringLiteral("Nothing")));
    QCOMPARE(refused.count(), 2);
    QCOMPARE(refused.first().first().toString(), QStringLiteral("Gain 5"));
    QVERIFY(log.contains(QStringLiteral("Not changed while the link to the junction box is lost: Gain 5")));
    QCOMPARE(changes()->waitingCount(), 0);
}

// While as many texts wait for their answer as may, a change is refused at
// the tap; one that went out all the same is taken back, said as refused.
void tst_unconfirmedchanges::refusedWhileTooManyWait()
{
    QSignalSpy refused(changes(), &UnconfirmedChanges::refusedWhileBusy);
    QSignalSpy notConfirmed(changes(), &UnconfirmedChanges::notConfirmed);
    bool room = false;
    changes()->setRoomLookup([&room] { return room; });
    MessageCapture log;
    QVERIFY(changes()->refuses(&m_root->setup, QStringLiteral("Gain 5")));
    QCOMPARE(refused.count(), 1);
    QCOMPARE(refused.first().first().toString(), QStringLiteral("Gain 5"));
    QVERIFY(log.contains(QStringLiteral("Not changed while too many changes wait for the junction box's answer: Gain 5")));
    room = true;
    QVERIFY(!changes()->refuses(&m_root->setup, QStringLiteral("Gain 5")));

    const Sent earlier = operatorChange(5.0);
    {
        const UnconfirmedChanges::OperatorChange change(QStringLiteral("Gain 6"));
        m_root->setup.setGain(6.0);
        const QString text = m_root->setup.serializeSingleProperty(QStringLiteral("Gain"));
        link()->sentTextRefused(m_parser.dataToNmeaList(text, QStringLiteral("PVRLAVG")).getMessages());
    }
    QCOMPARE(refused.count(), 2);
    QCOMPARE(refused.last().first().toString(), QStringLiteral("Gain 6"));
    QCOMPARE(m_root->setup.getGain(), 3.5);
    QCOMPARE(changes()->waitingCount(), 1);
    // The change before it is again the last given: its fate decides.
    notAcknowledged(earlier);
    QCOMPARE(notConfirmed.count(), 1);
    QCOMPARE(notConfirmed.first().first().toString(), QStringLiteral("Gain 5"));
    changes()->setRoomLookup(nullptr);
}

void tst_unconfirmedchanges::unansweredChangeGoesBackToWhatTheBoxHolds_data()
{
    QTest::addColumn<bool>("resendsEnd");
    QTest::newRow("its resends end") << true;
    QTest::newRow("no answer by the deadline") << false;
}

void tst_unconfirmedchanges::unansweredChangeGoesBackToWhatTheBoxHolds()
{
    QFETCH(bool, resendsEnd);
    QSignalSpy notConfirmed(changes(), &UnconfirmedChanges::notConfirmed);
    QSignalSpy confirmed(changes(), &UnconfirmedChanges::confirmed);
    // The box changes it itself, then takes one change of the operator's.
    link()->deserializeData(QStringLiteral("Type_Setup,SingleProperty,DemoSetup,Gain=4.5"), Box, ++m_place);
    acknowledge(operatorChange(5.5));
    QCOMPARE(confirmed.count(), 1);
    const Sent unanswered = operatorChange(6.5);
    QCOMPARE(changes()->waitingCount(), 1);
    QCOMPARE(m_root->setup.getGain(), 6.5);

    MessageCapture log;
    const int pairs = m_pairs;
    if (resendsEnd) {
        notAcknowledged(unanswered);
    } else {
        TimerDriver::fire(changes()->tickTimer(), UnconfirmedChanges::DeadlineTicks);
        QCOMPARE(notConfirmed.count(), 0);
        TimerDriver::fire(changes()->tickTimer());
        QVERIFY(log.contains(QStringLiteral("No answer from the junction box to: Gain 6.5")));
    }
    QCOMPARE(m_root->setup.getGain(), 5.5);
    QCOMPARE(notConfirmed.count(), 1);
    QCOMPARE(notConfirmed.first().first().toString(), QStringLiteral("Gain 6.5"));
    QCOMPARE(changes()->waitingCount(), 0);
    QVERIFY(!changes()->tickTimer()->isActive());
    // The box may hold it all the same: its setup is asked for, which shows.
    QVERIFY(m_pairs > pairs);
    // Given up once: the end of the resends after the deadline says nothing more.
    notAcknowledged(unanswered);
    QCOMPARE(notConfirmed.count(), 1);
}

// Two changes of one setting wait: the earlier one unanswered leaves the
// later one shown, and only the later one's fate puts anything back.
void tst_unconfirmedchanges::laterChangeOfTheSettingDecides()
{
    QSignalSpy notConfirmed(changes(), &UnconfirmedChanges::notConfirmed);
    const Sent first = operatorChange(5.0);
    const Sent second = operatorChange(6.0);
    MessageCapture quiet;
    notAcknowledged(first);
    QCOMPARE(m_root->setup.getGain(), 6.0);
    QCOMPARE(notConfirmed.count(), 0);
    notAcknowledged(second);
    QCOMPARE(m_root->setup.getGain(), 3.5);
    QCOMPARE(notConfirmed.count(), 1);
    QCOMPARE(notConfirmed.first().first().toString(), QStringLiteral("Gain 6"));
}

// The box acknowledges a change after the panel gave it up: the box acted on
// it, so it is in force here too, unless the box or a later change of the
// operator's set the setting since.
void tst_unconfirmedchanges::lateConfirmationMakesTheChange()
{
    QSignalSpy late(changes(), &UnconfirmedChanges::confirmedLate);
    MessageCapture quiet;
    const Sent given = operatorChange(8.0);
    notAcknowledged(given);
    QCOMPARE(m_root->setup.getGain(), 3.5);
    const int givenUp = changes()->givenUpCount();
    acknowledge(given);
    QCOMPARE(m_root->setup.getGain(), 8.0);
    QCOMPARE(late.count(), 1);
    QCOMPARE(late.first().first().toString(), QStringLiteral("Gain 8"));
    QCOMPARE(changes()->givenUpCount(), givenUp - 1);
    // In force now: a change that the box does not confirm goes back to it.
    notAcknowledged(operatorChange(9.0));
    QCOMPARE(m_root->setup.getGain(), 8.0);

    // The box set it after the change was given up: its value stands.
    const Sent overtaken = operatorChange(2.0);
    notAcknowledged(overtaken);
    link()->deserializeData(QStringLiteral("Type_Setup,SingleProperty,DemoSetup,Gain=1.5"), Box, ++m_place);
    link()->sentTextAcknowledged(Box, overtaken.sentences, m_place - 1, overtaken.sequence);
    QCOMPARE(m_root->setup.getGain(), 1.5);
    QCOMPARE(late.count(), 1);
}

void tst_unconfirmedchanges::lateConfirmationsAfterALaterChangeFailed_data()
{
    QTest::addColumn<QList<int>>("lateOnes");
    QTest::addColumn<double>("inForce");
    QTest::addColumn<QStringList>("saidMade");
    // The box took the first: whether the second came after it, its setup tells.
    QTest::newRow("the first only") << QList<int>{0} << 5.0 << QStringList();
    QTest::newRow("the first, then the second") << QList<int>{0, 1} << 6.0 << QStringList{QStringLiteral("Gain 6")};
    // Taken after the second, the first may have undone it: the setup tells.
    QTest::newRow("the second, then the first") << QList<int>{1, 0} << 6.0 << QStringList{QStringLiteral("Gain 6")};
}

// Two changes of one setting, both given up: the later one no longer shows,
// so what the box acknowledges late is in force, the earlier one too, yet
// only the last value given is said made; where the box's order leaves its
// value unknown, its setup is asked for.
void tst_unconfirmedchanges::lateConfirmationsAfterALaterChangeFailed()
{
    QFETCH(QList<int>, lateOnes);
    QFETCH(double, inForce);
    QFETCH(QStringList, saidMade);
    QSignalSpy late(changes(), &UnconfirmedChanges::confirmedLate);
    MessageCapture quiet;
    const QList<Sent> sent{operatorChange(5.0), operatorChange(6.0)};
    notAcknowledged(sent.at(0));
    notAcknowledged(sent.at(1));
    QCOMPARE(m_root->setup.getGain(), 3.5);

    const int pairs = m_pairs;
    for (int which : lateOnes)
        acknowledge(sent.at(which));
    QCOMPARE(m_root->setup.getGain(), inForce);
    QStringList said;
    for (const QList<QVariant> &signal : late)
        said << signal.first().toString();
    QCOMPARE(said, saidMade);
    QVERIFY(m_pairs > pairs);
    // What the box holds is what a change it does not confirm goes back to.
    notAcknowledged(operatorChange(9.0));
    QCOMPARE(m_root->setup.getGain(), inForce);
}

// The same change made twice: the box confirmed the first, so the second
// left unanswered changes nothing there and is no change not made.
void tst_unconfirmedchanges::changeMadeAlreadyIsNotSaidNotMade()
{
    QSignalSpy notConfirmed(changes(), &UnconfirmedChanges::notConfirmed);
    QSignalSpy confirmed(changes(), &UnconfirmedChanges::confirmed);
    MessageCapture quiet;
    acknowledge(operatorChange(7.0));
    notAcknowledged(operatorChange(7.0));
    QCOMPARE(m_root->setup.getGain(), 7.0);
    QCOMPARE(notConfirmed.count(), 0);
    // Whoever waited for the second hears that it stands.
    QCOMPARE(confirmed.count(), 2);
}

void tst_unconfirmedchanges::sameChangeMadeAgainIsNoLongerSaidNotMade_data()
{
    QTest::addColumn<bool>("againAnswered");
    QTest::newRow("made again, acknowledged") << true;
    QTest::newRow("made again, the first acknowledged late") << false;
}

// Gain 6 is said not made, and the operator sets 6 again (the wake from
// standby held again after the first went unanswered): once the box holds 6,
// what was said not made is said made, not left over a value in force.
void tst_unconfirmedchanges::sameChangeMadeAgainIsNoLongerSaidNotMade()
{
    QFETCH(bool, againAnswered);
    QSignalSpy notConfirmed(changes(), &UnconfirmedChanges::notConfirmed);
    QSignalSpy late(changes(), &UnconfirmedChanges::confirmedLate);
    MessageCapture quiet;
    const Sent first = operatorChange(6.0);
    notAcknowledged(first);
    QCOMPARE(notConfirmed.count(), 1);
    const Sent again = operatorChange(6.0);
    if (againAnswered) {
        acknowledge(again);
    } else {
        acknowledge(first);
        notAcknowledged(again);
    }
    QCOMPARE(m_root->setup.getGain(), 6.0);
    QCOMPARE(notConfirmed.count(), 1);
    QCOMPARE(late.count(), 1);
    QCOMPARE(late.first().at(0).toString(), QStringLiteral("Gain 6"));
    QCOMPARE(late.first().at(1).toString(), QStringLiteral("Gain 6"));

    // Given again with a later step behind it: only the last value is said made.
    notAcknowledged(operatorChange(8.0));
    const Sent thirdTime = operatorChange(8.0);
    const Sent last = operatorChange(9.0);
    acknowledge(thirdTime);
    QCOMPARE(late.count(), 1);
    acknowledge(last);
    QCOMPARE(m_root->setup.getGain(), 9.0);
    QCOMPARE(late.count(), 1);
}

void tst_unconfirmedchanges::setupOfTheBoxShowsWhatWasMadeAfterAll_data()
{
    QTest::addColumn<QString>("boxGain");
    QTest::addColumn<QStringList>("saidMade");
    QTest::newRow("the box holds the change") << QStringLiteral("6.25") << QStringList{QStringLiteral("Gain 6.25")};
    QTest::newRow("the box holds what it held") << QStringLiteral("3.50") << QStringList();
}

// The box took a change whose acknowledgements were all lost: the setup it
// sends when asked for it shows the change in force, so what was said not
// made is said made, once, and not left contradicting the value shown.
void tst_unconfirmedchanges::setupOfTheBoxShowsWhatWasMadeAfterAll()
{
    QFETCH(QString, boxGain);
    QFETCH(QStringList, saidMade);
    QSignalSpy late(changes(), &UnconfirmedChanges::confirmedLate);
    MessageCapture quiet;
    const Sent unanswered = operatorChange(6.25);
    notAcknowledged(unanswered);
    QCOMPARE(m_root->setup.getGain(), 3.5);

    boxSetup(boxGain);
    QCOMPARE(m_root->setup.getGain(), boxGain.toDouble());
    QStringList said;
    for (const QList<QVariant> &signal : late)
        said << signal.first().toString();
    QCOMPARE(said, saidMade);
    // Its acknowledgement, coming after all, makes it once.
    acknowledge(unanswered);
    QCOMPARE(m_root->setup.getGain(), 6.25);
    QCOMPARE(late.count(), 1);
}

// Gain 5, 6 and 5 again: the box acknowledges the third only. The first,
// the same text, is not taken for it, and only the third decides.
void tst_unconfirmedchanges::eachAnswerIsMatchedToItsOwnText()
{
    QSignalSpy notConfirmed(changes(), &UnconfirmedChanges::notConfirmed);
    QSignalSpy confirmed(changes(), &UnconfirmedChanges::confirmed);
    MessageCapture quiet;
    const QList<Sent> sent{operatorChange(5.0), operatorChange(6.0), operatorChange(5.0)};
    QCOMPARE(sent.at(0).sentences, sent.at(2).sentences);
    acknowledge(sent.at(2));
    QCOMPARE(confirmed.count(), 1);
    QCOMPARE(changes()->waitingCount(), 2);
    notAcknowledged(sent.at(0));
    notAcknowledged(sent.at(1));
    QCOMPARE(changes()->waitingCount(), 0);
    QCOMPARE(notConfirmed.count(), 0);
    QCOMPARE(m_root->setup.getGain(), 5.0);
    // A repeated or foreign answer finds nothing to match.
    acknowledge(sent.at(2));
    link()->sentTextAcknowledged(Box, sent.at(2).sentences, ++m_place, ++m_sent);
    QCOMPARE(confirmed.count(), 1);
    QCOMPARE(m_root->setup.getGain(), 5.0);
}

void tst_unconfirmedchanges::earlierStepTakenAfterTheLaterAsksForTheSetup_data()
{
    QTest::addColumn<QString>("boxGain");
    QTest::addColumn<QStringList>("saidNotMade");
    QTest::newRow("the box holds the later") << QStringLiteral("6.00") << QStringList();
    QTest::newRow("the box holds the earlier") << QStringLiteral("5.00") << QStringList{QStringLiteral("Gain 6")};
}

// Gain 5, then 6: the box acknowledges the 6 first and the 5 after it, so
// it may have taken the 5 last. Its setup is asked for and shows what it
// holds; a 6 that does not hold is said not made.
void tst_unconfirmedchanges::earlierStepTakenAfterTheLaterAsksForTheSetup()
{
    QFETCH(QString, boxGain);
    QFETCH(QStringList, saidNotMade);
    QSignalSpy notConfirmed(changes(), &UnconfirmedChanges::notConfirmed);
    QSignalSpy late(changes(), &UnconfirmedChanges::confirmedLate);
    MessageCapture log;
    const Sent earlier = operatorChange(5.0);
    const Sent later = operatorChange(6.0);
    const int pairs = m_pairs;
    acknowledge(later);
    QCOMPARE(m_pairs, pairs);
    acknowledge(earlier);
    QCOMPARE(m_root->setup.getGain(), 6.0);
    QCOMPARE(m_pairs, pairs + 1);
    QVERIFY(notConfirmed.isEmpty());

    boxSetup(boxGain);
    QCOMPARE(m_root->setup.getGain(), boxGain.toDouble());
    QStringList said;
    for (const QList<QVariant> &signal : notConfirmed)
        said << signal.first().toString();
    QCOMPARE(said, saidNotMade);
    QVERIFY(late.isEmpty());
    QCOMPARE(log.count(QStringLiteral("Not in force in the junction box's setup: Gain 6")), saidNotMade.size());
    // Acknowledged in the order given, the later holds: nothing is asked.
    const Sent first = operatorChange(7.0);
    const Sent second = operatorChange(8.0);
    acknowledge(first);
    acknowledge(second);
    QCOMPARE(m_pairs, pairs + 1);
    QCOMPARE(m_root->setup.getGain(), 8.0);
}

void tst_unconfirmedchanges::laterStepAnsweredBehindAnEarlierOneAsksForTheSetup_data()
{
    // In order: "send <gain>", the operator's step; "<gain>@<n>", the box's
    // acknowledgement of it at the n-th place from here in what the box
    // sends, " resent" where it may be a resend's; "<gain> unanswered",
    // its resends ended with no acknowledgement; "deadline", every step
    // still waiting given up, as an earlier one a later replaced.
    QTest::addColumn<QStringList>("events");
    // What the box's setup holds when asked for; empty: it is not asked for.
    QTest::addColumn<QString>("setupGain");
    QTest::addColumn<double>("shown");
    QTest::addColumn<QStringList>("saidNotMade");
    QTest::addColumn<QStringList>("saidMade");
    const QStringList gain6{QStringLiteral("Gain 6")};
    const QStringList none;
    const QStringList bothOut{QStringLiteral("send 5"), QStringLiteral("send 6")};
    QTest::newRow("the later's first send acknowledged behind the earlier's")
        << bothOut + QStringList{"5@1", "6@2"} << "" << 6.0 << none << none;
    QTest::newRow("the later's acknowledgement a resend's, the box holds the earlier")
        << bothOut + QStringList{"5@1", "6@2 resent"} << "5.00" << 5.0 << gain6 << none;
    QTest::newRow("the later's acknowledgement a resend's, the box holds the later")
        << bothOut + QStringList{"5@1", "6@2 resent"} << "6.00" << 6.0 << none << none;
    QTest::newRow("first sends' acknowledgements swapped on their way")
        << bothOut + QStringList{"5@2", "6@1"} << "5.00" << 5.0 << gain6 << none;
    QTest::newRow("the earlier's acknowledgement behind the later's resend's")
        << bothOut + QStringList{"6@2 resent", "5@1"} << "5.00" << 5.0 << gain6 << none;
    QTest::newRow("the earlier unanswered, the later's acknowledgement a resend's, the box holds the earlier")
        << bothOut + QStringList{"6@1 resent"} << "5.00" << 5.0 << gain6 << none;
    QTest::newRow("the earlier unanswered, the later's acknowledgement a resend's, the box holds the later")
        << bothOut + QStringList{"6@1 resent", "deadline"} << "6.00" << 6.0 << none << none;
    QTest::newRow("both unanswered, then the later's resend acknowledged, the box holds the later")
        << bothOut + QStringList{"6 unanswered", "6@1 resent"} << "6.00" << 6.0 << gain6 << gain6;
    QTest::newRow("the earlier unanswered behind the later's first send, the box holds the earlier")
        << bothOut + QStringList{"6@1", "deadline"} << "5.00" << 5.0 << gain6 << none;
    QTest::newRow("the earlier acknowledged before the later went out")
        << QStringList{"send 5", "5@1", "send 6", "6@2 resent"} << "" << 6.0 << none << none;
    QTest::newRow("the later unanswered")
        << bothOut + QStringList{"5@1", "6 unanswered"} << "5.00" << 5.0 << gain6 << none;
    QTest::newRow("the later unanswered, then a resend's acknowledgement, the box holds the earlier")
        << bothOut + QStringList{"5@1", "6 unanswered", "6@2 resent"} << "5.00" << 5.0 << gain6 << none;
    QTest::newRow("the later unanswered, then a resend's acknowledgement, the box holds the later")
        << bothOut + QStringList{"5@1", "6 unanswered", "6@2 resent"} << "6.00" << 6.0 << gain6 << gain6;
    QTest::newRow("three steps, the last's acknowledgement a resend's")
        << QStringList{"send 5", "send 6", "send 7", "5@1", "6@2", "7@3 resent"} << "6.00" << 6.0
        << QStringList{QStringLiteral("Gain 7")} << none;
    QTest::newRow("three steps, the first's acknowledgement behind the second's, the last's a resend's")
        << QStringList{"send 5", "send 6", "6@1", "send 7", "5@2", "7@3 resent"} << "5.00" << 5.0
        << QStringList{QStringLiteral("Gain 7")} << none;
}

// Quick steps of Gain, 5 then 6, both out before the box answers; the
// box may take them in either order, acknowledging each as it takes it
// and a resend of one it took without taking it again. Where an earlier
// step is acknowledged at a place the box may have taken it after the
// later one, its setup is asked for and shown, and a later step it does
// not hold is said not made; acknowledged in the order given, or the
// earlier before the later went out, nothing is asked.
void tst_unconfirmedchanges::laterStepAnsweredBehindAnEarlierOneAsksForTheSetup()
{
    QFETCH(QStringList, events);
    QFETCH(QString, setupGain);
    QFETCH(double, shown);
    QFETCH(QStringList, saidNotMade);
    QFETCH(QStringList, saidMade);
    QSignalSpy notConfirmed(changes(), &UnconfirmedChanges::notConfirmed);
    QSignalSpy late(changes(), &UnconfirmedChanges::confirmedLate);
    MessageCapture quiet;
    const int pairs = m_pairs;
    const qint64 base = m_place;
    QHash<QString, Sent> sent;
    for (const QString &event : events) {
        const QStringList words = event.split(QLatin1Char(' '));
        const QStringList at = words.first().split(QLatin1Char('@'));
        if (words.first() == QLatin1String("send"))
            sent.insert(words.at(1), operatorChange(words.at(1).toDouble()));
        else if (words.first() == QLatin1String("deadline"))
            TimerDriver::fire(changes()->tickTimer(), UnconfirmedChanges::DeadlineTicks + 1);
        else if (words.last() == QLatin1String("unanswered"))
            notAcknowledged(sent.value(at.first()));
        else
            link()->sentTextAcknowledged(Box, sent.value(at.first()).sentences, base + at.at(1).toLongLong(),
                                         sent.value(at.first()).sequence, words.last() == QLatin1String("resent"));
    }
    m_place = base + 10;
    QCOMPARE(m_pairs > pairs, !setupGain.isEmpty());
    if (!setupGain.isEmpty())
        boxSetup(setupGain);
    QCOMPARE(m_root->setup.getGain(), shown);
    const auto said = [](const QSignalSpy &spy) {
        QStringList names;
        for (const QList<QVariant> &signal : spy)
            names << signal.first().toString();
        return names;
    };
    QCOMPARE(said(notConfirmed), saidNotMade);
    QCOMPARE(said(late), saidMade);
    // What the box holds is what a change it does not confirm goes back to.
    notAcknowledged(operatorChange(9.0));
    QCOMPARE(m_root->setup.getGain(), shown);
}

void tst_unconfirmedchanges::wholeTextTakenAfterALaterChangeAsksForTheSetup_data()
{
    QTest::addColumn<bool>("wholeLast");
    QTest::addColumn<double>("shown");
    QTest::newRow("the whole text taken first") << false << 6.0;
    QTest::newRow("the whole text taken last") << true << 3.5;
}

// A whole setup of this unit's goes out, then the operator sets Gain; the box
// takes the setup after the change (its resend after a drop): in a box that
// applies what comes in order the setup's Gain undid the change, so its
// setup is asked for, and what it holds is shown.
void tst_unconfirmedchanges::wholeTextTakenAfterALaterChangeAsksForTheSetup()
{
    QFETCH(bool, wholeLast);
    QFETCH(double, shown);
    QSignalSpy notConfirmed(changes(), &UnconfirmedChanges::notConfirmed);
    MessageCapture quiet;
    const Sent whole = goesOut(QStringLiteral("Type_Setup,Gain=3.50,Mode=2,SerializableClass1=Limits,Low=1.00,High=9.75"));
    const Sent single = operatorChange(6.0);
    const int pairs = m_pairs;
    acknowledge(wholeLast ? single : whole);
    acknowledge(wholeLast ? whole : single);
    QCOMPARE(m_pairs > pairs, wholeLast);
    if (wholeLast)
        boxSetup(QStringLiteral("3.50"));
    QCOMPARE(m_root->setup.getGain(), shown);
    // The change it undid is said not made.
    QCOMPARE(notConfirmed.count(), wholeLast ? 1 : 0);
    if (wholeLast)
        QCOMPARE(notConfirmed.first().first().toString(), QStringLiteral("Gain 6"));
}

void tst_unconfirmedchanges::boxSetsTheSettingWhileTheChangeWaits_data()
{
    // Given up, said not made, before the box's own change.
    QTest::addColumn<bool>("givenUp");
    QTest::addColumn<bool>("boxFirst");
    QTest::addColumn<bool>("resent");
    QTest::addColumn<QString>("boxGain");
    // What the box's setup holds when asked for; empty: it is not asked for.
    QTest::addColumn<QString>("setupGain");
    // The box's own text of Gain with its setup, and then after it.
    QTest::addColumn<QString>("gainWith");
    QTest::addColumn<QString>("gainAfter");
    QTest::addColumn<double>("shown");
    QTest::addColumn<QStringList>("saidNotMade");
    QTest::addColumn<QStringList>("saidMade");
    // Said not made, then no longer so where still said.
    QTest::addColumn<QStringList>("saidWithdrawn");
    const QStringList gain6{QStringLiteral("Gain 6")};
    const QStringList none;
    QTest::newRow("a resend's acknowledgement, the box holds its own")
        << false << false << true << "4.50" << "4.50" << "" << "" << 4.5 << gain6 << none << none;
    QTest::newRow("a resend's acknowledgement, the box holds the change")
        << false << false << true << "4.50" << "6.00" << "" << "" << 6.0 << none << none << none;
    QTest::newRow("a resend's acknowledgement, the box's text with its setup sets the change")
        << false << false << true << "4.50" << "4.50" << "6.00" << "" << 6.0 << none << none << none;
    QTest::newRow("a resend's acknowledgement, the box's text after its setup sets the change")
        << false << false << true << "4.50" << "4.50" << "" << "6.00" << 6.0 << gain6 << none << gain6;
    QTest::newRow("a resend's acknowledgement, the box's text with its setup sets another value")
        << false << false << true << "4.50" << "4.50" << "5.00" << "" << 5.0 << gain6 << none << none;
    // Taken as it was acknowledged, after the box's own change.
    QTest::newRow("the first send's acknowledgement")
        << false << false << false << "4.50" << "" << "" << "" << 6.0 << none << none << none;
    QTest::newRow("the box's own change of the same value")
        << false << false << true << "6.00" << "" << "" << "" << 6.0 << none << none << none;
    QTest::newRow("the box's own change before the change went out")
        << false << true << true << "4.50" << "" << "" << "" << 6.0 << none << none << none;
    QTest::newRow("given up, acknowledged late, the box holds its own")
        << true << false << true << "4.50" << "4.50" << "" << "" << 4.5 << gain6 << none << none;
    QTest::newRow("given up, acknowledged late, the box holds the change")
        << true << false << true << "4.50" << "6.00" << "" << "" << 6.0 << gain6 << gain6 << none;
}

// The operator sets Gain 6 and the box sets Gain itself; the box's
// acknowledgement comes after. Where it may be a resend's, the box took the
// change at its first arrival, before or after its own: what it holds is
// unknown, so its setup is asked for and shown, and a change it does not
// hold, with the texts that came with that setup, is said not made; a text
// of the box's that puts it in force after all takes that back.
void tst_unconfirmedchanges::boxSetsTheSettingWhileTheChangeWaits()
{
    QFETCH(bool, givenUp);
    QFETCH(bool, boxFirst);
    QFETCH(bool, resent);
    QFETCH(QString, boxGain);
    QFETCH(QString, setupGain);
    QFETCH(QString, gainWith);
    QFETCH(QString, gainAfter);
    QFETCH(double, shown);
    QFETCH(QStringList, saidNotMade);
    QFETCH(QStringList, saidMade);
    QFETCH(QStringList, saidWithdrawn);
    QSignalSpy notConfirmed(changes(), &UnconfirmedChanges::notConfirmed);
    QSignalSpy late(changes(), &UnconfirmedChanges::confirmedLate);
    QSignalSpy withdrawn(changes(), &UnconfirmedChanges::notConfirmedWithdrawn);
    MessageCapture quiet;
    if (boxFirst)
        boxSets(boxGain);
    const Sent change = operatorChange(6.0);
    if (givenUp)
        notAcknowledged(change);
    if (!boxFirst)
        boxSets(boxGain);
    const int pairs = m_pairs;
    acknowledge(change, resent);
    QCOMPARE(m_pairs > pairs, !setupGain.isEmpty());
    if (!setupGain.isEmpty()) {
        // What the box set itself stays shown until its setup tells.
        QCOMPARE(m_root->setup.getGain(), boxGain.toDouble());
        boxSetup(setupGain, gainWith);
    }
    if (!gainAfter.isEmpty())
        boxSets(gainAfter);
    QCOMPARE(m_root->setup.getGain(), shown);
    const auto said = [](const QSignalSpy &spy) {
        QStringList names;
        for (const QList<QVariant> &signal : spy)
            names << signal.first().toString();
        return names;
    };
    QCOMPARE(said(notConfirmed), saidNotMade);
    QCOMPARE(said(late), saidMade);
    QCOMPARE(said(withdrawn), saidWithdrawn);
    // What the box holds is what a change it does not confirm goes back to.
    notAcknowledged(operatorChange(9.0));
    QCOMPARE(m_root->setup.getGain(), shown);
}

void tst_unconfirmedchanges::markTheBoxMadeIsNeverSaidNotMade_data()
{
    // Per mark pressed, in order: what answers it ("ack", "mark", "ack+mark",
    // "none"), then given up where still waiting.
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("notMade");
    QTest::newRow("every second acknowledgement lost")
        << QStringList{QStringLiteral("ack+mark"), QStringLiteral("mark"), QStringLiteral("ack+mark")} << 0;
    QTest::newRow("every acknowledgement lost")
        << QStringList{QStringLiteral("mark"), QStringLiteral("mark"), QStringLiteral("mark")} << 0;
    // The mark behind an acknowledgement is that order's, not the next one's.
    QTest::newRow("a mark unheard after one acknowledged")
        << QStringList{QStringLiteral("ack+mark"), QStringLiteral("none")} << 1;
}

// Marks pressed a few seconds apart, all the same text: a mark counts as
// made when its acknowledgement comes or when the box's mark of it comes,
// dated as the box took it.
void tst_unconfirmedchanges::markTheBoxMadeIsNeverSaidNotMade()
{
    QFETCH(QStringList, answers);
    QFETCH(int, notMade);
    QSignalSpy notConfirmed(changes(), &UnconfirmedChanges::notConfirmed);
    MessageCapture quiet;
    const int givenUp = changes()->givenUpCount();
    QList<Sent> orders;
    for (int n = 0; n < answers.size(); ++n)
        orders << mark();
    for (int n = 0; n < answers.size(); ++n) {
        if (answers.at(n).contains(QStringLiteral("ack")))
            acknowledge(orders.at(n));
        if (answers.at(n).contains(QStringLiteral("mark")))
            boxMarks(orders.at(n).pressedMs);
    }
    QCOMPARE(changes()->waitingCount(), notMade);
    for (const Sent &order : qAsConst(orders))
        notAcknowledged(order);
    QCOMPARE(notConfirmed.count(), notMade);
    QVERIFY(!changes()->tickTimer()->isActive());
    // Acknowledged late after all: no mark is left unanswered for the next test.
    for (const Sent &order : qAsConst(orders))
        acknowledge(order);
    QCOMPARE(changes()->givenUpCount() - givenUp, 0);
}

void tst_unconfirmedchanges::marksAcknowledgedInABurstEachAwaitTheirOwnMark_data()
{
    QTest::addColumn<QList<int>>("acknowledged");
    QTest::newRow("in the order pressed") << QList<int>{0, 1, 2};
    QTest::newRow("reordered") << QList<int>{2, 0, 1};
}

// Four marks pressed; the box takes the first three and acknowledges them
// all before its marks of them come, the fourth never reaching it. Its
// three marks are the three acknowledged, never the fourth, which is said
// not made.
void tst_unconfirmedchanges::marksAcknowledgedInABurstEachAwaitTheirOwnMark()
{
    QFETCH(QList<int>, acknowledged);
    QSignalSpy notConfirmed(changes(), &UnconfirmedChanges::notConfirmed);
    MessageCapture quiet;
    const int givenUp = changes()->givenUpCount();
    const QList<Sent> orders{mark(), mark(), mark(), mark()};
    for (int which : acknowledged)
        acknowledge(orders.at(which));
    for (int n = 0; n < acknowledged.size(); ++n)
        boxMarks(orders.at(n).pressedMs);
    QCOMPARE(changes()->waitingCount(), 1);
    for (const Sent &order : orders)
        notAcknowledged(order);
    QCOMPARE(notConfirmed.count(), 1);
    acknowledge(orders.at(3));
    QCOMPARE(changes()->givenUpCount() - givenUp, 0);
}

void tst_unconfirmedchanges::markCountsMadeOnItsOwnEvidence_data()
{
    // In order: "press" (a mark pressed 3 s after the last) or "press MS"
    // (that many ms after), "later" (2.5 s pass) or "later MS", "mark N"
    // (the box's mark dated as the N-th order, from 0, was pressed, by the
    // status clock) or "mark N ZONE" (dated in the zone that many seconds
    // east of UTC), "panel" (another panel's mark, dated now), "order"
    // (another panel's mark order to the box heard; "order elsewhere": to
    // another box), "theirs" (the box's mark dated as the last order heard),
    // "undated" (a mark with no date and time), "ack N" or "ack N resent"
    // (the N-th order acknowledged; resent: maybe a resend's), "lost N" (its
    // resends end unanswered), "box MS" (the box gives its time, its clock
    // that many ms ahead of the time kept), "zone SECS" (the status clock
    // shows the ship's local time, that many seconds east of UTC).
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("notMade");
    QTest::addColumn<int>("madeAfterAll");
    // The box took the second at its first send, its acknowledgement lost.
    QTest::newRow("a resend's acknowledgement claims a mark that may be either order's")
        << QStringList{"press", "press", "mark 1", "ack 1 resent", "lost 0", "lost 1"} << 1 << 0;
    QTest::newRow("an acknowledged order accounts for its own mark first")
        << QStringList{"press", "press", "ack 1", "mark 1", "lost 0"} << 1 << 0;
    QTest::newRow("a mark dated as the box took an order's first send makes it, its acknowledgements lost")
        << QStringList{"press", "press", "mark 0", "ack 1", "mark 1", "lost 0"} << 0 << 0;
    // The first send's acknowledgement of an order counted made on a mark
    // that came before it: that mark was another panel's, the next is its own.
    QTest::newRow("a mark before the first send's acknowledgement counts for no later order")
        << QStringList{"press", "press", "mark 0", "ack 0", "mark 0", "lost 1"} << 1 << 0;
    // Each may have been taken at one of its sends when the mark was made.
    QTest::newRow("a mark that may be either of two orders given up makes neither")
        << QStringList{"press", "press", "lost 0", "lost 1", "mark 1", "ack 1 resent"} << 2 << 1;
    // Its acknowledgement a resend's, it was counted made on another
    // panel's mark; its own mark comes after the next press.
    QTest::newRow("a late mark dated before the next press is not that one's")
        << QStringList{"press", "panel", "ack 0 resent", "press", "mark 0", "lost 1"} << 1 << 0;
    QTest::newRow("another panel's mark while an order waits, after its first send, makes it not")
        << QStringList{"press", "later", "panel", "lost 0"} << 1 << 0;
    QTest::newRow("another panel's mark after an order was given up makes it not")
        << QStringList{"press", "lost 0", "later", "panel"} << 1 << 0;
    // Heard as the box made one mark for two presses, one never heard by the box.
    QTest::newRow("another panel's order heard 1 s before the press, its mark then makes it not")
        << QStringList{"order", "press 1000", "theirs", "lost 0"} << 1 << 0;
    QTest::newRow("another panel's order heard in the second of the press, its mark then makes it not")
        << QStringList{"press", "later 300", "order", "theirs", "lost 0"} << 1 << 0;
    QTest::newRow("another panel's order heard 1 s after the press, its mark then makes it not")
        << QStringList{"press", "later 1000", "order", "theirs", "lost 0"} << 1 << 0;
    QTest::newRow("another panel's order heard 0.5 s after, its mark after the press was said not made")
        << QStringList{"press", "later 500", "order", "lost 0", "theirs"} << 1 << 0;
    QTest::newRow("another panel's order heard 5 s before the press makes its own mark not another's")
        << QStringList{"order", "press 5000", "mark 0", "lost 0"} << 0 << 0;
    QTest::newRow("another panel's order to another box makes no mark of this one another's")
        << QStringList{"order elsewhere", "press 500", "mark 0", "lost 0"} << 0 << 0;
    // The box's texts name no zone: it may date by the ship's local time or by UTC.
    QTest::newRow("a mark dated in UTC while the title shows local time an hour east makes it")
        << QStringList{"zone 3600", "press", "mark 0 0", "lost 0"} << 0 << 0;
    QTest::newRow("a mark dated in UTC after it was said not made makes it after all")
        << QStringList{"zone 3600", "press", "lost 0", "mark 0 0"} << 1 << 1;
    QTest::newRow("a mark dated in the local time of its press, the zone changed since, makes it")
        << QStringList{"box 0", "zone 3600", "press", "zone 7200", "mark 0 3600", "lost 0"} << 0 << 0;
    // The unit keeps the box's time only to within 30 s: the box's clock
    // dates its marks, not the time kept.
    for (const qint64 ahead : {3000, -3000, 25000, -25000}) {
        QTest::addRow("a mark dated by the box's clock %+llds off, its acknowledgements lost, makes it",
                      ahead / 1000)
            << QStringList{QStringLiteral("box %1").arg(ahead), "press", "mark 0", "lost 0"} << 0 << 0;
    }
    // Dated 3 s ahead, the first's mark names the second's press by the time kept.
    QTest::newRow("a late mark of an acknowledged one by the box's clock makes no order waiting")
        << QStringList{"box 3000", "press", "ack 0", "press", "mark 0", "lost 1"} << 1 << 0;
    QTest::newRow("a late mark of an acknowledged one by the box's clock makes no order given up")
        << QStringList{"box 3000", "press", "ack 0", "press", "lost 1", "mark 0"} << 1 << 0;
    // A mark that names no moment may be anyone's, whatever the mark before named.
    QTest::newRow("a mark with no date and time makes no order, the one before dated at its press")
        << QStringList{"press", "ack 0", "mark 0", "press 400", "undated", "lost 1"} << 1 << 0;
    // As many marks as may wait at once, each answered as the rest are.
    const int full = 98;
    QStringList events;
    for (int n = 0; n < full; ++n)
        events << QStringLiteral("press") << QStringLiteral("lost %1").arg(n);
    for (int n = 0; n < full; ++n)
        events << QStringLiteral("mark %1").arg(n);
    QTest::newRow("a full load of marks given up, then each made by the box") << events << full << full;
    events.clear();
    for (int n = 0; n < full; ++n)
        events << QStringLiteral("press");
    for (int n = 0; n + 1 < full; ++n)
        events << QStringLiteral("ack %1").arg(n);
    for (int n = 0; n + 1 < full; ++n)
        events << QStringLiteral("mark %1").arg(n);
    events << QStringLiteral("lost %1").arg(full - 1) << QStringLiteral("mark %1").arg(full - 1);
    QTest::newRow("a full load of marks acknowledged in a burst, the last made after all") << events << 1 << 1;
}

// Marks pressed one after another, all the same text: each counts made only
// on its own evidence, its acknowledgement or a mark of the box's that
// nothing else accounts for, and each mark of the box's counts for one
// order, an acknowledged one first; where it may be another's, it counts
// for none.
void tst_unconfirmedchanges::markCountsMadeOnItsOwnEvidence()
{
    QFETCH(QStringList, events);
    QFETCH(int, notMade);
    QFETCH(int, madeAfterAll);
    QSignalSpy notConfirmed(changes(), &UnconfirmedChanges::notConfirmed);
    QSignalSpy late(changes(), &UnconfirmedChanges::confirmedLate);
    MessageCapture quiet;
    const MachineClockAfter machineClock;
    QList<Sent> sent;
    for (const QString &event : qAsConst(events)) {
        const QStringList words = event.split(QLatin1Char(' '));
        const QString &what = words.first();
        if (what == QLatin1String("press"))
            sent << (words.size() > 1 ? mark(words.at(1).toLongLong()) : mark());
        else if (what == QLatin1String("later"))
            m_movedOnMs += words.size() > 1 ? words.at(1).toLongLong() : 2500;
        else if (what == QLatin1String("mark") && words.size() > 2)
            boxMarks(sent.at(words.at(1).toInt()).pressedMs, words.at(2).toInt());
        else if (what == QLatin1String("mark"))
            boxMarks(sent.at(words.at(1).toInt()).pressedMs);
        else if (what == QLatin1String("panel"))
            boxMarks(nowMs());
        else if (what == QLatin1String("order"))
            anotherPanelOrders(words.size() > 1 ? QStringLiteral("SD0999") : Box);
        else if (what == QLatin1String("theirs"))
            boxMarks(m_heardMs);
        else if (what == QLatin1String("zone"))
            zoneShown(words.at(1).toInt());
        else if (what == QLatin1String("undated"))
            link()->deserializeData(QStringLiteral("Type_Mark,Depth=12.40,MarkData=ManualMark"), Box, ++m_place);
        else if (what == QLatin1String("ack"))
            acknowledge(sent.at(words.at(1).toInt()), words.size() > 2);
        else if (what == QLatin1String("box"))
            boxGivesItsTime(words.at(1).toLongLong());
        else
            notAcknowledged(sent.at(words.at(1).toInt()));
    }
    QCOMPARE(notConfirmed.count(), notMade);
    QCOMPARE(late.count(), madeAfterAll);
    QCOMPARE(changes()->waitingCount(), 0);
    // Past every wait: nothing more is said.
    for (const Sent &order : qAsConst(sent))
        notAcknowledged(order);
    QCOMPARE(notConfirmed.count(), notMade);
    QCOMPARE(late.count(), madeAfterAll);
    ApplicationClock::setLocalTimeValid(false);
}

void tst_unconfirmedchanges::markNamedAsTheStatusClockShowsTimes_data()
{
    QTest::addColumn<int>("zone");
    QTest::addColumn<QString>("word");
    // The box's time first given between the press and the notice, the
    // unit's own clock hours off.
    QTest::addColumn<bool>("timeComesAfterThePress");
    // After the mark is said not made: the unit's own clock steps, or the
    // box gives a time that far off.
    QTest::addColumn<int>("stepMinutes");
    QTest::newRow("the ship's local time") << 2 << QStringLiteral(" LOC") << false << 0;
    QTest::newRow("UTC") << 1 << QStringLiteral(" UTC") << false << 0;
    QTest::newRow("no time received") << 0 << QString() << false << 0;
    QTest::newRow("the box's time first given after the press") << 2 << QStringLiteral(" LOC") << true << 0;
    QTest::newRow("the box's time set on") << 2 << QStringLiteral(" LOC") << false << 61;
    QTest::newRow("the unit's own clock stepped") << 0 << QString() << false << -61;
}

// A mark said not made is named by the time it was pressed as the status
// clock beside the notice shows times, with its zone word, the box's time
// once known; made after all later, it keeps that name, whatever the clocks
// did meanwhile.
void tst_unconfirmedchanges::markNamedAsTheStatusClockShowsTimes()
{
    QFETCH(int, zone);
    QFETCH(QString, word);
    QFETCH(bool, timeComesAfterThePress);
    QFETCH(int, stepMinutes);
    const QDateTime boxUtc = QDateTime::currentDateTimeUtc();
    const auto boxGivesItsTime = [zone, boxUtc](qint64 onMinutes) {
        ApplicationClock::setUtcAndLocal(boxUtc.addSecs(onMinutes * 60).toOffsetFromUtc(5400));
        ApplicationClock::setLocalTimeValid(zone == 2);
        ApplicationClock::setLocalOffsetSecs(5400);
        ApplicationClock::setUtcValid(zone >= 1);
    };
    ApplicationClock::forgetNetworkTimeForTests();
    ApplicationClock::setLocalTimeValid(false);
    ApplicationClock::setUtcValid(false);
    if (timeComesAfterThePress)
        ApplicationClock::setSystemClockStepForTests(-3 * 3600 * 1000);
    else if (zone != 0)
        boxGivesItsTime(0);
    QSignalSpy notConfirmed(changes(), &UnconfirmedChanges::notConfirmed);
    QSignalSpy late(changes(), &UnconfirmedChanges::confirmedLate);
    MessageCapture quiet;

    const Sent order = mark();
    if (timeComesAfterThePress)
        boxGivesItsTime(0);
    notAcknowledged(order);
    QCOMPARE(notConfirmed.count(), 1);
    const QString notMade = notConfirmed.first().first().toString();
    QVERIFY2(notMade.startsWith(QStringLiteral("Mark of ")) && notMade.endsWith(word) && notMade.size() == 16 + word.size(),
             qPrintable(notMade));
    // The title clock now, back to the press (the changes' clock is moved
    // on: the press lies that far from the steady clock's now).
    const ApplicationClock::StatusClockTime title = ApplicationClock::currentStatusClock();
    QCOMPARE(title.zone, word.trimmed());
    const QTime pressed = title.time.addMSecs(order.pressedMs - ApplicationClock::monotonicMs()).time();
    QVERIFY2(qAbs(QTime::fromString(notMade.mid(8, 8), QStringLiteral("hh:mm:ss")).secsTo(pressed)) <= 1,
             qPrintable(notMade + QStringLiteral(" pressed ") + pressed.toString()));

    // Acknowledged more than a second later: the mark keeps its name.
    m_movedOnMs += 1100;
    if (stepMinutes != 0 && zone == 0)
        ApplicationClock::setSystemClockStepForTests(qint64(stepMinutes) * 60000);
    else if (stepMinutes != 0)
        boxGivesItsTime(stepMinutes);
    acknowledge(order);
    QCOMPARE(late.count(), 1);
    QCOMPARE(late.first().at(0).toString(), notMade);
    QCOMPARE(late.first().at(1).toString(), notMade);
    ApplicationClock::setSystemClockStepForTests(0);
    ApplicationClock::setLocalTimeValid(false);
    ApplicationClock::setUtcValid(false);
}

void tst_unconfirmedchanges::marksSaidAreNamedAnewAsTheStatusClockChanges_data()
{
    // After the box's first time, in the zone +05:30: what the box does next,
    // the word the status clock shows then, and how far, in seconds, the
    // names move from the box's first time.
    QTest::addColumn<QString>("then");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("movedSecs");
    QTest::newRow("nothing more") << QString() << QStringLiteral(" LOC") << 0;
    QTest::newRow("its time again, its clock put back 12 s") << QStringLiteral("put back") << QStringLiteral(" LOC") << 0;
    QTest::newRow("its texts stop") << QStringLiteral("silent") << QStringLiteral(" LOC") << 0;
    QTest::newRow("its zone changed to +01:00") << QStringLiteral("zone") << QStringLiteral(" LOC") << -16200;
    QTest::newRow("restarted, naming no time or zone") << QStringLiteral("restart") << QStringLiteral(" UTC") << -19800;
}

// The unit's own clock three hours behind and the box's time not known: a
// mark refused at the tap and one not made are named by the unit's clock,
// as the status clock shows times then. The box's time comes: both are
// named anew as the status clock shows times now, by the box's time of
// their press, and again where the zone shown changes, never where the
// box's clock is stepped after the press; a late confirmation names the
// mark as it was named last.
void tst_unconfirmedchanges::marksSaidAreNamedAnewAsTheStatusClockChanges()
{
    QFETCH(QString, then);
    QFETCH(QString, word);
    QFETCH(int, movedSecs);
    MachineClockAfter machineClock;
    ApplicationClock::forgetNetworkTimeForTests();
    ApplicationClock::setLocalTimeValid(false);
    ApplicationClock::setUtcValid(false);
    ApplicationClock::setSystemClockStepForTests(-3 * 3600 * 1000);
    // What the clock's setting before tells is told before this test's marks.
    QCoreApplication::processEvents();
    QSignalSpy busy(changes(), &UnconfirmedChanges::refusedWhileBusy);
    QSignalSpy notConfirmed(changes(), &UnconfirmedChanges::notConfirmed);
    QSignalSpy renamed(changes(), &UnconfirmedChanges::renamed);
    QSignalSpy late(changes(), &UnconfirmedChanges::confirmedLate);
    MessageCapture quiet;

    changes()->setRoomLookup([] { return false; });
    m_movedOnMs += 3000;
    const qint64 refusedMs = nowMs();
    QVERIFY(changes()->refuses(&m_root->setup, UnconfirmedChanges::markName(refusedMs), refusedMs));
    changes()->setRoomLookup(nullptr);
    const Sent order = mark();
    notAcknowledged(order);
    QCOMPARE(busy.count(), 1);
    QCOMPARE(notConfirmed.count(), 1);
    QStringList names{busy.first().first().toString(), notConfirmed.first().first().toString()};
    for (const QString &name : qAsConst(names))
        QVERIFY2(name.size() == 16, qPrintable(name));
    // Each of this test's marks named anew since the last look, by its name
    // then; marks of the tests before may be named anew too.
    int looked = 0;
    const auto namedAnew = [&] {
        QStringList anew;
        for (const QString &name : qAsConst(names)) {
            QString now;
            for (int n = looked; n < renamed.count(); ++n) {
                if (renamed.at(n).at(0).toString() == (now.isEmpty() ? name : now))
                    now = renamed.at(n).at(1).toString();
            }
            anew << now;
        }
        looked = renamed.count();
        return anew;
    };
    QCoreApplication::processEvents();
    QCOMPARE(namedAnew(), (QStringList{QString(), QString()}));

    // As the box gives its time: date, time and zone in one text.
    const QDateTime boxUtc = QDateTime::currentDateTimeUtc();
    const auto boxGives = [](const QDateTime &utc, int zoneSecs) {
        ApplicationClock::setUtcAndLocal(utc.toOffsetFromUtc(zoneSecs));
        ApplicationClock::setLocalTimeValid(true);
        ApplicationClock::setUtcValid(true);
    };
    boxGives(boxUtc, 19800);
    QCoreApplication::processEvents();
    // Each named by its press as the status clock shows it now.
    const ApplicationClock::StatusClockTime title = ApplicationClock::currentStatusClock();
    QCOMPARE(title.zone, QStringLiteral("LOC"));
    const QStringList firstAnew = namedAnew();
    const qint64 pressedMs[] = {refusedMs, order.pressedMs};
    for (int n = 0; n < 2; ++n) {
        const QTime pressed = title.time.addMSecs(pressedMs[n] - ApplicationClock::monotonicMs()).time();
        const QTime named = QTime::fromString(firstAnew.at(n).mid(8, 8), QStringLiteral("hh:mm:ss"));
        QVERIFY2(firstAnew.at(n).endsWith(QStringLiteral(" LOC")) && qAbs(named.secsTo(pressed)) <= 1,
                 qPrintable(firstAnew.at(n) + QStringLiteral(" pressed ") + pressed.toString()));
    }
    names = firstAnew;

    if (then == QLatin1String("put back")) {
        boxGives(boxUtc.addSecs(-12), 19800);
    } else if (then == QLatin1String("silent")) {
        ApplicationClock::setLocalTimeValid(false);
        ApplicationClock::setUtcValid(false);
    } else if (then == QLatin1String("zone")) {
        boxGives(boxUtc, 3600);
    } else if (then == QLatin1String("restart")) {
        ApplicationClock::setLocalTimeValid(false);
        ApplicationClock::forgetNamedZone();
        ApplicationClock::setUtcValid(false);
    }
    QCoreApplication::processEvents();
    QCOMPARE(ApplicationClock::currentStatusClock().zone, word.trimmed());
    const QStringList secondAnew = namedAnew();
    for (int n = 0; n < 2; ++n) {
        const QString &anew = secondAnew.at(n);
        if (movedSecs == 0) {
            QVERIFY2(anew.isEmpty(), qPrintable(anew));
            continue;
        }
        const QTime before = QTime::fromString(names.at(n).mid(8, 8), QStringLiteral("hh:mm:ss"));
        QVERIFY2(anew.endsWith(word) && anew.size() == 16 + word.size()
                     && QTime::fromString(anew.mid(8, 8), QStringLiteral("hh:mm:ss")) == before.addSecs(movedSecs),
                 qPrintable(anew));
        names[n] = anew;
    }

    // Acknowledged late: the mark is named as it was said last.
    m_movedOnMs += 1100;
    acknowledge(order);
    QCOMPARE(late.count(), 1);
    QCOMPARE(late.first().at(0).toString(), names.at(1));
    QCOMPARE(late.first().at(1).toString(), names.at(1));
}

QTEST_MAIN(tst_unconfirmedchanges)
#include "tst_unconfirmedchanges.moc"
