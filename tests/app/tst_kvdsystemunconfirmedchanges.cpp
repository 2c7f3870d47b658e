#include "instrument/esdataclass.h"
#include "instrument/esalertsetup.h"
#include "instrument/esoptionssetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/estransducersetup.h"
#include "instrument/esth35setup.h"
#include "net450/nmeaoutputbuffer.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/sentences/handlerpvrlpair.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "screens/basescreen.h"
#include "screens/runtimescreens.h"
#include "settings/serializationcontroller.h"
#include "settings/unconfirmedchanges.h"
#include "support/junctionboxpeer.h"
#include "support/messagecapture.h"
#include "support/pairedkvdsystem.h"
#include "support/paneltouches.h"
#include "support/shownpage.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"
#include "widgets/customdialog.h"
#include "widgets/keyboardscreen.h"
#include "widgets/keyeventinfo.h"
#include "widgets/numericalkeyboard.h"
#include "widgets/panelcloseguard.h"
#include "widgets/qvirtualkeyboard.h"
#include "widgets/runtimescreenbutton.h"
#include "widgets/unconfirmedchangenotice.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QRegularExpression>
#include <QtTest>

#include <memory>

namespace {

enum class Link { KnownLost, DiesUnseen, Stalls };

SerializationController *link()
{
    return SerializationController::getInstance();
}

EsTransducerSetup *transducer()
{
    return ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getTransducerSelectSetup()->getTransducerSetup1();
}

} // namespace

Q_DECLARE_METATYPE(Link)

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
    void lastValueGivenAcrossShortDropsIsTheBoxs_data();
    void lastValueGivenAcrossShortDropsIsTheBoxs();
    void standbyRepeatedAfterTheBoxTookIt();
    void wakeTheBoxCannotHearIsNeverLeftShown_data();
    void wakeTheBoxCannotHearIsNeverLeftShown();
    void wakeHeldLongPassesNoBounceOfItsLift_data();
    void wakeHeldLongPassesNoBounceOfItsLift();
    void valueTypedWhileTheLinkIsKnownLostIsRefused();
    void noticeThatComesByItselfWaitsForTheEntry_data();
    void noticeThatComesByItselfWaitsForTheEntry();

private:
    // The first bottom bar of the first runtime page: the first transducer's Range.
    RuntimeScreenButton *rangeBar() const;
    // The Range down arrow: the Range now shown.
    int stepRangeDown();
    void tapStandby();
    // The box's Ok, as the crew reads and closes it.
    void readBox();
    void runOutResends();
    // One tick of the unit's resends; back once the box has heard, or missed
    // at its port, all they carried.
    void resendOnce();
    // What was given up asked for the box's setup: the box answers it and the
    // unit takes it up now, so that no setup of before comes in later.
    void takeTheSetupAskedFor();
    CustomDialog *box() const { return m_system->mainWindow()->getCustomDialog(); }
    QPushButton *okButton() const { return box()->findChild<QPushButton *>(QStringLiteral("cancel_btn")); }
    QString boxText() const { return box()->findChild<QLabel *>(QStringLiteral("label"))->text(); }
    // A key of the number keyboard, tapped where it is drawn.
    void tapKey(const QString &text);
    // The setup the box answers a PAIR with: the unit's own, standing or awake.
    void setBoxSetup(int standby);
    // The box goes into standby or wakes by itself, and its setup holds that.
    void boxSetsStandby(int standby);

    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<PairedKvdSystem> m_system;
    std::unique_ptr<JunctionBoxPeer> m_peer;
};

void tst_kvdsystemunconfirmedchanges::initTestCase()
{
    m_dir = std::make_unique<TestWorkDir>();
    MessageCapture quiet;
    m_system = std::make_unique<PairedKvdSystem>();
    if (!m_system->startOnLo())
        QSKIP("The loopback interface is not up here");
    m_system->mainWindow()->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_system->mainWindow()));

    // The deadline is the test's from here on.
    UnconfirmedChanges::instance()->tickTimer()->setInterval(24 * 3600 * 1000);
    // The auto functions off: a Range step asks nothing first.
    ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getOptionsSetup()->setAutoFunctions(1);
    m_peer = std::make_unique<JunctionBoxPeer>();
    const QString cannot = m_system->pairWith(*m_peer);
    if (!cannot.isEmpty())
        QSKIP(qPrintable(cannot));
    QVERIFY(link()->isCommsToTH35Ok());
}

void tst_kvdsystemunconfirmedchanges::init()
{
    if (box()->isVisible())
        readBox();
    QVERIFY(!m_system->mainWindow()->isInStandby());
    QVERIFY(showPageOf(rangeBar()));
    // The box holds what the unit shows as each test begins.
    m_peer->setCompleteSetup(ESDataClass::getInstance()->getESSetup()->serialize());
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
    PanelTouches::tap(okButton());
    QVERIFY(!box()->isVisible());
}

void tst_kvdsystemunconfirmedchanges::tapKey(const QString &text)
{
    auto *keyboard = m_system->mainWindow()->getKeyBoardScreen()->keyboard();
    const QList<QPushButton *> keys = keyboard->numericalKeyboard()->findChildren<QPushButton *>();
    const auto key = std::find_if(keys.cbegin(), keys.cend(), [&text](QPushButton *k) { return k->text() == text; });
    QVERIFY(key != keys.cend());
    PanelTouches::tap(*key);
}

void tst_kvdsystemunconfirmedchanges::setBoxSetup(int standby)
{
    QString setup = ESDataClass::getInstance()->getESSetup()->serialize();
    setup.replace(QRegularExpression(QStringLiteral("SystemInNormalOrStandbyMode=\\d")),
                  QStringLiteral("SystemInNormalOrStandbyMode=%1").arg(standby));
    QVERIFY(setup.contains(QStringLiteral("SystemInNormalOrStandbyMode=%1").arg(standby)));
    m_peer->setCompleteSetup(setup);
}

void tst_kvdsystemunconfirmedchanges::boxSetsStandby(int standby)
{
    setBoxSetup(standby);
    m_peer->sendSettingsText(
        QStringLiteral("Type_Setup,SingleProperty,ESSetup,TH35Setup,SystemInNormalOrStandbyMode=%1").arg(standby));
    QTRY_COMPARE_WITH_TIMEOUT(m_system->mainWindow()->isInStandby(), standby == 1, 15000);
}

void tst_kvdsystemunconfirmedchanges::takeTheSetupAskedFor()
{
    auto *pair = qobject_cast<HandlerPvrlPair *>(
        NmeaHandlerContainer::getInstance()->getHandler(QStringLiteral("PVRL"), QStringLiteral("PAIR")));
    QVERIFY(pair);
    if (pair->isPairRequestWaiting())
        QVERIFY(TimerDriver::fire(pair->getPairTimer()));
    QVERIFY(m_peer->waitUntilSetupTakenUpSince(m_peer->pairsAnswered));
}

void tst_kvdsystemunconfirmedchanges::runOutResends()
{
    NmeaOutputBuffer *resends = m_system->outputBuffer();
    for (int tick = 0; tick <= 3 * resends->getResendCount() && resends->groupCount() > 0; ++tick)
        QVERIFY(TimerDriver::fire(resends->getTimer()));
    QCOMPARE(resends->groupCount(), 0);
}


void tst_kvdsystemunconfirmedchanges::resendOnce()
{
    NmeaOutputBuffer *resends = m_system->outputBuffer();
    QSignalSpy resent(resends, &NmeaOutputBuffer::resendDatagram);
    const auto heard = [this](const QByteArray &datagram) {
        return m_peer->fromUnit.count(datagram) + m_peer->cutOff.count(datagram);
    };
    QVERIFY(TimerDriver::fire(resends->getTimer()));
    // Counted before the event loop turns: nothing of them is read yet.
    QList<QPair<QByteArray, int>> before;
    for (const QList<QVariant> &arguments : resent) {
        for (const QByteArray &datagram : arguments.first().value<QByteArrayList>())
            before << qMakePair(datagram, heard(datagram));
    }
    for (const auto &datagram : qAsConst(before))
        QTRY_VERIFY_WITH_TIMEOUT(heard(datagram.first) > datagram.second, 15000);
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

    QVERIFY(m_system->bringBack(*m_peer));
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
    takeTheSetupAskedFor();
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

// With the link up a step is heard by the box and shown, a Gain step with
// the auto functions off too, and STANDBY covers the screen once the box has
// it; nothing is said of any.
void tst_kvdsystemunconfirmedchanges::changeTheBoxHearsIsShownWithoutAWord()
{
    MessageCapture quiet;
    const int range = transducer()->getRange();
    int texts = m_peer->settingsTextsFromUnit().size();
    QVERIFY(stepRangeDown() != range);
    QTRY_COMPARE_WITH_TIMEOUT(UnconfirmedChanges::instance()->waitingCount(), 0, 15000);
    QCOMPARE(m_peer->settingsTextsFromUnit().mid(texts).filter(QStringLiteral("TransducerSetup1,Range=")).size(), 1);
    QVERIFY(!box()->isVisible());

    auto *gainBar = m_system->mainWindow()->findChild<RuntimeScreenButton *>(
        QStringLiteral("es_rt_Information2_RuntimeScreenSetupA_btn_1"));
    QVERIFY(gainBar && showPageOf(gainBar));
    const QString gainShown = gainBar->value();
    const int gain = transducer()->getCombinedGain();
    texts = m_peer->settingsTextsFromUnit().size();
    PanelTouches::tap(gain < 11 ? gainBar->upButton() : gainBar->downButton());
    QTRY_COMPARE_WITH_TIMEOUT(UnconfirmedChanges::instance()->waitingCount(), 0, 15000);
    QVERIFY(m_peer->waitUntilAllAcknowledged());
    const QStringList gainTexts = m_peer->settingsTextsFromUnit().mid(texts).filter(QStringLiteral("CombinedGain="));
    QCOMPARE(gainTexts.size(), 1);
    QVERIFY2(gainTexts.first().startsWith(QStringLiteral("Type_Setup,SingleProperty,"))
                 && gainTexts.first().contains(QStringLiteral("TransducerSetup1,CombinedGain=")),
             qPrintable(gainTexts.first()));
    QCOMPARE(gainTexts.first().section(QLatin1Char('='), -1), QString::number(transducer()->getCombinedGain()));
    QVERIFY(transducer()->getCombinedGain() != gain);
    QVERIFY(gainBar->value() != gainShown);
    QVERIFY2(!box()->isVisible(), qPrintable(boxText()));
    QVERIFY(showPageOf(rangeBar()));

    tapStandby();
    QTRY_VERIFY_WITH_TIMEOUT(m_system->mainWindow()->isInStandby(), 15000);
    QVERIFY(!box()->isVisible());
    m_peer->sendSettingsText(QStringLiteral("Type_Setup,SingleProperty,ESSetup,TH35Setup,SystemInNormalOrStandbyMode=0"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_system->mainWindow()->isInStandby(), 15000);
}

// Range stepped twice while the box stalls, and its port goes down before
// the second; both are given up. The box then answers its backlog, the first
// step only: the panel shows it, and the box's setup, asked for since the
// box may have taken the second after it, says the same. Only the last step
// is named, as not made.
void tst_kvdsystemunconfirmedchanges::earlierStepConfirmedLateAfterTheLaterFailed()
{
    MessageCapture quiet;
    const int range = transducer()->getRange();
    const QString shownRange = rangeBar()->value();
    m_peer->setCompleteSetup(ESDataClass::getInstance()->getESSetup()->serialize());
    m_peer->setAppliesTexts(true);
    m_peer->setAcknowledges(false);
    const QString rangeText =
        QStringLiteral("Type_Setup,SingleProperty,ESSetup,SetupSetup,TransducerSelectSetup,TransducerSetup1,Range=%1");
    const int first = stepRangeDown();
    QVERIFY(first != range);
    const QString shownFirst = rangeBar()->value();
    QByteArray firstText;
    QTRY_VERIFY(!(firstText = m_peer->datagramOfSettingsText(rangeText.arg(first))).isEmpty());
    m_peer->setCut(true);
    const int second = stepRangeDown();
    QVERIFY(second != first);
    QTRY_VERIFY(m_system->outputBuffer()->groupCount() > 0);
    runOutResends();
    QCOMPARE(transducer()->getRange(), range);
    QCOMPARE(rangeBar()->value(), shownRange);
    // The second step only: the first was never what the crew meant to end on.
    QVERIFY2(boxText().startsWith(UnconfirmedChangeNotice::NotConfirmedHeading + QStringLiteral("\nNot made: Range"))
                 && !boxText().contains(QStringLiteral(", Range")),
             qPrintable(boxText()));
    readBox();

    m_peer->setCut(false);
    const int pairs = m_peer->pairsAnswered;
    m_peer->acknowledge(firstText);
    QTRY_COMPARE_WITH_TIMEOUT(transducer()->getRange(), first, 15000);
    QCOMPARE(rangeBar()->value(), shownFirst);
    QVERIFY(m_peer->waitUntilSetupTakenUpSince(pairs));
    QCOMPARE(m_peer->appliedValue(QStringLiteral("ESSetup,SetupSetup,TransducerSelectSetup,TransducerSetup1,Range")),
             QString::number(first));
    QCOMPARE(transducer()->getRange(), first);
    QVERIFY2(!box()->isVisible(), qPrintable(boxText()));
    m_peer->setAcknowledges(true);
    m_peer->setAppliesTexts(false);
}

void tst_kvdsystemunconfirmedchanges::lastValueGivenAcrossShortDropsIsTheBoxs_data()
{
    QTest::addColumn<QString>("bar");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("pairs");
    QTest::newRow("Range, four pairs of steps")
        << "es_rt_BottomBar1_RuntimeScreenSetupA_btn_1"
        << "ESSetup,SetupSetup,TransducerSelectSetup,TransducerSetup1,Range" << 4;
    QTest::newRow("Printing, tapped twice three times")
        << "es_rt_Information1_RuntimeScreenSetupA_btn_1" << "ESSetup,TH35Setup,PrintingOnOff" << 3;
}

// Two quick changes of one setting across a short drop of the box's port:
// the first and its resend are lost, the second goes out as the port comes
// back. The first is never sent after the second, so the box, taking texts
// in the order they come, ends on the last value given, and the panel shows
// it, with nothing said and nothing asked; also once the first's wait is over.
void tst_kvdsystemunconfirmedchanges::lastValueGivenAcrossShortDropsIsTheBoxs()
{
    QFETCH(QString, bar);
    QFETCH(QString, path);
    QFETCH(int, pairs);
    MessageCapture quiet;
    const bool printing = path.endsWith(QStringLiteral("PrintingOnOff"));
    if (printing) {
        auto *information = qobject_cast<EnumPropertyInfo *>(ESDataInfoClass::getInstance()->getSetupPropertyInfo(
            QStringLiteral("ls"), QStringLiteral("Information1"), QStringLiteral("RuntimeScreenSetupA")));
        QVERIFY(information);
        information->setCurrentValue(QStringLiteral("PrintingOnOff"));
        m_system->mainWindow()->getRuntimeScreens()->showBottomAndSideInfo();
    }
    auto *button = m_system->mainWindow()->findChild<RuntimeScreenButton *>(bar);
    QVERIFY(button && showPageOf(button));
    ESTH35Setup *th35 = ESDataClass::getInstance()->getESSetup()->getTH35Setup();
    const auto inForceHere = [printing, th35] {
        return printing ? th35->getPrintingOnOff() : transducer()->getRange();
    };
    m_peer->setCompleteSetup(ESDataClass::getInstance()->getESSetup()->serialize());
    m_peer->setAppliesTexts(true);
    const int pairRequests = m_peer->sentencesFromUnit(QStringLiteral("$PVRLPAIR")).size();
    NmeaOutputBuffer *resends = m_system->outputBuffer();

    for (int pair = 0; pair < pairs; ++pair) {
        QPushButton *press = printing        ? button->singleButton()
                             : pair % 2 == 0 ? button->downButton()
                                             : button->upButton();
        const int before = inForceHere();
        const QString setting = QLatin1Char(',') + path.section(QLatin1Char(','), -1) + QLatin1Char('=');
        const int lost = m_peer->settingsTextsCutOff().filter(setting).size();
        m_peer->setCut(true);
        QVERIFY(showPageOf(button));
        PanelTouches::tap(press);
        QVERIFY(inForceHere() != before);
        QTRY_VERIFY_WITH_TIMEOUT(m_peer->settingsTextsCutOff().filter(setting).size() > lost, 15000);
        resendOnce();
        m_peer->setCut(false);
        PanelTouches::tap(press);
        const int last = inForceHere();
        QVERIFY(last != before || printing);
        const QString shown = button->value();
        // The seconds after: every resend the unit still makes.
        for (int tick = 0; tick < 3; ++tick)
            resendOnce();
        QTRY_COMPARE_WITH_TIMEOUT(resends->groupCount(), 0, 15000);
        QCOMPARE(m_peer->appliedValue(path), QString::number(last));
        QCOMPARE(inForceHere(), last);
        QCOMPARE(button->value(), shown);
        QVERIFY2(!box()->isVisible(), qPrintable(boxText()));
    }
    // Past every resend and deadline.
    for (int tick = 0; tick <= resends->getResendCount(); ++tick)
        resendOnce();
    TimerDriver::fire(UnconfirmedChanges::instance()->tickTimer(), UnconfirmedChanges::DeadlineTicks + 1);
    QCOMPARE(UnconfirmedChanges::instance()->waitingCount(), 0);
    QCOMPARE(m_peer->appliedValue(path), QString::number(inForceHere()));
    QVERIFY2(!box()->isVisible(), qPrintable(boxText()));
    QCOMPARE(m_peer->sentencesFromUnit(QStringLiteral("$PVRLPAIR")).size(), pairRequests);
    m_peer->setAppliesTexts(false);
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
    // The second stands in for the first, which is resent no more.
    QTRY_VERIFY(!m_peer->datagramOfSettingsText(standbyText, int(m_peer->fromUnit.indexOf(first)) + 1).isEmpty());
    QCOMPARE(m_system->outputBuffer()->groupCount(), 1);
    setBoxSetup(1);
    m_peer->acknowledge(first);
    QTRY_VERIFY_WITH_TIMEOUT(m_system->mainWindow()->isInStandby(), 15000);
    runOutResends();
    takeTheSetupAskedFor();
    QCOMPARE(UnconfirmedChanges::instance()->waitingCount(), 0);
    QVERIFY(m_system->mainWindow()->isInStandby());
    QVERIFY2(!box()->isVisible(), qPrintable(boxText()));

    m_peer->setAcknowledges(true);
    m_peer->sendSettingsText(QStringLiteral("Type_Setup,SingleProperty,ESSetup,TH35Setup,SystemInNormalOrStandbyMode=0"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_system->mainWindow()->isInStandby(), 15000);
}

void tst_kvdsystemunconfirmedchanges::wakeTheBoxCannotHearIsNeverLeftShown_data()
{
    QTest::addColumn<Link>("cut");
    QTest::newRow("link known lost") << Link::KnownLost;
    // The port goes down moments before the hold, before the unit can tell.
    QTest::newRow("link dies unseen") << Link::DiesUnseen;
    // The box takes in the wake and answers nothing, then all at once.
    QTest::newRow("box stalls and answers late") << Link::Stalls;
}

// The box is in standby and the operator holds the cover to wake it while the
// box does not answer: the page never goes live over a box still in standby,
// the cover says that it waits and, unanswered, that the wake was not made,
// where the crew reads it; a wake the box takes late wakes the page then.
void tst_kvdsystemunconfirmedchanges::wakeTheBoxCannotHearIsNeverLeftShown()
{
    QFETCH(Link, cut);
    MessageCapture quiet;
    const QString standby = QStringLiteral("Type_Setup,SingleProperty,ESSetup,TH35Setup,SystemInNormalOrStandbyMode=");
    BaseScreen *window = m_system->mainWindow();
    ESTH35Setup *th35 = ESDataClass::getInstance()->getESSetup()->getTH35Setup();
    boxSetsStandby(1);
    m_peer->setCut(cut != Link::Stalls);
    m_peer->setAcknowledges(cut != Link::Stalls);
    if (cut == Link::KnownLost) {
        for (int tick = 0; tick <= SerializationController::SilentTickLimit; ++tick)
            QVERIFY(TimerDriver::fire(link()->getLinkTimer()));
        QVERIFY(!link()->isCommsToTH35Ok());
    }
    const int sent = m_peer->settingsTextsFromUnit().size();
    const int datagrams = int(m_peer->fromUnit.size());
    QSignalSpy mode(th35, &ESTH35Setup::SystemInNormalOrStandbyModeChanged);

    // Pressed and held 2.5 s, past the cover's 2 s, then lifted.
    const QPoint middle = window->standbyButton()->mapTo(window, window->standbyButton()->rect().center());
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, middle);
    QVERIFY(TimerDriver::fire(window->standbyHoldTimer()));
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, middle, 500);
    QVERIFY(window->isInStandby());
    QVERIFY(box()->isVisible());
    // Read over the cover, not under it.
    QCOMPARE(window->childAt(okButton()->mapTo(window, okButton()->rect().center())), okButton());
    if (cut == Link::KnownLost) {
        QCOMPARE(boxText(), UnconfirmedChangeNotice::NoLinkHeading + QStringLiteral("\nNot made: STANDBY off"));
    } else {
        QCOMPARE(boxText(), UnconfirmedChangeNotice::WaitingHeading + QStringLiteral("\nSTANDBY off"));
        QTRY_VERIFY(m_system->outputBuffer()->groupCount() > 0);
        runOutResends();
        if (cut == Link::Stalls)
            takeTheSetupAskedFor();
        QVERIFY(window->isInStandby());
        QVERIFY(box()->isVisible());
        QCOMPARE(boxText(), UnconfirmedChangeNotice::NotConfirmedHeading + QStringLiteral("\nNot made: STANDBY off"));
    }
    QCOMPARE(UnconfirmedChanges::instance()->waitingCount(), 0);
    readBox();
    QVERIFY(window->isInStandby());
    QVERIFY2(mode.isEmpty(), "the page went live over a box in standby");

    if (cut == Link::Stalls) {
        const QByteArray wake = m_peer->datagramOfSettingsText(standby + QLatin1Char('0'), datagrams);
        QVERIFY(!wake.isEmpty());
        // The box took the wake as it came: its setup says so from now on.
        setBoxSetup(0);
        m_peer->setAcknowledges(true);
        m_peer->acknowledge(wake);
        QTRY_VERIFY_WITH_TIMEOUT(!window->isInStandby(), 15000);
        QVERIFY(box()->isVisible());
        QCOMPARE(boxText(), UnconfirmedChangeNotice::ConfirmedLateHeading + QStringLiteral("\nMade after all: STANDBY off"));
        readBox();
        return;
    }
    QVERIFY(m_system->bringBack(*m_peer));
    QVERIFY(window->isInStandby());
    if (cut == Link::KnownLost)
        QVERIFY(m_peer->settingsTextsFromUnit().mid(sent).filter(standby).isEmpty());

    boxSetsStandby(0);
}

void tst_kvdsystemunconfirmedchanges::wakeHeldLongPassesNoBounceOfItsLift_data()
{
    QTest::addColumn<int>("after");
    QTest::newRow("touch 50 ms after the lift") << 50;
    QTest::newRow("touch 100 ms after the lift") << 100;
}

// The cover held 2.6 s over STANDBY on the setup page: the box takes the wake
// at 2 s with the finger still down and the cover goes; a touch at the same
// place just after the lift is its bounce, and wakes nothing back to standby.
void tst_kvdsystemunconfirmedchanges::wakeHeldLongPassesNoBounceOfItsLift()
{
    QFETCH(int, after);
    MessageCapture quiet;
    BaseScreen *window = m_system->mainWindow();
    auto *standby = window->findChild<QPushButton *>(QStringLiteral("system_standby_btn"));
    QVERIFY(showPageOf(standby));
    boxSetsStandby(1);
    const int sent = m_peer->settingsTextsFromUnit().size();

    // As the touch panel times them, later than any touch before.
    QWindow *handle = window->windowHandle();
    const QPoint at = standby->mapTo(window, standby->rect().center());
    const auto touch = [handle, at](QEvent::Type type, ulong time) { PanelTouches::timedTouch(handle, at, type, time); };
    const ulong pressed = 2000000000;
    touch(QEvent::MouseButtonPress, pressed);
    setBoxSetup(0);
    QVERIFY(TimerDriver::fire(window->standbyHoldTimer()));
    QTRY_VERIFY_WITH_TIMEOUT(!window->isInStandby(), 15000);
    // The guard's time on the clock passes while the finger is still down.
    QVERIFY(TimerDriver::fire(window->getPanelCloseGuard()->guardTimer()));
    touch(QEvent::MouseButtonRelease, pressed + 2600);
    touch(QEvent::MouseButtonPress, pressed + 2600 + after);
    touch(QEvent::MouseButtonRelease, pressed + 2600 + after + 60);

    QVERIFY(!window->isInStandby());
    QVERIFY2(!box()->isVisible(), qPrintable(boxText()));
    QCOMPARE(UnconfirmedChanges::instance()->waitingCount(), 0);
    QVERIFY(m_peer->settingsTextsFromUnit().mid(sent).filter(QStringLiteral("SystemInNormalOrStandbyMode=1")).isEmpty());
}

// A value typed on the keyboard while the link is known lost: the keyboard
// closes on the refusal, said over the page, and nothing is stored or shown.
void tst_kvdsystemunconfirmedchanges::valueTypedWhileTheLinkIsKnownLostIsRefused()
{
    MessageCapture quiet;
    ESAlertSetup *alerts = ESDataClass::getInstance()->getESSetup()->getAlertSetup();
    const double shallow = alerts->getAlarmShallow();
    auto *button = m_system->mainWindow()->findChild<QPushButton *>(QStringLiteral("es_st_AlarmShallow_AlertSetup_btn_3"));
    QVERIFY(button);
    QVERIFY(showPageOf(button));
    const QString shown = button->text();
    m_peer->setCut(true);
    for (int tick = 0; tick <= SerializationController::SilentTickLimit; ++tick)
        QVERIFY(TimerDriver::fire(link()->getLinkTimer()));
    QVERIFY(!link()->isCommsToTH35Ok());

    PanelTouches::tap(button);
    auto *keyboard = m_system->mainWindow()->findChild<KeyBoardScreen *>();
    QVERIFY(keyboard && keyboard->isVisible());
    for (const QString &key : {QStringLiteral("1"), QStringLiteral("2")})
        emit keyboard->keyboard()->keyPressed(KeyEventInfo(6, key.at(0).unicode(), key));
    emit keyboard->keyboard()->keyPressed(KeyEventInfo(6, Qt::Key_Enter, QStringLiteral("\r\r")));
    QVERIFY(!keyboard->isVisible());
    QCOMPARE(alerts->getAlarmShallow(), shallow);
    QCOMPARE(button->text(), shown);
    QVERIFY(box()->isVisible());
    QVERIFY2(boxText().startsWith(UnconfirmedChangeNotice::NoLinkHeading + QStringLiteral("\nNot made: Alarm Shallow")),
             qPrintable(boxText()));
    QVERIFY2(boxText().endsWith(QStringLiteral("12 m")) || boxText().endsWith(QStringLiteral("12.0 m")),
             qPrintable(boxText()));
    readBox();
    QVERIFY(m_system->bringBack(*m_peer));
    QCOMPARE(alerts->getAlarmShallow(), shallow);
}

void tst_kvdsystemunconfirmedchanges::noticeThatComesByItselfWaitsForTheEntry_data()
{
    QTest::addColumn<bool>("entered");
    QTest::newRow("entry ended with Enter") << true;
    QTest::newRow("keyboard quiet until its time-out") << false;
}

// The box confirms a Range step late while Alarm Shallow is typed: the notice
// waits, the keys take the next taps, and it is said once the keyboard has
// closed; a keyboard that closes by itself on its quiet spell says what was
// typed and not made.
void tst_kvdsystemunconfirmedchanges::noticeThatComesByItselfWaitsForTheEntry()
{
    QFETCH(bool, entered);
    MessageCapture quiet;
    ESAlertSetup *alerts = ESDataClass::getInstance()->getESSetup()->getAlertSetup();
    const double shallow = alerts->getAlarmShallow();
    m_peer->setAcknowledges(false);
    const int datagrams = int(m_peer->fromUnit.size());
    const int stepped = stepRangeDown();
    QTRY_VERIFY(m_system->outputBuffer()->groupCount() > 0);
    runOutResends();
    takeTheSetupAskedFor();
    readBox();

    auto *button = m_system->mainWindow()->findChild<QPushButton *>(QStringLiteral("es_st_AlarmShallow_AlertSetup_btn_3"));
    QVERIFY(showPageOf(button));
    PanelTouches::tap(button);
    KeyBoardScreen *keyboard = m_system->mainWindow()->getKeyBoardScreen();
    QVERIFY(keyboard->isVisible());
    tapKey(QStringLiteral("1"));
    const QByteArray rangeText = m_peer->datagramOfSettingsText(
        QStringLiteral("Type_Setup,SingleProperty,ESSetup,SetupSetup,TransducerSelectSetup,TransducerSetup1,Range=%1")
            .arg(stepped),
        datagrams);
    QVERIFY(!rangeText.isEmpty());
    m_peer->setAcknowledges(true);
    m_peer->acknowledge(rangeText);
    QTRY_COMPARE_WITH_TIMEOUT(transducer()->getRange(), stepped, 15000);
    auto *notice = m_system->mainWindow()->findChild<UnconfirmedChangeNotice *>();
    QVERIFY(TimerDriver::fire(notice->retryTimer()));
    QVERIFY2(!box()->isVisible(), qPrintable(boxText()));
    tapKey(QStringLiteral("2"));
    QVERIFY(keyboard->isVisible());
    QCOMPARE(keyboard->keyboard()->text(), QStringLiteral("12 m"));

    if (entered) {
        tapKey(QStringLiteral("Enter"));
        QVERIFY(!keyboard->isVisible());
        QCOMPARE(alerts->getAlarmShallow(), 12.0);
    } else {
        QVERIFY(TimerDriver::fire(keyboard->keyboard()->idleTimer()));
        QVERIFY(!keyboard->isVisible());
        QCOMPARE(alerts->getAlarmShallow(), shallow);
        QVERIFY(box()->isVisible());
        QCOMPARE(boxText(), QStringLiteral("The keyboard closed before Enter.\nNot made: Alarm Shallow (Keel) 12 m"));
        // Read after the keyboard's guard against a finger on its way to a key.
        QVERIFY(TimerDriver::fire(keyboard->keyboard()->tapGuardTimer()));
        readBox();
    }
    QTRY_VERIFY(box()->isVisible());
    QVERIFY2(boxText().startsWith(UnconfirmedChangeNotice::ConfirmedLateHeading + QStringLiteral("\nMade after all: Range")),
             qPrintable(boxText()));
    readBox();
    QTRY_COMPARE_WITH_TIMEOUT(UnconfirmedChanges::instance()->waitingCount(), 0, 15000);
    QVERIFY(!box()->isVisible());
}

QTEST_MAIN(tst_kvdsystemunconfirmedchanges)
#include "tst_kvdsystemunconfirmedchanges.moc"
