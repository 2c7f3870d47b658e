/*
 * Runs the ALF controller inside a whole alert system and checks the bodies of the ALF, ALC and
 * ARC sentences it sends and what ACN commands do to alert states. A test first calls build(),
 * which makes the system from table lines, wires it and fixes the clock; type() then finds alert
 * types by name and acn() hands in a command with its source. Results are read from spies on the
 * controller's signals, from alert states and from captured log lines. Instance numbers go on
 * counting from test to test, which is why many expected texts carry a %1 that is filled in from
 * the alert.
 */
#include "alerts/acncommanddata.h"
#include "alerts/alertscontroller.h"
#include "alerts/alfcontroller.h"
#include "alerts/basicalert.h"
#include "alerts/signalextender.h"
#include "alerts/singlealerttypecontroller.h"
#include "alerts/systemalerts.h"
#include "app/ratelimitedlog.h"
#include "instrument/esth35setup.h"
#include "support/alerttable.h"
#include "support/limitedlogclock.h"
#include "support/messagecapture.h"
#include "support/timerdriver.h"

#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Returns the first argument of each recorded emission, in order, which is the sentence body here.
// A body starts with a comma, so field 0 is empty, and the sequence number of an ALF or ALC is
// field 3.
QStringList texts(const QSignalSpy &spy)
{
    QStringList all;
    for (const QList<QVariant> &arguments : spy)
        all << arguments.first().toString();
    return all;
}

} // namespace

// ALF, ALC and ARC field parts and the ACN commands, on alert systems built
// for each test with a fixed clock.
class tst_alfcontroller : public QObject
{
    Q_OBJECT

private slots:
    // Each case starts a period of the log limiter of its own.
    void init() { m_logClock = std::make_unique<LimitedLogClock>(); }
    void cleanup();
    // Runs first: it needs the instance numbers 1 and 2.
    void alfOfTheExampleAlert();
    void escalatedPriorityIsReported();
    void alfSequenceWraps();
    void longTextsGoIntoTwoSentences_data();
    void longTextsGoIntoTwoSentences();
    void requestForQuietNormalAlertSendsNothing();
    void alcListsActiveAlerts();
    void alcSequenceWraps();
    void disabledControllerIsSilent();
    void acnToAllAlerts_data();
    void acnToAllAlerts();
    void acnAcknowledgeOnlyCategoryBWarnings();
    void acnFromUntrustedSourceChangesNothing_data();
    void acnFromUntrustedSourceChangesNothing();
    void acnTransferOfResponsibility_data();
    void acnTransferOfResponsibility();
    void acnSelectionByInstance();
    void malformedAcnIsIgnored_data();
    void malformedAcnIsIgnored();
    void acnFromManyStationsCostsAFewLines_data();
    void acnFromManyStationsCostsAFewLines();

private:
    void build(const QStringList &lines);
    SingleAlertTypeController *type(const QString &name) const;
    AlfController *alf() const { return m_system->alfController(); }
    void acn(const QString &fields, const QString &source, const QString &talker = QStringLiteral("II"));

    std::unique_ptr<SystemAlerts> m_system;
    ESTH35Setup m_th35{nullptr, QStringLiteral("TH35Setup")};
    bool m_clockValid = false;
    std::unique_ptr<LimitedLogClock> m_logClock;
};

void tst_alfcontroller::build(const QStringList &lines)
{
    // The system queues its wiring by name while it is built, and makeConnections() carries it
    // out. Without that call a raised alert would not reach the ALF controller.
    m_system = std::make_unique<SystemAlerts>(lines);
    SignalExtender::getInstance()->makeConnections();
    m_system->setAlfReporting(true);
    m_system->alertsController()->setSfiSource(QStringLiteral("CA1235"));
    m_clockValid = false;
    // The fixed time 10:15:02.450 appears as 101502.45 in a sentence. While the second function
    // returns false, the time field stays empty; tests switch it through m_clockValid.
    alf()->setTimeSource([] { return QDateTime(QDate(2026, 5, 4), QTime(10, 15, 2, 450), Qt::UTC); },
                         [this] { return m_clockValid; });
    // m_th35 is shared by the tests, so the 1 that alcListsActiveAlerts() leaves in it has to be
    // set back: with 1 the ALC lists no alerts.
    m_th35.setSystemInNormalOrStandbyMode(0);
    alf()->setTH35Setup(&m_th35);
}

void tst_alfcontroller::cleanup()
{
    // The system is dropped here because the controller still points to m_th35, which as a later
    // member would be destroyed first. It also keeps build() from making a new system while the
    // old one is alive.
    m_system.reset();
    m_logClock.reset();
}

SingleAlertTypeController *tst_alfcontroller::type(const QString &name) const
{
    return m_system->alertsController()->alertTypeByName(name);
}

void tst_alfcontroller::acn(const QString &fields, const QString &source, const QString &talker)
{
    // The checksum is a fixed 00, not worked out from the text. The fields ,,0,,S,C give
    // $IIACN,,,0,,S,C*00 with CR LF; the third field is the identifier, the fourth the instance
    // and the fifth the command.
    alf()->handleAcm(QLatin1Char('$') + talker + QStringLiteral("ACN,") + fields + QStringLiteral("*00\r\n"), source);
}

void tst_alfcontroller::alfOfTheExampleAlert()
{
    // The filler takes instance 1, so that the alert under test gets the 2 of the expected
    // sentences.
    build({QStringLiteral("Filler,Filler,1"), QStringLiteral("LostBottom,Lost bottom,3015")});
    SingleAlertTypeController *lost = type(QStringLiteral("LostBottom"));
    QCOMPARE(lost->basicAlert()->getInstanceNumber(), 2);
    QSignalSpy alfs(alf(), &AlfController::alfSentenceContents);

    // The raise sends one ALF through the wiring, reportAgain() sends none but adds a revision,
    // and the three direct calls send one each, which makes 4.
    lost->raiseAlert(QStringLiteral("Depth"));
    lost->basicAlert()->reportAgain();
    lost->basicAlert()->reportAgain();
    for (int i = 0; i < 3; ++i)
        alf()->createAlfMessage(3015, 2);
    QCOMPARE(alfs.count(), 4);

    m_clockValid = true;
    alf()->createAlfMessage(3015, 2);
    // Sequence 4 follows 0 to 3. After the state V come identifier 3015, instance 2, revision 3
    // (one for the raise, two for reportAgain()) and 0 escalations; the text goes out in capitals.
    QCOMPARE(alfs.last().first().toString(), QStringLiteral(",1,1,4,101502.45,B,W,V,,3015,2,3,0,LOST BOTTOM"));
    m_clockValid = false;
    // Instance 0 also finds the alert, and the sentence still carries its real instance 2. Sending
    // the ALF uses up the change flag, as the last check shows.
    alf()->createAlfMessage(3015, 0);
    QCOMPARE(alfs.last().first().toString(), QStringLiteral(",1,1,5,,B,W,V,,3015,2,3,0,LOST BOTTOM"));
    QVERIFY(!lost->basicAlert()->isChangePresent());
}

void tst_alfcontroller::escalatedPriorityIsReported()
{
    build(alertTableLines());
    SingleAlertTypeController *failure = type(QStringLiteral("AlertSystemFailure"));
    const QString instance = QString::number(failure->basicAlert()->getInstanceNumber());
    failure->raiseAlert(QStringLiteral("Test"));
    QSignalSpy alfs(alf(), &AlfController::alfSentenceContents);

    QVERIFY(QMetaObject::invokeMethod(failure->basicAlert(), "escalationTimeout"));
    // The raise took sequence 0 before the spy existed. The escalation first reports the old
    // identifier 3015 as Normal with revision 2 and one escalation, then 3014 with priority A,
    // where the two counts start over at 1 and 0. Both sentences of a pair share a sequence
    // number, and the second leaves category, priority and state empty.
    const QStringList expected{
        QStringLiteral(",2,1,1,,B,W,N,,3015,%1,2,1,SYSTEM ERROR").arg(instance),
        QStringLiteral(",2,2,1,,,,,,3015,%1,2,1,SENSOR COMMUNICATIONS").arg(instance),
        QStringLiteral(",2,1,2,,B,A,V,,3014,%1,1,0,SYSTEM ERROR").arg(instance),
        QStringLiteral(",2,2,2,,,,,,3014,%1,1,0,SENSOR COMMUNICATIONS").arg(instance)};
    QCOMPARE(texts(alfs), expected);
}

void tst_alfcontroller::alfSequenceWraps()
{
    build({QStringLiteral("Short,Short,700")});
    QSignalSpy alfs(alf(), &AlfController::alfSentenceContents);
    type(QStringLiteral("Short"))->raiseAlert(QStringLiteral("Test"));
    for (int i = 0; i < 11; ++i)
        alf()->createAlfMessage(700, 0);
    QStringList sequences;
    for (const QString &text : texts(alfs))
        sequences << text.section(QLatin1Char(','), 3, 3);
    // One ALF from the raise and eleven from the loop make twelve; the sequence has one digit, so
    // 0 follows 9.
    QCOMPARE(sequences, QString("0,1,2,3,4,5,6,7,8,9,0,1").split(','));
}

void tst_alfcontroller::longTextsGoIntoTwoSentences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("bodies");

    // With 16 characters the text stays in one sentence in spite of its dash. One character more,
    // and it is cut at the dash, which itself is not sent.
    QTest::newRow("16 characters") << "Shallow-Water 16" << QStringList{",1,1,0,,B,W,V,,500,%1,1,0,SHALLOW-WATER 16"};
    QTest::newRow("17 characters") << "Shallow-Water 017"
                                   << QStringList{",2,1,0,,B,W,V,,500,%1,1,0,SHALLOW",
                                                  ",2,2,0,,,,,,500,%1,1,0,WATER 017"};
    // These 24 characters have no dash to cut at, so they go out whole in one sentence.
    QTest::newRow("no dash") << "Power Reduction 24V long" << QStringList{",1,1,0,,B,W,V,,500,%1,1,0,POWER REDUCTION 24V LONG"};
    // Two sentences are the limit: of Sensor, Link Lost and Port 2 the last part is not sent.
    QTest::newRow("third part dropped") << "Sensor-Link Lost-Port 2"
                                        << QStringList{",2,1,0,,B,W,V,,500,%1,1,0,SENSOR",
                                                       ",2,2,0,,,,,,500,%1,1,0,LINK LOST"};
}

void tst_alfcontroller::longTextsGoIntoTwoSentences()
{
    QFETCH(QString, text);
    QFETCH(QStringList, bodies);

    build({QStringLiteral("Long,") + text + QStringLiteral(",500")});
    QSignalSpy alfs(alf(), &AlfController::alfSentenceContents);
    SingleAlertTypeController *alertType = type(QStringLiteral("Long"));
    alertType->raiseAlert(QStringLiteral("Test"));
    for (QString &body : bodies)
        body = body.arg(alertType->basicAlert()->getInstanceNumber());
    QCOMPARE(texts(alfs), bodies);
}

void tst_alfcontroller::requestForQuietNormalAlertSendsNothing()
{
    build({QStringLiteral("Quiet,Quiet,600")});
    QSignalSpy alfs(alf(), &AlfController::alfSentenceContents);
    // A Normal alert without an unreported change gives no ALF, neither for a direct call nor for
    // the ACN command Q.
    alf()->createAlfMessage(600, 0);
    acn(QStringLiteral(",,600,0,Q,C"), QStringLiteral("CA1235"));
    QCOMPARE(alfs.count(), 0);

    // Going Normal is reported once.
    SingleAlertTypeController *quiet = type(QStringLiteral("Quiet"));
    quiet->raiseAlert(QStringLiteral("Test"));
    quiet->acknowledgeAlert(QStringLiteral("Test"));
    quiet->clearAlert(QStringLiteral("Test"));
    // Raising, acknowledging and clearing send one ALF each. The last one uses up the change to
    // Normal, so the request after it leaves the count at 3.
    QCOMPARE(alfs.count(), 3);
    QVERIFY(alfs.last().first().toString().contains(QStringLiteral(",B,W,N,,600,")));
    alf()->createAlfMessage(600, 0);
    QCOMPARE(alfs.count(), 3);
}

void tst_alfcontroller::alcListsActiveAlerts()
{
    build(alertTableLines());
    QSignalSpy alcs(alf(), &AlfController::alcSentenceContents);
    QTimer *timer = alf()->getAlcTimer();
    QCOMPARE(timer->interval(), 30000);
    // Fires the timer without waiting out the 30000 ms. Nothing is active yet, so the first
    // expected sentence has a count of 0.
    QVERIFY(TimerDriver::fire(timer));

    SingleAlertTypeController *shallow = type(QStringLiteral("AlarmShallow"));
    SingleAlertTypeController *clock = type(QStringLiteral("AlertUnsynchronizedClock"));
    shallow->raiseAlert(QStringLiteral("Test"));
    clock->raiseAlert(QStringLiteral("Test"));
    clock->basicAlert()->reportAgain();
    alf()->createAlcMessage();
    m_th35.setSystemInNormalOrStandbyMode(1);
    alf()->createAlcMessage();

    // After the count, each alert has an empty field, identifier, instance and revision: 230 is at
    // revision 1 from its raise, 3119 at 2 because of reportAgain(). The third sentence lists
    // nothing although both alerts are active, since m_th35 was set to 1, and its sequence still
    // goes on to 02.
    const QStringList expected{
        QStringLiteral(",01,01,00,0,,,,"),
        QStringLiteral(",01,01,01,2,,230,%1,1,,3119,%2,2")
            .arg(shallow->basicAlert()->getInstanceNumber())
            .arg(clock->basicAlert()->getInstanceNumber()),
        QStringLiteral(",01,01,02,0,,,,")};
    QCOMPARE(texts(alcs), expected);
    // The list leaves the change flags alone.
    QVERIFY(clock->basicAlert()->isChangePresent());
}

void tst_alfcontroller::alcSequenceWraps()
{
    build({QStringLiteral("Only,Only,1")});
    QSignalSpy alcs(alf(), &AlfController::alcSentenceContents);
    for (int i = 0; i < 101; ++i)
        alf()->createAlcMessage();
    const QStringList all = texts(alcs);
    QCOMPARE(all.size(), 101);
    // The ALC sequence has two digits and starts at 00, so the 101st message is 00 again after 99.
    for (int i = 0; i < 101; ++i)
        QCOMPARE(all.at(i).section(QLatin1Char(','), 3, 3), QStringLiteral("%1").arg(i % 100, 2, 10, QLatin1Char('0')));
}

void tst_alfcontroller::disabledControllerIsSilent()
{
    build(alertTableLines());
    // With reporting off an alert can still be raised, but no ALF, ALC or ARC goes out and the S
    // command leaves it ActiveUnacknowledged.
    m_system->setAlfReporting(false);
    QSignalSpy alfs(alf(), &AlfController::alfSentenceContents);
    QSignalSpy alcs(alf(), &AlfController::alcSentenceContents);
    QSignalSpy arcs(alf(), &AlfController::arcSentenceContents);
    SingleAlertTypeController *deep = type(QStringLiteral("AlertDeep"));
    deep->raiseAlert(QStringLiteral("Test"));
    alf()->createAlcMessage();
    alf()->createArcMessage(3033, 1, QStringLiteral("A"));
    acn(QStringLiteral(",,0,,S,C"), QStringLiteral("CA1235"));
    QCOMPARE(alfs.count() + alcs.count() + arcs.count(), 0);
    QCOMPARE(deep->basicAlert()->getState(), ActiveUnacknowledged);
}

void tst_alfcontroller::acnToAllAlerts_data()
{
    QTest::addColumn<QString>("command");
    // The states are in the order of the names in acnToAllAlerts(). Silencing changes AlarmShallow
    // and AlertPowerFailure, and two sentences for each make the 4 ALF of the first row.
    QTest::addColumn<QList<AlertState>>("states");
    QTest::addColumn<int>("alfs");
    QTest::addColumn<int>("arcs");

    // AlarmShallow, AlertDeep (acknowledged before), AlertUnsynchronizedClock,
    // AlertPowerFailure; AlertBottomLost stays Normal. Every text of these
    // needs two ALF sentences.
    QTest::newRow("silence")
        << "S" << QList<AlertState>{ActiveSilenced, ActiveAcknowledged, ActiveUnacknowledged, ActiveSilenced, Normal}
        << 4 << 0;
    // An acknowledge for identifier 0 changes no state and brings four ARC. AlertPowerFailure is
    // left as it was too, though a command naming its identifier 3022 acknowledges it in
    // acnSelectionByInstance().
    QTest::newRow("acknowledge")
        << "A"
        << QList<AlertState>{ActiveUnacknowledged, ActiveAcknowledged, ActiveUnacknowledged, ActiveUnacknowledged,
                             Normal}
        << 0 << 4;
    // Four active alerts with two sentences each make 8; the Normal ones add none.
    QTest::newRow("report")
        << "Q"
        << QList<AlertState>{ActiveUnacknowledged, ActiveAcknowledged, ActiveUnacknowledged, ActiveUnacknowledged,
                             Normal}
        << 8 << 0;
}

void tst_alfcontroller::acnToAllAlerts()
{
    QFETCH(QString, command);
    QFETCH(QList<AlertState>, states);
    QFETCH(int, alfs);
    QFETCH(int, arcs);

    build(alertTableLines());
    const QStringList names{"AlarmShallow", "AlertDeep", "AlertUnsynchronizedClock", "AlertPowerFailure",
                            "AlertBottomLost"};
    for (int i = 0; i < 4; ++i)
        type(names.at(i))->raiseAlert(QStringLiteral("Test"));
    type(QStringLiteral("AlertDeep"))->acknowledgeAlert(QStringLiteral("Test"));
    // The spies start after the raises and the acknowledgement, whose own ALF would add to the
    // counts.
    QSignalSpy alfSpy(alf(), &AlfController::alfSentenceContents);
    QSignalSpy arcSpy(alf(), &AlfController::arcSentenceContents);

    acn(QStringLiteral(",,0,,%1,C").arg(command), QStringLiteral("CA1235"));
    for (int i = 0; i < names.size(); ++i)
        QCOMPARE(type(names.at(i))->basicAlert()->getState(), states.at(i));
    QCOMPARE(alfSpy.count(), alfs);
    QCOMPARE(arcSpy.count(), arcs);
    if (arcs)
        QCOMPARE(arcSpy.first().first().toString(),
                 QStringLiteral(",,,230,%1,A").arg(type(names.first())->basicAlert()->getInstanceNumber()));
    QCOMPARE(alf()->getAcnCommand().talker, QStringLiteral("II"));
    QCOMPARE(alf()->getAcnCommand().source, QStringLiteral("CA1235"));
    QVERIFY(alf()->getAcnCommand().handled);

    // Executed once only.
    alf()->handleAcm();
    // Without arguments handleAcm() works on the stored command, which is already marked as
    // handled.
    QCOMPARE(alfSpy.count(), alfs);
    QCOMPARE(arcSpy.count(), arcs);
}

void tst_alfcontroller::acnAcknowledgeOnlyCategoryBWarnings()
{
    build(alertTableLines());
    SingleAlertTypeController *shallow = type(QStringLiteral("AlarmShallow"));
    SingleAlertTypeController *clock = type(QStringLiteral("AlertUnsynchronizedClock"));
    SingleAlertTypeController *deep = type(QStringLiteral("AlertDeep"));
    for (SingleAlertTypeController *alertType : {shallow, clock, deep})
        alertType->raiseAlert(QStringLiteral("Test"));
    QSignalSpy arcs(alf(), &AlfController::arcSentenceContents);

    const int shallowInstance = shallow->basicAlert()->getInstanceNumber();
    // Naming the exact instance does not help: AlarmShallow keeps its state and the command is
    // answered with an ARC.
    acn(QStringLiteral(",,230,%1,A,C").arg(shallowInstance), QStringLiteral("CA1235"));
    acn(QStringLiteral(",,3119,0,A,C"), QStringLiteral("Serial_2"));
    acn(QStringLiteral(",,3033,0,A,C"), QStringLiteral("Serial_1"));

    QCOMPARE(shallow->basicAlert()->getState(), ActiveUnacknowledged);
    QCOMPARE(clock->basicAlert()->getState(), ActiveUnacknowledged);
    QCOMPARE(deep->basicAlert()->getState(), ActiveAcknowledged);
    QCOMPARE(deep->lastSource(), QStringLiteral("Serial_1"));
    // The second command asked for instance 0, but its ARC carries the alert's own number.
    const QStringList expected{QStringLiteral(",,,230,%1,A").arg(shallowInstance),
                               QStringLiteral(",,,3119,%1,A").arg(clock->basicAlert()->getInstanceNumber())};
    QCOMPARE(texts(arcs), expected);

    m_clockValid = true;
    alf()->createArcMessage(3033, 2, QStringLiteral("O"));
    QCOMPARE(arcs.last().first().toString(), QStringLiteral(",101502.45,,3033,2,O"));
}

void tst_alfcontroller::acnFromUntrustedSourceChangesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("source");

    QTest::newRow("silence from another SFI") << "S" << "CA0001";
    QTest::newRow("acknowledge from another SFI") << "A" << "CA0001";
    QTest::newRow("silence from Serial_3") << "S" << "Serial_3";
    QTest::newRow("acknowledge without source") << "A" << "";
}

void tst_alfcontroller::acnFromUntrustedSourceChangesNothing()
{
    QFETCH(QString, command);
    QFETCH(QString, source);

    build(alertTableLines());
    SingleAlertTypeController *deep = type(QStringLiteral("AlertDeep"));
    deep->raiseAlert(QStringLiteral("Test"));
    QSignalSpy arcs(alf(), &AlfController::arcSentenceContents);
    MessageCapture capture;

    // AlertDeep accepts an acknowledge from Serial_1 in the test before, so in the acknowledge
    // rows the source alone decides. A refusal keeps the state, sends one ARC with the command
    // letter and logs the command with its source.
    acn(QStringLiteral(",,3033,%1,%2,C").arg(deep->basicAlert()->getInstanceNumber()).arg(command), source);
    QCOMPARE(deep->basicAlert()->getState(), ActiveUnacknowledged);
    QCOMPARE(texts(arcs),
             QStringList{QStringLiteral(",,,3033,%1,%2").arg(deep->basicAlert()->getInstanceNumber()).arg(command)});
    QVERIFY(capture.contains(QStringLiteral("ACN command ") + command + QStringLiteral(" refused from source ")
                             + source));
}

void tst_alfcontroller::acnTransferOfResponsibility_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("acknowledgedFirst");
    QTest::addColumn<bool>("transferred");

    // Serial_1 gets the transfer in either state, the system's own SFI only while the alert is
    // unacknowledged, and the other SFI not at all.
    QTest::newRow("Serial_1") << "Serial_1" << false << true;
    QTest::newRow("Serial_1, acknowledged") << "Serial_1" << true << true;
    QTest::newRow("alert source") << "CA1235" << false << true;
    QTest::newRow("alert source, acknowledged") << "CA1235" << true << false;
    QTest::newRow("another SFI") << "CA0001" << false << false;
}

void tst_alfcontroller::acnTransferOfResponsibility()
{
    QFETCH(QString, source);
    QFETCH(bool, acknowledgedFirst);
    QFETCH(bool, transferred);

    build(alertTableLines());
    SingleAlertTypeController *deep = type(QStringLiteral("AlertDeep"));
    deep->raiseAlert(QStringLiteral("Test"));
    if (acknowledgedFirst)
        deep->acknowledgeAlert(QStringLiteral("Test"));
    // After a refusal the alert must still have this state, which depends on acknowledgedFirst.
    const AlertState before = deep->basicAlert()->getState();
    QSignalSpy arcs(alf(), &AlfController::arcSentenceContents);
    // addMonitor is overloaded; qOverload picks the form with three strings, which carry type
    // name, talker and source.
    QSignalSpy monitors(deep, qOverload<QString, QString, QString>(&SingleAlertTypeController::addMonitor));

    acn(QStringLiteral(",,3033,%1,O,C").arg(deep->basicAlert()->getInstanceNumber()), source, QStringLiteral("IN"));
    QCOMPARE(deep->basicAlert()->getState(), transferred ? ActiveResponsibilityTransferred : before);
    QCOMPARE(arcs.count(), transferred ? 0 : 1);
    QCOMPARE(monitors.count(), transferred ? 1 : 0);
    // The parentheses around the list keep the macro from taking its commas as argument
    // separators.
    if (transferred)
        QCOMPARE(monitors.first(), (QList<QVariant>{QStringLiteral("AlertDeep"), QStringLiteral("IN"), source}));
}

void tst_alfcontroller::acnSelectionByInstance()
{
    build(alertTableLines());
    SingleAlertTypeController *failure = type(QStringLiteral("AlertPowerFailure"));
    SingleAlertTypeController *reduction = type(QStringLiteral("AlertPowerReduction"));
    failure->raiseAlert(QStringLiteral("Test"));
    reduction->raiseAlert(QStringLiteral("Test"));

    // Both alerts have identifier 3022. An empty instance selects neither of them, unlike with
    // identifier 0, and an instance that no alert has changes nothing either.
    acn(QStringLiteral(",,3022,,S,C"), QStringLiteral("CA1235"));
    QCOMPARE(failure->basicAlert()->getState(), ActiveUnacknowledged);
    QCOMPARE(reduction->basicAlert()->getState(), ActiveUnacknowledged);

    acn(QStringLiteral(",,3022,1000000,S,C"), QStringLiteral("CA1235"));
    QCOMPARE(failure->basicAlert()->getState(), ActiveUnacknowledged);

    acn(QStringLiteral(",,3022,%1,S,C").arg(reduction->basicAlert()->getInstanceNumber()), QStringLiteral("CA1235"));
    QCOMPARE(failure->basicAlert()->getState(), ActiveUnacknowledged);
    QCOMPARE(reduction->basicAlert()->getState(), ActiveSilenced);

    // Instance 0 selects both, and the silenced alert is acknowledged just like the unacknowledged
    // one.
    acn(QStringLiteral(",,3022,0,A,C"), QStringLiteral("CA1235"));
    QCOMPARE(failure->basicAlert()->getState(), ActiveAcknowledged);
    QCOMPARE(reduction->basicAlert()->getState(), ActiveAcknowledged);
}

void tst_alfcontroller::malformedAcnIsIgnored_data()
{
    QTest::addColumn<QString>("fields");

    // A command has six fields, so one too few and one too many are both turned away.
    QTest::newRow("five fields") << ",,3033,0,S";
    QTest::newRow("seven fields") << ",,3033,0,S,C,X";
}

void tst_alfcontroller::malformedAcnIsIgnored()
{
    QFETCH(QString, fields);

    build(alertTableLines());
    SingleAlertTypeController *deep = type(QStringLiteral("AlertDeep"));
    deep->raiseAlert(QStringLiteral("Test"));
    MessageCapture capture;
    acn(fields, QStringLiteral("CA1235"));
    QVERIFY(capture.messages().contains(QStringLiteral("Wrong ACM format!")));
    QCOMPARE(deep->basicAlert()->getState(), ActiveUnacknowledged);
    // Nothing of the line is kept: the identifier is 0, not 3033, and no command is left waiting.
    QVERIFY(alf()->getAcnCommand().handled);
    QCOMPARE(alf()->getAcnCommand().alertIdentifier, 0);
}

// The macro needs only the class declaration, so member functions may still be defined after it.
QTEST_GUILESS_MAIN(tst_alfcontroller)
void tst_alfcontroller::acnFromManyStationsCostsAFewLines_data()
{
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("line");

    QTest::newRow("silence from stations not trusted") << ",,3033,%1,S,C" << "ACN command S refused from source ";
    QTest::newRow("malformed") << ",,3033,%1,S" << "Wrong ACM format!";
}

// Stations send ACN as fast as they like, each under its own SFI: the first
// few have their lines, the rest are summed up, and what each asks is still
// answered; a station's control characters stay out of the log.
void tst_alfcontroller::acnFromManyStationsCostsAFewLines()
{
    QFETCH(QString, fields);
    QFETCH(QString, line);

    build(alertTableLines());
    SingleAlertTypeController *deep = type(QStringLiteral("AlertDeep"));
    deep->raiseAlert(QStringLiteral("Test"));
    const int instance = deep->basicAlert()->getInstanceNumber();
    MessageCapture capture;
    const int stations = 200;
    // The stations are SD5000 to SD5199, none of them the SFI set in build(); the one with the
    // escape character makes 201 commands.
    for (int n = 0; n < stations; ++n)
        acn(fields.arg(instance), QStringLiteral("SD%1").arg(5000 + n));
    acn(fields.arg(instance), QStringLiteral("SD\x1b[2J"));
    QCOMPARE(deep->basicAlert()->getState(), ActiveUnacknowledged);

    const QStringList written = capture.messages();
    // The total may be higher than the count of the one text below, which leaves room for lines of
    // other kinds.
    QVERIFY2(written.size() <= 3 * RateLimitedLog::sourcesInFullPerKind, qPrintable(written.join('\n')));
    QCOMPARE(capture.count(line), RateLimitedLog::sourcesInFullPerKind);
    m_logClock->passPeriod();
    // The end of the period brings out the summary, which counts the 201 commands less those
    // logged in full; with a limit of 10 it would say 191 more.
    QVERIFY2(capture.contains(QStringLiteral("%1 more of ").arg(stations + 1 - RateLimitedLog::sourcesInFullPerKind)),
             qPrintable(capture.messages().join('\n')));
    // Checked after the period has passed, so that the summary lines are searched for the escape
    // character too.
    for (const QString &each : capture.messages())
        QVERIFY2(!each.contains(QChar(0x1b)), qPrintable(each));
}

#include "tst_alfcontroller.moc"
