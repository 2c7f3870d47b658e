/*
 * Sets a sequence of statuses on a sensor and compares the statusChanged signals with the expected
 * ones, then checks the final status, the port number and the values that were never set.
 */
#include "devices/serialsensorcommunication.h"

#include <QSignalSpy>
#include <QtTest>

class tst_serialsensorcommunication : public QObject
{
    Q_OBJECT

private slots:
    void statusAnnouncedOnFirstAndChange_data();
    void statusAnnouncedOnFirstAndChange();
};

void tst_serialsensorcommunication::statusAnnouncedOnFirstAndChange_data()
{
    QTest::addColumn<QList<bool>>("given");
    QTest::addColumn<QList<bool>>("announced");

    // The first status is announced even when it equals the initial false.
    QTest::newRow("first false") << QList<bool>{false, false} << QList<bool>{false};
    QTest::newRow("first true") << QList<bool>{true, true} << QList<bool>{true};
    // The repeated true is swallowed: four calls give the three signals false, true, false.
    QTest::newRow("changes") << QList<bool>{false, true, true, false} << QList<bool>{false, true, false};
}

void tst_serialsensorcommunication::statusAnnouncedOnFirstAndChange()
{
    QFETCH(QList<bool>, given);
    QFETCH(QList<bool>, announced);

    SerialSensorCommunication sensor(1);
    QSignalSpy spy(&sensor, &SerialSensorCommunication::statusChanged);
    // The status reads false before anything is set, so the getter alone cannot tell "never set"
    // from "set to false"; only the signal for the first status does.
    QVERIFY(!sensor.getStatus());
    for (bool status : qAsConst(given))
        sensor.setStatus(status);

    QList<bool> seen;
    for (const QVariantList &arguments : qAsConst(spy))
        seen << arguments.at(0).toBool();
    QCOMPARE(seen, announced);
    QCOMPARE(sensor.getStatus(), given.last());
    QCOMPARE(sensor.getPort(), 1);
    QVERIFY(!sensor.hasSystemId());
    QCOMPARE(sensor.getMessageStatus(), -1);
}

QTEST_GUILESS_MAIN(tst_serialsensorcommunication)
#include "tst_serialsensorcommunication.moc"
