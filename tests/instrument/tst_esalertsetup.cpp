/*
 * Checks the default alert settings and their round trip through a settings file. Both cases build
 * an object without a parent and apply the defaults explicitly before any value is compared. The
 * second case saves from one object and reads into another, so a changed value can only have
 * arrived through the file.
 */
#include "instrument/esalertsetup.h"
#include "support/testworkdir.h"

#include <QtTest>

class tst_esalertsetup : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void fileKeepsChangedValues();

private:
    TestWorkDir m_workDir;
};

void tst_esalertsetup::defaults()
{
    ESAlertSetup alerts(nullptr, QStringLiteral("AlertSetup"));
    alerts.setDefaultValuesFromClassInfo_RecursivelyForAllChildren(SerializableClass::ExclusionMap());
    QCOMPARE(alerts.getAlarmShallow(), 10.0);
    QCOMPARE(alerts.getAlertShallowID(), 0);
    QCOMPARE(alerts.getAlertDeep(), 0.0);
    QCOMPARE(alerts.getAlertDeepID(), 0);
    QCOMPARE(alerts.getAlertSystemFailureID(), 0);
    QCOMPARE(alerts.getAlertUnsynchronizedClockID(), 0);
    QCOMPARE(alerts.getAlertType(), 0);
    QCOMPARE(alerts.getEscalationTime(), 1);
    QCOMPARE(alerts.getAlertGroup(), 0);
    QCOMPARE(alerts.getAlarmSFI(), QStringLiteral("CA1235"));
}

void tst_esalertsetup::fileKeepsChangedValues()
{
    {
        // The inner scope destroys the writing object before the reading one is built.
        ESAlertSetup alerts(nullptr, QStringLiteral("AlertSetup"));
        alerts.setDefaultValuesFromClassInfo_RecursivelyForAllChildren(SerializableClass::ExclusionMap());
        alerts.setAlarmShallow(12.5);
        alerts.setAlertDeep(250.0);
        alerts.setAlertSystemFailureID(3);
        alerts.setAlarmSFI(QStringLiteral("AB1234"));
        alerts.saveToFile();
    }
    ESAlertSetup alerts(nullptr, QStringLiteral("AlertSetup"));
    alerts.setDefaultValuesFromClassInfo_RecursivelyForAllChildren(SerializableClass::ExclusionMap());
    // Attached after the defaults are applied, so the spy counts only what the read emits.
    QSignalSpy sfiChanged(&alerts, &ESAlertSetup::AlarmSFIChanged);
    alerts.readAllFromFiles(SerializableClass::ExclusionMap());
    QCOMPARE(alerts.getAlarmShallow(), 12.5);
    QCOMPARE(alerts.getAlertDeep(), 250.0);
    QCOMPARE(alerts.getAlertSystemFailureID(), 3);
    // Not changed before saving, so the default 1 must come through the file unchanged.
    QCOMPARE(alerts.getEscalationTime(), 1);
    QCOMPARE(alerts.getAlarmSFI(), QStringLiteral("AB1234"));
    // The read replaces the default CA1235 with AB1234 and signals that once.
    QCOMPARE(sfiChanged.count(), 1);
}

QTEST_GUILESS_MAIN(tst_esalertsetup)
#include "tst_esalertsetup.moc"
