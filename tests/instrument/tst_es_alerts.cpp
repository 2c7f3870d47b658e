/*
 * Exercises ES_Alerts, a mirror of nine alerts held as child objects, plus two request properties
 * written by the display. Whole texts and single properties are read into the same children, but
 * only a whole text emits dataReceivedFromCommunication. Further tests cover the state changes of
 * the display error alert, the ways of resetting the alerts and the sorted list. That list is
 * reordered by getNumberOfAlerts or by an explicit sort and then read by index through getAlert,
 * so callers ask for the count before they walk it.
 */
#include "instrument/es_alerts.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QtTest>

namespace {

// In property order, which the tests rely on: the index here is also the index in a fresh list,
// the line in the alert catalogue and the child index in the sorting cases.
const QStringList AlertNames = {
    QStringLiteral("AlarmShallow"),      QStringLiteral("AlertDeep"),
    QStringLiteral("AlertBottomLost"),   QStringLiteral("AlertSystemFailure"),
    QStringLiteral("AlertSystemInternalFailure"), QStringLiteral("AlertPowerFailure"),
    QStringLiteral("AlertPowerReduction"), QStringLiteral("AlertUnsynchronizedClock"),
    QStringLiteral("AlertDisplayError")};

// Looks at direct children only and gives null for an unknown name. The callers use the result
// unchecked, so pass names from AlertNames.
SerializableAlertInfo *child(ES_Alerts &alerts, const QString &name)
{
    return alerts.findChild<SerializableAlertInfo *>(name, Qt::FindDirectChildrenOnly);
}

// The way the alert pop-up and the buzzer decision walk the list.
QStringList walk(ES_Alerts &alerts)
{
    QStringList seen;
    // The count is asked for at each turn, and asking reorders the list. The walk is right only if
    // sorting an already sorted list changes nothing.
    for (int i = 0; i < alerts.getNumberOfAlerts(); ++i)
        seen.append(alerts.getAlert(i)->objectName());
    return seen;
}

const QDateTime Base(QDate(2024, 5, 6), QTime(7, 0), Qt::UTC);

} // namespace

// One alert of a sorting case: child index, state, priority, activation as
// seconds after Base (-1: never activated).
using AlertSetting = QVector<int>;
Q_DECLARE_METATYPE(QVector<AlertSetting>)

class tst_es_alerts : public QObject
{
    Q_OBJECT

private slots:
    void freshMirror();
    void wholeTextsTellTheDisplaySinglePropertiesDoNot_data();
    void wholeTextsTellTheDisplaySinglePropertiesDoNot();
    void wholeTextRoundTrip();
    void displayErrorTransitions_data();
    void displayErrorTransitions();
    void raiseDisplayCommsFail();
    void setAllAlertsNormalWritesOnlyActiveAlerts();
    void sortingOrder_data();
    void sortingOrder();
    void loopOverTheListSeesEveryAlertOnce();
    void getAlertNeitherSortsNorLeavesTheList();
    void displayRequestsSignalEveryWrite();

private:
    TestWorkDir m_workDir;
    // Parent of the ES_Alerts objects that the tests build on the stack. Those are destroyed at
    // the end of their test and leave their parent then, so the root never deletes them.
    QObject m_dataRoot;
};

void tst_es_alerts::freshMirror()
{
    ES_Alerts alerts(&m_dataRoot, QStringLiteral("ESAlerts"));

    QCOMPARE(alerts.getTypeHeader(), QStringLiteral("Type_Alert"));
    QVERIFY(alerts.getId() > 5000);
    // The getters return an empty text and false, but that does not count as a request: both
    // properties stay invalid until something writes them.
    QVERIFY(!alerts.isPropertyValid(QStringLiteral("AckFromDisplay")));
    QVERIFY(!alerts.isPropertyValid(QStringLiteral("SilenceAllFromDisplay")));
    QCOMPARE(alerts.getAckFromDisplay(), QString());
    QCOMPARE(alerts.getSilenceAllFromDisplay(), false);

    const QMetaObject *meta = alerts.metaObject();
    // Two request properties and nine alerts. The two come first, which is why alert i is found at
    // offset 2 + i below.
    QCOMPARE(meta->propertyCount() - meta->propertyOffset(), 11);
    for (int i = 0; i < AlertNames.size(); ++i) {
        SerializableAlertInfo *alert = alerts.getAlert(i);
        QVERIFY(alert);
        QCOMPARE(alert->objectName(), AlertNames.at(i));
        QCOMPARE(QString::fromLatin1(meta->property(meta->propertyOffset() + 2 + i).name()), AlertNames.at(i));
        QCOMPARE(alerts.property(qPrintable(AlertNames.at(i))).value<SerializableAlertInfo *>(), alert);
        QCOMPARE(alert->parent(), &alerts);
        QCOMPARE(alert->getTypeHeader(), QStringLiteral("Type_Alert"));
        QVERIFY(alert->getId() > 5000);
        // State 5 is the normal state, the one setAllAlertsNormal writes. A fresh mirror therefore
        // shows no active alert before data has arrived.
        QCOMPARE(alert->getAlertState(), 5);
        QCOMPARE(alert->getAlertCategory(), 0);
        QCOMPARE(alert->getAlertPriority(), 0);
        QCOMPARE(alert->getAlertInstanceNumber(), 0);
        QCOMPARE(alert->getEscalationCounter(), 0);
        QCOMPARE(alert->getRevisionCounter(), 0);
        QCOMPARE(alert->getAlertPreviousState(), 0);
        QCOMPARE(alert->getActionSource(), QString());
        QCOMPARE(alert->getAlertText(), QString());
        QVERIFY(alert->getTimeOfActiveUnack().isNull());
        QCOMPARE(alert->lastSeenEscalationCounter, 0);
        QCOMPARE(alert->lastSeenRevisionCounter, 0);
        const QMetaObject *alertMeta = alert->metaObject();
        // Starts at the offset to leave out inherited properties such as objectName. Unlike the
        // two requests, the alerts' own properties are valid from the start.
        for (int p = alertMeta->propertyOffset(); p < alertMeta->propertyCount(); ++p)
            QVERIFY(alert->isPropertyValid(QString::fromLatin1(alertMeta->property(p).name())));
    }
    QCOMPARE(alerts.getAlert(8), alerts.getAlertDisplayError());

    // The catalogue alert management builds its alert types from: one line per
    // child, in property order.
    const QStringList lines =
        QString::fromUtf8(meta->classInfo(meta->indexOfClassInfo("AlertsDescriptor")).value()).split(QLatin1Char('\n'));
    // The descriptor is a single text with one line per alert, and its first comma-separated field
    // is the child's name. A new alert needs its line at the same position as its property.
    QCOMPARE(lines.size(), 9);
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(lines.at(i).section(QLatin1Char(','), 0, 0), AlertNames.at(i));
    QCOMPARE(lines.at(0), QStringLiteral("AlarmShallow,Shallow Water-Depth Below Keel <,230,Alarm,CatA,None"));
    QCOMPARE(lines.at(8), QStringLiteral("AlertDisplayError,TH35 Comms Fail,10459,Warning,CatB,WarningToAlarm"));

    // Defaults are taken by position: description n must describe property n.
    const QMetaObject *alertMeta = &SerializableAlertInfo::staticMetaObject;
    QCOMPARE(alertMeta->propertyCount() - alertMeta->propertyOffset(), 10);
    for (int i = 0; i < 10; ++i) {
        const QString name = QString::fromLatin1(alertMeta->property(alertMeta->propertyOffset() + i).name());
        // Both offsets skip what is inherited, so index i counts within SerializableAlertInfo
        // itself on both sides.
        QCOMPARE(QString::fromLatin1(alertMeta->classInfo(alertMeta->classInfoOffset() + i).name()), name);
        QVERIFY(QString::fromLatin1(alertMeta->classInfo(alertMeta->classInfoOffset() + i).value())
                    .startsWith(QStringLiteral("type=runtime name=") + name + QLatin1Char(' ')));
    }
}

void tst_es_alerts::wholeTextsTellTheDisplaySinglePropertiesDoNot_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<bool>("result");

    QTest::newRow("whole text") << QStringLiteral(
        "Type_Alert,AckFromDisplay==T,SilenceAllFromDisplay=false=T,SerializableClass1=AlertDeep,AlertState=0=T,"
        "AlertPriority=1=T") << true << true;
    // The empty token between the two commas breaks the read. AlertState=0 has been stored by then
    // and stays, AlertPriority=3 after it is not reached. The result is false, yet the display is
    // still told once, as the data did change.
    QTest::newRow("whole text that fails midway")
        << QStringLiteral("Type_Alert,SerializableClass1=AlertDeep,AlertState=0=T,,AlertPriority=3=T") << true
        << false;
    // The address goes from the object's name through the child's name to the property. The value
    // is stored and the result is true, but no signal follows.
    QTest::newRow("single property") << QStringLiteral("Type_Alert,SingleProperty,ESAlerts,AlertDeep,AlertState=0")
                                     << false << true;
}

void tst_es_alerts::wholeTextsTellTheDisplaySinglePropertiesDoNot()
{
    QFETCH(QString, text);
    QFETCH(bool, whole);
    QFETCH(bool, result);

    ES_Alerts alerts(&m_dataRoot, QStringLiteral("ESAlerts"));
    QSignalSpy told(&alerts, &ES_Alerts::dataReceivedFromCommunication);

    QCOMPARE(whole ? alerts.deserialize(text) : alerts.deserializeSingleProperty(text), result);
    QCOMPARE(told.count(), whole ? 1 : 0);
    QCOMPARE(alerts.getAlertDeep()->getAlertState(), 0);
    // The value after a broken token is not read.
    QCOMPARE(alerts.getAlertDeep()->getAlertPriority(), whole && result ? 1 : 0);
}

void tst_es_alerts::wholeTextRoundTrip()
{
    ES_Alerts jb(&m_dataRoot, QStringLiteral("ESAlerts"));
    ES_Alerts cu(&m_dataRoot, QStringLiteral("ESAlerts"));

    // SilenceAllFromDisplay is written with an empty value although its getter says false, because
    // the property is not valid yet. AlertState=5, which is valid, is written in full.
    const QString fresh = jb.serialize();
    QVERIFY2(fresh.startsWith(QStringLiteral(
                 "Type_Alert,AckFromDisplay==T,SilenceAllFromDisplay==T,SerializableClass1=AlarmShallow,"
                 "AlertState=5=T,AlertCategory=0=T,AlertPriority=0=T,AlertInstanceNumber=0=T,"
                 "EscalationCounter=0=T,RevisionCounter=0=T,ActionSource==T,AlertText==T,TimeOfActiveUnack==T,"
                 "AlertPreviousState=0=T,SerializableClass1=AlertDeep,AlertState=5=T,")),
             qPrintable(fresh));
    QVERIFY(fresh.endsWith(QStringLiteral(",SerializableClass1=AlertDisplayError,AlertState=5=T,"
                                          "AlertCategory=0=T,AlertPriority=0=T,AlertInstanceNumber=0=T,"
                                          "EscalationCounter=0=T,RevisionCounter=0=T,ActionSource==T,"
                                          "AlertText==T,TimeOfActiveUnack==T,AlertPreviousState=0=T")));

    SerializableAlertInfo *shallow = jb.getAlarmShallow();
    shallow->setAlertState(0);
    shallow->setAlertCategory(0);
    shallow->setAlertPriority(0);
    // Instance, escalation and revision get 1, 2 and 3, so a counter read into the wrong property
    // would show.
    shallow->setAlertInstanceNumber(1);
    shallow->setEscalationCounter(2);
    shallow->setRevisionCounter(3);
    shallow->setActionSource(QStringLiteral("SD0001"));
    shallow->setAlertText(QStringLiteral("Shallow Water-Depth Below Keel <"));
    shallow->setTimeOfActiveUnack(Base);
    shallow->setAlertPreviousState(5);
    jb.getAlertUnsynchronizedClock()->setAlertState(3);
    jb.getAlertUnsynchronizedClock()->setAlertPriority(2);

    QVERIFY(cu.deserialize(jb.serialize()));
    SerializableAlertInfo *received = cu.getAlarmShallow();
    QCOMPARE(received->getAlertState(), 0);
    QCOMPARE(received->getAlertInstanceNumber(), 1);
    QCOMPARE(received->getEscalationCounter(), 2);
    QCOMPARE(received->getRevisionCounter(), 3);
    QCOMPARE(received->getActionSource(), QStringLiteral("SD0001"));
    QCOMPARE(received->getAlertText(), QStringLiteral("Shallow Water-Depth Below Keel <"));
    QCOMPARE(received->getTimeOfActiveUnack(), Base);
    QCOMPARE(received->getAlertPreviousState(), 5);
    QCOMPARE(cu.getAlertUnsynchronizedClock()->getAlertState(), 3);
    QCOMPARE(cu.getAlertUnsynchronizedClock()->getAlertPriority(), 2);
    // This alert was not changed on the sending side, so it arrives as normal: values of its
    // neighbours have not slipped into it.
    QCOMPARE(cu.getAlertDeep()->getAlertState(), 5);
}

// An alert returns to normal only when it is both acknowledged and cleared, in either order: 0 to
// 3 to 5, or 0 to 2 to 5. Acknowledging changes states 0 and 2, clearing changes 0 and 3, and the
// other states listed here stay as they are.
void tst_es_alerts::displayErrorTransitions_data()
{
    QTest::addColumn<bool>("acknowledge");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");

    QTest::newRow("acknowledge active unacknowledged") << true << 0 << 3;
    QTest::newRow("acknowledge rectified unacknowledged") << true << 2 << 5;
    QTest::newRow("acknowledge normal") << true << 5 << 5;
    QTest::newRow("acknowledge silenced") << true << 1 << 1;
    QTest::newRow("acknowledge acknowledged") << true << 3 << 3;
    QTest::newRow("clear active unacknowledged") << false << 0 << 2;
    QTest::newRow("clear acknowledged") << false << 3 << 5;
    QTest::newRow("clear rectified unacknowledged") << false << 2 << 2;
    QTest::newRow("clear normal") << false << 5 << 5;
}

void tst_es_alerts::displayErrorTransitions()
{
    QFETCH(bool, acknowledge);
    QFETCH(int, from);
    QFETCH(int, to);

    ES_Alerts alerts(&m_dataRoot, QStringLiteral("ESAlerts"));
    alerts.getAlertDisplayError()->setAlertState(from);
    // A second active alert, to show that both calls touch the display error alone.
    alerts.getAlarmShallow()->setAlertState(0);
    QSignalSpy told(&alerts, &ES_Alerts::dataReceivedFromCommunication);
    QSignalSpy written(alerts.getAlertDisplayError(), &SerializableAlertInfo::AlertStateChanged);

    if (acknowledge)
        alerts.acknowledgeDisplayError();
    else
        alerts.clearDisplayError();

    QCOMPARE(alerts.getAlertDisplayError()->getAlertState(), to);
    // The state is written only when it changes, but the display is told in either case, so a
    // receiver of that signal cannot take it as proof of a change.
    QCOMPARE(written.count(), from == to ? 0 : 1);
    QCOMPARE(told.count(), 1);
    QCOMPARE(alerts.getAlarmShallow()->getAlertState(), 0);
}

void tst_es_alerts::raiseDisplayCommsFail()
{
    ES_Alerts alerts(&m_dataRoot, QStringLiteral("ESAlerts"));
    alerts.getAlertDeep()->setAlertState(3);
    QSignalSpy told(&alerts, &ES_Alerts::dataReceivedFromCommunication);
    QList<QSharedPointer<QSignalSpy>> written;
    // A QSignalSpy is a QObject and cannot be copied, so the list holds pointers. The spies start
    // after the write above, and so count only what the call under test does.
    for (const QString &name : AlertNames)
        written.append(QSharedPointer<QSignalSpy>::create(child(alerts, name), &SerializableAlertInfo::AlertStateChanged));

    alerts.raiseDisplayCommsFail();

    for (int i = 0; i < 8; ++i) {
        QCOMPARE(child(alerts, AlertNames.at(i))->getAlertState(), 5);
        // Seven of these eight were normal already and still get a write, with its signal.
        // setAllAlertsNormal differs here: it leaves normal alerts alone.
        QCOMPARE(written.at(i)->count(), 1);
    }
    SerializableAlertInfo *error = alerts.getAlertDisplayError();
    QCOMPARE(error->getAlertState(), 0);
    QCOMPARE(error->getAlertPriority(), 1);
    QCOMPARE(error->getAlertText(), QStringLiteral("Comms Fail"));
    // The state of this alert is written twice in one call and ends at 0, so a listener to
    // AlertStateChanged hears two signals, while the display is told once at the end.
    QCOMPARE(written.at(8)->count(), 2);
    QCOMPARE(told.count(), 1);
}

void tst_es_alerts::setAllAlertsNormalWritesOnlyActiveAlerts()
{
    ES_Alerts alerts(&m_dataRoot, QStringLiteral("ESAlerts"));
    alerts.getAlertDeep()->setAlertState(0);
    alerts.getAlertPowerFailure()->setAlertState(3);
    QSignalSpy told(&alerts, &ES_Alerts::dataReceivedFromCommunication);
    QList<QSharedPointer<QSignalSpy>> written;
    for (const QString &name : AlertNames)
        written.append(QSharedPointer<QSignalSpy>::create(child(alerts, name), &SerializableAlertInfo::AlertStateChanged));

    alerts.setAllAlertsNormal();

    for (int i = 0; i < AlertNames.size(); ++i) {
        QCOMPARE(child(alerts, AlertNames.at(i))->getAlertState(), 5);
        const bool wasActive = AlertNames.at(i) == QLatin1String("AlertDeep")
                               || AlertNames.at(i) == QLatin1String("AlertPowerFailure");
        // Alerts that are already normal get no write. The setter signals even for an equal value,
        // so a needless write would show in the count.
        QCOMPARE(written.at(i)->count(), wasActive ? 1 : 0);
    }
    // Unlike raiseDisplayCommsFail, this does not tell the display that data has arrived.
    QCOMPARE(told.count(), 0);
}

// The rows build up the order step by step: state first, lower before higher, then the lower
// priority number, then the later activation, and last the property order. "front" lists only the
// leading alerts; the rest are left at their fresh values.
void tst_es_alerts::sortingOrder_data()
{
    QTest::addColumn<QVector<AlertSetting>>("settings");
    QTest::addColumn<QStringList>("front");

    // Child indexes: 0 AlarmShallow, 1 AlertDeep, 2 AlertBottomLost,
    // 3 AlertSystemFailure, 7 AlertUnsynchronizedClock, 8 AlertDisplayError.
    QTest::newRow("lower priority number first")
        << QVector<AlertSetting>{{1, 0, 1, 0}, {2, 0, 0, 0}}
        << QStringList{QStringLiteral("AlertBottomLost"), QStringLiteral("AlertDeep")};
    // Activated at 10, 20 and 15 seconds, so the order is 20, 15, 10: the newest alert comes
    // first.
    QTest::newRow("equal priorities: later activation first")
        << QVector<AlertSetting>{{1, 0, 1, 10}, {2, 0, 1, 20}, {3, 0, 1, 15}}
        << QStringList{QStringLiteral("AlertBottomLost"), QStringLiteral("AlertSystemFailure"),
                       QStringLiteral("AlertDeep")};
    // A null time counts as older than a real one, here even at 0 seconds after Base.
    QTest::newRow("never activated after activated")
        << QVector<AlertSetting>{{1, 0, 1, -1}, {2, 0, 1, 0}}
        << QStringList{QStringLiteral("AlertBottomLost"), QStringLiteral("AlertDeep")};
    // Child 8 is set before child 1 but comes after it, so the order of the writes plays no part.
    QTest::newRow("all equal: property order")
        << QVector<AlertSetting>{{8, 0, 1, 5}, {1, 0, 1, 5}}
        << QStringList{QStringLiteral("AlertDeep"), QStringLiteral("AlertDisplayError")};
    // AlarmShallow is not set here. It comes third because it is normal with priority 0, ahead of
    // AlertBottomLost, which is normal with priority 1. AlertSystemFailure leads through its state
    // 0 despite the higher priority number 2.
    QTest::newRow("lower state first, before priority")
        << QVector<AlertSetting>{{1, 3, 1, 0}, {2, 5, 1, 0}, {3, 0, 2, 0}}
        << QStringList{QStringLiteral("AlertSystemFailure"), QStringLiteral("AlertDeep"),
                       QStringLiteral("AlarmShallow")};
    // State 1 sorts behind state 0 even though the silenced alert has the more urgent priority
    // number 0.
    QTest::newRow("silenced alert at the front moves behind an unacknowledged one")
        << QVector<AlertSetting>{{0, 1, 0, 0}, {1, 0, 1, 0}}
        << QStringList{QStringLiteral("AlertDeep"), QStringLiteral("AlarmShallow")};
    QTest::newRow("caution alert ordered against other states")
        << QVector<AlertSetting>{{1, 3, 2, 0}, {7, 0, 1, 0}}
        << QStringList{QStringLiteral("AlertUnsynchronizedClock"), QStringLiteral("AlertDeep")};
}

void tst_es_alerts::sortingOrder()
{
    QFETCH(QVector<AlertSetting>, settings);
    QFETCH(QStringList, front);

    ES_Alerts alerts(&m_dataRoot, QStringLiteral("ESAlerts"));
    for (const AlertSetting &setting : settings) {
        // For example, {2, 0, 1, 20} sets AlertBottomLost to state 0 and priority 1, activated 20
        // seconds after Base. A time of -1 becomes a null QDateTime.
        SerializableAlertInfo *alert = child(alerts, AlertNames.at(setting.at(0)));
        alert->setAlertState(setting.at(1));
        alert->setAlertPriority(setting.at(2));
        alert->setTimeOfActiveUnack(setting.at(3) < 0 ? QDateTime() : Base.addSecs(setting.at(3)));
    }

    QCOMPARE(alerts.getNumberOfAlerts(), 9);
    const QStringList order = walk(alerts);
    QCOMPARE(order.mid(0, front.size()), front);
    // A second walk sorts again and must give the same order, or a list on screen would jump
    // without any change in the data.
    QCOMPARE(walk(alerts), order);
}

// One rectified warning among normal alerts is enough for a single ordering
// pass, re-run at every loop bound, to show one alert twice and skip another.
void tst_es_alerts::loopOverTheListSeesEveryAlertOnce()
{
    ES_Alerts alerts(&m_dataRoot, QStringLiteral("ESAlerts"));
    alerts.getAlertPowerReduction()->setAlertState(2);
    alerts.getAlertPowerReduction()->setAlertPriority(1);

    const QStringList first = walk(alerts);
    QCOMPARE(first, walk(alerts));
    QStringList expected = AlertNames;
    // The alert moves from index 6 to the front and the others keep their order among themselves.
    // Comparing complete lists catches a doubled alert as well as a missing one.
    expected.removeOne(QStringLiteral("AlertPowerReduction"));
    expected.prepend(QStringLiteral("AlertPowerReduction"));
    QCOMPARE(first, expected);
}

void tst_es_alerts::getAlertNeitherSortsNorLeavesTheList()
{
    ES_Alerts alerts(&m_dataRoot, QStringLiteral("ESAlerts"));
    alerts.getAlertDisplayError()->setAlertState(0);
    // The display error is active by now but still last: neither the state change nor getAlert
    // reorders, so an index stays good until the next sort or count.
    QCOMPARE(alerts.getAlert(0), alerts.getAlarmShallow());
    QCOMPARE(alerts.getAlert(8), alerts.getAlertDisplayError());

    alerts.sortAlertListByPriority();
    QCOMPARE(alerts.getAlert(0), alerts.getAlertDisplayError());

    MessageCapture capture;
    // An index outside 0 to 8 gives null and a log message, not a crash here. Callers must check
    // the pointer or stay below the count.
    QCOMPARE(alerts.getAlert(-1), nullptr);
    QCOMPARE(alerts.getAlert(9), nullptr);
    QCOMPARE(capture.count(QStringLiteral("no alert at index")), 2);
}

void tst_es_alerts::displayRequestsSignalEveryWrite()
{
    ES_Alerts alerts(&m_dataRoot, QStringLiteral("ESAlerts"));
    QSignalSpy ack(&alerts, &ES_Alerts::AckFromDisplayChanged);
    QSignalSpy silence(&alerts, &ES_Alerts::SilenceAllFromDisplayChanged);

    // Written once through the property system and once through the setter, with the same value,
    // and both writes signal. A repeated request from the display is thus heard again and not
    // swallowed as unchanged.
    QVERIFY(alerts.setProperty("AckFromDisplay", QStringLiteral("TH35 Comms Fail")));
    alerts.setAckFromDisplay(QStringLiteral("TH35 Comms Fail"));
    QVERIFY(alerts.setProperty("SilenceAllFromDisplay", true));
    alerts.setSilenceAllFromDisplay(true);

    QCOMPARE(ack.count(), 2);
    QCOMPARE(ack.at(1).at(0).toString(), QStringLiteral("TH35 Comms Fail"));
    QCOMPARE(silence.count(), 2);
    QCOMPARE(silence.at(1).at(0).toBool(), true);
    // Now that the property has been written it is valid, so its value appears as true. The
    // single-property form names the object and has no =T after the value, unlike the whole text.
    QCOMPARE(alerts.serializeSingleProperty(QStringLiteral("SilenceAllFromDisplay")),
             QStringLiteral("Type_Alert,SingleProperty,ESAlerts,SilenceAllFromDisplay=true"));
}

QTEST_GUILESS_MAIN(tst_es_alerts)
#include "tst_es_alerts.moc"
