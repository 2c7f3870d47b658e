#include "presentation/manualmarkorder.h"

#include "devices/dimmingcontroller.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esothersettings.h"
#include "instrument/esruntimescreensetup.h"
#include "instrument/essetup.h"
#include "nmea/nmeaparserclass.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/modelinterfacecontainer.h"
#include "presentation/runtimemodelinterface.h"
#include "screens/basescreen.h"
#include "screens/runtimescreens.h"
#include "settings/serializableclass.h"
#include "settings/serializationcontroller.h"
#include "settings/signalemitter.h"
#include "settings/unconfirmedchanges.h"
#include "support/messagecapture.h"
#include "support/shownmainwindow.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"
#include "widgets/customdialog.h"
#include "widgets/runtimescreenbutton.h"
#include "widgets/setuplongpressscreen.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

namespace {

const QString MarkText = QStringLiteral("Type_Setup,SingleProperty,ESSetup,OtherSettings,Mark=0");
const QString Box = QStringLiteral("SD0105");

SerializationController *link()
{
    return SerializationController::getInstance();
}

QStringList sentences(const QString &text)
{
    NmeaParserClass parser;
    return parser.dataToNmeaList(text, QStringLiteral("PVRLAVG")).getMessages();
}

// The times a mark was pressed at, as said: read apart from the words.
QString masked(QString text)
{
    static const QRegularExpression time(QStringLiteral("\\d\\d:\\d\\d:\\d\\d"));
    return text.replace(time, QStringLiteral("HH:MM:SS"));
}

} // namespace

// Manual marks pressed on the real main window's Mark buttons: one text to the
// junction box for each press, whichever button; what the box does not
// confirm, and every press while the link is known lost, is said as a mark
// not made, and a late confirmation takes it back.
class tst_manualmarkorder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everyPressIsOneMark_data();
    void everyPressIsOneMark();
    void markTheBoxDidNotConfirmIsSaidNotMade();
    void lateConfirmationTakesTheWordsBack();
    void markWithoutAnyAnswerIsSaidAtTheDeadline();
    void pressWhileTheLinkIsKnownLostSendsNothing();
    void onlyAPressSendsAMark();

private:
    RuntimeScreenButton *bar(const QString &name) const
    {
        return m_window->getRuntimeScreens()->findChild<RuntimeScreenButton *>(name);
    }
    void tap(RuntimeScreenButton *button)
    {
        auto *single = button->findChild<QPushButton *>(QStringLiteral("single_btn"));
        QVERIFY(single && single->isVisible());
        QTest::mousePress(single, Qt::LeftButton);
        QTest::mouseRelease(single, Qt::LeftButton);
    }
    void tapMark() { tap(bar(QStringLiteral("es_rt_BottomBar2_RuntimeScreenSetupA_btn_1"))); }
    QStringList marksSent() const
    {
        QStringList texts;
        for (const QList<QVariant> &arguments : *m_sent) {
            if (arguments.at(0).toString().contains(QStringLiteral(",Mark=")))
                texts << arguments.at(0).toString();
        }
        return texts;
    }
    CustomDialog *box() const { return m_window->getCustomDialog(); }
    QString boxText() const { return masked(box()->findChild<QLabel *>(QStringLiteral("label"))->text()); }
    QPushButton *boxButton(const char *name) const { return box()->findChild<QPushButton *>(QLatin1String(name)); }
    static int waiting() { return UnconfirmedChanges::instance()->waitingCount(); }
    // The oldest mark order not answered yet, as the output buffer counts it:
    // the box acknowledges it (from another unit: sfi), or its resends end.
    void acknowledgeMark(const QString &sfi = Box)
    {
        link()->sentTextAcknowledged(sfi, sentences(MarkText), -1, m_unanswered.isEmpty() ? 0 : m_unanswered.first());
        if (sfi == Box && !m_unanswered.isEmpty())
            m_unanswered.removeFirst();
    }
    void markNotAcknowledged()
    {
        link()->sentTextNotAcknowledged(Box, sentences(MarkText), m_unanswered.isEmpty() ? 0 : m_unanswered.first());
        if (!m_unanswered.isEmpty())
            m_given.append(m_unanswered.takeFirst());
    }
    // A given-up mark acknowledged late.
    void acknowledgeGivenUpMark(const QString &sfi = Box)
    {
        link()->sentTextAcknowledged(sfi, sentences(MarkText), -1, m_given.isEmpty() ? 0 : m_given.first());
        if (sfi == Box && !m_given.isEmpty())
            m_given.removeFirst();
    }
    void loseLink();
    void linkBack();

    TestWorkDir m_workDir;
    DimmingController m_dimming;
    std::unique_ptr<BaseScreen> m_window;
    std::unique_ptr<QSignalSpy> m_sent;
    std::unique_ptr<MessageCapture> m_messages;
    // What the output buffer would count each mark order as, in the order
    // sent: not answered yet, and given up.
    quint64 m_sequence = 0;
    QList<quint64> m_unanswered;
    QList<quint64> m_given;
};

void tst_manualmarkorder::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    m_dimming.init();
    link()->setPeerSfiLookup([] { return Box; });
}

void tst_manualmarkorder::init()
{
    m_messages = std::make_unique<MessageCapture>();
    m_window = showMainWindow(&m_dimming);
    QVERIFY(m_window);
    m_window->getRuntimeScreens()->getRuntimePagesStack()->setCurrentIndex(0);
    auto *bar2 = qobject_cast<EnumPropertyInfo *>(ESDataInfoClass::getInstance()->getSetupPropertyInfo(
        QStringLiteral("ls"), QStringLiteral("BottomBar2"), QStringLiteral("RuntimeScreenSetupA")));
    QVERIFY(bar2);
    bar2->setCurrentValue(QStringLiteral("Mark"));
    m_window->getRuntimeScreens()->showBottomAndSideInfo();
    m_sent = std::make_unique<QSignalSpy>(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    // Each text goes out to be acknowledged, as the output buffer gives it out.
    connect(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString, m_window.get(),
            [this](const QString &text) {
                link()->textSent(sentences(text), ++m_sequence);
                if (text.contains(QStringLiteral(",Mark=")))
                    m_unanswered << m_sequence;
            });
    QVERIFY(link()->isCommsToTH35Ok());
}

void tst_manualmarkorder::cleanup()
{
    // Whatever a test left waiting is answered here, not in the next test.
    while (!m_unanswered.isEmpty())
        acknowledgeMark();
    QCOMPARE(waiting(), 0);
    m_given.clear();
    m_sent.reset();
    m_window.reset();
    m_messages.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_manualmarkorder::loseLink()
{
    link()->startLinkTimer();
    for (int tick = 0; tick <= SerializationController::SilentTickLimit; ++tick)
        QVERIFY(TimerDriver::fire(link()->getLinkTimer()));
    QVERIFY(!link()->isCommsToTH35Ok());
}

void tst_manualmarkorder::linkBack()
{
    link()->deserializeData(ESDataClass::getInstance()->getESSetup()->serialize(), Box);
    QVERIFY(link()->isCommsToTH35Ok());
    link()->getLinkTimer()->stop();
}

void tst_manualmarkorder::everyPressIsOneMark_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("chooser");
    QTest::newRow("bottom bar, tapped") << "es_rt_BottomBar2_RuntimeScreenSetupA_btn_1" << false;
    QTest::newRow("information button, tapped") << "es_rt_Information1_RuntimeScreenSetupA_btn_1" << false;
    QTest::newRow("bottom bar, held: Ok in its chooser") << "es_rt_BottomBar2_RuntimeScreenSetupA_btn_1" << true;
}

// Before, a tap toggled the value, and the chooser listed "Mark" twice and
// sent only when Ok changed the value: every second time.
void tst_manualmarkorder::everyPressIsOneMark()
{
    QFETCH(QString, button);
    QFETCH(bool, chooser);
    if (button.contains(QStringLiteral("Information1"))) {
        auto *information = qobject_cast<EnumPropertyInfo *>(ESDataInfoClass::getInstance()->getSetupPropertyInfo(
            QStringLiteral("ls"), QStringLiteral("Information1"), QStringLiteral("RuntimeScreenSetupA")));
        QVERIFY(information);
        information->setCurrentValue(QStringLiteral("Mark"));
    }
    RuntimeScreenButton *mark = bar(button);
    QVERIFY(mark);
    ESOtherSettings *other = ESDataClass::getInstance()->getESSetup()->getOtherSettings();
    const int held = other->getMark();
    SetupLongPressScreen *list = m_window->getSetupLongPressMenu();
    auto *single = mark->findChild<QPushButton *>(QStringLiteral("single_btn"));
    for (int n = 1; n <= 3; ++n) {
        if (chooser) {
            QTest::mousePress(single, Qt::LeftButton);
            QVERIFY(TimerDriver::fire(BottomBarsModelInterface::getInstance()->longPressTimer()));
            QTest::mouseRelease(single, Qt::LeftButton);
            QVERIFY(list->isVisible());
            QCOMPARE(list->options(), QStringList{QStringLiteral("Mark")});
            auto *rows = list->findChild<QListWidget *>(QStringLiteral("listWidget"));
            auto *ok = list->findChild<QPushButton *>(QStringLiteral("ok_btn"));
            QVERIFY(!ok->isEnabled());
            rows->setCurrentRow(0);
            QTest::mouseClick(ok, Qt::LeftButton);
            QVERIFY(!list->isVisible());
        } else {
            tap(mark);
        }
        QCOMPARE(marksSent().size(), n);
        QCOMPARE(waiting(), n);
    }
    const QString text = QStringLiteral("Type_Setup,SingleProperty,ESSetup,OtherSettings,Mark=%1").arg(held);
    QCOMPARE(marksSent(), (QStringList{text, text, text}));
    QCOMPARE(other->getMark(), held);
    QCOMPARE(mark->findChild<QLabel *>(QStringLiteral("value_label"))->text(), QStringLiteral("Mark "));

    for (int n = 0; n < 3; ++n)
        acknowledgeMark();
    QCOMPARE(waiting(), 0);
    QVERIFY(!box()->isVisible());
    QVERIFY(!UnconfirmedChanges::instance()->tickTimer()->isActive());
}

// Marks pressed fast as the link dies: each one the box does not confirm is
// said, with the time it was pressed, as the crew reads it; one confirmed in
// time is not.
void tst_manualmarkorder::markTheBoxDidNotConfirmIsSaidNotMade()
{
    for (int n = 0; n < 6; ++n)
        tapMark();
    QCOMPARE(marksSent().size(), 6);
    QVERIFY(!box()->isVisible());

    acknowledgeMark();
    markNotAcknowledged();
    QVERIFY(box()->isVisible());
    QCOMPARE(boxText(), QStringLiteral("The junction box did not confirm.\nNot made: Mark of HH:MM:SS"));
    QVERIFY(!boxButton("ok_btn")->isVisible());
    QCOMPARE(boxButton("cancel_btn")->text(), QStringLiteral("Ok"));
    markNotAcknowledged();
    QCOMPARE(boxText(), QStringLiteral("The junction box did not confirm.\nNot made: Mark of HH:MM:SS, Mark of HH:MM:SS"));
    markNotAcknowledged();
    QCOMPARE(boxText(), QStringLiteral("The junction box did not confirm.\nNot made: Mark of HH:MM:SS, Mark of HH:MM:SS "
                                       "and 1 more"));
    markNotAcknowledged();
    markNotAcknowledged();
    QCOMPARE(boxText(), QStringLiteral("The junction box did not confirm.\nNot made: Mark of HH:MM:SS, Mark of HH:MM:SS "
                                       "and 3 more"));
    QCOMPARE(waiting(), 0);
    // Said as a mark, and its setup not asked for: it would not bring the mark back.
    QVERIFY(m_messages->contains(QStringLiteral("Manual mark sent to SD0105 was not acknowledged; it may not have been "
                                                "made")));
    QVERIFY(!m_messages->contains(QStringLiteral("asking for its complete setup")));

    // Read: the next not made is said alone.
    QTest::mouseClick(boxButton("cancel_btn"), Qt::LeftButton);
    QVERIFY(!box()->isVisible());
    tapMark();
    markNotAcknowledged();
    QCOMPARE(boxText(), QStringLiteral("The junction box did not confirm.\nNot made: Mark of HH:MM:SS"));
}

// The box acknowledges marks after they were said not made: it has made them,
// and the screen says so instead, also of one whose words were read.
void tst_manualmarkorder::lateConfirmationTakesTheWordsBack()
{
    tapMark();
    tapMark();
    markNotAcknowledged();
    markNotAcknowledged();
    QCOMPARE(boxText(), QStringLiteral("The junction box did not confirm.\nNot made: Mark of HH:MM:SS, Mark of HH:MM:SS"));

    acknowledgeGivenUpMark();
    QVERIFY(box()->isVisible());
    QCOMPARE(boxText(), QStringLiteral("The junction box did not confirm.\nNot made: Mark of HH:MM:SS\n"
                                       "The junction box confirmed late.\nMade after all: Mark of HH:MM:SS"));
    acknowledgeGivenUpMark();
    QCOMPARE(boxText(), QStringLiteral("The junction box confirmed late.\nMade after all: Mark of HH:MM:SS, Mark of "
                                       "HH:MM:SS"));
    QVERIFY(m_messages->contains(QStringLiteral("Confirmed late by the junction box, in force: Mark of ")));

    // Another unit's acknowledgement is none of the box's.
    QTest::mouseClick(boxButton("cancel_btn"), Qt::LeftButton);
    tapMark();
    markNotAcknowledged();
    acknowledgeGivenUpMark(QStringLiteral("SD0777"));
    QCOMPARE(boxText(), QStringLiteral("The junction box did not confirm.\nNot made: Mark of HH:MM:SS"));
    QTest::mouseClick(boxButton("cancel_btn"), Qt::LeftButton);
    QVERIFY(!box()->isVisible());
    acknowledgeGivenUpMark();
    QVERIFY(box()->isVisible());
    QCOMPARE(boxText(), QStringLiteral("The junction box confirmed late.\nMade after all: Mark of HH:MM:SS"));
}

// A mark whose text gets neither answer (its group overtaken by many others)
// does not wait for good.
void tst_manualmarkorder::markWithoutAnyAnswerIsSaidAtTheDeadline()
{
    tapMark();
    QTimer *deadline = UnconfirmedChanges::instance()->tickTimer();
    QVERIFY(deadline->isActive());
    QCOMPARE(deadline->interval(), 1000);
    QVERIFY(TimerDriver::fire(deadline, UnconfirmedChanges::DeadlineTicks - 1));
    tapMark();
    QVERIFY(TimerDriver::fire(deadline));
    QVERIFY(!box()->isVisible());
    QVERIFY(TimerDriver::fire(deadline));
    QCOMPARE(boxText(), QStringLiteral("The junction box did not confirm.\nNot made: Mark of HH:MM:SS"));
    QCOMPARE(waiting(), 1);
    QVERIFY(TimerDriver::fire(deadline, UnconfirmedChanges::DeadlineTicks));
    QCOMPARE(boxText(), QStringLiteral("The junction box did not confirm.\nNot made: Mark of HH:MM:SS, Mark of HH:MM:SS"));
    QVERIFY(!deadline->isActive());
}

// Nothing goes out and the press is said at once; once the link is back a
// press sends its mark again.
void tst_manualmarkorder::pressWhileTheLinkIsKnownLostSendsNothing()
{
    loseLink();
    tapMark();
    QVERIFY(box()->isVisible());
    QCOMPARE(boxText(), QStringLiteral("No communication with the junction box.\nNot made: Mark of HH:MM:SS"));
    const int givenUp = UnconfirmedChanges::instance()->givenUpCount();
    tapMark();
    QCOMPARE(boxText(),
             QStringLiteral("No communication with the junction box.\nNot made: Mark of HH:MM:SS, Mark of HH:MM:SS"));
    QCOMPARE(marksSent(), QStringList());
    QCOMPARE(waiting(), 0);
    QTest::mouseClick(boxButton("cancel_btn"), Qt::LeftButton);
    QVERIFY(!box()->isVisible());
    // A press refused has nothing that could confirm it later.
    QCOMPARE(UnconfirmedChanges::instance()->givenUpCount(), givenUp);

    linkBack();
    tapMark();
    QCOMPARE(marksSent(), QStringList{MarkText});
    QVERIFY(!box()->isVisible());
}

// The value of Mark that a whole setup, a settings file or the box's own
// single write brings is no press: no mark goes out of this unit for it.
void tst_manualmarkorder::onlyAPressSendsAMark()
{
    ESOtherSettings *other = ESDataClass::getInstance()->getESSetup()->getOtherSettings();
    QString setup = ESDataClass::getInstance()->getESSetup()->serialize();
    setup.replace(QStringLiteral("Mark=0"), QStringLiteral("Mark=1"));
    link()->deserializeData(setup, Box);
    QCOMPARE(other->getMark(), 1);
    link()->deserializeData(QStringLiteral("Type_Setup,SingleProperty,ESSetup,OtherSettings,Mark=0"), Box);
    QCOMPARE(other->getMark(), 0);
    other->setMark(1);
    other->saveToFile();
    other->readFromFile(other->getDirectory(), QStringList());
    QCOMPARE(other->getMark(), 1);
    other->setMark(0);
    QCOMPARE(marksSent(), QStringList());
    QCOMPARE(waiting(), 0);
}

QTEST_MAIN(tst_manualmarkorder)
#include "tst_manualmarkorder.moc"
