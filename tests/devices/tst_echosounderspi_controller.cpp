/*
 * Drives the SPI controller's state machine through its ping and upload phases against a scripted
 * device and compares the commands the device received with expected lists. Except in the last
 * test, the controller runs in the test's own thread and its timers are fired by hand, so one tick
 * is one step of the machine. Commands go out while a call or a tick is handled, which lets a test
 * take them from the device directly afterwards. Signals are spied on to check records, parameter
 * updates and mute reports. The last test moves the controller to its real thread and checks what
 * a recording watchdog was told.
 */
#include "app/watchdog.h"
#include "app/watchdogsingletonwrapper.h"
#include "devices/echosounderspi_controller.h"
#include "support/busydeadline.h"
#include "support/scriptedtq517device.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QtTest>

using Phases = QList<QStringList>;

namespace {

// Records what the controller asks of the watchdog instead of watching.
class RecordingWatchdog : public Watchdog
{
    Q_OBJECT

public:
    // The arguments of one registerThread call, in the order in which they were passed.
    struct Registration
    {
        QThread *thread;
        uint kick;
        uint timeout;
        QString name;
    };
    QList<Registration> registrations;
    // Pointers kept for comparison. The thread may have finished by the time an entry is looked
    // at.
    QList<QThread *> unregistrations;

public slots:
    void registerThread(QThread *thread, uint kick_interval_msecs, uint timeout_interval_msecs,
                        QString thread_name)
    {
        registrations.append({thread, kick_interval_msecs, timeout_interval_msecs, thread_name});
    }
    void unregisterThread(QThread *thread) { unregistrations.append(thread); }
};

// A controller over a scripted transceiver, its machine run in the test's
// thread and its timers fired by the test.
struct Rig
{
    Rig()
        : device(new ScriptedTq517Device)
    {
        // The device has to be in place before a test switches a channel on, since that can send a
        // ping at once.
        controller.setDevice(device);
        // The timers are reached by object name. A renamed timer would leave a null pointer here,
        // which timersAndDefaults checks for.
        stateTimer = controller.findChild<QTimer *>(QStringLiteral("stateTimer"));
        parameterTimer = controller.findChild<QTimer *>(QStringLiteral("parameterTimer"));
        muteCheckTimer = controller.findChild<QTimer *>(QStringLiteral("muteCheckTimer"));
    }

    // The commands sent since the last call.
    QStringList take()
    {
        // The names are worked out from the sent list, so they are copied before that list is
        // cleared.
        const QStringList names = device->commandNames();
        device->sent.clear();
        return names;
    }

    // The state timer's period ends.
    bool tick() { return TimerDriver::fire(stateTimer); }

    EchosounderSPI_Controller controller;
    ScriptedTq517Device *device;
    QTimer *stateTimer = nullptr;
    QTimer *parameterTimer = nullptr;
    QTimer *muteCheckTimer = nullptr;
};

// Takes ints so that values above 0x7F can be written in braces without a cast. The conversion to
// char keeps the low byte, so 0xFF becomes one byte with all bits set.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int v : values)
        result.append(char(v));
    return result;
}

// The channel is the second argument of the record signal and counts from zero: 0 belongs to read1
// and 1 to read2.
QList<int> recordChannels(const QSignalSpy &spy)
{
    QList<int> channels;
    for (const QList<QVariant> &args : spy)
        channels << args.at(1).toInt();
    return channels;
}

// The reports in the order they came, so that a test sees repeats as well as changes.
QList<bool> muteStates(const QSignalSpy &spy)
{
    QList<bool> states;
    for (const QList<QVariant> &args : spy)
        states << args.at(0).toBool();
    return states;
}

} // namespace

class tst_echosounderspi_controller : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void timersAndDefaults();
    void pingAndUploadCycles_data();
    void pingAndUploadCycles();
    void switchingBothOffEndsInIdleAndConfirmsMute();
    void multiplexedWaitStateKeepsCyclingWithoutChannels();
    void singlePingWhileIdle_data();
    void singlePingWhileIdle();
    void recordCarriesHeaderAndData();
    void recordHeaderIsTheWriteThatProducedTheData();
    void invalidReadDropsDataAndRewritesParameters();
    void parameterTimerMarksBothChannelsDue();
    void additionalDataIsTriedFiveTimes_data();
    void additionalDataIsTriedFiveTimes();
    void resetReportsTheDeviceResult();
    void spiThreadRunsTheControllerAndIsWatched();

private:
    TestWorkDir m_workDir;
    // Shared by the whole run. The last test expects exactly one registration, which holds because
    // no other test starts the controller's thread.
    RecordingWatchdog *m_watchdog = nullptr;
};

void tst_echosounderspi_controller::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    m_watchdog = new RecordingWatchdog;
    // Installed once, before the first controller is built, so that the thread started in the last
    // test reports to it.
    WatchdogSingletonWrapper::getInstance()->setWatchdog(m_watchdog);
}

void tst_echosounderspi_controller::timersAndDefaults()
{
    Rig rig;
    QVERIFY(rig.stateTimer && rig.parameterTimer && rig.muteCheckTimer);
    // The refresh timer runs from construction and repeats. The state timer is single-shot and
    // rests until there is something to ping, so the machine has to start it again for each phase.
    QVERIFY(rig.parameterTimer->isActive());
    QCOMPARE(rig.parameterTimer->interval(), 5000);
    QVERIFY(!rig.parameterTimer->isSingleShot());
    QVERIFY(!rig.stateTimer->isActive());
    QVERIFY(rig.stateTimer->isSingleShot());
    QCOMPARE(rig.controller.delayTime(), 1000);
    QCOMPARE(rig.muteCheckTimer->interval(), 3);
    QCOMPARE(rig.muteCheckTimer->timerType(), Qt::PreciseTimer);

    // The default parameters go out on the first refresh.
    QSignalSpy params(&rig.controller, &EchosounderSPI_Controller::sensorParametersUpdated);
    // Marks the parameters as due. Without it the first ping goes out alone, as in the tests below
    // that expect just ping1.
    TimerDriver::fire(rig.parameterTimer);
    rig.controller.setTransducerMeasurementOnOff(true, 0);
    QCOMPARE(rig.take(), (QStringList{"params1", "ping1"}));
    QCOMPARE(params.size(), 1);
    // The values come in the order of channelSetParameters, with the channel first.
    QCOMPARE(params.first(), (QList<QVariant>{0, 0, 300, 400, 1, 0, 2500, 1, 1500, 0, 0}));
    QCOMPARE(rig.stateTimer->interval(), 1000);
}

void tst_echosounderspi_controller::pingAndUploadCycles_data()
{
    QTest::addColumn<bool>("multiplexed");
    QTest::addColumn<bool>("waitState");
    QTest::addColumn<bool>("channel1");
    QTest::addColumn<bool>("channel2");
    QTest::addColumn<Phases>("phases");
    // Pings whose data was collected, not records. A ping of both channels counts once: the
    // multiplexed row with both channels has five reads but three finished pings.
    QTest::addColumn<int>("pingsFinished");

    // The first phase follows switching the channels on (channel 1 first);
    // each later one follows one state-timer period.
    QTest::newRow("both channels, not multiplexed")
        << false << false << true << true
        << Phases{{"ping1"}, {"ping2", "read1"}, {"ping1", "read2"}, {"ping2", "read1"}} << 3;
    QTest::newRow("channel 1 only") << false << false << true << false
                                    << Phases{{"ping1"}, {"read1", "ping1"}, {"read1", "ping1"}} << 2;
    QTest::newRow("channel 2 only") << false << false << false << true
                                    << Phases{{"ping2"}, {"read2", "ping2"}} << 1;
    // Channel 1 is switched on first and pinged at once, while channel 2 is still off. The first
    // phase is therefore a plain ping1 with one read, and both are pinged together from the next
    // period on.
    QTest::newRow("multiplexed, both channels")
        << true << false << true << true
        << Phases{{"ping1"}, {"read1", "pingBoth"}, {"read1", "read2", "pingBoth"}, {"read1", "read2", "pingBoth"}}
        << 3;
    // Channel 2's upload tells the end of the ping itself.
    QTest::newRow("multiplexed, channel 2 only") << true << false << false << true
                                                 << Phases{{"ping2"}, {"read2", "ping2"}, {"read2", "ping2"}} << 2;
    // Switching on does not ping at once here but starts a waiting period, so the first phase is
    // empty. Ping and upload then take a period each instead of sharing one.
    QTest::newRow("wait state, one channel")
        << false << true << true << false << Phases{{}, {"ping1"}, {"read1"}, {"ping1"}, {"read1"}} << 2;
    QTest::newRow("wait state, both channels")
        << false << true << true << true << Phases{{}, {"ping1"}, {"read1"}, {"ping2"}, {"read2"}, {"ping1"}} << 2;
    QTest::newRow("multiplexed with wait state")
        << true << true << true << true << Phases{{}, {"pingBoth"}, {"read1", "read2"}, {"pingBoth"}} << 1;
}

void tst_echosounderspi_controller::pingAndUploadCycles()
{
    QFETCH(bool, multiplexed);
    QFETCH(bool, waitState);
    QFETCH(bool, channel1);
    QFETCH(bool, channel2);
    QFETCH(Phases, phases);
    QFETCH(int, pingsFinished);

    Rig rig;
    QSignalSpy records(&rig.controller, &EchosounderSPI_Controller::recievedBinaryMessage);
    QSignalSpy finished(&rig.controller, &EchosounderSPI_Controller::pingFinished);
    QSignalSpy starting(&rig.controller, &EchosounderSPI_Controller::pingStarting);
    // All settings come before the channels are switched on, because the first ping may leave
    // within that call.
    rig.controller.setDelayTime(250);
    rig.controller.setPingingMultiplexed(multiplexed);
    rig.controller.setUseWaitState(waitState);
    rig.controller.setTransducerMeasurementOnOff(channel1, 0);
    rig.controller.setTransducerMeasurementOnOff(channel2, 1);

    // The commands sent by switching on, before the first tick, make up phase 0; the loop
    // therefore starts at 1.
    Phases seen{rig.take()};
    for (int i = 1; i < phases.size(); ++i) {
        QVERIFY2(rig.tick(), "the state timer is not running");
        seen << rig.take();
    }
    QCOMPARE(seen, phases);
    // The delay set above is the period of the state timer in each mode, and the timer is still
    // running after the last phase.
    QCOMPARE(rig.stateTimer->interval(), 250);
    QVERIFY(rig.stateTimer->isActive());
    QCOMPARE(finished.size(), pingsFinished);

    // One record per read, for the channel read; one ping start per ping.
    QList<int> reads;
    int pings = 0;
    // The expected signals are derived from the phases. For the first row the reads give the
    // channels 0, 1, 0, and its four pings give four starts. A pingBoth is one start, since it is
    // one command.
    for (const QStringList &phase : phases) {
        for (const QString &command : phase) {
            if (command.startsWith(QLatin1String("read")))
                reads << (command == QLatin1String("read1") ? 0 : 1);
            else if (command.startsWith(QLatin1String("ping")))
                ++pings;
        }
    }
    QCOMPARE(recordChannels(records), reads);
    QCOMPARE(starting.size(), pings);
}

void tst_echosounderspi_controller::switchingBothOffEndsInIdleAndConfirmsMute()
{
    Rig rig;
    QSignalSpy mute(&rig.controller, &EchosounderSPI_Controller::muteConfirmed);
    rig.controller.setTransducerMeasurementOnOff(true, 0);
    QCOMPARE(rig.take(), QStringList{"ping1"});
    // Starting to ping takes back a mute, so listeners hear false first.
    QCOMPARE(muteStates(mute), QList<bool>{false});
    QVERIFY(!rig.muteCheckTimer->isActive());

    rig.controller.setTransducerMeasurementOnOff(false, 0);
    // The ping is still under way, so the mute is not confirmed yet; it comes when the machine
    // reaches idle.
    QVERIFY(rig.muteCheckTimer->isActive());
    QVERIFY(rig.tick());
    // The last ping's data is still collected.
    QCOMPARE(rig.take(), QStringList{"read1"});
    QVERIFY(!rig.stateTimer->isActive());
    QCOMPARE(muteStates(mute), (QList<bool>{false, true}));
    // In idle the check finds nothing pending and confirms the mute once more.
    QVERIFY(TimerDriver::fire(rig.muteCheckTimer));
    QCOMPARE(muteStates(mute), (QList<bool>{false, true, true}));

    // Idle: switching a channel off again enters a new idle state.
    rig.controller.setTransducerMeasurementOnOff(false, 1);
    QCOMPARE(muteStates(mute), (QList<bool>{false, true, true, true}));
    QVERIFY(rig.take().isEmpty());

    // And switching one on starts it at once.
    rig.controller.setTransducerMeasurementOnOff(true, 1);
    QCOMPARE(rig.take(), QStringList{"ping2"});
    QCOMPARE(muteStates(mute).last(), false);
}

void tst_echosounderspi_controller::multiplexedWaitStateKeepsCyclingWithoutChannels()
{
    Rig rig;
    rig.controller.setPingingMultiplexed(true);
    rig.controller.setUseWaitState(true);
    rig.controller.setTransducerMeasurementOnOff(true, 0);
    QVERIFY(rig.tick());
    QCOMPARE(rig.take(), QStringList{"ping1"});
    // Switched off while its ping is under way, so one more upload follows and then no channel is
    // left.
    rig.controller.setTransducerMeasurementOnOff(false, 0);

    QSignalSpy mute(&rig.controller, &EchosounderSPI_Controller::muteConfirmed);
    QVERIFY(rig.tick());
    QCOMPARE(rig.take(), QStringList{"read1"});
    // Each tick has to find the timer running. In this mode the machine does not go to idle when
    // both channels are off, so nothing is sent but the periods go on and no mute is confirmed.
    for (int i = 0; i < 4; ++i)
        QVERIFY(rig.tick());
    QVERIFY(rig.take().isEmpty());
    QVERIFY(mute.isEmpty());

    // The machine is still cycling, so the channel joins at the next period instead of being
    // pinged within the call.
    rig.controller.setTransducerMeasurementOnOff(true, 1);
    QVERIFY(rig.tick());
    QCOMPARE(rig.take(), QStringList{"ping2"});
    QVERIFY(rig.tick());
    QCOMPARE(rig.take(), QStringList{"read2"});
}

void tst_echosounderspi_controller::singlePingWhileIdle_data()
{
    QTest::addColumn<bool>("multiplexed");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QList<int>>("records");

    QTest::newRow("channel 1") << false << 0 << QStringList{"ping1", "read1"} << QList<int>{0};
    QTest::newRow("channel 2") << false << 1 << QStringList{"ping2", "read2"} << QList<int>{1};
    // One channel is asked for, but in multiplexed mode both are pinged and both are read, giving
    // two records.
    QTest::newRow("multiplexed pings both") << true << 1 << QStringList{"pingBoth", "read1", "read2"}
                                            << QList<int>{0, 1};
}

void tst_echosounderspi_controller::singlePingWhileIdle()
{
    QFETCH(bool, multiplexed);
    QFETCH(int, channel);
    QFETCH(QStringList, commands);
    QFETCH(QList<int>, records);

    Rig rig;
    rig.controller.setPingingMultiplexed(multiplexed);
    QSignalSpy mute(&rig.controller, &EchosounderSPI_Controller::muteConfirmed);
    QSignalSpy recordSpy(&rig.controller, &EchosounderSPI_Controller::recievedBinaryMessage);
    rig.controller.startSinglePing(channel);
    // Leaving idle for a single ping reports false twice, where switching a channel on reports it
    // once.
    QCOMPARE(muteStates(mute), (QList<bool>{false, false}));
    // The requested ping is still pending: no mute.
    QVERIFY(TimerDriver::fire(rig.muteCheckTimer));
    QCOMPARE(mute.size(), 2);

    // One period later the data is read. With no channel switched on, the machine then returns to
    // idle, confirms the mute and leaves the state timer stopped.
    QVERIFY(rig.tick());
    QCOMPARE(rig.take(), commands);
    QCOMPARE(recordChannels(recordSpy), records);
    QCOMPARE(muteStates(mute), (QList<bool>{false, false, true}));
    QVERIFY(!rig.stateTimer->isActive());
}

void tst_echosounderspi_controller::recordCarriesHeaderAndData()
{
    Rig rig;
    QSignalSpy records(&rig.controller, &EchosounderSPI_Controller::recievedBinaryMessage);
    // Both channels get the same values except for the point count, so the differences in the two
    // headers come from the channel and from that count.
    rig.controller.channelSetParameters(1, 50, 300, 400, 7, 16, 2500, 2, 1500, 9, 3);
    rig.controller.channelSetParameters(0, 50, 300, 400, 7, 16, 3, 2, 1500, 9, 3);
    rig.controller.startSinglePing(1);
    QVERIFY(rig.tick());
    rig.controller.startSinglePing(0);
    QVERIFY(rig.tick());
    // Parameters are sent just before the ping of their own channel. Those of channel 1 were set
    // before the first ping, yet they wait for the second.
    QCOMPARE(rig.take(), (QStringList{"params2", "ping2", "read2", "params1", "ping1", "read1"}));
    QCOMPARE(records.size(), 2);

    const QByteArray ch2 = records.at(0).at(0).toByteArray();
    QCOMPARE(records.at(0).at(1).toInt(), 1);
    // A record is a header of 36 bytes followed by two bytes for each point: 2500 points give 5000
    // bytes, and the 3 points of channel 1 give 6.
    QCOMPARE(ch2.size(), 36 + 5000);
    // Numbers are stored low byte first: 300 is 0x012C and becomes 2C 01, and 2500 is 0x09C4 and
    // becomes C4 09. The value at offset 10 is 0x041A, or 1050, for channel 2, though 50 was set.
    const QByteArray header2 = bytes({'$', 'N', 'L', 'R', 'D', ',', 0xFF, 0xFF, 0x00, 0x00, 0x1A, 0x04, 0x2C, 0x01,
                                      0x90, 0x01, 0x07, 0x00, 0x10, 0x00, 0xC4, 0x09, 0x02, 0x00, 0xDC, 0x05, 0x41,
                                      0x00, 0, 0, 0, 0, 0, 0, 0, 0});
    QCOMPARE(ch2.left(36), header2);
    QCOMPARE(ch2.mid(36, 4), bytes({0x00, 0xDD, 0x01, 0xDD}));

    const QByteArray ch1 = records.at(1).at(0).toByteArray();
    QCOMPARE(records.at(1).at(1).toInt(), 0);
    QCOMPARE(ch1.size(), 36 + 6);
    // On channel 1 the same field holds the 50 unchanged.
    QCOMPARE(ch1.mid(10, 2), bytes({0x32, 0x00}));
    QCOMPARE(ch1.mid(20, 2), bytes({0x03, 0x00}));
    QCOMPARE(ch1.mid(26, 2), bytes({0x41, 0x00}));
    // The scripted samples count up in their first byte, and the second tells the channels apart:
    // ED for channel 1, DD for channel 2. Data read from the wrong channel would show here.
    QCOMPARE(ch1.mid(36), bytes({0x00, 0xED, 0x01, 0xED, 0x02, 0xED}));
}

void tst_echosounderspi_controller::recordHeaderIsTheWriteThatProducedTheData()
{
    Rig rig;
    QSignalSpy records(&rig.controller, &EchosounderSPI_Controller::recievedBinaryMessage);
    rig.controller.channelSetParameters(0, 200, 300, 400, 1, 0, 4, 1, 1500, 0, 0);
    rig.controller.setTransducerMeasurementOnOff(true, 0);
    // New parameters arrive while the ping measured with the old ones.
    rig.controller.channelSetParameters(0, 300, 300, 400, 1, 0, 8, 1, 1500, 0, 0);
    QVERIFY(rig.tick());
    QVERIFY(rig.tick());
    // The new parameters go out after the first read and before the second ping, so each ping is
    // read with the settings it was sent with.
    QCOMPARE(rig.take(), (QStringList{"params1", "ping1", "read1", "params1", "ping1", "read1", "ping1"}));

    QCOMPARE(records.size(), 2);
    const QByteArray first = records.at(0).at(0).toByteArray();
    QCOMPARE(first.mid(10, 2), bytes({0xC8, 0x00}));
    QCOMPARE(first.mid(20, 2), bytes({0x04, 0x00}));
    // Four points of two bytes for the old parameters; the second record has eight points and 16
    // bytes.
    QCOMPARE(first.size(), 36 + 8);
    const QByteArray second = records.at(1).at(0).toByteArray();
    QCOMPARE(second.mid(10, 2), bytes({0x2C, 0x01}));
    QCOMPARE(second.mid(20, 2), bytes({0x08, 0x00}));
    QCOMPARE(second.size(), 36 + 16);
}

void tst_echosounderspi_controller::invalidReadDropsDataAndRewritesParameters()
{
    Rig rig;
    QSignalSpy records(&rig.controller, &EchosounderSPI_Controller::recievedBinaryMessage);
    QSignalSpy params(&rig.controller, &EchosounderSPI_Controller::sensorParametersUpdated);
    // Makes the device answer one read with invalid data; the next one is good again.
    rig.device->invalidReads = 1;
    rig.controller.setTransducerMeasurementOnOff(true, 0);
    QVERIFY(rig.tick());
    // The bad read brings the parameters out again before the next ping, although the refresh
    // timer has not fired.
    QCOMPARE(rig.take(), (QStringList{"ping1", "read1", "params1", "ping1"}));
    QVERIFY(records.isEmpty());
    QCOMPARE(params.size(), 1);
    QCOMPARE(params.first().at(0).toInt(), 0);

    // The rewrite happens once: this cycle has no parameters in it, and its data becomes the first
    // record.
    QVERIFY(rig.tick());
    QCOMPARE(rig.take(), (QStringList{"read1", "ping1"}));
    QCOMPARE(records.size(), 1);
}

void tst_echosounderspi_controller::parameterTimerMarksBothChannelsDue()
{
    Rig rig;
    QSignalSpy params(&rig.controller, &EchosounderSPI_Controller::sensorParametersUpdated);
    rig.controller.setPingingMultiplexed(true);
    // Channel 2 is now due twice over, by the new values and by the refresh, but its parameters
    // are sent once. Channel 1 is due by the refresh alone.
    rig.controller.channelSetParameters(1, 30, 200, 100, 4, 8, 600, 2, 1480, 9, 1);
    TimerDriver::fire(rig.parameterTimer);
    rig.controller.startSinglePing(0);
    // One ping measures on both channels, so both parameter sets have to precede it, even though
    // the ping was asked for channel 0.
    QCOMPARE(rig.take(), (QStringList{"params1", "params2", "pingBoth"}));
    QCOMPARE(params.size(), 2);
    QCOMPARE(params.at(1), (QList<QVariant>{1, 30, 200, 100, 4, 8, 600, 2, 1480, 9, 1}));
    QCOMPARE(rig.device->pointsChannel2(), 600);

    // Sent once; due again only with the next refresh.
    QVERIFY(rig.tick());
    rig.controller.startSinglePing(1);
    QCOMPARE(rig.take(), (QStringList{"read1", "read2", "pingBoth"}));
}

void tst_echosounderspi_controller::additionalDataIsTriedFiveTimes_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<bool>("valid");

    QTest::newRow("first attempt valid") << 0 << 1 << true;
    // Four failures use up four attempts, and the fifth is the last one allowed. With nine the
    // controller stops after five as well, but without valid data.
    QTest::newRow("valid on the fifth") << 4 << 5 << true;
    QTest::newRow("never valid") << 9 << 5 << false;
}

void tst_echosounderspi_controller::additionalDataIsTriedFiveTimes()
{
    QFETCH(int, failures);
    QFETCH(int, attempts);
    QFETCH(bool, valid);

    Rig rig;
    int left = failures;
    // Fills the frame with a normal answer, then spoils its last word while failures are left.
    // With 4 failures the counter is 4, 3, 2, 1 on the first four attempts and 0 on the fifth,
    // which stays intact. The counter is captured by reference because the script has to remember
    // it between calls.
    rig.device->script = [&left](QList<QByteArray> &frame) {
        ScriptedTq517Device::answer(frame);
        if (left-- > 0)
            frame.last() = ScriptedTq517Device::word(0xFF, 0xFF);
        return true;
    };
    QSignalSpy data(&rig.controller, &EchosounderSPI_Controller::receivedAdditionalData);
    rig.controller.readAdditionalData();
    QStringList expectedCommands;
    for (int i = 0; i < attempts; ++i)
        expectedCommands << QStringLiteral("additional");
    QCOMPARE(rig.take(), expectedCommands);
    // One signal, however many attempts it took.
    QCOMPARE(data.size(), 1);
    // Five words of two bytes, counting up in the first byte. After five failed attempts ten zero
    // bytes are reported instead, so the length stays the same and the spoiled data is not passed
    // on.
    const QByteArray expected = valid ? bytes({0, 0x0D, 1, 0x0D, 2, 0x0D, 3, 0x0D, 4, 0x0D}) : QByteArray(10, '\0');
    QCOMPARE(data.first().at(0).toByteArray(), expected);
}

void tst_echosounderspi_controller::resetReportsTheDeviceResult()
{
    Rig rig;
    QSignalSpy reset(&rig.controller, &EchosounderSPI_Controller::transceiverResetSignal);
    rig.controller.resetTransceiver();
    // From here on the device reports failure. The command is still sent, and the result it
    // returns is what the signal carries.
    rig.device->script = [](QList<QByteArray> &) { return false; };
    rig.controller.resetTransceiver();
    QCOMPARE(rig.take(), (QStringList{"reset", "reset"}));
    QCOMPARE(reset.size(), 2);
    QCOMPARE(reset.at(0).at(0).toBool(), true);
    QCOMPARE(reset.at(1).at(0).toBool(), false);
}

void tst_echosounderspi_controller::spiThreadRunsTheControllerAndIsWatched()
{
    // On the heap, because the controller is deleted through deleteLater in its own thread at the
    // end.
    auto *controller = new EchosounderSPI_Controller;
    auto *device = new ScriptedTq517Device(controller);
    controller->setDevice(device);
    // The next ping is a state period away: on a busy machine a real second
    // could pass before this thread counts the first.
    controller->setDelayTime(3600000);
    controller->startThread();

    QThread *thread = controller->thread();
    QVERIFY(thread != QThread::currentThread());
    QVERIFY(thread->isRunning());
    QCOMPARE(thread->objectName(), QStringLiteral("KVD420 SPI thread"));
    // A priority can be read back from a running thread, so this follows the isRunning check.
    QCOMPARE(thread->priority(), QThread::HighestPriority);
    // The device was created as a child of the controller. Afterwards it has no parent, but it has
    // to live in the same thread as the machine that uses it.
    QCOMPARE(device->thread(), thread);
    QCOMPARE(device->parent(), nullptr);

    // The registration may come after startThread has returned, so the test waits for it instead
    // of looking once.
    QTRY_COMPARE_WITH_TIMEOUT(m_watchdog->registrations.size(), 1, BusyDeadlineMs);
    const RecordingWatchdog::Registration r = m_watchdog->registrations.first();
    QCOMPARE(r.thread, thread);
    // The literals are unsigned because QCOMPARE wants both sides to have the same type. The
    // timeout leaves room for ten kick intervals.
    QCOMPARE(r.kick, 1000u);
    QCOMPARE(r.timeout, 10000u);
    QCOMPARE(r.name, QStringLiteral("KVD420 SPI thread"));

    // The machine runs there, reached by queued calls.
    int pings = 0;
    // The test object is the context, so the lambda runs in this thread, delivered by the event
    // loop that the wait below keeps turning. A plain int is therefore enough as a counter.
    connect(controller, &EchosounderSPI_Controller::pingStarting, this, [&pings] { ++pings; });
    // A direct call would run the machine in the test's thread, while its timers belong to the
    // other one.
    QMetaObject::invokeMethod(controller, "setTransducerMeasurementOnOff", Qt::QueuedConnection, Q_ARG(bool, true),
                              Q_ARG(int, 0));
    QTRY_COMPARE_WITH_TIMEOUT(pings, 1, BusyDeadlineMs);

    // Deleted in its thread, the controller lets the thread end.
    controller->deleteLater();
    // The thread has to end by itself within ten seconds of the deletion; nothing here tells it to
    // quit.
    QVERIFY(thread->wait(10000));
    // The pointer is compared but not followed.
    QTRY_COMPARE_WITH_TIMEOUT(m_watchdog->unregistrations, QList<QThread *>{thread}, BusyDeadlineMs);
}

// The moc output included below covers two classes with Q_OBJECT declared in this source file: the
// recording watchdog and the test itself.
QTEST_GUILESS_MAIN(tst_echosounderspi_controller)
#include "tst_echosounderspi_controller.moc"
