/*
 * Checks how the program starts and ends: reading its arguments, turning a thrown text or SIGTERM
 * into an exit code, ending other running copies and writing the debug log. Argument reading and
 * the ending of copies are table-driven, each row pairing an input with the result it must give.
 * The two run() tests pass a factory in place of the real system and read the messages through a
 * MessageCapture made beforehand. Process-wide state is touched on the way: the SIGTERM handler,
 * the RateLimitedLog instance and the debug log folder.
 */
#include "app/centralbaseclass.h"
#include "app/programentry.h"
#include "app/ratelimitedlog.h"
#include "support/barecentralsystem.h"
#include "support/messagecapture.h"
#include "support/recordingcommandrunner.h"
#include "support/testworkdir.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <QtTest>

#include <csignal>

using Options = CentralBaseClass::CommandLineOptions;

namespace {

// A system that says when it is taken down.
class ObservedSystem : public BareCentralSystem
{
public:
    explicit ObservedSystem(bool *destroyed) : m_destroyed(destroyed) {}
    // Reports while the system is being torn down, so the stop test can tell whether the last
    // summary is written after the system has gone or before.
    ~ObservedSystem() override
    {
        *m_destroyed = true;
        // A peer's texts still counted as the system goes.
        RateLimitedLog::instance()->report(QStringLiteral("EPV operating mode out of range"), QString(),
                                           QStringLiteral("EPV operating mode out of range, not stored: 9"));
    }

private:
    // Not owned. It points at a local of the test, which has to outlive the system, because the
    // destructor writes through it.
    bool *m_destroyed;
};

} // namespace

class tst_programentry : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its _data slot by name and runs the test once per row, so the two
    // must be renamed together.
    void commandLine_data();
    void commandLine();
    void thrownTextEndsTheProgramWithOne();
    void stopSignalEndsThroughTheOrdinaryShutdown();
    void endOtherCopies_data();
    void endOtherCopies();
    void messageHandlerAppendsToTheLogFolder();
};

void tst_programentry::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("interfaceName");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("flags"); // save, load, maximise, frameless as 0/1
    QTest::addColumn<QStringList>("unclaimed");

    // The value is taken as the interface name but not consumed: "lo" is looked at again as an
    // argument, matches no option and so ends up unclaimed as well.
    QTest::newRow("dashes around the option, value examined too")
        << QStringList{"kvd-cu", "--spec-net-interface", "lo"} << "lo" << "" << "0000" << QStringList{"lo"};
    QTest::newRow("option last finds no value and falls through")
        << QStringList{"kvd-cu", "--spec-net-interface"} << "" << "" << "0000"
        << QStringList{"--spec-net-interface"};
    // The value is claimed twice, as the message and as the maximise flag, which is why nothing is
    // left unclaimed.
    QTest::newRow("message value that is an option word is read as that option too")
        << QStringList{"kvd-cu", "load-msg", "maximize-window"} << "" << "maximize-window" << "0010"
        << QStringList{};
    // Option words are matched anywhere inside an argument, so this one contains two of them. Only
    // save is set, giving 1000 and not 1100.
    QTest::newRow("first match in the fixed order: save before load")
        << QStringList{"kvd-cu", "--save-net-interface--load-net-interface"} << "" << "" << "1000" << QStringList{};
    QTest::newRow("all flags, case-sensitive words")
        << QStringList{"kvd-cu", "-load-net-interface", "maximize-window", "frameless-window", "Frameless-Window"}
        << "" << "" << "0111" << QStringList{"Frameless-Window"};
    // Were the first entry examined, eth0 would become the interface name; here it stays empty.
    QTest::newRow("program name is never examined")
        << QStringList{"spec-net-interface", "eth0"} << "" << "" << "0000" << QStringList{"eth0"};
    QTest::newRow("other arguments go on in order")
        << QStringList{"kvd-cu", "--kvd-simulation-control", "spec-net-interface", "eth0", "x"} << "eth0" << ""
        << "0000" << QStringList{"--kvd-simulation-control", "eth0", "x"};
}

void tst_programentry::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, interfaceName);
    QFETCH(QString, message);
    QFETCH(QString, flags);
    QFETCH(QStringList, unclaimed);

    QStringList others;
    const Options options = CentralBaseClass::readCommandLine(arguments, &others);
    QCOMPARE(options.interfaceName, interfaceName);
    QCOMPARE(options.message, message);
    // A set flag prints as 1, so load, maximise and frameless without save give "0111".
    const QString found = QString::number(options.save) + QString::number(options.load)
                          + QString::number(options.maximise) + QString::number(options.frameless);
    QCOMPARE(found, flags);
    QCOMPARE(others, unclaimed);
}

void tst_programentry::thrownTextEndsTheProgramWithOne()
{
    MessageCapture capture;
    char program[] = "kvd-cu";
    char *argv[] = {program, nullptr};
    // The return type is spelled out because a body that only throws would be deduced as void,
    // which doesn't convert to the pointer the factory must return.
    const int result = ProgramEntry::run(0, 1, argv, []() -> std::unique_ptr<CentralBaseClass> {
        throw "Bad class info: validator=int;;";
    });
    QCOMPARE(result, 1);
    QVERIFY(capture.contains(QStringLiteral("Bad class info: validator=int;;")));
    QVERIFY(!capture.contains(QStringLiteral("Main total:")));
}

// One system a process: SIGINT takes the same way (tst_terminationsignals).
void tst_programentry::stopSignalEndsThroughTheOrdinaryShutdown()
{
    TestWorkDir dir;
    struct sigaction before;
    // With a null new action, sigaction only reads the current handler, which is compared again at
    // the end.
    QCOMPARE(::sigaction(SIGTERM, nullptr, &before), 0);
    MessageCapture capture;
    bool destroyed = false;
    // A flood that the stop cuts short, well inside its summary period.
    QTimer::singleShot(0, [] {
        for (int mode = 2; mode < 9; ++mode)
            RateLimitedLog::instance()->report(QStringLiteral("EPV operating mode out of range"), QString(),
                                               QStringLiteral("EPV operating mode out of range, not stored: %1")
                                                   .arg(mode));
    });
    // Arrives while the event loop runs, as the system's stop does.
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    char program[] = "kvd-cu";
    char *argv[] = {program, nullptr};
    const int result =
        ProgramEntry::run(0, 1, argv, [&destroyed] { return std::make_unique<ObservedSystem>(&destroyed); });

    QCOMPARE(result, 0);
    // Checked right after run() returns, so the system was destroyed inside that call.
    QVERIFY(destroyed);
    QCOMPARE(capture.count(QStringLiteral("Ending on SIGTERM: the program shuts down")), 1);
    // What was counted is said before the program returns, not lost with it.
    QVERIFY(capture.contains(QStringLiteral("EPV operating mode out of range, not stored: 2")));
    // Modes 2 to 8 are seven reports. The first is written in full, six are counted, and the
    // destructor's mode 9 makes seven, so a summary written before the teardown would say 6.
    const QStringList summaries =
        capture.messages().filter(QStringLiteral("7 more of \"EPV operating mode out of range\" from an unknown sender"));
    QCOMPARE(summaries.size(), 1);
    QVERIFY(summaries.first().endsWith(QStringLiteral("the latest: EPV operating mode out of range, not stored: 9")));
    // The entry gives the handlers back as it found them.
    struct sigaction after;
    QCOMPARE(::sigaction(SIGTERM, nullptr, &after), 0);
    QVERIFY(after.sa_handler == before.sa_handler);
}

void tst_programentry::endOtherCopies_data()
{
    QTest::addColumn<QByteArray>("pidofOutput");
    QTest::addColumn<QStringList>("killed");

    // The real process id is needed, since the function must recognise its own entry in the list
    // and skip it.
    const QByteArray own = QByteArray::number(QCoreApplication::applicationPid());
    QTest::newRow("only this copy") << QByteArray(own + "\n") << QStringList{};
    QTest::newRow("two others, own left alone") << QByteArray("4711 " + own + " 815\n") << QStringList{"4711", "815"};
    // Passed to kill, -1 would signal every process it may reach and 0 the caller's own process
    // group, so only positive numbers may get through.
    QTest::newRow("no numbers reach kill") << QByteArray("4711 -1 $(reboot) 0 " + own + "\n")
                                          << QStringList{"4711"};
    QTest::newRow("nothing found") << QByteArray() << QStringList{};
}

void tst_programentry::endOtherCopies()
{
    QFETCH(QByteArray, pidofOutput);
    QFETCH(QStringList, killed);

    // Commands go through this runner, so the test can read from its calls what would have been
    // executed.
    RecordingCommandRunner runner;
    runner.answer.started = true;
    runner.answer.exitCode = 0;
    runner.answer.output = pidofOutput;
    QCOMPARE(ProgramEntry::endOtherCopies(&runner), killed);

    // Stops the test here if nothing was run, as first() on an empty list is undefined.
    QVERIFY(!runner.calls.isEmpty());
    QCOMPARE(runner.calls.first().program, QStringLiteral("pidof"));
    QCOMPARE(runner.calls.first().arguments, QStringList{QCoreApplication::applicationName()});
    // One pidof call plus one kill per process. With 4711 and 815 that is three calls, and the
    // kill for killed[index] sits at index + 1.
    QCOMPARE(runner.calls.size(), killed.size() + 1);
    for (int index = 0; index < killed.size(); ++index) {
        const RecordingCommandRunner::Call &call = runner.calls.at(index + 1);
        QCOMPARE(call.program, QStringLiteral("kill"));
        QCOMPARE(call.arguments, (QStringList{QStringLiteral("-9"), killed.at(index)}));
        QCOMPARE(call.timeoutMs, 30000);
    }
}

void tst_programentry::messageHandlerAppendsToTheLogFolder()
{
    TestWorkDir dir;
    ProgramEntry::setDebugLogFolder(dir.path() + QLatin1Char('/'));
    const QString path = dir.filePath(QCoreApplication::applicationName() + QStringLiteral("_debug.txt"));
    QCOMPARE(ProgramEntry::debugLogFilePath(), path);

    // Built by hand so that file, line and function are fixed and the written text can be compared
    // exactly.
    const QMessageLogContext context("sounder.cpp", 42, "void ping()", "default");
    // The handler is called directly, without being installed. Two calls show that the second line
    // is added after the first and doesn't replace it.
    ProgramEntry::fileMessageHandler(QtWarningMsg, context, QStringLiteral("first"));
    ProgramEntry::fileMessageHandler(QtDebugMsg, context, QStringLiteral("second"));
    // The folder is static and outlasts this test, so it is moved off the work directory before
    // the checks below, which return at once on failure. The path was worked out earlier and still
    // names the written file.
    ProgramEntry::setDebugLogFolder(QStringLiteral("/opt/"));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLocal8Bit(file.readAll()),
             QStringLiteral("Warning: first File: sounder.cpp Line: 42 Function: void ping()\n"
                            "Debug: second File: sounder.cpp Line: 42 Function: void ping()\n"));
}

// Supplies main() and the application object, from which the tests take the process name.
QTEST_MAIN(tst_programentry)
#include "tst_programentry.moc"
