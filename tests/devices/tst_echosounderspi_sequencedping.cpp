/*
 * Checks that sequenced single pings switch between channel 1 and channel 2, and that the
 * alternation carries on when a second controller takes over. A scripted device records the
 * command names, while the test fires the controller's state timer by hand instead of waiting.
 */
#include "devices/echosounderspi_controller.h"
#include "support/scriptedtq517device.h"
#include "support/timerdriver.h"

#include <QTimer>
#include <QtTest>

// The single-ping toggle belongs to the whole process, so it gets a process
// of its own: every controller shares it.
class tst_echosounderspi_sequencedping : public QObject
{
    Q_OBJECT

private slots:
    void alternatesChannelsAcrossControllers();
};

void tst_echosounderspi_sequencedping::alternatesChannelsAcrossControllers()
{
    QStringList commands;
    {
        EchosounderSPI_Controller controller;
        auto *device = new ScriptedTq517Device;
        controller.setDevice(device);
        auto *stateTimer = controller.findChild<QTimer *>(QStringLiteral("stateTimer"));
        for (int i = 0; i < 3; ++i) {
            controller.startSequencedSinglePing();
            QVERIFY(TimerDriver::fire(stateTimer));
        }
        // Fetched inside the scope, so nothing touches the device once its controller is gone.
        commands = device->commandNames();
    }
    QCOMPARE(commands, (QStringList{"ping1", "read1", "ping2", "read2", "ping1", "read1"}));

    EchosounderSPI_Controller other;
    auto *device = new ScriptedTq517Device;
    other.setDevice(device);
    // The first controller ended on channel 1, so this one begins with ping2; its timer is never
    // fired, so no read follows.
    other.startSequencedSinglePing();
    QCOMPARE(device->commandNames(), QStringList{"ping2"});
}

QTEST_GUILESS_MAIN(tst_echosounderspi_sequencedping)
#include "tst_echosounderspi_sequencedping.moc"
