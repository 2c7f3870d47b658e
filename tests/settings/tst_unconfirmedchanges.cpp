#include "nmea/nmeaparserclass.h"
#include "settings/serializationcontroller.h"
#include "settings/unconfirmedchanges.h"
#include "support/demodataroot.h"
#include "support/demosettings.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QSignalSpy>
#include <QtTest>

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
    void unansweredChangeGoesBackToWhatTheBoxHolds_data();
    void unansweredChangeGoesBackToWhatTheBoxHolds();
    void laterChangeOfTheSettingDecides();
    void lateConfirmationMakesTheChange();
    void lateConfirmationsAfterALaterChangeFailed_data();
    void lateConfirmationsAfterALaterChangeFailed();
    void changeMadeAlreadyIsNotSaidNotMade();
    void setupOfTheBoxShowsWhatWasMadeAfterAll_data();
    void setupOfTheBoxShowsWhatWasMadeAfterAll();

private:
    // The operator sets Gain; the text goes out as the output buffer says it does.
    QStringList operatorChange(double gain);
    // The box acknowledges the text, the last sent of these sentences.
    void acknowledge(const QStringList &sentences)
    {
        link()->sentTextAcknowledged(Box, sentences, ++m_place, m_sequences.value(sentences.join(QString())));
    }

    TestWorkDir m_dir;
    DemoDataRoot *m_root = nullptr;
    NmeaParserClass m_parser;
    // PAIRs asked for: each asks the box for its complete setup.
    int m_pairs = 0;
    qint64 m_place = 100;
    quint64 m_sent = 0;
    QHash<QString, quint64> m_sequences;
};

void tst_unconfirmedchanges::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_root = new DemoDataRoot();
    link()->setTargets(m_root, &m_root->alerts, &m_root->mark, &m_root->comms);
    link()->setPeerSfiLookup([] { return Box; });
    link()->setPairHandler([this] { return static_cast<QObject *>(this); }, [this](QObject *) { ++m_pairs; });
    link()->startLinkTimer();
    changes()->tickTimer()->setInterval(24 * 3600 * 1000);
}

void tst_unconfirmedchanges::init()
{
    // The box's setup: its Gain is 3.5, and the link is up.
    MessageCapture quiet;
    link()->deserializeData(QStringLiteral("Type_Setup,Gain=3.50,Mode=2,SerializableClass1=Limits,Low=1.00,High=9.75"),
                            Box, ++m_place);
    QVERIFY(link()->isCommsToTH35Ok());
    QCOMPARE(m_root->setup.getGain(), 3.5);
}

void tst_unconfirmedchanges::cleanup()
{
    MessageCapture quiet;
    while (changes()->waitingCount() > 0)
        TimerDriver::fire(changes()->tickTimer());
}

QStringList tst_unconfirmedchanges::operatorChange(double gain)
{
    const UnconfirmedChanges::OperatorChange change(QStringLiteral("Gain %1").arg(gain));
    m_root->setup.setGain(gain);
    const QString text = m_root->setup.serializeSingleProperty(QStringLiteral("Gain"));
    const QStringList sentences = m_parser.dataToNmeaList(text, QStringLiteral("PVRLAVG")).getMessages();
    link()->textSent(sentences, ++m_sent);
    m_sequences.insert(sentences.join(QString()), m_sent);
    return sentences;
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
    const QStringList unanswered = operatorChange(6.5);
    QCOMPARE(changes()->waitingCount(), 1);
    QCOMPARE(m_root->setup.getGain(), 6.5);

    MessageCapture log;
    const int pairs = m_pairs;
    if (resendsEnd) {
        link()->sentTextNotAcknowledged(Box, unanswered);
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
    link()->sentTextNotAcknowledged(Box, unanswered);
    QCOMPARE(notConfirmed.count(), 1);
}

// Two changes of one setting wait: the earlier one unanswered leaves the
// later one shown, and only the later one's fate puts anything back.
void tst_unconfirmedchanges::laterChangeOfTheSettingDecides()
{
    QSignalSpy notConfirmed(changes(), &UnconfirmedChanges::notConfirmed);
    const QStringList first = operatorChange(5.0);
    const QStringList second = operatorChange(6.0);
    MessageCapture quiet;
    link()->sentTextNotAcknowledged(Box, first);
    QCOMPARE(m_root->setup.getGain(), 6.0);
    QCOMPARE(notConfirmed.count(), 0);
    link()->sentTextNotAcknowledged(Box, second);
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
    const QStringList given = operatorChange(8.0);
    link()->sentTextNotAcknowledged(Box, given);
    QCOMPARE(m_root->setup.getGain(), 3.5);
    const int givenUp = changes()->givenUpCount();
    acknowledge(given);
    QCOMPARE(m_root->setup.getGain(), 8.0);
    QCOMPARE(late.count(), 1);
    QCOMPARE(late.first().first().toString(), QStringLiteral("Gain 8"));
    QCOMPARE(changes()->givenUpCount(), givenUp - 1);
    // In force now: a change that the box does not confirm goes back to it.
    link()->sentTextNotAcknowledged(Box, operatorChange(9.0));
    QCOMPARE(m_root->setup.getGain(), 8.0);

    // The box set it after the change was given up: its value stands.
    const QStringList overtaken = operatorChange(2.0);
    link()->sentTextNotAcknowledged(Box, overtaken);
    link()->deserializeData(QStringLiteral("Type_Setup,SingleProperty,DemoSetup,Gain=1.5"), Box, ++m_place);
    link()->sentTextAcknowledged(Box, overtaken, m_place - 1, m_sent);
    QCOMPARE(m_root->setup.getGain(), 1.5);
    QCOMPARE(late.count(), 1);
}

void tst_unconfirmedchanges::lateConfirmationsAfterALaterChangeFailed_data()
{
    QTest::addColumn<QList<int>>("lateOnes");
    QTest::addColumn<double>("inForce");
    QTest::addColumn<QStringList>("saidMade");
    QTest::newRow("the first only") << QList<int>{0} << 5.0 << QStringList{QStringLiteral("Gain 5")};
    QTest::newRow("the first, then the second")
        << QList<int>{0, 1} << 6.0 << QStringList{QStringLiteral("Gain 5"), QStringLiteral("Gain 6")};
    // The box holds the later one whatever order its acknowledgements take.
    QTest::newRow("the second, then the first") << QList<int>{1, 0} << 6.0 << QStringList{QStringLiteral("Gain 6")};
}

// Two changes of one setting, both given up: the later one no longer shows,
// so what the box acknowledges late is in force, the earlier one too.
void tst_unconfirmedchanges::lateConfirmationsAfterALaterChangeFailed()
{
    QFETCH(QList<int>, lateOnes);
    QFETCH(double, inForce);
    QFETCH(QStringList, saidMade);
    QSignalSpy late(changes(), &UnconfirmedChanges::confirmedLate);
    MessageCapture quiet;
    const QList<QStringList> sent{operatorChange(5.0), operatorChange(6.0)};
    link()->sentTextNotAcknowledged(Box, sent.at(0));
    link()->sentTextNotAcknowledged(Box, sent.at(1));
    QCOMPARE(m_root->setup.getGain(), 3.5);

    for (int which : lateOnes)
        acknowledge(sent.at(which));
    QCOMPARE(m_root->setup.getGain(), inForce);
    QStringList said;
    for (const QList<QVariant> &signal : late)
        said << signal.first().toString();
    QCOMPARE(said, saidMade);
    // What the box holds is what a change it does not confirm goes back to.
    link()->sentTextNotAcknowledged(Box, operatorChange(9.0));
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
    const QStringList again = operatorChange(7.0);
    link()->sentTextNotAcknowledged(Box, again);
    QCOMPARE(m_root->setup.getGain(), 7.0);
    QCOMPARE(notConfirmed.count(), 0);
    // Whoever waited for the second hears that it stands.
    QCOMPARE(confirmed.count(), 2);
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
    const QStringList unanswered = operatorChange(6.25);
    link()->sentTextNotAcknowledged(Box, unanswered);
    QCOMPARE(m_root->setup.getGain(), 3.5);

    link()->deserializeData(QStringLiteral("Type_Setup,Gain=%1,Mode=2,SerializableClass1=Limits,Low=1.00,High=9.75")
                                .arg(boxGain),
                            Box, ++m_place);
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

QTEST_MAIN(tst_unconfirmedchanges)
#include "tst_unconfirmedchanges.moc"
