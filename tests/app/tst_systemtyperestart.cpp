/*
 * Checks the restart of the program: how the arguments for the new copy are built, when the old
 * process exits, that waiting settings reach the disk first, and which system type is read from
 * the setup file. Cases that restart inside the test process replace the start of the copy and the
 * exit by hooks. One case runs the real program in a child, which prints its findings for the
 * parent to compare with the exit code and the error output. The hooks and the interface name are
 * shared by the whole process, so they are put back after use.
 */
#include "app/systemtyperestart.h"

#include "app/kvdsystem.h"
#include "app/networkselectwidget.h"
#include "app/programentry.h"
#include "app/workerthread.h"
#include "devices/esstoragedevicecontroller.h"
#include "echogram/multiplees_transducersbuffer.h"
#include "echogram/singlees_transducerruntimewidget.h"
#include "instrument/esdataclass.h"
#include "logging/esfilelogging.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/sentences/handlerpvrlreboot.h"
#include "screens/basescreen.h"
#include "support/demosettings.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <cstdio>
#include <memory>

// The restart road ends the process, so one case runs this executable again as
// a child ("--restart-child") in a temporary folder and looks at how it ended.

namespace {

// The product's system with the doors to the threads it started.
class ThreadsOfKvdSystem : public KvdSystem
{
public:
    // QPointer turns null when its thread is deleted, so the list can still be read after the
    // system is gone. Each echogram widget found under the main window adds its renderer thread.
    QList<QPointer<QThread>> threads() const
    {
        QList<QPointer<QThread>> all{m_watchdogThread, m_beepThread, fileLogging()->getRawDataThread()};
        const QList<SingleES_TransducerRuntimeWidget *> echograms =
            m_mainWindow->findChildren<SingleES_TransducerRuntimeWidget *>();
        for (SingleES_TransducerRuntimeWidget *echogram : echograms)
            all << QPointer<QThread>(echogram->rendererThread());
        return all;
    }
};

// Flushed at once, because output to a pipe is held back in a buffer and would be lost if the
// process crashed afterwards.
void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// The whole program on lo, as its entry runs it. Once it is built, with its
// threads running and columns arriving, the junction box's reboot exchange
// runs out and restarts it; the copy it starts is only reported.
int restartChild()
{
    // The child runs in the test's temporary folder, and logs there too.
    ESStorageDeviceController::setApplicationDirectoryOfNewControllers(QDir::currentPath());
    // Reports the start as successful without starting anything, so the restart goes on to end
    // this process.
    setRestartHooks({[](const QString &, const QStringList &arguments) {
                         say(QStringLiteral("copy started: ") + arguments.join(QLatin1Char('|')));
                         return true;
                     },
                     {}});
    ThreadsOfKvdSystem *system = nullptr;
    QList<QPointer<QThread>> threads;
    // Runs only when the event loop does, by which time the factory below has set system; at this
    // line it is still null.
    QTimer::singleShot(0, [&] {
        threads = system->threads();
        int running = 0;
        for (const QPointer<QThread> &thread : qAsConst(threads))
            running += thread && thread->isRunning();
        say(QStringLiteral("threads running: %1 of %2").arg(running).arg(threads.size()));
        MultipleES_TransducersBuffer *store = ESDataClass::getInstance()->getTransducersBuffer();
        // Twenty columns of 500 bytes, column i filled with the value i * 10, from 0 to 190, give
        // the renderers work while the restart comes.
        for (int i = 0; i < 20; ++i)
            store->addData(QByteArray(500, char(i * 10)),
                           QStringLiteral("KVDcolumnEch005-01-2020,14-03-59-250,120.5,11.8,13.1,500,5,4,21.5,0.3,"
                                          "1200,1.2,3.0,0.1,100,1234,40"),
                           0);
        auto *reboot = qobject_cast<HandlerPvrlReboot *>(
            NmeaHandlerContainer::getInstance()->getHandler(QStringLiteral("PVRL"), QStringLiteral("REBOOT")));
        // One repeat after 10 ms lets the exchange run out quickly; both values are set before the
        // reboot is sent.
        reboot->setRepeatIntervalMs(10);
        reboot->setMaximumRepeats(1);
        reboot->sendReboot(QStringLiteral("C"));
    });

    QByteArray program("kvd-cu"), option("--spec-net-interface"), name("lo");
    char *argv[] = {program.data(), option.data(), name.data(), nullptr};
    const int result = ProgramEntry::run(0, 3, argv, [&system] {
        // The raw pointer is taken before ownership moves to run. After run returns it must not be
        // used, which is why the count below goes through QPointers.
        auto made = std::make_unique<ThreadsOfKvdSystem>();
        system = made.get();
        return made;
    });

    int left = 0;
    for (const QPointer<QThread> &thread : qAsConst(threads))
        left += !thread.isNull();
    say(QStringLiteral("threads left: %1").arg(left));
    return result;
}

} // namespace

class tst_systemtyperestart : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void argumentsAreAList();
    void restartStartsTheCopyAndExits();
    void copyReadsTheSettingsSavedJustBefore();
    void failedStartKeepsRunning();
    void restartEndsTheOldProcessLikeAClose();
    void interfaceNameIsProcessWide();
    void readSelectedSystemType_data();
    void readSelectedSystemType();
};

void tst_systemtyperestart::cleanup()
{
    // Called by QtTest after each case. The hooks refer to local variables of the case that set
    // them, so they must not stay installed.
    setRestartHooks({});
}

void tst_systemtyperestart::argumentsAreAList()
{
    // A name with a blank or quotes stays one argument: no shell splits it.
    QCOMPARE(restartArguments(QStringLiteral("my eth")),
             (QStringList{"spec-net-interface", "my eth", "load-msg",
                          "Restarting application with new system type..."}));
    QCOMPARE(restartArguments(QStringLiteral("eth0\" load-msg \"x")).at(1), QStringLiteral("eth0\" load-msg \"x"));
}

void tst_systemtyperestart::restartStartsTheCopyAndExits()
{
    QString program;
    QStringList arguments;
    QList<int> exits;
    setRestartHooks({[&](const QString &p, const QStringList &a) {
                         program = p;
                         arguments = a;
                         return true;
                     },
                     [&](int code) { exits.append(code); }});
    MessageCapture capture;

    QVERIFY(restartApplication(QStringLiteral("my eth")));

    QCOMPARE(program, QCoreApplication::applicationFilePath());
    QCOMPARE(arguments, restartArguments(QStringLiteral("my eth")));
    QCOMPARE(exits, QList<int>{0});
    QVERIFY(capture.contains(QStringLiteral("Restart command: \"") + program
                             + QStringLiteral("\" spec-net-interface \"my eth\" load-msg "
                                              "\"Restarting application with new system type...\"")));
}

// A value saved within the interval in which its file is written once waits
// for its turn; the copy that starts reads it all the same.
void tst_systemtyperestart::copyReadsTheSettingsSavedJustBefore()
{
    TestWorkDir dir;
    DemoLimits limits(nullptr, QStringLiteral("Limits"));
    limits.setHigh(1.0);
    limits.saveToFile();
    // The first save writes 1.00; this second one falls within the interval and is still waiting
    // when the restart is asked for.
    limits.setHigh(2.0);
    limits.saveToFile();
    QByteArray readByTheCopy;
    setRestartHooks({[&](const QString &, const QStringList &) {
                         // Reads the file at the moment the copy would start, so 1.00 here would
                         // mean that the waiting save was not written out first.
                         QFile file(limits.getDirectory() + limits.getFileName());
                         readByTheCopy = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
                         return true;
                     },
                     [](int) {}});
    MessageCapture quiet;

    QVERIFY(restartApplication(QStringLiteral("lo")));
    QCOMPARE(readByTheCopy, QByteArray("Type_Setup,Low=0.00,High=2.00"));
}

void tst_systemtyperestart::failedStartKeepsRunning()
{
    QList<int> exits;
    // A start that fails: no exit may follow, or no program would be left running.
    setRestartHooks({[](const QString &, const QStringList &) { return false; }, [&](int code) { exits.append(code); }});
    MessageCapture capture;

    QVERIFY(!restartApplication(QStringLiteral("eth0")));
    QVERIFY(exits.isEmpty());
    QVERIFY(capture.contains(QStringLiteral("could not be started; the application keeps running")));
}

void tst_systemtyperestart::restartEndsTheOldProcessLikeAClose()
{
    if (!NetworkSelectWidget::interfacesUp().contains(QStringLiteral("lo")))
        QSKIP("The loopback interface is not up here");
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QProcess child;
    child.setWorkingDirectory(folder.path());
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--restart-child")});
    QVERIFY(child.waitForStarted());
    // A child still running after two minutes is killed and waited for, so that it does not
    // outlive the case.
    if (!child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        QFAIL("the old process did not end");
    }
    const QString out = QString::fromLocal8Bit(child.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(child.readAllStandardError());
    const QByteArray details = (out + err.right(3000)).toLocal8Bit();

    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, details.constData());
    QVERIFY2(out.contains(QStringLiteral("copy started: spec-net-interface|lo|load-msg|"
                                         "Restarting application with new system type...")),
             details.constData());
    // Watchdog, beep, raw data logging and the renderer of every echogram.
    const QRegularExpressionMatch running =
        QRegularExpression(QStringLiteral("threads running: (\\d+) of (\\d+)")).match(out);
    QVERIFY2(running.hasMatch(), details.constData());
    QVERIFY(running.captured(2).toInt() >= 4);
    QCOMPARE(running.captured(1), running.captured(2));
    // Every one of them ended and was deleted before the process ended.
    QVERIFY2(out.contains(QStringLiteral("threads left: 0")), details.constData());
    // Traces of a thread destroyed while running, of a sanitizer finding or of a watchdog kill;
    // none may appear even though the exit code is 0.
    for (const char *crash : {"Destroyed while thread is still running", "left running", "did not stop",
                              "AddressSanitizer", "runtime error:", "WATCHDOG: KILL APP"})
        QVERIFY2(!err.contains(QLatin1String(crash)), crash);
    // The watchdog writes this report when it ends a process, so a restart must not leave one.
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("Watchdog_Info/Info.txt"))));
}

void tst_systemtyperestart::interfaceNameIsProcessWide()
{
    QVERIFY(currentNetworkInterfaceName().isEmpty());
    // The function returns a reference to the stored name, so assigning to the call changes it for
    // every caller. It is emptied below because it outlives this case.
    currentNetworkInterfaceName() = QStringLiteral("eth1");
    QCOMPARE(currentNetworkInterfaceName(), QStringLiteral("eth1"));
    currentNetworkInterfaceName().clear();
}

void tst_systemtyperestart::readSelectedSystemType_data()
{
    QTest::addColumn<QString>("contents");
    QTest::addColumn<int>("systemType");

    // A null QString means that no file is made, while the "" of the last row makes an empty one;
    // both give the default, 2.
    QTest::newRow("no file") << QString() << 2;
    QTest::newRow("one") << "Type_LocalSetup,RqtWx7SelectedSystemType=1" << 1;
    QTest::newRow("three") << "Type_LocalSetup,RqtWx7SelectedSystemType=3,Other=1" << 3;
    QTest::newRow("letter case ignored") << "rqtwx7selectedsystemtype=3" << 3;
    QTest::newRow("two") << "RqtWx7SelectedSystemType=2" << 2;
    // Reading stops at the first blank, so the 1 behind it is not seen and the default 2 comes
    // back.
    QTest::newRow("only the first word") << "Other=0 RqtWx7SelectedSystemType=1" << 2;
    QTest::newRow("empty file") << "" << 2;
}

void tst_systemtyperestart::readSelectedSystemType()
{
    QFETCH(QString, contents);
    QFETCH(int, systemType);

    TestWorkDir workDir;
    if (!contents.isNull()) {
        QVERIFY(QDir().mkpath(QStringLiteral("Setup_Files/RQT_WX7_COMPACT_SYS_TYPE")));
        QFile file(QStringLiteral("Setup_Files/RQT_WX7_COMPACT_SYS_TYPE/CU_DisplaySysTypeSetup.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents.toLatin1());
    }
    // The :: picks the function under test; without it the name would mean this slot.
    QCOMPARE(::readSelectedSystemType(), systemType);
}

int main(int argc, char **argv)
{
    // Checked before any application object is made: the child shows widgets and needs a
    // QApplication, the tests get by with a QCoreApplication, and a process may hold just one.
    if (argc == 2 && qstrcmp(argv[1], "--restart-child") == 0) {
        QApplication application(argc, argv);
        return restartChild();
    }
    QCoreApplication application(argc, argv);
    tst_systemtyperestart test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_systemtyperestart.moc"
