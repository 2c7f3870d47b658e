/*
 * Drives a handler that, when the auto functions go on and a transducer's TVG differs from the
 * recommended 65%, asks in a message box whether to change it. The AutoTvgDialog setting mirrors
 * the question: 1 opens it, 0 closes it, also when the change comes from elsewhere. Tests change
 * settings or feed in a complete setup, click the box's buttons, then read the settings and the
 * strings caught from the signal emitter. Tree, box and handler are built once and shared, so
 * init() has to restore the same start before each run.
 */
#include "instrument/esdataclass.h"
#include "instrument/esoptionssetup.h"
#include "instrument/esothersettings.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/estransducersetup.h"
#include "settings/serializableclass.h"
#include "settings/serializationcontroller.h"
#include "settings/signalemitter.h"
#include "setup/autotvgdialoghandler.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"
#include "widgets/customdialog.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {
// What the operator is at when the question comes by itself.
enum class Busy { Typing, Answering, Waiting };
} // namespace
// QVariant must know the enum before addColumn and QFETCH can carry it. The macro specialises a Qt
// template, so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Busy)

// The TVG question in the real message box against the real settings tree;
// what is sent is read from the settings hub.
class tst_autotvgdialoghandler : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds private slots by name: initTestCase() runs once, init() before each test
    // function and again for each data row, and a slot ending in _data supplies the rows of its
    // namesake.
    void initTestCase();
    void init();

    void autoOnAsksAndActsOnTheAnswer_data();
    void autoOnAsksAndActsOnTheAnswer();
    void nothingToAskWhenBothAreRight();
    void autoOffAsksNothing();
    void settingChangedElsewhere();
    void completeSetupOfNewConnectionAsks();
    void questionWaitsForTheOperatorsEntry_data();
    void questionWaitsForTheOperatorsEntry();

private:
    EsTransducerSetup *transducer(int channel) const
    {
        ESTransducerSelectSetup *select = m_root->getSetupSetup()->getTransducerSelectSetup();
        return channel == 1 ? select->getTransducerSetup1() : select->getTransducerSetup2();
    }
    ESOtherSettings *other() const { return m_root->getOtherSettings(); }
    ESOptionsSetup *options() const { return m_root->getSetupSetup()->getOptionsSetup(); }
    // Counts messages, not occurrences: a string naming the property twice adds one. The match is
    // by substring, so a longer name that contains this one counts too.
    static int countSent(const QSignalSpy &spy, const QString &property)
    {
        int n = 0;
        for (const QList<QVariant> &args : spy)
            n += args.at(0).toString().contains(property) ? 1 : 0;
        return n;
    }
    QPushButton *boxButton(const char *name) const
    {
        return m_box->findChild<QPushButton *>(QLatin1String(name));
    }
    // For this setting 0 means on and 1 means off.
    void switchAutoOn() { options()->setAutoFunctions(0); }
    // The junction box's complete setup, as it arrives: the current tree.
    void receiveCompleteSetup()
    {
        // The tree gets its own text back, so the arriving values equal the present ones and a
        // question can only come from the arrival itself.
        QString text = m_root->serialize();
        if (!text.startsWith(QLatin1String("Type_Setup")))
            text.prepend(QStringLiteral("Type_Setup,"));
        SerializationController::getInstance()->deserializeData(text);
    }

    TestWorkDir m_workDir;
    QWidget m_window;
    CustomDialog *m_box = nullptr;
    ESSetup *m_root = nullptr;
    AutoTvgDialogHandler *m_handler = nullptr;
    // A keyboard or chooser of the operator's is open.
    bool m_entryOpen = false;
};

void tst_autotvgdialoghandler::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    m_root = ESDataClass::getInstance()->getESSetup();
    QVERIFY(m_root);
    // Done before the handler exists, so that this first complete setup uses up the new-connection
    // state. Otherwise a later test's ordinary setup would count as the first one and ask.
    receiveCompleteSetup();
    QVERIFY(!SerializationController::getInstance()->isNewConnection());
    m_window.resize(800, 480);
    m_box = new CustomDialog(&m_window);
    m_window.show();
    m_handler = new AutoTvgDialogHandler(this);
    m_handler->setEsSetup(m_root);
    m_handler->setRecommendedTvg(65);
    m_handler->setCustomDialog(m_box);
    m_box->setEntryOpenCheck([this] { return m_entryOpen; });
}

void tst_autotvgdialoghandler::init()
{
    // Auto goes off first, so that a test's write of 0 is a real change.
    options()->setAutoFunctions(1);
    m_entryOpen = false;
    // A test may end with its question still open, as completeSetupOfNewConnectionAsks() does, and
    // the box is shared with the next test.
    m_box->withdraw(this);
    m_box->hide();
    other()->setAutoTvgDialog(0);
    // One transducer is off the recommended 65 and one is on it: a question is due as soon as auto
    // goes on, and channel 1 shows which answer was carried out.
    transducer(1)->setTvgPercentage(50);
    transducer(2)->setTvgPercentage(65);
}

void tst_autotvgdialoghandler::autoOnAsksAndActsOnTheAnswer_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void tst_autotvgdialoghandler::autoOnAsksAndActsOnTheAnswer()
{
    QFETCH(bool, yes);
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    switchAutoOn();
    QVERIFY(m_box->isVisible());
    QCOMPARE(m_box->findChild<QLabel *>(QStringLiteral("label"))->text(),
             QStringLiteral("Recommended TVG value for Auto mode is 65%. Do you want to change TVG to 65%?"));
    QCOMPARE(other()->getAutoTvgDialog(), 1);
    // Opening the question sends the 1 once; the answer below adds the 0, which makes two.
    QCOMPARE(countSent(sent, QStringLiteral("AutoTvgDialog")), 1);

    QTest::mouseClick(boxButton(yes ? "ok_btn" : "cancel_btn"), Qt::LeftButton);
    QVERIFY(!m_box->isVisible());
    QCOMPARE(other()->getAutoTvgDialog(), 0);
    QCOMPARE(countSent(sent, QStringLiteral("AutoTvgDialog")), 2);
    QCOMPARE(transducer(1)->getTvgPercentage(), yes ? 65 : 50);
    QCOMPARE(transducer(2)->getTvgPercentage(), 65);
    // Yes sends two percentage messages although channel 2 already stood at 65; no sends none.
    QCOMPARE(countSent(sent, QStringLiteral("TvgPercentage")), yes ? 2 : 0);

    // A later question of another part gets its own answer only.
    transducer(1)->setTvgPercentage(40);
    bool answered = false;
    QVERIFY(m_box->ask(this, QStringLiteral("Other?"), QStringLiteral("q"), 0, [&answered] { answered = true; }));
    QTest::mouseClick(boxButton("ok_btn"), Qt::LeftButton);
    QVERIFY(answered);
    // 40 differs from 50 and 65, so an answer left over from the TVG question would show here as
    // 65.
    QCOMPARE(transducer(1)->getTvgPercentage(), 40);
    QCOMPARE(other()->getAutoTvgDialog(), 0);
}

void tst_autotvgdialoghandler::nothingToAskWhenBothAreRight()
{
    transducer(1)->setTvgPercentage(65);
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    switchAutoOn();
    QVERIFY(!m_box->isVisible());
    QCOMPARE(other()->getAutoTvgDialog(), 0);
    // The setting still sends two messages and ends at 0, although the box is not on show.
    QCOMPARE(countSent(sent, QStringLiteral("AutoTvgDialog")), 2);
    QCOMPARE(countSent(sent, QStringLiteral("TvgPercentage")), 0);
}

void tst_autotvgdialoghandler::autoOffAsksNothing()
{
    // Auto has to be on first, or the later write of 1 would change nothing. The refusal is over
    // before the spy starts, so its messages are not counted.
    switchAutoOn();
    QTest::mouseClick(boxButton("cancel_btn"), Qt::LeftButton);
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    options()->setAutoFunctions(1);
    QVERIFY(!m_box->isVisible());
    QCOMPARE(countSent(sent, QStringLiteral("AutoTvgDialog")), 0);
}

void tst_autotvgdialoghandler::settingChangedElsewhere()
{
    switchAutoOn();
    QVERIFY(m_box->isVisible());
    // Opened again while asking: the same question stays.
    other()->setAutoTvgDialog(1);
    QVERIFY(m_box->isVisible());
    QCOMPARE(other()->getAutoTvgDialog(), 1);

    // Closed elsewhere: the question goes and its answers are dropped.
    other()->setAutoTvgDialog(0);
    QVERIFY(!m_box->isVisible());
    QVERIFY(m_box->ask(this, QStringLiteral("Other?"), QStringLiteral("q"), 0, [] {}));
    QTest::mouseClick(boxButton("ok_btn"), Qt::LeftButton);
    // The ok tap went to the other question. Had the withdrawn TVG question still been listening,
    // this would read 65.
    QCOMPARE(transducer(1)->getTvgPercentage(), 50);

    // Closing elsewhere leaves another part's question on show.
    QVERIFY(m_box->ask(this, QStringLiteral("Other?"), QStringLiteral("q"), 0, [] {}));
    // The box now belongs to another asker, so a write of 0 must not close it.
    other()->setAutoTvgDialog(0);
    QVERIFY(m_box->isVisible());
    // Frees the box; with this question still open the handler would wait instead of asking.
    QTest::mouseClick(boxButton("cancel_btn"), Qt::LeftButton);

    // Opened elsewhere: asked.
    other()->setAutoTvgDialog(1);
    QVERIFY(m_box->isVisible());
    QTest::mouseClick(boxButton("ok_btn"), Qt::LeftButton);
    QCOMPARE(transducer(1)->getTvgPercentage(), 65);
    QCOMPARE(other()->getAutoTvgDialog(), 0);
}

void tst_autotvgdialoghandler::completeSetupOfNewConnectionAsks()
{
    options()->setAutoFunctions(0);
    QTest::mouseClick(boxButton("cancel_btn"), Qt::LeftButton);
    QVERIFY(!m_box->isVisible());

    // Auto is on and channel 1 still at 50, yet a complete setup without a new connection must not
    // repeat the refused question.
    receiveCompleteSetup();
    QVERIFY(!m_box->isVisible());
    QVERIFY(QMetaObject::invokeMethod(SerializationController::getInstance(), "setConnectingToJb"));
    receiveCompleteSetup();
    // The setup has ended the new-connection state, so the question comes once per connection and
    // not with each setup.
    QVERIFY(!SerializationController::getInstance()->isNewConnection());
    QVERIFY(m_box->isVisible());
    QCOMPARE(other()->getAutoTvgDialog(), 1);
}

void tst_autotvgdialoghandler::questionWaitsForTheOperatorsEntry_data()
{
    QTest::addColumn<Busy>("busy");
    QTest::newRow("keyboard open") << Busy::Typing;
    QTest::newRow("another question open") << Busy::Answering;
    QTest::newRow("a wait without buttons on show") << Busy::Waiting;
}

// The question comes by itself (a new connection, the junction box): while
// the operator types or answers another question it waits, and comes as soon
// as that ends; the other question keeps its own answer. A wait, which takes
// no taps, it replaces at once.
void tst_autotvgdialoghandler::questionWaitsForTheOperatorsEntry()
{
    QFETCH(Busy, busy);
    bool answered = false;
    m_entryOpen = busy == Busy::Typing;
    if (busy == Busy::Answering)
        QVERIFY(m_box->ask(this, QStringLiteral("Other?"), QStringLiteral("q"), 0, [&answered] { answered = true; }));
    if (busy == Busy::Waiting)
        QVERIFY(m_box->ask(this, QStringLiteral("Waiting..."), QStringLiteral("i"), QString(), QString(), 0, {}));
    other()->setAutoTvgDialog(1);
    if (busy != Busy::Waiting) {
        QVERIFY(m_handler->retryTimer()->isActive());
        // While the operator types the box stays hidden; while another question is open it is
        // visible but still belongs to the test.
        QVERIFY(!m_box->isVisible() || m_box->openRequestAsker() == this);
        // Still busy at the next look: it waits on.
        QVERIFY(TimerDriver::fire(m_handler->retryTimer()));
        QVERIFY(m_handler->retryTimer()->isActive());
        if (busy == Busy::Typing)
            m_entryOpen = false;
        else
            QTest::mouseClick(boxButton("ok_btn"), Qt::LeftButton);
        // The tap answers the question on show, even with the TVG question already waiting behind
        // it.
        QCOMPARE(answered, busy == Busy::Answering);
        QVERIFY(TimerDriver::fire(m_handler->retryTimer()));
    }
    QVERIFY(m_box->isVisible());
    QCOMPARE(m_box->openRequestAsker(), m_handler);
    QTest::mouseClick(boxButton("ok_btn"), Qt::LeftButton);
    QCOMPARE(transducer(1)->getTvgPercentage(), 65);
    QCOMPARE(other()->getAutoTvgDialog(), 0);
    // Holds for the waiting case too, where the question was shown at once and no retry is needed.
    QVERIFY(!m_handler->retryTimer()->isActive());
}

QTEST_MAIN(tst_autotvgdialoghandler)
#include "tst_autotvgdialoghandler.moc"
