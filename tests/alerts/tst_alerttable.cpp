/*
 * Checks how alert table lines become alert types with their alerts, and what these report when
 * raised, cleared or given a new text. Data rows feed names and comma-separated lines to the
 * vocabulary functions, AlertTableLine and SingleAlertTypeController and compare the numbers that
 * come out. The signal cases use QSignalSpy, and the last one wires a type to probe reporters
 * through SignalExtender. The instance counter, the escalation time and SignalExtender are shared
 * by the whole process, so one case can see what an earlier one left behind.
 */
#include "alerts/alertcategory.h"
#include "alerts/alertpriority.h"
#include "alerts/alerttableline.h"
#include "alerts/alertvocabulary.h"
#include "alerts/basicalert.h"
#include "alerts/escalationkind.h"
#include "alerts/signalextender.h"
#include "alerts/singlealerttypecontroller.h"
#include "support/alerttable.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// Records the arguments of the reporting calls in order. The slot names and their two int
// parameters must stay as they are, because the wiring finds them by signature text.
class ReporterProbe : public QObject
{
    Q_OBJECT

public:
    QList<QPair<int, int>> alfCalls;
    QList<QPair<int, int>> alrCalls;

public slots:
    void createAlfMessage(int identifier, int instance) { alfCalls.append({identifier, instance}); }
    void createAlrMessage(int identifier, int instance) { alrCalls.append({identifier, instance}); }
};

} // namespace

class tst_alerttable : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: the instance counter is process-wide.
    void tableTypesGetInstancesInTableOrder();
    void vocabularyNumbers_data();
    void vocabularyNumbers();
    void tableLineFields_data();
    void tableLineFields();
    void heartbeatMissingRemovesTheMonitor_data();
    void heartbeatMissingRemovesTheMonitor();
    void clearingAlwaysRemovesTheMonitor();
    void changedTextIsReportedAgain();
    void typeAndAlertAreRegisteredByName();
};

void tst_alerttable::tableTypesGetInstancesInTableOrder()
{
    const QStringList lines = alertTableLines();
    // A failed QCOMPARE leaves the function, so this check also guards the fixed indices up to 8
    // used below.
    QCOMPARE(lines.size(), 9);
    std::vector<std::unique_ptr<SingleAlertTypeController>> types;
    for (const QString &line : lines)
        types.push_back(std::make_unique<SingleAlertTypeController>(line.split(QLatin1Char(','))));

    for (int i = 0; i < 9; ++i)
        QCOMPARE(types.at(i)->basicAlert()->getInstanceNumber(), i + 1);
    QCOMPARE(types.at(0)->name(), QStringLiteral("AlarmShallow"));
    QCOMPARE(types.at(0)->basicAlert()->getPriority(), int(Alarm));
    QCOMPARE(types.at(0)->basicAlert()->getCategory(), int(CatA));
    QCOMPARE(types.at(3)->alertText(), QStringLiteral("System Error-Sensor Communications"));
    QCOMPARE(types.at(3)->basicAlert()->getEscalationKind(), int(WarningToAlarm));
    QCOMPARE(types.at(7)->basicAlert()->getPriority(), int(Caution));
    QCOMPARE(types.at(8)->basicAlert()->getAlertIdentifier(), 10459);
    // Asked of the class, not of an object: there is one escalation time for all alerts, 60
    // seconds after this table.
    QCOMPARE(BasicAlert::getEscalationTime(), 60);
}

void tst_alerttable::vocabularyNumbers_data()
{
    QTest::addColumn<QString>("vocabulary");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");

    // A name that is not in the list gets the number one past the last entry. The states are 0 to
    // 5, so Normal is 5, while normal, which differs in case, is 6. For priority, category and
    // escalation that number is 4, 3 and 4.
    QTest::newRow("state Normal") << "state" << "Normal" << 5;
    QTest::newRow("state normal") << "state" << "normal" << 6;
    QTest::newRow("state first") << "state" << "ActiveUnacknowledged" << 0;
    QTest::newRow("priority alarm") << "priority" << "alarm" << 4;
    QTest::newRow("priority EmergencyAlarm") << "priority" << "EmergencyAlarm" << 3;
    QTest::newRow("category CatC") << "category" << "CatC" << 2;
    QTest::newRow("category unknown") << "category" << "CatD" << 3;
    QTest::newRow("escalation None") << "escalation" << "None" << 0;
    QTest::newRow("escalation AlarmToAlarm") << "escalation" << "AlarmToAlarm" << 3;
    QTest::newRow("escalation empty") << "escalation" << "" << 4;
}

void tst_alerttable::vocabularyNumbers()
{
    QFETCH(QString, vocabulary);
    QFETCH(QString, name);
    QFETCH(int, number);

    using namespace AlertVocabulary;
    if (vocabulary == QLatin1String("state")) {
        QCOMPARE(stateNumber(name), number);
        // The way back from number to name is tried only below the unknown number, which has no
        // name of its own.
        if (number < 6)
            QCOMPARE(stateName(number), name);
    } else if (vocabulary == QLatin1String("priority")) {
        QCOMPARE(priorityNumber(name), number);
        if (number < 4)
            QCOMPARE(priorityName(number), name);
    } else if (vocabulary == QLatin1String("category")) {
        QCOMPARE(categoryNumber(name), number);
        if (number < 3)
            QCOMPARE(categoryName(number), name);
    } else {
        QCOMPARE(escalationKindNumber(name), number);
        if (number < 4)
            QCOMPARE(escalationKindName(number), name);
    }
}

void tst_alerttable::tableLineFields_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("identifier");
    QTest::addColumn<int>("priority");
    QTest::addColumn<int>("category");
    QTest::addColumn<int>("escalationKind");
    QTest::addColumn<bool>("rectifyNeedsAck");
    QTest::addColumn<int>("escalationSeconds");

    // Fields left out take defaults: priority 1 (Warning), category 1 (CatB), escalation kind 1,
    // the flag true and 60 seconds.
    QTest::newRow("three fields") << "X,Some text,77" << 77 << 1 << 1 << 1 << true << 60;
    QTest::newRow("four fields") << "X,Some text,77,Caution" << 77 << 2 << 1 << 1 << true << 60;
    // The flag is the eighth field and the seconds are the ninth; the seventh, here the word
    // anything, shows up in no expected column.
    QTest::newRow("nine fields") << "X,Some text,78,Alarm,CatA,None,anything,false,120" << 78 << 0 << 0 << 0 << false
                                 << 120;
    QTest::newRow("flag is case-sensitive") << "X,T,1,Warning,CatB,WarningToAlarm,,True" << 1 << 1 << 1 << 2 << false
                                            << 60;
    // Names in the wrong case do not fall back to the defaults but keep the unknown numbers 4, 3
    // and 4.
    QTest::newRow("unknown names kept") << "X,T,1,alarm,catA,none" << 1 << 4 << 3 << 4 << true << 60;
    // Text that is no number becomes 0, so soon gives 0 seconds and not the 60 of a missing field.
    QTest::newRow("numbers not numeric") << "X,T,abc,Warning,CatB,None,,true,soon" << 0 << 1 << 1 << 0 << true << 0;
}

void tst_alerttable::tableLineFields()
{
    QFETCH(QString, line);
    QFETCH(int, identifier);
    QFETCH(int, priority);
    QFETCH(int, category);
    QFETCH(int, escalationKind);
    QFETCH(bool, rectifyNeedsAck);
    QFETCH(int, escalationSeconds);

    const AlertTableLine read = AlertTableLine::fromLine(line);
    QCOMPARE(read.name, QStringLiteral("X"));
    QCOMPARE(read.alertIdentifier, identifier);
    QCOMPARE(read.priority, priority);
    QCOMPARE(read.category, category);
    QCOMPARE(read.escalationKind, escalationKind);
    QCOMPARE(read.rectifyNeedsAck, rectifyNeedsAck);
    QCOMPARE(read.escalationTimeSeconds, escalationSeconds);

    // The alert type builds its alert from the same reading.
    SingleAlertTypeController type(line.split(QLatin1Char(',')));
    QCOMPARE(type.basicAlert()->getAlertIdentifier(), identifier);
    QCOMPARE(type.basicAlert()->getPriority(), priority);
    QCOMPARE(type.basicAlert()->getInitialPriority(), priority);
    QCOMPARE(type.basicAlert()->getCategory(), category);
    QCOMPARE(type.basicAlert()->getEscalationKind(), escalationKind);
    QCOMPARE(type.basicAlert()->getRectifyNeedsAck(), rectifyNeedsAck);
    // Building the type has just replaced the process-wide time, so it has to be read before
    // another type is built. The 120 of the nine-field row is back at 60 in the row after it.
    QCOMPARE(BasicAlert::getEscalationTime(), escalationSeconds);
}

void tst_alerttable::heartbeatMissingRemovesTheMonitor_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("removals");

    QTest::newRow("HeartbeatMissing") << "HeartbeatMissing" << 1;
    QTest::newRow("lower case") << "heartbeatmissing" << 0;
    QTest::newRow("other source") << "Depth" << 0;
}

void tst_alerttable::heartbeatMissingRemovesTheMonitor()
{
    QFETCH(QString, source);
    QFETCH(int, removals);

    SingleAlertTypeController type(QStringLiteral("AlertBottomLost,Lost Bottom-No Depth Detected,32345").split(','));
    QSignalSpy removed(&type, &SingleAlertTypeController::removeMonitor);
    // The alert is raised for each of these sources, but only HeartbeatMissing in this exact case
    // also makes the type ask for the removal of its monitor.
    type.raiseAlert(source);
    QCOMPARE(type.basicAlert()->getState(), ActiveUnacknowledged);
    QCOMPARE(type.lastSource(), source);
    QCOMPARE(removed.count(), removals);
    // An empty spy has no element 0 to read, so the name is checked only where a signal is
    // expected.
    if (removals)
        QCOMPARE(removed.at(0).at(0).toString(), QStringLiteral("AlertBottomLost"));
}

void tst_alerttable::clearingAlwaysRemovesTheMonitor()
{
    SingleAlertTypeController type(QStringLiteral("AlertBottomLost,Lost Bottom-No Depth Detected,32345").split(','));
    QSignalSpy removed(&type, &SingleAlertTypeController::removeMonitor);
    // The alert was never raised, yet clearing it still sends one removeMonitor. The source Depth,
    // which asks for no removal when raising, makes no difference here.
    type.clearAlert(QStringLiteral("Depth"));
    QCOMPARE(type.basicAlert()->getState(), Normal);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).toString(), QStringLiteral("AlertBottomLost"));
}

void tst_alerttable::changedTextIsReportedAgain()
{
    // This constructor gets a name but no text, so the name serves as the text at first.
    SingleAlertTypeController type(QStringLiteral("DeepText"), nullptr, 3033, Warning, CatB, WarningToWarning, true,
                                   60);
    QCOMPARE(type.alertText(), QStringLiteral("DeepText"));
    type.raiseAlert(QStringLiteral("Depth"));
    // The revision is stored and the spy started after the raise, so the checks below measure the
    // text changes alone.
    const int revision = type.basicAlert()->getRevisionCounter();
    QSignalSpy alr(type.basicAlert(), &BasicAlert::alrStateChanged);

    type.setAlertText(QStringLiteral("DeepText"));
    QCOMPARE(type.basicAlert()->getRevisionCounter(), revision);
    QCOMPARE(alr.count(), 0);

    // Unlike the same text set again above, a different one adds one revision and one
    // alrStateChanged. The previous state is then the one the alert was in when the text changed.
    type.setAlertText(QStringLiteral("Deep Water-Depth Below Keel > 200 m"));
    QCOMPARE(type.alertText(), QStringLiteral("Deep Water-Depth Below Keel > 200 m"));
    QCOMPARE(type.basicAlert()->getRevisionCounter(), revision + 1);
    QCOMPARE(alr.count(), 1);
    QCOMPARE(type.basicAlert()->getPreviousState(), ActiveUnacknowledged);
}

void tst_alerttable::typeAndAlertAreRegisteredByName()
{
    SignalExtender *extender = SignalExtender::getInstance();
    // Requests of the types that earlier tests built are done with first.
    extender->makeConnections();
    SingleAlertTypeController type(QStringLiteral("AlertDeep,Deep Water-Depth Below Keel >,3033").split(','));
    QCOMPARE(extender->getObject(QStringLiteral("AlertDeep")), &type);
    QCOMPARE(extender->getObject(QStringLiteral("AlertDeep_basic_alert")), type.basicAlert());

    // The queued wiring reaches the reporters by the signature texts alone.
    ReporterProbe alf;
    ReporterProbe alr;
    extender->registerObject(QStringLiteral("AlfController"), &alf);
    extender->registerObject(QStringLiteral("AlrController"), &alr);
    // The reporters must be registered before this call, which looks them up by name, and the
    // raise must come after it or no probe would be called.
    extender->makeConnections();
    type.raiseAlert(QStringLiteral("Depth"));
    // The list holds a single pair, so a connection made twice would fail the comparison too.
    const QList<QPair<int, int>> expected{{3033, type.basicAlert()->getInstanceNumber()}};
    QCOMPARE(alf.alfCalls, expected);
    QCOMPARE(alr.alrCalls, expected);
}

QTEST_GUILESS_MAIN(tst_alerttable)
#include "tst_alerttable.moc"
