/*
 * Checks how the calibration setup treats its commands, which behave like push buttons: a write
 * may raise signals, but the property reads 0 again afterwards. One test writes a command as a
 * property and counts its Command and Changed signals. The next sends it with sendCommand and
 * expects one text from the emitter and no signals from the setup itself. The last expects an
 * unknown name to be refused with a message. Each test builds its own setup without a parent,
 * while the emitter is shared.
 */
#include "diagnostics/snrcalibrationsetup.h"
#include "settings/signalemitter.h"
#include "support/messagecapture.h"

#include "support/testworkdir.h"

#include <QtTest>

class tst_snrcalibrationsetup : public QObject
{
    Q_OBJECT

private slots:
    void commandWrites_data();
    void commandWrites();
    void sendCommandSendsExecuteWithoutSignals_data();
    void sendCommandSendsExecuteWithoutSignals();
    void unknownCommandIsRefused();

private:
    // Settings objects make their directory when built: never in the source tree.
    TestWorkDir m_workDir;
};

void tst_snrcalibrationsetup::commandWrites_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("triggers");
    QTest::addColumn<QList<int>>("changes");
    QTest::newRow("Execute twice fires twice") << QStringLiteral("Start") << 1 << 2 << QList<int>{1, 1};
    QTest::newRow("Ignore is no command") << QStringLiteral("Start") << 0 << 0 << QList<int>{};
    // A 2 is announced by Changed(2) at both writes, yet it fires no command and still reads back
    // as 0.
    QTest::newRow("another value only signals") << QStringLiteral("Start") << 2 << 0 << QList<int>{2, 2};
    QTest::newRow("InitCalib") << QStringLiteral("InitCalib") << 1 << 2 << QList<int>{1, 1};
    QTest::newRow("GoToManualDepthEntry") << QStringLiteral("GoToManualDepthEntry") << 1 << 2 << QList<int>{1, 1};
    QTest::newRow("Cancel") << QStringLiteral("Cancel") << 1 << 2 << QList<int>{1, 1};
    QTest::newRow("AcceptCalib") << QStringLiteral("AcceptCalib") << 1 << 2 << QList<int>{1, 1};
}

// Each value is written twice; a command always reads Ignore afterwards.
void tst_snrcalibrationsetup::commandWrites()
{
    QFETCH(QString, command);
    QFETCH(int, value);
    QFETCH(int, triggers);
    QFETCH(QList<int>, changes);
    SnrCalibrationSetup setup(nullptr, QStringLiteral("SnrCalibSetup"));
    setup.setDefaultValuesFromClassInfo(QStringList());
    // The leading 2 is the code that the SIGNAL macro puts before a signature. It is added by hand
    // because the command name is known only at run time: for Start the text is 2StartCommand().
    QSignalSpy triggerSpy(&setup, qPrintable(QStringLiteral("2") + command + QStringLiteral("Command()")));
    QSignalSpy changedSpy(&setup, qPrintable(QStringLiteral("2") + command + QStringLiteral("Changed(int)")));

    // setProperty gives false for a name the class does not declare, so a misspelt command fails
    // here. The second, equal write shows that a repeated value is not filtered out.
    QVERIFY(setup.setProperty(qPrintable(command), value));
    QVERIFY(setup.setProperty(qPrintable(command), value));

    QCOMPARE(triggerSpy.count(), triggers);
    QList<int> seen;
    for (const QList<QVariant> &arguments : changedSpy)
        seen << arguments.at(0).toInt();
    QCOMPARE(seen, changes);
    QCOMPARE(setup.property(qPrintable(command)).toInt(), 0);
}

void tst_snrcalibrationsetup::sendCommandSendsExecuteWithoutSignals_data()
{
    QTest::addColumn<QString>("command");
    for (const char *name : {"InitCalib", "GoToManualDepthEntry", "Start", "Cancel", "AcceptCalib"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_snrcalibrationsetup::sendCommandSendsExecuteWithoutSignals()
{
    QFETCH(QString, command);
    SnrCalibrationSetup setup(nullptr, QStringLiteral("SnrCalibSetup"));
    setup.setDefaultValuesFromClassInfo(QStringList());
    QSignalSpy triggerSpy(&setup, qPrintable(QStringLiteral("2") + command + QStringLiteral("Command()")));
    QSignalSpy changedSpy(&setup, qPrintable(QStringLiteral("2") + command + QStringLiteral("Changed(int)")));
    // The emitter is static, so the spy starts after the setup is built and counts only what
    // sendCommand emits.
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);

    QVERIFY(setup.sendCommand(command));

    QCOMPARE(sent.count(), 1);
    // The path holds just the setup's own name because it has no parent, and the 1 at the end is
    // the Execute value.
    QCOMPARE(sent.at(0).at(0).toString(),
             QStringLiteral("Type_Setup,SingleProperty,SnrCalibSetup,") + command + QStringLiteral("=1"));
    QCOMPARE(triggerSpy.count(), 0);
    QCOMPARE(changedSpy.count(), 0);
    QCOMPARE(setup.property(qPrintable(command)).toInt(), 0);
}

void tst_snrcalibrationsetup::unknownCommandIsRefused()
{
    SnrCalibrationSetup setup(nullptr, QStringLiteral("SnrCalibSetup"));
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    // The capture must exist before the call, since the message is written during it.
    MessageCapture capture;
    // Status names a value of the setup and not a command, so nothing may be sent.
    QVERIFY(!setup.sendCommand(QStringLiteral("Status")));
    QCOMPARE(sent.count(), 0);
    QVERIFY(capture.contains(QStringLiteral("SnrCalibrationSetup::sendCommand - unknown command: Status")));
}

QTEST_GUILESS_MAIN(tst_snrcalibrationsetup)
#include "tst_snrcalibrationsetup.moc"
