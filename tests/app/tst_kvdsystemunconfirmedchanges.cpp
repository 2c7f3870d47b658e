#include "app/kvdsystem.h"
#include "app/networkselectwidget.h"
#include "instrument/esdataclass.h"
#include "instrument/esoptionssetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/estransducersetup.h"
#include "instrument/esth35setup.h"
#include "net450/nmeaoutputbuffer.h"
#include "net450/nmeaoverudpcontroller.h"
#include "net450/socketinterface.h"
#include "net450/udp61162450controller.h"
#include "screens/basescreen.h"
#include "settings/serializationcontroller.h"
#include "settings/unconfirmedchanges.h"
#include "support/junctionboxpeer.h"
#include "support/messagecapture.h"
#include "support/paneltouches.h"
#include "support/shownpage.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"
#include "widgets/customdialog.h"
#include "widgets/runtimescreenbutton.h"
#include "widgets/unconfirmedchangenotice.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

class OpenKvdSystem : public KvdSystem
{
public:
    BaseScreen *mainWindow() const { return m_mainWindow; }
    socketInterface *sockets() const { return m_socketInterface; }
    NmeaOutputBuffer *outputBuffer() const
    {
        return m_networkController->getNmeaOverUdpController()->getNmeaOutputBuffer();
    }
};

SerializationController *link()
{
    return SerializationController::getInstance();
}

EsTransducerSetup *transducer()
{
    return ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getTransducerSelectSetup()->getTransducerSetup1();
}

} // namespace

// The product's system on lo with a junction box played byte by byte: what
// the operator changes is never shown in force unless the box confirmed it.
class tst_kvdsystemunconfirmedchanges : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void changeTheBoxCannotHearIsNeverLeftInForce_data();
    void changeTheBoxCannotHearIsNeverLeftInForce();
    void confirmationThatComesLateIsActedOn();
    void changeTheBoxHearsIsShownWithoutAWord();
    void earlierStepConfirmedLateAfterTheLaterFailed();
    void standbyRepeatedAfterTheBoxTookIt();

private:
    // The first bottom bar of the first runtime page: the first transducer's Range.
    RuntimeScreenButton *rangeBar() const;
    // The Range down arrow: the Range now shown.
    int stepRangeDown();
    void tapStandby();
    // The box's Ok, as the crew reads and closes it.
    void readBox();
    void runOutResends();
    void linkBack();
    CustomDialog *box() const { return m_system->mainWindow()->getCustomDialog(); }
    QString boxText() const { return box()->findChild<QLabel *>(QStringLiteral("label"))->text(); }

    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<OpenKvdSystem> m_system;
    std::unique_ptr<JunctionBoxPeer> m_peer;
};

void tst_kvdsystemunconfirmedchanges::initTestCase()
{
    if (!NetworkSelectWidget::interfacesUp().contains(QStringLiteral("lo")))
        QSKIP("The loopback interface is not up here");
    m_dir = std::make_unique<TestWorkDir>();
    MessageCapture quiet;
    m_system = std::make_unique<OpenKvdSystem>();
    QByteArray program("kvd-cu"), option("--spec-net-interface"), name("lo");
    char *argv[] = {program.data(), option.data(), name.data(), nullptr};
    m_system->parseCommandLine(3, argv);
    QVERIFY(m_system->mainWindow());
    m_system->mainWindow()->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_system->mainWindow()));

    m_peer = std::make_unique<JunctionBoxPeer>();
    if (!m_peer->listen())
        QSKIP("Cannot join 239.192.0.4 on lo here");
    if (!m_peer->talkUntil([this] { return !m_system->sockets()->isFirstReadAfterInit(); }))
        QSKIP("Multicast datagrams on lo do not arrive on this machine");
    // The link's ticks, the resends and the deadline are the test's from here on.
    link()->getLinkTimer()->start(24 * 3600 * 1000);
    m_system->outputBuffer()->getTimer()->start(24 * 3600 * 1000);
    UnconfirmedChanges::instance()->tickTimer()->setInterval(24 * 3600 * 1000);
    // The auto functions off: a Range step asks nothing first.
    ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup()->setAutoFunctions(1);
    m_peer->setCompleteSetup(ESDataClass::getInstance()->getESSetup()->serialize());
    m_peer->announceStart();
    QVERIFY(m_peer->waitUntilSetupTakenUpSince(0));
    QVERIFY(link()->isCommsToTH35Ok());
}

void tst_kvdsystemunconfirmedchanges::init()
{
    if (box()->isVisible())
        readBox();
    QVERIFY(!m_system->mainWindow()->isInStandby());
    QVERIFY(showPageOf(rangeBar()));
}

void tst_kvdsystemunconfirmedchanges::cleanupTestCase()
{
    m_peer.reset();
    MessageCapture quiet;
    m_system.reset();
}

RuntimeScreenButton *tst_kvdsystemunconfirmedchanges::rangeBar() const
{
    return m_system->mainWindow()->findChild<RuntimeScreenButton *>(
        QStringLiteral("es_rt_BottomBar1_RuntimeScreenSetupA_btn_1"));
}

int tst_kvdsystemunconfirmedchanges::stepRangeDown()
{
    showPageOf(rangeBar());
    PanelTouches::tap(rangeBar()->downButton());
    return transducer()->getRange();
}

void tst_kvdsystemunconfirmedchanges::tapStandby()
{
    auto *standby = m_system->mainWindow()->findChild<QPushButton *>(QStringLiteral("system_standby_btn"));
    QVERIFY(showPageOf(standby));
    PanelTouches::tap(standby);
}

void tst_kvdsystemunconfirmedchanges::readBox()
{
    QVERIFY(box()->isVisible());
    PanelTouches::tap(box()->findChild<QPushButton *>(QStringLiteral("cancel_btn")));
    QVERIFY(!box()->isVisible());
}

void tst_kvdsystemunconfirmedchanges::runOutResends()
{
    NmeaOutputBuffer *resends = m_system->outputBuffer();
    for (int tick = 0; tick <= 3 * resends->getResendCount() && resends->groupCount() > 0; ++tick)
        QVERIFY(TimerDriver::fire(resends->getTimer()));
    QCOMPARE(resends->groupCount(), 0);
}

void tst_kvdsystemunconfirmedchanges::linkBack()
{
    m_peer->setCut(false);
    m_peer->setAcknowledges(true);
    const int pairs = m_peer->pairsAnswered;
    for (int tick = 0; tick <= SerializationController::SilentTickLimit; ++tick)
        QVERIFY(TimerDriver::fire(link()->getLinkTimer()));
    QVERIFY(m_peer->waitUntilSetupTakenUpSince(pairs));
    QTRY_VERIFY_WITH_TIMEOUT(link()->isCommsToTH35Ok(), 15000);
}

void tst_kvdsystemunconfirmedchanges::changeTheBoxCannotHearIsNeverLeftInForce_data()
{
    QTest::addColumn<bool>("lossKnown");
    QTest::newRow("link known lost") << true;
    // The port goes down moments before the taps, before the unit can tell.
    QTest::newRow("link dies unseen") << false;
}

// Range stepped and STANDBY tapped while the box cannot hear: nothing stays
// shown as done, what was not made is said, and once the link is back the
// panel and the box agree.
void tst_kvdsystemunconfirmedchanges::changeTheBoxCannotHearIsNeverLeftInForce()
{
    QFETCH(bool, lossKnown);
    MessageCapture quiet;
    const int range = transducer()->getRange();
    const QString shownRange = rangeBar()->value();
    m_peer->setCut(true);
    if (lossKnown) {
        for (int tick = 0; tick <= SerializationController::SilentTickLimit; ++tick)
            QVERIFY(TimerDriver::fire(link()->getLinkTimer()));
        QVERIFY(!link()->isCommsToTH35Ok());
    }

    const int stepped = stepRangeDown();
    if (lossKnown) {
        QVERIFY(box()->isVisible());
        QCOMPARE(stepped, range);
        QCOMPARE(rangeBar()->value(), shownRange);
        QVERIFY2(boxText().startsWith(UnconfirmedChangeNotice::NoLinkHeading + QStringLiteral("\nNot made: Range")),
                 qPrintable(boxText()));
        readBox();
    } else {
        QVERIFY(!box()->isVisible());
        QVERIFY(stepped != range);
    }
    tapStandby();
    QVERIFY(!m_system->mainWindow()->isInStandby());
    QVERIFY(box()->isVisible());
    QVERIFY2(boxText().endsWith(QStringLiteral("STANDBY")), qPrintable(boxText()));
    if (!lossKnown) {
        QVERIFY2(boxText().contains(UnconfirmedChangeNotice::WaitingHeading + QStringLiteral("\nSTANDBY")),
                 qPrintable(boxText()));
        QTRY_VERIFY(m_system->outputBuffer()->groupCount() > 0);
        runOutResends();
        QCOMPARE(transducer()->getRange(), range);
        QCOMPARE(rangeBar()->value(), shownRange);
        QVERIFY(!m_system->mainWindow()->isInStandby());
        QVERIFY2(boxText().startsWith(UnconfirmedChangeNotice::NotConfirmedHeading
                                      + QStringLiteral("\nNot made: Range")),
                 qPrintable(boxText()));
        QVERIFY2(boxText().endsWith(QStringLiteral(" m, STANDBY")), qPrintable(boxText()));
    }
    QCOMPARE(UnconfirmedChanges::instance()->waitingCount(), 0);
    readBox();

    linkBack();
    QCOMPARE(transducer()->getRange(), range);
    QVERIFY(!m_system->mainWindow()->isInStandby());
    if (lossKnown)
        QVERIFY(m_peer->settingsTextsFromUnit().filter(QStringLiteral("TransducerSetup1,Range=")).isEmpty());
}

// The box stalls, then takes in and acknowledges what the panel gave up: the
// box acted on it, so the panel shows it in force and says so.
void tst_kvdsystemunconfirmedchanges::confirmationThatComesLateIsActedOn()
{
    MessageCapture quiet;
    const int range = transducer()->getRange();
    m_peer->setAcknowledges(false);
    const int stepped = stepRangeDown();
    QVERIFY(stepped != range);
    tapStandby();
    readBox();
    QTRY_VERIFY(m_system->outputBuffer()->groupCount() > 0);
    runOutResends();
    QCOMPARE(transducer()->getRange(), range);
    QVERIFY(!m_system->mainWindow()->isInStandby());

    const QByteArray rangeText = m_peer->datagramOfSettingsText(
        QStringLiteral("Type_Setup,SingleProperty,ESSetup,SetupSetup,TransducerSelectSetup,TransducerSetup1,Range=%1")
            .arg(stepped));
    const QByteArray standbyText = m_peer->datagramOfSettingsText(
        QStringLiteral("Type_Setup,SingleProperty,ESSetup,TH35Setup,SystemInNormalOrStandbyMode=1"));
    QVERIFY(!rangeText.isEmpty() && !standbyText.isEmpty());
    m_peer->acknowledge(rangeText);
    QTRY_COMPARE_WITH_TIMEOUT(transducer()->getRange(), stepped, 15000);
    QVERIFY(box()->isVisible());
    // Range moves from what was not made to what is in force after all.
    QVERIFY2(boxText().startsWith(UnconfirmedChangeNotice::NotConfirmedHeading + QStringLiteral("\nNot made: STANDBY\n")
                                  + UnconfirmedChangeNotice::ConfirmedLateHeading
                                  + QStringLiteral("\nMade after all: Range")),
             qPrintable(boxText()));
    m_peer->acknowledge(standbyText);
    QTRY_VERIFY_WITH_TIMEOUT(m_system->mainWindow()->isInStandby(), 15000);

    // The box wakes: the panel follows.
    m_peer->setAcknowledges(true);
    m_peer->sendSettingsText(QStringLiteral("Type_Setup,SingleProperty,ESSetup,TH35Setup,SystemInNormalOrStandbyMode=0"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_system->mainWindow()->isInStandby(), 15000);
}

// With the link up a step is heard by the box and shown, and STANDBY covers
// the screen once the box has it; nothing is said of either.
void tst_kvdsystemunconfirmedchanges::changeTheBoxHearsIsShownWithoutAWord()
{
    MessageCapture quiet;
    const int range = transducer()->getRange();
    const int texts = m_peer->settingsTextsFromUnit().size();
    QVERIFY(stepRangeDown() != range);
    QTRY_COMPARE_WITH_TIMEOUT(UnconfirmedChanges::instance()->waitingCount(), 0, 15000);
    QCOMPARE(m_peer->settingsTextsFromUnit().mid(texts).filter(QStringLiteral("TransducerSetup1,Range=")).size(), 1);
    QVERIFY(!box()->isVisible());

    tapStandby();
    QTRY_VERIFY_WITH_TIMEOUT(m_system->mainWindow()->isInStandby(), 15000);
    QVERIFY(!box()->isVisible());
    m_peer->sendSettingsText(QStringLiteral("Type_Setup,SingleProperty,ESSetup,TH35Setup,SystemInNormalOrStandbyMode=0"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_system->mainWindow()->isInStandby(), 15000);
}

// Range stepped twice while the box stalls; both are given up. The box then
// answers its backlog, the first step only (the second never reached it):
// the box holds the first step, and so does the panel, in words.
void tst_kvdsystemunconfirmedchanges::earlierStepConfirmedLateAfterTheLaterFailed()
{
    MessageCapture quiet;
    const int range = transducer()->getRange();
    const QString shownRange = rangeBar()->value();
    m_peer->setAcknowledges(false);
    const int first = stepRangeDown();
    QVERIFY(first != range);
    const QString shownFirst = rangeBar()->value();
    const int second = stepRangeDown();
    QVERIFY(second != first);
    QTRY_VERIFY(m_system->outputBuffer()->groupCount() > 0);
    runOutResends();
    QCOMPARE(transducer()->getRange(), range);
    QCOMPARE(rangeBar()->value(), shownRange);
    readBox();

    const QByteArray firstText = m_peer->datagramOfSettingsText(
        QStringLiteral("Type_Setup,SingleProperty,ESSetup,SetupSetup,TransducerSelectSetup,TransducerSetup1,Range=%1")
            .arg(first));
    QVERIFY(!firstText.isEmpty());
    m_peer->acknowledge(firstText);
    QTRY_COMPARE_WITH_TIMEOUT(transducer()->getRange(), first, 15000);
    QCOMPARE(rangeBar()->value(), shownFirst);
    QVERIFY(box()->isVisible());
    QVERIFY2(boxText().startsWith(UnconfirmedChangeNotice::ConfirmedLateHeading + QStringLiteral("\nMade after all: Range")),
             qPrintable(boxText()));
    readBox();
    m_peer->setAcknowledges(true);
}

// STANDBY tapped again while the first tap still waits; the box takes the
// first and never hears the second: the panel is in standby, as the box is,
// and nothing says that STANDBY was not made.
void tst_kvdsystemunconfirmedchanges::standbyRepeatedAfterTheBoxTookIt()
{
    MessageCapture quiet;
    const int sent = int(m_peer->fromUnit.size());
    m_peer->setAcknowledges(false);
    tapStandby();
    readBox();
    QTRY_VERIFY(m_system->outputBuffer()->groupCount() == 1);
    const QString standbyText = QStringLiteral("Type_Setup,SingleProperty,ESSetup,TH35Setup,SystemInNormalOrStandbyMode=1");
    QByteArray first;
    QTRY_VERIFY(!(first = m_peer->datagramOfSettingsText(standbyText, sent)).isEmpty());
    tapStandby();
    readBox();
    QTRY_VERIFY(m_system->outputBuffer()->groupCount() == 2);
    m_peer->acknowledge(first);
    QTRY_VERIFY_WITH_TIMEOUT(m_system->mainWindow()->isInStandby(), 15000);
    runOutResends();
    QCOMPARE(UnconfirmedChanges::instance()->waitingCount(), 0);
    QVERIFY(m_system->mainWindow()->isInStandby());
    QVERIFY2(!box()->isVisible(), qPrintable(boxText()));

    m_peer->setAcknowledges(true);
    m_peer->sendSettingsText(QStringLiteral("Type_Setup,SingleProperty,ESSetup,TH35Setup,SystemInNormalOrStandbyMode=0"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_system->mainWindow()->isInStandby(), 15000);
}

QTEST_MAIN(tst_kvdsystemunconfirmedchanges)
#include "tst_kvdsystemunconfirmedchanges.moc"
