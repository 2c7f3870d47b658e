/*
 * Drives the handling of network interface options on the command line and the chooser window that
 * appears when the interface named is not up. A test system stands in for the real one: it notes
 * the interface it is asked to build on and throws at once, so the tests see which name was taken
 * without building anything. One system object, with its chooser, serves the whole run; its
 * records and the saved-name file are cleared after each test. A test feeds words to
 * parseCommandLine(), then plays the operator by clicks, keys or signals, or plays the machine by
 * bringing an interface up, and compares the records, the window and the file.
 */
#include "app/centralbaseclass.h"
#include "app/networkselectwidget.h"
#include "app/systemtyperestart.h"
#include "support/barecentralsystem.h"
#include "support/lateinterface.h"
#include "support/messagecapture.h"
#include "support/privatenetwork.h"
#include "support/smallvolume.h"
#include "support/testworkdir.h"
#include "support/throwntext.h"
#include "support/timerdriver.h"

#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

#include <memory>

// Initialised before main(), and in the order written here, so both calls are made before
// QTEST_MAIN creates the application object.
static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();
// Interfaces come and go in a network of the test's own.
static const bool privateNetwork = PrivateNetwork::enter();

namespace {

// Records what the command line hands on; its construction fails at once with
// a C string, as a bad class-info would, so nothing else is built.
class RecordingSystem : public BareCentralSystem
{
public:
    QStringList additionalArguments;
    QStringList constructedOn;
    // The chooser's title as each construction began.
    QStringList chooserTitles;

    // Thrown as a pointer, so only a handler for const char * (or a catch-all) takes it. Tests
    // compare the reported text with this same constant.
    static constexpr const char *failure = "Construction refused by the test";

    // A chooser as the program's start has it, for a test after one that
    // showed the message.
    void renewChooser()
    {
        // Pointers taken from networkChooser() before this call dangle afterwards. Tests therefore
        // renew first, fetch the chooser next and call parse() last.
        delete m_chooser;
        m_chooser = new NetworkSelectWidget();
    }

protected:
    void parseAdditionalArgument(const QString &argument) override { additionalArguments << argument; }
    // Each entry in constructedOn is one attempt to build, so a list of exactly one name also
    // proves that no second attempt was made.
    void constructCentralBaseClass(QString intrfaceName) override
    {
        constructedOn << intrfaceName;
        // Must be read before the throw: the title shows whether the selection or the message was
        // on screen when the build began.
        chooserTitles << m_chooser->windowTitle();
        throw failure;
    }
};

// Calls parseCommandLine() with arguments laid out as main() gets them. The pointers refer to
// local storage and are valid only until this function returns. What the system throws passes
// through to the caller.
void parse(CentralBaseClass *system, QStringList arguments)
{
    // Owns the characters that argv points into, so it has to outlive the call below. The pointers
    // are taken in a second loop, once the list has stopped growing.
    QList<QByteArray> bytes;
    QVector<char *> argv;
    for (const QString &argument : arguments)
        bytes << argument.toUtf8();
    for (QByteArray &argument : bytes)
        argv << argument.data();
    // argv ends with a null pointer that the count leaves out: for two words argv holds three
    // entries and the size passed is 2.
    argv << nullptr;
    system->parseCommandLine(bytes.size(), argv.data());
}

// A new Linux network namespace starts with its loopback down, so tests that build on "lo" ask
// first and skip when it is not up.
bool loopbackUp()
{
    return NetworkSelectWidget::interfacesUp().contains(QStringLiteral("lo"));
}

// Gives a null array when the file can't be opened. QByteArray compares null and empty as equal,
// so a missing file matches a data row whose file column is null.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// QtTest runs the private slots in the order declared, and a slot ending in _data fills the table
// for its namesake. The first test works on the chooser left by initTestCase(), without renewing
// it.
class tst_networkchoice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void confirmSavesTheNameAndEndsTheLoopWhenConstructionFails();
    void confirmOnAFullDiskKeepsTheSavedName();
    void nothingNamedBuildsAndSavesOnlyAPick();
    void optionWordLastReachesTheSystemAndTheChooser();
    void interfaceChoice_data();
    void interfaceChoice();
    void namedInterfaceTakenOnceItIsUp_data();
    void namedInterfaceTakenOnceItIsUp();
    void confirmAndWatchInOneTurnBuildOnce_data();
    void confirmAndWatchInOneTurnBuildOnce();
    void confirmWhileAwaitingKeepsWaiting_data();
    void confirmWhileAwaitingKeepsWaiting();

private:
    // Declared before the system, so it is destroyed after it: members go in reverse order.
    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<RecordingSystem> m_system;
};

void tst_networkchoice::initTestCase()
{
    m_dir = std::make_unique<TestWorkDir>();
    MessageCapture quiet;
    m_system = std::make_unique<RecordingSystem>();
    QVERIFY(m_system->networkChooser());
    QVERIFY(!m_system->networkChooser()->isVisible());
}

// QtTest calls this after each test function and after each data row. The chooser is not reset
// here, so its visibility, title and selection carry over unless a test renews or hides it.
void tst_networkchoice::cleanup()
{
    m_system->additionalArguments.clear();
    m_system->constructedOn.clear();
    m_system->chooserTitles.clear();
    QFile::remove(CentralBaseClass::networkInterfaceFileName());
}

void tst_networkchoice::confirmSavesTheNameAndEndsTheLoopWhenConstructionFails()
{
    NetworkSelectWidget *chooser = m_system->networkChooser();
    MessageCapture capture;
    parse(m_system.get(), {"kvd-cu", "--spec-net-interface", "no-such-if0", "--save-net-interface", "load-msg",
                           "Building the system"});
    QVERIFY(chooser->isVisible());
    QCOMPARE(chooser->windowTitle(), QStringLiteral("Vorlund Tarn series: Network Selection"));
    QVERIFY(m_system->constructedOn.isEmpty());
    QCOMPARE(chooser->messageText(), QStringLiteral("Building the system"));
    // The option words are used up, while the words that follow as values, the interface name and
    // the message text, are handed on as well.
    QCOMPARE(m_system->additionalArguments, (QStringList{"no-such-if0", "Building the system"}));

    // The operator takes another interface than the one awaited.
    if (!loopbackUp())
        QSKIP("The loopback interface is not up here");
    auto *list = chooser->findChild<QComboBox *>(QStringLiteral("comboBox"));
    list->setFocus();
    // A key press makes the combo box report a choice by the user through activated(), which
    // setCurrentIndex() would not do.
    QTest::keyClick(list, Qt::Key_Down);
    const QString chosen = QStringLiteral("lo");
    QCOMPARE(list->currentText(), chosen);
    auto *confirm = chooser->findChild<QPushButton *>(QStringLiteral("pushButton"));
    QEventLoop loop;
    // The zero timer holds the click back until loop.exec() is running. An exit requested before
    // that would not end the loop, and the test would hang.
    QTimer::singleShot(0, confirm, [confirm] { QTest::mouseClick(confirm, Qt::LeftButton); });
    // The refused construction is expected to end the loop with code 1 rather than let the
    // exception travel through it.
    QCOMPARE(loop.exec(), 1);

    QCOMPARE(m_system->constructedOn, QStringList{chosen});
    QVERIFY(capture.contains(QString::fromLatin1(RecordingSystem::failure)));
    QFile saved(CentralBaseClass::networkInterfaceFileName());
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The name is stored bare, without a line end, and it is stored even though the construction
    // failed.
    QCOMPARE(saved.readAll(), chosen.toUtf8());
}

void tst_networkchoice::confirmOnAFullDiskKeepsTheSavedName()
{
    SmallVolume volume;
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    const QString previous = QDir::currentPath();
    // The saved-name file has to land on the small volume, so the working directory moves there
    // before the file is opened.
    QVERIFY(QDir::setCurrent(volume.path()));
    // Restores the directory even when a check returns early. Being declared after the volume, the
    // guard runs before the volume is destroyed, so the process is no longer inside it by then.
    const auto back = qScopeGuard([&previous] { QDir::setCurrent(previous); });
    QFile stored(CentralBaseClass::networkInterfaceFileName());
    QVERIFY(stored.open(QIODevice::WriteOnly));
    // The line end sets this content apart from what the program writes, which is the name alone.
    stored.write("eth7\n");
    // Closing flushes the name to the volume while there is still room. The volume is filled only
    // after that.
    stored.close();
    QVERIFY(volume.fill());

    MessageCapture capture;
    parse(m_system.get(), {"kvd-cu", "--spec-net-interface", "no-such-if0", "--save-net-interface"});
    // The confirm button of the first choice stays hidden: the choice arrives as its signal.
    emit m_system->networkChooser()->networkName(QStringLiteral("lo"));

    // No event loop runs between the signal and this check, so the attempt has to happen within
    // the emit itself. A failed save must not prevent it.
    QVERIFY(!m_system->constructedOn.isEmpty());
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), QByteArray("eth7\n"));
    QVERIFY(capture.contains(QStringLiteral("File not saved, the old one is kept: ")
                             + CentralBaseClass::networkInterfaceFileName()
                             + QStringLiteral(": No space left on device")));
}

// No interface named: what the list shows before the operator picks one is
// neither built on nor saved, however often Confirm is tapped.
void tst_networkchoice::nothingNamedBuildsAndSavesOnlyAPick()
{
    if (!loopbackUp())
        QSKIP("The loopback interface is not up here");
    m_system->renewChooser();
    NetworkSelectWidget *chooser = m_system->networkChooser();
    MessageCapture capture;
    parse(m_system.get(), {"kvd-cu", "--save-net-interface"});
    QVERIFY(chooser->isVisible());
    auto *confirm = chooser->findChild<QPushButton *>(QStringLiteral("pushButton"));
    QTest::mouseClick(confirm, Qt::LeftButton);
    QTest::mouseClick(confirm, Qt::LeftButton);
    QVERIFY(m_system->constructedOn.isEmpty());
    QVERIFY(!QFile::exists(CentralBaseClass::networkInterfaceFileName()));
    QVERIFY(chooser->isVisible());

    auto *list = chooser->findChild<QComboBox *>(QStringLiteral("comboBox"));
    list->setFocus();
    // The count bounds the key presses, so the loop ends even if "lo" is not listed, and the
    // comparison below then reports the entry reached.
    for (int step = 0; step < list->count() && list->currentText() != QStringLiteral("lo"); ++step)
        QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentText(), QStringLiteral("lo"));
    QTest::mouseClick(confirm, Qt::LeftButton);
    QCOMPARE(m_system->constructedOn, QStringList{"lo"});
    QCOMPARE(contentOf(CentralBaseClass::networkInterfaceFileName()), QByteArray("lo"));
}

void tst_networkchoice::optionWordLastReachesTheSystemAndTheChooser()
{
    MessageCapture capture;
    parse(m_system.get(), {"kvd-cu", "--spec-net-interface"});
    // With no word after it to serve as the name, the option word itself is handed on as an
    // additional argument. When a name follows, as in the first test, only the name is.
    QCOMPARE(m_system->additionalArguments, QStringList{"--spec-net-interface"});
    QVERIFY(m_system->networkChooser()->isVisible());
    QVERIFY(m_system->constructedOn.isEmpty());
    // One line for each word, the program's name included: indexes 0 and 1.
    QCOMPARE(capture.count(QStringLiteral("ARG:")), 2);
    QVERIFY(capture.contains(QStringLiteral("ARG: 1 --spec-net-interface")));
}

void tst_networkchoice::interfaceChoice_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("file"); // null: no file
    QTest::addColumn<QString>("constructedOn"); // empty: the chooser waits

    QTest::newRow("named interface up, built at once")
        << QStringList{"kvd-cu", "--spec-net-interface", "lo"} << QByteArray() << "lo";
    // The command line's "no-such-if0" gives way to the file, and of the file only the text before
    // the line end counts: "lo".
    QTest::newRow("loaded file's first line wins")
        << QStringList{"kvd-cu", "--spec-net-interface", "no-such-if0", "--load-net-interface"}
        << QByteArray("lo\nno-such-if1") << "lo";
    // The file would give "lo", but without --load-net-interface it is left alone, so the chooser
    // waits.
    QTest::newRow("file is read only when asked")
        << QStringList{"kvd-cu", "--spec-net-interface", "no-such-if0"} << QByteArray("lo") << "";
    QTest::newRow("missing file keeps the command line's name")
        << QStringList{"kvd-cu", "--load-net-interface", "--spec-net-interface", "lo"} << QByteArray() << "lo";
    QTest::newRow("unknown name leads to the chooser")
        << QStringList{"kvd-cu", "--spec-net-interface", "no-such-if0"} << QByteArray() << "";
    QTest::newRow("names are compared exactly")
        << QStringList{"kvd-cu", "--spec-net-interface", "LO"} << QByteArray() << "";
    // The first line is " lo \t\r". With the blanks, the tab and the carriage return stripped,
    // "lo" is left.
    QTest::newRow("blanks and another system's line end around the loaded name")
        << QStringList{"kvd-cu", "--load-net-interface"} << QByteArray(" lo \t\r\nno-such-if1") << "lo";
    // 1 << 20 makes a first line of 1,048,576 letters, while Linux allows 15 characters in an
    // interface name. The line is passed over and "lo" from the command line stands.
    QTest::newRow("a first line longer than any interface name is not taken")
        << QStringList{"kvd-cu", "--spec-net-interface", "lo", "--load-net-interface"}
        << QByteArray(1 << 20, 'a').append("\nno-such-if1") << "lo";
}

void tst_networkchoice::interfaceChoice()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, file);
    QFETCH(QString, constructedOn);
    if (!loopbackUp())
        QSKIP("The loopback interface is not up here");

    // Tests for null, not for empty, so that a row could also ask for a file that exists with
    // nothing in it.
    if (!file.isNull()) {
        QFile stored(CentralBaseClass::networkInterfaceFileName());
        QVERIFY(stored.open(QIODevice::WriteOnly));
        // The file object goes out of scope with this block, which flushes and closes it before
        // parse() reads the file.
        stored.write(file);
    }
    NetworkSelectWidget *chooser = m_system->networkChooser();
    // An earlier row may have left the shared chooser on screen, and the visibility check at the
    // end would then pass without this row having shown it.
    chooser->hide();

    MessageCapture quiet;
    // On the direct road the exception leaves parseCommandLine(), so it is caught here and
    // compared as text. An empty text means that nothing was thrown.
    const QString thrown = thrownText([&] { parse(m_system.get(), arguments); });
    if (constructedOn.isEmpty()) {
        QVERIFY(thrown.isEmpty());
        QVERIFY(m_system->constructedOn.isEmpty());
    } else {
        // The direct road builds before the event loop, with the message on screen.
        QCOMPARE(thrown, QString::fromLatin1(RecordingSystem::failure));
        QCOMPARE(m_system->constructedOn, QStringList{constructedOn});
        // This is the title with the message on screen. While the chooser waits for a choice, the
        // title is "Vorlund Tarn series: Network Selection".
        QCOMPARE(chooser->windowTitle(), QStringLiteral("Vorlund Tarn Series"));
    }
    QVERIFY(chooser->isVisible());
}

void tst_networkchoice::namedInterfaceTakenOnceItIsUp_data()
{
    QTest::addColumn<QString>("before"); // what keeps it from being up at the start

    QTest::newRow("absent, then made") << "absent";
    QTest::newRow("administratively down, then up") << "down";
    QTest::newRow("without carrier, then with") << "no carrier";
}

// The interface named on the command line is not up at the start: the
// chooser shows, and the interface is taken once it is up, as the direct road
// takes it, with the message on screen, without saving the name, said once.
void tst_networkchoice::namedInterfaceTakenOnceItIsUp()
{
    QFETCH(QString, before);
    if (!privateNetwork)
        QSKIP(qPrintable(QStringLiteral("no interface can be made without a network of the test's own: ")
                         + PrivateNetwork::unavailableReason()));
    const QString name = QStringLiteral("kvdwatch0");
    LateInterface adapter(name, QHostAddress(QStringLiteral("10.9.0.1")), before);
    QString why;
    if (!adapter.holdBack(&why))
        QSKIP(qPrintable(why));
    m_system->renewChooser();
    NetworkSelectWidget *chooser = m_system->networkChooser();
    MessageCapture capture;
    parse(m_system.get(), {"kvd-cu", "--spec-net-interface", name, "--save-net-interface"});
    QVERIFY(chooser->isVisible());
    // Runs one turn of the watch by hand while the interface is still held back. That turn must
    // not build anything.
    QVERIFY(TimerDriver::fire(chooser->interfaceWatch()));
    QVERIFY(m_system->constructedOn.isEmpty());

    QVERIFY2(adapter.bringUp(&why), qPrintable(why));
    // Shortens the wait for the next turn to 20 ms. The macro below runs the event loop, so the
    // timer can fire, and gives up after 20 seconds.
    chooser->interfaceWatch()->setInterval(20);
    QTRY_COMPARE_WITH_TIMEOUT(m_system->constructedOn, QStringList{name}, 20000);
    QCOMPARE(m_system->chooserTitles, QStringList{"Vorlund Tarn Series"});
    QVERIFY(!chooser->isVisible());
    // A watch left running could find the interface up again on its next turn and start a second
    // build.
    QVERIFY(!chooser->interfaceWatch()->isActive());
    // --save-net-interface was given, yet no file appears: a name taken by the watch is not a pick
    // by the operator.
    QVERIFY(!QFile::exists(CentralBaseClass::networkInterfaceFileName()));
    QCOMPARE(capture.count(QStringLiteral("Network interface \"kvdwatch0\" is up after ")), 1);
    QCOMPARE(capture.count(QStringLiteral(" s at the interface chooser: taken as named")), 1);
}

void tst_networkchoice::confirmAndWatchInOneTurnBuildOnce_data()
{
    QTest::addColumn<bool>("confirmFirst");

    QTest::newRow("Confirm, then the watch") << true;
    QTest::newRow("the watch, then Confirm") << false;
}

// The operator confirms as the named interface comes up: the system is built
// once, by whichever comes first.
void tst_networkchoice::confirmAndWatchInOneTurnBuildOnce()
{
    QFETCH(bool, confirmFirst);
    if (!loopbackUp())
        QSKIP("The loopback interface is not up here");
    m_system->renewChooser();
    NetworkSelectWidget *chooser = m_system->networkChooser();
    MessageCapture quiet;
    parse(m_system.get(), {"kvd-cu", "--spec-net-interface", "no-such-if0"});
    QVERIFY(chooser->interfaceWatch()->isActive());

    // As the chooser's button and watch would send them, both queued in one turn.
    const auto confirm = [chooser] {
        // A queued call only posts an event. Neither handler runs until the event loop does, and
        // events for the same receiver arrive in the order posted.
        QMetaObject::invokeMethod(chooser, "networkName", Qt::QueuedConnection, Q_ARG(QString, QStringLiteral("lo")));
    };
    const auto watch = [chooser] {
        // Reports the awaited "no-such-if0" as up although no such interface is needed on the
        // machine, so the test can do without a private network.
        QMetaObject::invokeMethod(chooser, "interfacesRead", Qt::QueuedConnection,
                                  Q_ARG(QStringList, (QStringList{"lo", "no-such-if0"})));
    };
    if (confirmFirst) {
        confirm();
        watch();
    } else {
        watch();
        confirm();
    }
    QTRY_VERIFY(!m_system->constructedOn.isEmpty());
    // The check above succeeds as soon as one build is recorded. This wait lets the other queued
    // call arrive, so that a second build would show in the list.
    QTest::qWait(50);
    // With Confirm first the one entry is "lo", the name its signal carried; with the watch first
    // it is the awaited "no-such-if0".
    QCOMPARE(m_system->constructedOn, QStringList{confirmFirst ? "lo" : "no-such-if0"});
}

void tst_networkchoice::confirmWhileAwaitingKeepsWaiting_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Also the content expected at the end: the test compares the file with this column both while
    // waiting and after the interface is taken.
    QTest::addColumn<QByteArray>("file"); // null: no file
    QTest::addColumn<QString>("before"); // what keeps it from being up at the start

    const QStringList named{"kvd-cu", "--spec-net-interface", "kvdwatch1", "--save-net-interface"};
    // Names no interface on the command line, so the one to wait for comes from the file that
    // these rows write.
    const QStringList loaded{"kvd-cu", "--load-net-interface", "--save-net-interface"};
    QTest::newRow("named, absent") << named << QByteArray() << "absent";
    QTest::newRow("named, without carrier") << named << QByteArray() << "no carrier";
    QTest::newRow("loaded and saved, absent") << loaded << QByteArray("kvdwatch1") << "absent";
    QTest::newRow("loaded and saved, administratively down") << loaded << QByteArray("kvdwatch1") << "down";
}

// The operator taps Confirm at a chooser that waits for the interface named:
// nothing is built on the interface selected for the operator, nothing is
// saved, and the named one is taken once it is up, for the restarts as well.
void tst_networkchoice::confirmWhileAwaitingKeepsWaiting()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, file);
    QFETCH(QString, before);
    if (!privateNetwork)
        QSKIP(qPrintable(QStringLiteral("no interface can be made without a network of the test's own: ")
                         + PrivateNetwork::unavailableReason()));
    const QString name = QStringLiteral("kvdwatch1");
    LateInterface adapter(name, QHostAddress(QStringLiteral("10.9.1.1")), before);
    QString why;
    if (!adapter.holdBack(&why))
        QSKIP(qPrintable(why));
    if (!file.isNull()) {
        QFile stored(CentralBaseClass::networkInterfaceFileName());
        QVERIFY(stored.open(QIODevice::WriteOnly));
        stored.write(file);
    }
    // The call gives access to a value shared across the process, which an earlier test may have
    // set. It is emptied so that the check below speaks for this row alone.
    currentNetworkInterfaceName().clear();
    m_system->renewChooser();
    NetworkSelectWidget *chooser = m_system->networkChooser();
    MessageCapture capture;
    parse(m_system.get(), arguments);
    QVERIFY(chooser->isVisible());
    QVERIFY(chooser->findChild<QLabel *>(QStringLiteral("label"))->text().contains(QStringLiteral("\"kvdwatch1\"")));

    auto *confirm = chooser->findChild<QPushButton *>(QStringLiteral("pushButton"));
    QTest::mouseClick(confirm, Qt::LeftButton);
    // A turn of the watch between the two taps checks that Confirm still builds nothing after the
    // interfaces have been read again.
    QVERIFY(TimerDriver::fire(chooser->interfaceWatch()));
    QTest::mouseClick(confirm, Qt::LeftButton);
    QVERIFY(m_system->constructedOn.isEmpty());
    QVERIFY(chooser->isVisible());
    QCOMPARE(contentOf(CentralBaseClass::networkInterfaceFileName()), file);
    // A tap that is ignored must not leave a name behind for a restart to use.
    QVERIFY(currentNetworkInterfaceName().isEmpty());

    QVERIFY2(adapter.bringUp(&why), qPrintable(why));
    chooser->interfaceWatch()->setInterval(20);
    QTRY_COMPARE_WITH_TIMEOUT(m_system->constructedOn, QStringList{name}, 20000);
    QCOMPARE(capture.count(QStringLiteral("Network interface \"kvdwatch1\" is up after ")), 1);
    QCOMPARE(contentOf(CentralBaseClass::networkInterfaceFileName()), file);
    // The name taken by the watch is passed on as the second restart argument, so a restarted
    // program gets the same interface.
    QCOMPARE(restartArguments(currentNetworkInterfaceName()).at(1), name);
}

// Supplies main(), which creates the application object the widgets need and runs the test class.
// The moc output is included below because the Q_OBJECT class is defined in a source file, not in
// a header.
QTEST_MAIN(tst_networkchoice)
#include "tst_networkchoice.moc"
