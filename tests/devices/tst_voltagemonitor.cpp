/*
 * Drives a VoltageMonitor through scripted 24 V readings and checks what it reports to the runtime
 * object and to an alert condition. No test waits for real time: TimerDriver first fires the start
 * delay timer, which starts the sampling timer, and each firing of the sampling timer then takes
 * one reading from the script. Two further tests pin the plain channel class and the converter
 * classes to fixed values, without a monitor.
 */
#include "alerts/simpleconditionevaluator.h"
#include "devices/ad7997.h"
#include "devices/mainpowerad7997.h"
#include "devices/supplyvoltagechannels.h"
#include "devices/voltagemonitor.h"
#include "instrument/esruntime.h"
#include "support/timerdriver.h"

#include <QSignalSpy>
#include <QtTest>

// Converter readings handed out one per update, in order.
class ScriptedChannels : public SupplyVoltageChannels
{
public:
    explicit ScriptedChannels(const QList<float> &readings24V) : m_readings(readings24V) {}

    // Once the script runs out, further updates read 0.0, which the monitor would take as a low
    // supply, so a script needs at least one reading per sampling cycle fired.
    void update() override { m_current = m_readings.isEmpty() ? 0.0f : m_readings.takeFirst(); }
    float voltage24V() override { return m_current; }
    // This and the 3.2 below differ from the monitor's starting values of 5.0 and 3.3, so a
    // published value shows whether it came from a sample.
    float voltage5V() override { return 5.1f; }
    float voltage3V3() override { return 3.2f; }

private:
    QList<float> m_readings;
    float m_current = 0.0f;
};

class tst_voltagemonitor : public QObject
{
    Q_OBJECT

private slots:
    void channelsOfThisBuild();
    void nominalReadingsBeforeFirstSample();
    void sagDrivesCondition_data();
    void sagDrivesCondition();
    void everyCyclePublishesAndValidates();
    void withoutConditionOnlyPublishes();
    void converterNominalValues();
};

void tst_voltagemonitor::channelsOfThisBuild()
{
    // Uses the base class itself, whose readings stay 0.0 even after an update; the channel
    // numbers are strings that channelPath() puts into the file name, "11" giving
    // in_voltage11_raw.
    SupplyVoltageChannels channels;
    channels.update();
    QCOMPARE(channels.voltage24V(), 0.0f);
    QCOMPARE(channels.voltage5V(), 0.0f);
    QCOMPARE(channels.voltage3V3(), 0.0f);
    QCOMPARE(channels.channelPath(channels.channel24V()),
             QStringLiteral("/sys/bus/iio/devices/iio:device0/in_voltage11_raw"));
    QCOMPARE(channels.channel5V(), QStringLiteral("10"));
    QCOMPARE(channels.channel3V3(), QStringLiteral("6"));
}

void tst_voltagemonitor::nominalReadingsBeforeFirstSample()
{
    // The 11.0 must not show up in this test: it would be taken by the first sampling cycle, and
    // none is fired here.
    ScriptedChannels channels({11.0f});
    ESRuntime runtime(nullptr, QStringLiteral("ESRuntime"));
    VoltageMonitor monitor(&channels, &runtime, nullptr);
    QCOMPARE(monitor.voltage24V(), 24.0f);
    QCOMPARE(monitor.voltage5V(), 5.0f);
    QCOMPARE(monitor.voltage3V3(), 3.3f);

    // Sampling every 2 s starts 10 s after construction.
    QVERIFY(!monitor.samplingTimer()->isActive());
    QCOMPARE(monitor.startDelayTimer()->interval(), 10000);
    QCOMPARE(monitor.samplingTimer()->interval(), 2000);
    QVERIFY(TimerDriver::fire(monitor.startDelayTimer()));
    QVERIFY(monitor.samplingTimer()->isActive());
    QVERIFY(!monitor.samplingTimer()->isSingleShot());
    // Firing the start delay starts the sampling timer but takes no sample itself, so the nominal
    // value still stands.
    QCOMPARE(monitor.voltage24V(), 24.0f);
}

// Each row pairs a reading with the supply state expected right after it, so both lists must have
// the same length. The state flips on the third low or third high reading of a run; readings from
// 11.5 to 12.0 belong to neither side.
void tst_voltagemonitor::sagDrivesCondition_data()
{
    QTest::addColumn<QList<float>>("readings");
    QTest::addColumn<QList<bool>>("supplyOk");

    // Two low readings, then 11.8 leaves the count at two, so the final 11.4 is the third and
    // turns the state false.
    QTest::newRow("in-band reading keeps the low run")
        << QList<float>{11.4f, 11.4f, 11.8f, 11.4f} << QList<bool>{true, true, true, false};
    // The 12.5 sets the low count back to zero; the two lows after it reach only two, so the state
    // holds.
    QTest::newRow("high reading breaks the low run")
        << QList<float>{11.0f, 12.5f, 11.0f, 11.0f} << QList<bool>{true, true, true, true};
    // Both limits are exclusive: 11.5 is not low and 12.0 is not high, so the count stays at two
    // until the last 11.4 makes it three.
    QTest::newRow("band edges change no count")
        << QList<float>{11.4f, 11.4f, 11.5f, 12.0f, 11.4f} << QList<bool>{true, true, true, true, false};
    QTest::newRow("three high readings recover")
        << QList<float>{11.0f, 11.0f, 11.0f, 12.5f, 12.5f, 11.8f, 12.5f}
        << QList<bool>{true, true, false, false, false, false, true};
    // The single 11.0 wipes out the two highs before it, so recovery takes three new ones and
    // comes with the ninth reading.
    QTest::newRow("low readings restart after the report")
        << QList<float>{0.0f, 0.0f, 0.0f, 12.1f, 12.1f, 11.0f, 12.1f, 12.1f, 12.1f}
        << QList<bool>{true, true, false, false, false, false, false, false, true};
}

void tst_voltagemonitor::sagDrivesCondition()
{
    QFETCH(QList<float>, readings);
    QFETCH(QList<bool>, supplyOk);

    ScriptedChannels channels(readings);
    ESRuntime runtime(nullptr, QStringLiteral("ESRuntime"));
    SimpleConditionEvaluator condition(QStringLiteral("AlertDisplayVoltage"), QStringLiteral("CU"));
    // The spies are attached before the monitor exists, so a signal raised while it is being
    // constructed would be counted too.
    QSignalSpy raised(&condition, &AlertConditionEvaluator::raiseAlert);
    QSignalSpy cleared(&condition, &AlertConditionEvaluator::clearAlert);
    QSignalSpy texts(&condition, &AlertConditionEvaluator::setAlertText);
    VoltageMonitor monitor(&channels, &runtime, &condition);
    QVERIFY(TimerDriver::fire(monitor.startDelayTimer()));

    int expectedRaises = 0;
    int expectedClears = 0;
    bool previous = true;
    for (int i = 0; i < readings.size(); ++i) {
        QVERIFY(TimerDriver::fire(monitor.samplingTimer()));
        QCOMPARE(monitor.voltage24V(), readings.at(i));
        QVERIFY2(monitor.isSupplyOk() == supplyOk.at(i), qPrintable(QStringLiteral("reading %1").arg(i + 1)));
        QCOMPARE(condition.isConditionNormal(), supplyOk.at(i));
        // The bool adds 1 on a change from good to bad and the next line does the same for the way
        // back. For true, true, false, false, true this gives one raise and one clear, so a signal
        // repeated while the state holds fails the counts below.
        expectedRaises += previous && !supplyOk.at(i);
        expectedClears += !previous && supplyOk.at(i);
        previous = supplyOk.at(i);
    }
    QCOMPARE(raised.count(), expectedRaises);
    QCOMPARE(cleared.count(), expectedClears);
    if (expectedRaises > 0) {
        QCOMPARE(texts.count(), 1);
        QCOMPARE(texts.at(0).at(0).toString(), QStringLiteral("Display Voltage"));
    }
}

void tst_voltagemonitor::everyCyclePublishesAndValidates()
{
    ScriptedChannels channels({24.5f, 24.5f});
    ESRuntime runtime(nullptr, QStringLiteral("ESRuntime"));
    SimpleConditionEvaluator condition(QStringLiteral("AlertDisplayVoltage"), QStringLiteral("CU"));
    VoltageMonitor monitor(&channels, &runtime, &condition);
    QStringList published;
    // The three handlers append to one shared list, so the order between the signals is tested as
    // well as their values. One decimal hides the widening from float to double, where 5.1f is not
    // exactly 5.1.
    connect(&runtime, &ESRuntime::Cu3V3Changed, this, [&](double v) { published << QStringLiteral("3V3=%1").arg(v, 0, 'f', 1); });
    connect(&runtime, &ESRuntime::Cu5VChanged, this, [&](double v) { published << QStringLiteral("5V=%1").arg(v, 0, 'f', 1); });
    connect(&runtime, &ESRuntime::Cu24VChanged, this, [&](double v) { published << QStringLiteral("24V=%1").arg(v, 0, 'f', 1); });
    // The flags are cleared first, so finding them set at the end proves that sampling validated
    // the properties.
    for (const char *name : {"Cu3V3", "Cu5V", "Cu24V"})
        runtime.setPropertyValid(QString::fromLatin1(name), false);

    QVERIFY(TimerDriver::fire(monitor.startDelayTimer()));
    QVERIFY(TimerDriver::fire(monitor.samplingTimer(), 2));

    // Unchanged values are announced again.
    QCOMPARE(published, QStringList({"3V3=3.2", "5V=5.1", "24V=24.5", "3V3=3.2", "5V=5.1", "24V=24.5"}));
    for (const char *name : {"Cu3V3", "Cu5V", "Cu24V"})
        QVERIFY2(runtime.isPropertyValid(QString::fromLatin1(name)), name);
    QCOMPARE(runtime.getCu24V(), double(24.5f));
}

void tst_voltagemonitor::withoutConditionOnlyPublishes()
{
    // Four low readings are one more than would turn the state bad with a condition attached;
    // without one the state stays good while every cycle still publishes.
    ScriptedChannels channels({1.0f, 1.0f, 1.0f, 1.0f});
    ESRuntime runtime(nullptr, QStringLiteral("ESRuntime"));
    QSignalSpy published(&runtime, &ESRuntime::Cu24VChanged);
    VoltageMonitor monitor(&channels, &runtime, nullptr);
    QVERIFY(TimerDriver::fire(monitor.startDelayTimer()));
    QVERIFY(TimerDriver::fire(monitor.samplingTimer(), 4));
    QCOMPARE(published.count(), 4);
    QVERIFY(monitor.isSupplyOk());
}

void tst_voltagemonitor::converterNominalValues()
{
    AD7997 board;
    const QList<float> readings{board.readChannel1(1), board.readChannel2(1), board.readChannel3(1),
                                board.readChannel4(1), board.readChannel5(1), board.readChannel6(1),
                                board.readChannel7(1), board.readChannel8(1)};
    QCOMPARE(readings, (QList<float>{24.0f, 5.5f, 5.0f, 5.0f, 3.3f, 0.0f, 0.0f, 0.0f}));
    MainPowerAD7997 mains;
    // The two classes differ on channel 2: 24.0 here against 5.5 on the board above.
    QCOMPARE(mains.readChannel1(1), 24.0f);
    QCOMPARE(mains.readChannel2(1), 24.0f);
}

// Timers need an application object, but nothing here needs a GUI. The moc include below is
// required because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(tst_voltagemonitor)
#include "tst_voltagemonitor.moc"
