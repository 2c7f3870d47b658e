#include "instrument/esdataclass.h"
#include "instrument/esoptionssetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/esth35setup.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/estransducersetup.h"
#include "net450/nmeaoutputbuffer.h"
#include "net450/nmeaoverudpcontroller.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/sentences/handlerpvrlpair.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/valuepropertyinfo.h"
#include "screens/basescreen.h"
#include "screens/runtimescreens.h"
#include "settings/serializationcontroller.h"
#include "settings/unconfirmedchanges.h"
#include "setup/essetupsetupscreen.h"
#include "support/junctionboxpeer.h"
#include "support/messagecapture.h"
#include "support/pairedkvdsystem.h"
#include "support/paneltouches.h"
#include "support/shownpage.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"
#include "widgets/customdialog.h"
#include "widgets/runtimescreenbutton.h"
#include "widgets/setuplongpressscreen.h"
#include "widgets/unconfirmedchangenotice.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// What the operator changes.
enum class Operator { StepsRange, TogglesPrinting, TapsStandby, HoldsWake };
// What the box does, besides taking the change at its first arrival.
enum class Box {
    // Its acknowledgement is lost; it sets the setting itself (as another
    // panel's order) before the unit's resend, which it acknowledges.
    SetsItBeforeTheResend,
    // The same, but its text of it is lost on the way and its resend comes
    // after the acknowledgement it sent behind it.
    SetsItBeforeTheResendHeardLate,
    // The same, but the operator restores the saved setup "Harbour", which
    // holds another value, before the resend.
    RestoresASavedSetup,
    // Its acknowledgement comes; then it sets the setting itself.
    SetsItAfterTheAcknowledgement,
    // As SetsItBeforeTheResend; then, as it answers the unit's PAIR, it sets
    // the operator's value again on another panel's order, its text of it
    // between the datagrams of the setup it answers with, or right behind them.
    SetsItBackInsideTheSetup,
    SetsItBackBehindTheSetup,
    // As SetsItBeforeTheResend; then, once the unit has said the change not
    // made, it sets the operator's value again on another panel's order.
    SetsItBackAfterTheNotice,
};
// What the box does, besides taking the change at its first arrival and
// losing its acknowledgement, before the unit's resend: it ends holding the
// change all the same.
enum class BoxAlso {
    // It sets the setting itself to the value the operator gave.
    SetsTheSameValue,
    // It sets it to another value and back to the operator's.
    SetsItAwayAndBack,
    // It is switched off and on, its setup saved with the change.
    RestartsKeepingIt,
    // It is switched off and on, the change not saved: it takes the resend anew.
    RestartsHavingLostIt,
};

// How the operator gives two quick steps of one setting.
enum class Steps {
    // The down arrow of the Range bar tapped twice.
    RangeBar,
    // The setting's entry confirmed twice, as a setup page does.
    Entry,
    // STANDBY tapped; then, the box put in standby from elsewhere, the wake held.
    StandbyThenWake,
};

const QString RangePath = QStringLiteral("ESSetup,SetupSetup,TransducerSelectSetup,TransducerSetup1,Range");
const QString TransducerPath = QStringLiteral("ESSetup,SetupSetup,TransducerSelectSetup,");
const QString PrintingPath = QStringLiteral("ESSetup,TH35Setup,PrintingOnOff");
const QString StandbyPath = QStringLiteral("ESSetup,TH35Setup,SystemInNormalOrStandbyMode");

SerializationController *link()
{
    return SerializationController::getInstance();
}

EsTransducerSetup *transducer()
{
    return ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getTransducerSelectSetup()->getTransducerSetup1();
}

ESTH35Setup *th35()
{
    return ESDataClass::getInstance()->getESSetup()->getTH35Setup();
}

} // namespace

Q_DECLARE_METATYPE(Operator)
Q_DECLARE_METATYPE(Box)
Q_DECLARE_METATYPE(BoxAlso)
Q_DECLARE_METATYPE(Steps)

// The product's system on lo with a junction box played byte by byte, which
// takes each settings text at its first arrival and acknowledges a resend of
// one it took without taking it again: whatever order its acknowledgements
// and its own changes come in, the panel ends showing what the box holds,
// and no order of the operator's is dropped or counted made unsaid.
class tst_kvdsystemboxorder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void panelEndsEqualToTheBox_data();
    void panelEndsEqualToTheBox();
    void resendsGoOnWhileTheBoxFloodsTexts();
    void boxEndingOnTheChangeLeavesItShownUnsaid_data();
    void boxEndingOnTheChangeLeavesItShownUnsaid();
    void onlyTheChangeInDoubtIsSaidNotMade();
    void settingChangedFromBothSidesEndsEqual();
    void quickStepsTakenInTheOtherOrderEndAsTheBoxHolds_data();
    void quickStepsTakenInTheOtherOrderEndAsTheBoxHolds();

private:
    RuntimeScreenButton *bar(const char *name) const
    {
        return m_system->mainWindow()->findChild<RuntimeScreenButton *>(QLatin1String(name));
    }
    RuntimeScreenButton *rangeBar() const { return bar("es_rt_BottomBar1_RuntimeScreenSetupA_btn_1"); }
    RuntimeScreenButton *printingBar() const { return bar("es_rt_Information1_RuntimeScreenSetupA_btn_1"); }
    // The operator's change; the value it sends, as text.
    QString change(Operator what);
    // The standby cover held until it wakes.
    void pressWake();
    void holdWake();
    // The operator's step of the setting at this path; the value it sends, as text.
    QString step(Steps how, const QString &path, const QString &value);
    // The setting at this path as the unit holds it, as text.
    static QString unitValue(const QString &path);
    // Restore Setup, then "Harbour" picked in the list the box sends.
    void restoreHarbour();
    // One tick of the unit's resends; back once the box has heard, or missed
    // at its port, all they carried.
    void resendOnce();
    int pairsAsked() const { return int(m_peer->sentencesFromUnit(QStringLiteral("$PVRLPAIR")).size()); }
    // The box's standby, as the unit shows it.
    void boxSetsStandby(int standby);
    CustomDialog *box() const { return m_system->mainWindow()->getCustomDialog(); }
    QString boxText() const { return box()->findChild<QLabel *>(QStringLiteral("label"))->text(); }
    void readBox();
    static HandlerPvrlPair *pairHandler();
    // Each PAIR sent (the spy counts them) or waiting for its interval is
    // answered and a setup answered after `answered` taken up; none asked
    // for, nothing happens.
    void answerPairing(QSignalSpy &pairsSent, int answered);

    std::unique_ptr<TestWorkDir> m_dir;
    std::unique_ptr<PairedKvdSystem> m_system;
    std::unique_ptr<JunctionBoxPeer> m_peer;
};

void tst_kvdsystemboxorder::initTestCase()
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
    auto *information = qobject_cast<EnumPropertyInfo *>(ESDataInfoClass::getInstance()->getSetupPropertyInfo(
        QStringLiteral("ls"), QStringLiteral("Information1"), QStringLiteral("RuntimeScreenSetupA")));
    QVERIFY(information);
    information->setCurrentValue(QStringLiteral("PrintingOnOff"));
    m_system->mainWindow()->getRuntimeScreens()->showBottomAndSideInfo();
}

void tst_kvdsystemboxorder::init()
{
    QVERIFY(!box()->isVisible());
    QVERIFY(!m_system->mainWindow()->isInStandby());
    QVERIFY(showPageOf(rangeBar()));
    // The box holds what the unit shows as each test begins, and acts on what it takes.
    m_peer->setCompleteSetup(ESDataClass::getInstance()->getESSetup()->serialize());
    m_peer->setAppliesTexts(true);
}

void tst_kvdsystemboxorder::cleanup()
{
    m_peer->setLosesAcknowledgements(0);
    m_peer->overtakeNextSettingsDatagram(QString(), false);
    if (box()->isVisible())
        readBox();
    if (m_system->mainWindow()->isInStandby())
        boxSetsStandby(0);
    m_peer->setAppliesTexts(false);
}

void tst_kvdsystemboxorder::cleanupTestCase()
{
    m_peer.reset();
    MessageCapture quiet;
    m_system.reset();
}

void tst_kvdsystemboxorder::readBox()
{
    QVERIFY(box()->isVisible());
    PanelTouches::tap(box()->findChild<QPushButton *>(QStringLiteral("cancel_btn")));
    QVERIFY(!box()->isVisible());
}

void tst_kvdsystemboxorder::boxSetsStandby(int standby)
{
    m_peer->changeSetting(StandbyPath, QString::number(standby));
    QTRY_COMPARE_WITH_TIMEOUT(m_system->mainWindow()->isInStandby(), standby == 1, 15000);
}

void tst_kvdsystemboxorder::resendOnce()
{
    NmeaOutputBuffer *resends = m_system->outputBuffer();
    QSignalSpy resent(resends, &NmeaOutputBuffer::resendDatagram);
    const auto heard = [this](const QByteArray &datagram) {
        return m_peer->fromUnit.count(datagram) + m_peer->cutOff.count(datagram);
    };
    QVERIFY(TimerDriver::fire(resends->getTimer()));
    QList<QPair<QByteArray, int>> before;
    for (const QList<QVariant> &arguments : resent) {
        for (const QByteArray &datagram : arguments.first().value<QByteArrayList>())
            before << qMakePair(datagram, heard(datagram));
    }
    for (const auto &datagram : qAsConst(before))
        QTRY_VERIFY_WITH_TIMEOUT(heard(datagram.first) > datagram.second, 15000);
}

void tst_kvdsystemboxorder::pressWake()
{
    BaseScreen *window = m_system->mainWindow();
    const QPoint middle = window->standbyButton()->mapTo(window, window->standbyButton()->rect().center());
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, middle);
    QVERIFY(TimerDriver::fire(window->standbyHoldTimer()));
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, middle, 500);
}

void tst_kvdsystemboxorder::holdWake()
{
    pressWake();
    // The cover says that it waits.
    QVERIFY(m_system->mainWindow()->isInStandby());
    readBox();
}

QString tst_kvdsystemboxorder::change(Operator what)
{
    switch (what) {
    case Operator::StepsRange:
        showPageOf(rangeBar());
        PanelTouches::tap(rangeBar()->downButton());
        return QString::number(transducer()->getRange());
    case Operator::TogglesPrinting:
        showPageOf(printingBar());
        PanelTouches::tap(printingBar()->singleButton());
        return QString::number(th35()->getPrintingOnOff());
    case Operator::TapsStandby: {
        auto *standby = m_system->mainWindow()->findChild<QPushButton *>(QStringLiteral("system_standby_btn"));
        showPageOf(standby);
        PanelTouches::tap(standby);
        // It waits for the box under its notice.
        readBox();
        return QStringLiteral("1");
    }
    case Operator::HoldsWake:
        holdWake();
        return QStringLiteral("0");
    }
    return QString();
}

void tst_kvdsystemboxorder::restoreHarbour()
{
    auto *restore = m_system->mainWindow()->findChild<QPushButton *>(QStringLiteral("SetupRestore_btn"));
    QVERIFY(showPageOf(restore));
    for (QWidget *up = restore->parentWidget(); up; up = up->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(up)) {
            scroll->ensureWidgetVisible(restore);
            break;
        }
    }
    PanelTouches::tap(restore);
    SetupLongPressScreen *chooser = m_system->mainWindow()->getSetupLongPressMenu();
    QTRY_VERIFY_WITH_TIMEOUT(chooser->isVisible(), 15000);
    auto *list = chooser->findChild<QListWidget *>(QStringLiteral("listWidget"));
    const QList<QListWidgetItem *> items = list->findItems(QStringLiteral("Harbour"), Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(items.first()).center());
    PanelTouches::tap(chooser->findChild<QPushButton *>(QStringLiteral("ok_btn")));
    QVERIFY(!chooser->isVisible());
    QVERIFY(showPageOf(rangeBar()));
}

void tst_kvdsystemboxorder::panelEndsEqualToTheBox_data()
{
    QTest::addColumn<Operator>("operatorDoes");
    QTest::addColumn<Box>("boxDoes");
    QTest::addColumn<QString>("path");
    // What the change is said by when it is not made.
    QTest::addColumn<QString>("name");
    QTest::newRow("Range, set by the box before the resend")
        << Operator::StepsRange << Box::SetsItBeforeTheResend << RangePath << "Range";
    QTest::newRow("Printing, set by the box before the resend")
        << Operator::TogglesPrinting << Box::SetsItBeforeTheResend << PrintingPath << "Printing";
    QTest::newRow("STANDBY, the box woken from elsewhere before the resend")
        << Operator::TapsStandby << Box::SetsItBeforeTheResend << StandbyPath << "STANDBY";
    QTest::newRow("wake, the box put back in standby before the resend")
        << Operator::HoldsWake << Box::SetsItBeforeTheResend << StandbyPath << "STANDBY off";
    QTest::newRow("Range, set by the box before the resend, heard after its acknowledgement")
        << Operator::StepsRange << Box::SetsItBeforeTheResendHeardLate << RangePath << "Range";
    QTest::newRow("STANDBY, the box woken from elsewhere before the resend, heard after its acknowledgement")
        << Operator::TapsStandby << Box::SetsItBeforeTheResendHeardLate << StandbyPath << "STANDBY";
    QTest::newRow("wake, the box put back in standby before the resend, heard after its acknowledgement")
        << Operator::HoldsWake << Box::SetsItBeforeTheResendHeardLate << StandbyPath << "STANDBY off";
    QTest::newRow("Range, a saved setup restored by name before the resend")
        << Operator::StepsRange << Box::RestoresASavedSetup << RangePath << "Range";
    QTest::newRow("Range, set by the box after its acknowledgement")
        << Operator::StepsRange << Box::SetsItAfterTheAcknowledgement << RangePath << "";
    QTest::newRow("Range, set by the box before the resend and back inside its setup")
        << Operator::StepsRange << Box::SetsItBackInsideTheSetup << RangePath << "";
    QTest::newRow("Range, set by the box before the resend and back behind its setup")
        << Operator::StepsRange << Box::SetsItBackBehindTheSetup << RangePath << "";
    QTest::newRow("STANDBY, the box woken from elsewhere before the resend and put back inside its setup")
        << Operator::TapsStandby << Box::SetsItBackInsideTheSetup << StandbyPath << "";
    QTest::newRow("STANDBY, the box woken from elsewhere before the resend and put back behind its setup")
        << Operator::TapsStandby << Box::SetsItBackBehindTheSetup << StandbyPath << "";
    QTest::newRow("Range, set by the box before the resend and back once said not made")
        << Operator::StepsRange << Box::SetsItBackAfterTheNotice << RangePath << "";
    QTest::newRow("STANDBY, the box woken from elsewhere before the resend and put back once said not made")
        << Operator::TapsStandby << Box::SetsItBackAfterTheNotice << StandbyPath << "";
}

// The box takes the operator's change; then it sets the setting itself and
// acknowledges the change, on its first arrival or on its resend. Where the
// acknowledgement that came is a resend's, the order of the two is not
// known: the unit asks for the box's setup, shows what the box holds and
// says the change not made, unless the texts that come with that setup set
// the operator's value again, and takes that back when the box's next text
// does; where it came first, the panel follows the box without a word.
void tst_kvdsystemboxorder::panelEndsEqualToTheBox()
{
    QFETCH(Operator, operatorDoes);
    QFETCH(Box, boxDoes);
    QFETCH(QString, path);
    QFETCH(QString, name);
    MessageCapture quiet;
    BaseScreen *window = m_system->mainWindow();
    const auto shown = [&] {
        if (path == RangePath)
            return QString::number(transducer()->getRange());
        if (path == PrintingPath)
            return QString::number(th35()->getPrintingOnOff());
        return QString::number(window->isInStandby() ? 1 : 0);
    };
    if (operatorDoes == Operator::HoldsWake)
        boxSetsStandby(1);
    const bool lost = boxDoes != Box::SetsItAfterTheAcknowledgement;
    m_peer->setLosesAcknowledgements(lost ? 1 : 0);
    const int pairs = pairsAsked();
    const int answered = m_peer->pairsAnswered;

    const QString given = change(operatorDoes);
    const QString givenShown = rangeBar()->value();
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->appliedValue(path), given, 15000);
    m_peer->setLosesAcknowledgements(0);
    if (!lost)
        QTRY_COMPARE_WITH_TIMEOUT(UnconfirmedChanges::instance()->waitingCount(), 0, 15000);

    // The box's own value: Range 20 m, the other Printing, the other standby.
    QString own = path == RangePath ? (given == QLatin1String("2") ? QStringLiteral("3") : QStringLiteral("2"))
                                    : given == QLatin1String("1") ? QStringLiteral("0")
                                                                  : QStringLiteral("1");
    if (boxDoes == Box::RestoresASavedSetup) {
        m_peer->saveSetup(QStringLiteral("Harbour"),
                          JunctionBoxPeer::withValue(ESDataClass::getInstance()->getESSetup()->serialize(),
                                                     path.split(QLatin1Char(',')).mid(1), own));
        restoreHarbour();
    } else {
        // Its text of it lost on the way: the box resends it when it likes.
        if (boxDoes == Box::SetsItBeforeTheResendHeardLate)
            m_peer->holdBack({1}, -1);
        m_peer->changeSetting(path, own);
    }
    const QByteArrayList boxsChange = m_peer->lastSettingsDatagrams();
    QVERIFY(m_peer->waitUntilAllAcknowledged());
    QCOMPARE(m_peer->heldValue(path), own);
    if (lost) {
        for (int tick = 0; tick < 2; ++tick)
            resendOnce();
        if (boxDoes == Box::SetsItBeforeTheResendHeardLate) {
            // The acknowledgement of the resend, sent after the box's own
            // text, is taken first; then that text comes.
            QTRY_COMPARE_WITH_TIMEOUT(m_system->outputBuffer()->groupCount(), 0, 15000);
            QCOMPARE(UnconfirmedChanges::instance()->waitingCount(), 0);
            const int acknowledged = int(m_peer->acknowledgedByUnit().size());
            m_peer->resend(boxsChange);
            QTRY_VERIFY_WITH_TIMEOUT(m_peer->acknowledgedByUnit().size() > acknowledged, 15000);
        }
        const bool back = boxDoes == Box::SetsItBackInsideTheSetup || boxDoes == Box::SetsItBackBehindTheSetup;
        if (back) {
            m_peer->changeSettingWithNextSetup(path, given, boxDoes == Box::SetsItBackInsideTheSetup);
            own = given;
        }
        auto *pair = qobject_cast<HandlerPvrlPair *>(
            NmeaHandlerContainer::getInstance()->getHandler(QStringLiteral("PVRL"), QStringLiteral("PAIR")));
        QTRY_VERIFY_WITH_TIMEOUT(pairsAsked() > pairs || pair->isPairRequestWaiting(), 15000);
        if (pair->isPairRequestWaiting())
            QVERIFY(TimerDriver::fire(pair->getPairTimer()));
        QVERIFY(m_peer->waitUntilSetupTakenUpSince(answered));
        if (boxDoes == Box::SetsItBackAfterTheNotice) {
            // The notice, still up, is taken down: it is no longer so.
            QTRY_VERIFY_WITH_TIMEOUT(box()->isVisible(), 15000);
            QVERIFY2(boxText().startsWith(UnconfirmedChangeNotice::NotConfirmedHeading), qPrintable(boxText()));
            m_peer->changeSetting(path, given);
            own = given;
            QVERIFY(m_peer->waitUntilAllAcknowledged());
        }
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(shown(), own, 15000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_system->outputBuffer()->groupCount(), 0, 15000);
    QCOMPARE(UnconfirmedChanges::instance()->waitingCount(), 0);

    QCOMPARE(m_peer->heldValue(path), own);
    QCOMPARE(shown(), own);
    // Range 20 m or 50 m, or the step given, as the bar reads it.
    if (path == RangePath && own == given)
        QCOMPARE(rangeBar()->value(), givenShown);
    else if (path == RangePath)
        QCOMPARE(rangeBar()->value(), own == QLatin1String("2") ? QStringLiteral("20 m") : QStringLiteral("50 m"));
    if (name.isEmpty()) {
        QVERIFY2(!box()->isVisible(), qPrintable(boxText()));
        if (!lost)
            QCOMPARE(pairsAsked(), pairs);
        return;
    }
    QVERIFY(box()->isVisible());
    QVERIFY2(boxText().startsWith(UnconfirmedChangeNotice::NotConfirmedHeading + QStringLiteral("\nNot made: ") + name)
                 && (name != QLatin1String("STANDBY") || boxText().endsWith(name)),
             qPrintable(boxText()));
}

// A Range step waits for its answer, its first acknowledgement lost, while
// the box sends text after text, each acknowledged under a group id of the
// unit's, past the one Range's text waits under; then Printing is tapped.
// Range's resends go on, and with every answer coming both are shown in
// force, with nothing said and nothing asked.
void tst_kvdsystemboxorder::resendsGoOnWhileTheBoxFloodsTexts()
{
    MessageCapture quiet;
    const int pairs = pairsAsked();
    const int before = transducer()->getRange();
    m_peer->setLosesAcknowledgements(1);
    const int sent = int(m_peer->fromUnit.size());
    const QString stepped = change(Operator::StepsRange);
    QVERIFY(stepped != QString::number(before));
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->appliedValue(RangePath), stepped, 15000);
    m_peer->setLosesAcknowledgements(0);
    const QByteArray range = m_peer->datagramOfSettingsText(
        QStringLiteral("Type_Setup,SingleProperty,") + RangePath + QLatin1Char('=') + stepped, sent);
    const int rangeId = JunctionBoxPeer::groupIdOf(range);
    QVERIFY(rangeId > 0);

    // A setting of the box's that changes nothing the test looks at, as often as it is sent.
    const QString flood = QStringLiteral("Type_Setup,SingleProperty,") + PrintingPath.section(QLatin1Char(','), 0, 1)
                          + QStringLiteral(",PrintChannel=%1").arg(th35()->getPrintChannel());
    for (int n = 0; n < 97; ++n)
        m_peer->sendSettingsText(flood);
    QVERIFY(m_peer->waitUntilAllAcknowledged());
    // On until the unit's last group is the one before Range's: the next
    // would take Range's id in turn.
    NmeaOverUdpController *transfer = m_system->sentenceTransfer();
    const int previous = rangeId == 1 ? 99 : rangeId - 1;
    for (int n = 0; n < 200 && transfer->getGroupId() != previous; ++n) {
        m_peer->sendSettingsText(flood);
        QVERIFY(m_peer->waitUntilAllAcknowledged());
    }
    QCOMPARE(transfer->getGroupId(), previous);
    const int flooded = int(m_peer->fromUnit.size());
    const QString printing = change(Operator::TogglesPrinting);
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->appliedValue(PrintingPath), printing, 15000);
    QVERIFY(JunctionBoxPeer::groupIdOf(m_peer->datagramOfSettingsText(
                QStringLiteral("Type_Setup,SingleProperty,") + PrintingPath + QLatin1Char('=') + printing, flooded))
            != rangeId);

    // Range's first resend tick, then its first resend.
    const int rangeSends = int(m_peer->fromUnit.count(range));
    resendOnce();
    resendOnce();
    QTRY_COMPARE_WITH_TIMEOUT(int(m_peer->fromUnit.count(range)), rangeSends + 1, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(m_system->outputBuffer()->groupCount(), 0, 15000);
    QCOMPARE(UnconfirmedChanges::instance()->waitingCount(), 0);
    QCOMPARE(QString::number(transducer()->getRange()), stepped);
    QCOMPARE(QString::number(th35()->getPrintingOnOff()), printing);
    QCOMPARE(m_peer->heldValue(RangePath), stepped);
    QCOMPARE(m_peer->heldValue(PrintingPath), printing);
    QVERIFY2(!box()->isVisible(), qPrintable(boxText()));
    QCOMPARE(pairsAsked(), pairs);
}

HandlerPvrlPair *tst_kvdsystemboxorder::pairHandler()
{
    return qobject_cast<HandlerPvrlPair *>(
        NmeaHandlerContainer::getInstance()->getHandler(QStringLiteral("PVRL"), QStringLiteral("PAIR")));
}

void tst_kvdsystemboxorder::answerPairing(QSignalSpy &pairsSent, int answered)
{
    // A setup taken up may ask for the next.
    for (int round = 0; round < 5; ++round) {
        if (pairHandler()->isPairRequestWaiting())
            QVERIFY(TimerDriver::fire(pairHandler()->getPairTimer()));
        if (pairsSent.isEmpty())
            return;
        pairsSent.clear();
        QVERIFY(m_peer->waitUntilSetupTakenUpSince(answered));
        answered = m_peer->pairsAnswered;
    }
    QFAIL("The unit keeps asking for the box's setup");
}

void tst_kvdsystemboxorder::boxEndingOnTheChangeLeavesItShownUnsaid_data()
{
    QTest::addColumn<BoxAlso>("boxAlso");
    QTest::newRow("the box sets the operator's value itself") << BoxAlso::SetsTheSameValue;
    QTest::newRow("the box sets another value and back") << BoxAlso::SetsItAwayAndBack;
    QTest::newRow("the box restarts with the change saved") << BoxAlso::RestartsKeepingIt;
    QTest::newRow("the box restarts without the change") << BoxAlso::RestartsHavingLostIt;
}

// A Range step reaches the box, its acknowledgement lost; before the unit's
// resend the box sets Range itself to the same value, or away and back, or
// restarts. Whatever it asks on the way, the unit ends showing the step the
// box holds, and says nothing of it.
void tst_kvdsystemboxorder::boxEndingOnTheChangeLeavesItShownUnsaid()
{
    QFETCH(BoxAlso, boxAlso);
    MessageCapture quiet;
    const QString before = ESDataClass::getInstance()->getESSetup()->serialize();
    m_peer->setLosesAcknowledgements(1);
    const QString given = change(Operator::StepsRange);
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->appliedValue(RangePath), given, 15000);
    m_peer->setLosesAcknowledgements(0);
    const QString other = given == QLatin1String("2") ? QStringLiteral("3") : QStringLiteral("2");
    int answered = m_peer->pairsAnswered;
    QSignalSpy pairsSent(pairHandler(), &HandlerPvrlPair::aboutToSendPairMsg);
    switch (boxAlso) {
    case BoxAlso::SetsTheSameValue:
        m_peer->changeSetting(RangePath, given);
        break;
    case BoxAlso::SetsItAwayAndBack:
        m_peer->changeSetting(RangePath, other);
        m_peer->changeSetting(RangePath, given);
        break;
    case BoxAlso::RestartsHavingLostIt:
        m_peer->setCompleteSetup(before);
        Q_FALLTHROUGH();
    case BoxAlso::RestartsKeepingIt:
        m_peer->restart();
        m_peer->announceStart();
        QVERIFY(m_peer->waitUntilSetupTakenUpSince(answered));
        answered = m_peer->pairsAnswered;
        pairsSent.clear();
        break;
    }
    QVERIFY(m_peer->waitUntilAllAcknowledged());
    for (int tick = 0; tick < 2; ++tick)
        resendOnce();
    QTRY_COMPARE_WITH_TIMEOUT(m_system->outputBuffer()->groupCount(), 0, 15000);
    answerPairing(pairsSent, answered);
    QVERIFY(m_peer->waitUntilAllAcknowledged());

    QCOMPARE(UnconfirmedChanges::instance()->waitingCount(), 0);
    QCOMPARE(m_peer->heldValue(RangePath), given);
    QCOMPARE(QString::number(transducer()->getRange()), given);
    QVERIFY2(!box()->isVisible(), qPrintable(boxText()));
}

// Range and Printing wait together, the first acknowledgement of each lost;
// the box sets Range itself before the resends. Only Range is in doubt: the
// box's setup shows it, and only Range is said not made; Printing is shown
// as given.
void tst_kvdsystemboxorder::onlyTheChangeInDoubtIsSaidNotMade()
{
    MessageCapture quiet;
    const int answered = m_peer->pairsAnswered;
    m_peer->setLosesAcknowledgements(1);
    const QString range = change(Operator::StepsRange);
    const QString printing = change(Operator::TogglesPrinting);
    QTRY_COMPARE_WITH_TIMEOUT(m_peer->appliedValue(PrintingPath), printing, 15000);
    QCOMPARE(m_peer->appliedValue(RangePath), range);
    m_peer->setLosesAcknowledgements(0);
    const QString own = range == QLatin1String("2") ? QStringLiteral("3") : QStringLiteral("2");
    m_peer->changeSetting(RangePath, own);
    QVERIFY(m_peer->waitUntilAllAcknowledged());
    QSignalSpy pairsSent(pairHandler(), &HandlerPvrlPair::aboutToSendPairMsg);
    for (int tick = 0; tick < 2; ++tick)
        resendOnce();
    QTRY_COMPARE_WITH_TIMEOUT(m_system->outputBuffer()->groupCount(), 0, 15000);
    QVERIFY(!pairsSent.isEmpty() || pairHandler()->isPairRequestWaiting());
    answerPairing(pairsSent, answered);

    QCOMPARE(UnconfirmedChanges::instance()->waitingCount(), 0);
    QCOMPARE(QString::number(transducer()->getRange()), own);
    QCOMPARE(QString::number(th35()->getPrintingOnOff()), printing);
    QCOMPARE(m_peer->heldValue(PrintingPath), printing);
    QVERIFY(box()->isVisible());
    QVERIFY2(boxText().startsWith(UnconfirmedChangeNotice::NotConfirmedHeading + QStringLiteral("\nNot made: Range Fwd "))
                 && !boxText().contains(QStringLiteral("Printing")),
             qPrintable(boxText()));
}

// The operator steps Range and the box sets Range itself, again and again,
// every second acknowledgement of the box's lost and one of the box's own
// texts of it heard only after the acknowledgement it sent behind it. Once
// every resend and pairing is answered, the panel shows what the box holds.
void tst_kvdsystemboxorder::settingChangedFromBothSidesEndsEqual()
{
    MessageCapture quiet;
    const int answered = m_peer->pairsAnswered;
    QSignalSpy pairsSent(pairHandler(), &HandlerPvrlPair::aboutToSendPairMsg);
    m_peer->setLosesAcknowledgements(2);
    QByteArrayList heardLate;
    const auto rangeTexts = [this] { return m_peer->settingsTextsFromUnit().filter(RangePath + QLatin1Char('=')); };
    for (int round = 0; round < 4; ++round) {
        // The box's setup asked for may come under the finger: the step is
        // the value the tap sent.
        const int texts = int(rangeTexts().size());
        change(Operator::StepsRange);
        QTRY_VERIFY_WITH_TIMEOUT(rangeTexts().size() > texts, 15000);
        const QString given = rangeTexts().at(texts).section(QLatin1Char('='), -1);
        QTRY_COMPARE_WITH_TIMEOUT(m_peer->appliedValue(RangePath), given, 15000);
        if (round == 1)
            m_peer->holdBack({1}, -1);
        m_peer->changeSetting(RangePath, given == QLatin1String("2") ? QStringLiteral("3") : QStringLiteral("2"));
        if (round == 1)
            heardLate = m_peer->lastSettingsDatagrams();
        resendOnce();
        if (round == 2)
            m_peer->resend(heardLate);
    }
    m_peer->setLosesAcknowledgements(0);
    for (int tick = 0; tick < 2; ++tick)
        resendOnce();
    QTRY_COMPARE_WITH_TIMEOUT(m_system->outputBuffer()->groupCount(), 0, 15000);
    QVERIFY(m_peer->waitUntilAllAcknowledged());
    answerPairing(pairsSent, answered);
    QVERIFY(m_peer->waitUntilAllAcknowledged());

    // A step a later one replaced waits for nothing past its deadline.
    TimerDriver::fire(UnconfirmedChanges::instance()->tickTimer(), UnconfirmedChanges::DeadlineTicks + 1);
    QCOMPARE(UnconfirmedChanges::instance()->waitingCount(), 0);
    QCOMPARE(QString::number(transducer()->getRange()), m_peer->heldValue(RangePath));
}

QString tst_kvdsystemboxorder::unitValue(const QString &path)
{
    const QStringList names = path.split(QLatin1Char(','));
    auto *object = ESDataClass::getInstance()->getESSetup()->findChild<QObject *>(names.at(names.size() - 2));
    return object ? object->property(names.last().toLatin1().constData()).toString() : QString();
}

QString tst_kvdsystemboxorder::step(Steps how, const QString &path, const QString &value)
{
    switch (how) {
    case Steps::RangeBar:
        return change(Operator::StepsRange);
    case Steps::Entry: {
        const QStringList names = path.split(QLatin1Char(','));
        SetupPropertyInfo *info = ESDataInfoClass::getInstance()->getSetupPropertyInfo(
            QStringLiteral("es"), names.last(), names.at(names.size() - 2));
        const PropertyInfo::OperatorWrite confirmed;
        if (auto *choice = qobject_cast<EnumPropertyInfo *>(info))
            choice->setCurrentIndex(value.toInt());
        else if (auto *entry = qobject_cast<ValuePropertyInfo *>(info))
            entry->setValue(value);
        return unitValue(path);
    }
    case Steps::StandbyThenWake:
        if (value == QLatin1String("1"))
            return change(Operator::TapsStandby);
        // The cover the wake is held on: the box put in standby from elsewhere.
        m_peer->changeSetting(StandbyPath, QStringLiteral("1"));
        if (!QTest::qWaitFor([this] { return m_system->mainWindow()->isInStandby(); }, 15000))
            return QString();
        // The box may take the wake at once: the cover need not wait.
        pressWake();
        return QStringLiteral("0");
    }
    return QString();
}

void tst_kvdsystemboxorder::quickStepsTakenInTheOtherOrderEndAsTheBoxHolds_data()
{
    QTest::addColumn<Steps>("how");
    QTest::addColumn<QString>("path");
    // The value the box and the unit hold first, then the two steps (the
    // bar's steps are its own).
    QTest::addColumn<QStringList>("values");
    // The two texts swapped on their way, so that the box takes the later first.
    QTest::addColumn<bool>("overtaken");
    // Whose first acknowledgement is lost: "later", "earlier", "both" or
    // none. The box acknowledges a resend without taking it again; the
    // earlier, replaced, is not resent.
    QTest::addColumn<QString>("lost");
    // The box restarts before the resend, having forgotten what it took:
    // it takes the resend anew.
    QTest::addColumn<bool>("restarts");
    // What the later step is said by when it is not made; empty: it is made.
    QTest::addColumn<QString>("name");
    const QString transducer2 = TransducerPath + QStringLiteral("TransducerSetup2,");
    const QString transducer1 = TransducerPath + QStringLiteral("TransducerSetup1,");
    const QStringList range{"2", "", ""};
    QTest::newRow("Range, overtaken, the later's first acknowledgement lost")
        << Steps::RangeBar << RangePath << range << true << "later" << false << "Range";
    QTest::newRow("Range, overtaken, every acknowledgement heard")
        << Steps::RangeBar << RangePath << range << true << "" << false << "Range";
    QTest::newRow("Range, overtaken, the earlier's acknowledgement lost")
        << Steps::RangeBar << RangePath << range << true << "earlier" << false << "Range";
    QTest::newRow("Range, overtaken, both first acknowledgements lost in a short drop")
        << Steps::RangeBar << RangePath << range << true << "both" << false << "Range";
    QTest::newRow("Range, in order, the later's first acknowledgement lost")
        << Steps::RangeBar << RangePath << range << false << "later" << false << "";
    QTest::newRow("Range, overtaken, the later's first acknowledgement lost, the box restarts before the resend")
        << Steps::RangeBar << RangePath << range << true << "later" << true << "";
    QTest::newRow("TVG, overtaken, the later's first acknowledgement lost")
        << Steps::Entry << transducer1 + "TvgPercentage" << QStringList{"50", "55", "60"} << true << "later" << false
        << "TVG";
    QTest::newRow("Power, overtaken, the later's first acknowledgement lost")
        << Steps::Entry << transducer1 + "PowerPercentage" << QStringList{"50", "40", "30"} << true << "later"
        << false << "Power";
    QTest::newRow("Draft, overtaken, the later's first acknowledgement lost")
        << Steps::Entry << transducer1 + "Draft" << QStringList{"2", "2.5", "3"} << true << "later" << false
        << "Draft";
    QTest::newRow("Range of the second transducer, overtaken, the later's first acknowledgement lost")
        << Steps::Entry << transducer2 + "Range" << QStringList{"2", "3", "4"} << true << "later" << false
        << "Range";
    QTest::newRow("STANDBY then the wake, overtaken, the wake's first acknowledgement lost")
        << Steps::StandbyThenWake << StandbyPath << QStringList{"0", "1", "0"} << true << "later" << false
        << "STANDBY off";
    QTest::newRow("STANDBY then the wake, overtaken, every acknowledgement heard")
        << Steps::StandbyThenWake << StandbyPath << QStringList{"0", "1", "0"} << true << "" << false
        << "STANDBY off";
}

// Two quick steps of one setting both on their way before the box answers;
// the network swaps them, so the box takes the later first and holds the
// earlier, and acknowledges a resend of one it took without taking it
// again. Whichever of its answers are lost, the unit asks for the box's
// setup, ends showing what the box holds and says the later step not made;
// in order, with an acknowledgement lost, it ends on the later step and
// says nothing.
void tst_kvdsystemboxorder::quickStepsTakenInTheOtherOrderEndAsTheBoxHolds()
{
    QFETCH(Steps, how);
    QFETCH(QString, path);
    QFETCH(QStringList, values);
    QFETCH(bool, overtaken);
    QFETCH(QString, lost);
    QFETCH(bool, restarts);
    QFETCH(QString, name);
    MessageCapture quiet;
    if (unitValue(path) != values.first()) {
        m_peer->changeSetting(path, values.first());
        QTRY_COMPARE_WITH_TIMEOUT(unitValue(path).toDouble(), values.first().toDouble(), 15000);
        QVERIFY(m_peer->waitUntilAllAcknowledged());
    }
    const int answered = m_peer->pairsAnswered;
    QSignalSpy pairsSent(pairHandler(), &HandlerPvrlPair::aboutToSendPairMsg);
    // The box answers the later first where they are swapped.
    const bool laterLost = lost == QLatin1String("later") || lost == QLatin1String("both");
    const bool earlierLost = lost == QLatin1String("earlier") || lost == QLatin1String("both");
    if (overtaken)
        m_peer->overtakeNextSettingsDatagram(path + QLatin1Char('='), lost == QLatin1String("later"));
    if (!lost.isEmpty() && lost != QLatin1String("later"))
        m_peer->setLosesAcknowledgements(lost == QLatin1String("both") ? 1 : 2);
    else if (!overtaken && laterLost)
        m_peer->setLosesAcknowledgements(2);

    const auto texts = [&] { return m_peer->settingsTextsFromUnit().filter(path + QLatin1Char('=')).size(); };
    const int before = int(texts());
    const QString earlier = step(how, path, values.at(1));
    if (overtaken)
        QTRY_VERIFY_WITH_TIMEOUT(m_peer->holdsAnOvertakenDatagram(), 15000);
    const QString later = step(how, path, values.at(2));
    QVERIFY(earlier.toDouble() != later.toDouble());
    QTRY_COMPARE_WITH_TIMEOUT(int(texts()), before + 2, 15000);
    QVERIFY(!m_peer->holdsAnOvertakenDatagram());
    QCOMPARE(m_peer->appliedValue(path).toDouble(), (overtaken ? earlier : later).toDouble());
    m_peer->setLosesAcknowledgements(0);
    // The answers heard taken; the later waits for its resend, the earlier for nothing.
    QTRY_COMPARE_WITH_TIMEOUT(UnconfirmedChanges::instance()->waitingCount(), int(laterLost) + int(earlierLost), 15000);
    if (restarts) {
        m_peer->restart();
        m_peer->announceStart();
        QVERIFY(m_peer->waitUntilSetupTakenUpSince(answered));
    }
    if (laterLost) {
        for (int tick = 0; tick < 2; ++tick)
            resendOnce();
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_system->outputBuffer()->groupCount(), 0, 15000);
    if (earlierLost)
        QVERIFY(TimerDriver::fire(UnconfirmedChanges::instance()->tickTimer(), UnconfirmedChanges::DeadlineTicks + 1));
    // A wake in doubt is not put in force meanwhile: the cover stays over a box in standby.
    if (path == StandbyPath && laterLost)
        QVERIFY(m_system->mainWindow()->isInStandby());
    QCOMPARE(UnconfirmedChanges::instance()->waitingCount(), 0);
    QVERIFY(m_peer->waitUntilAllAcknowledged());
    answerPairing(pairsSent, answered);
    QVERIFY(m_peer->waitUntilAllAcknowledged());

    const QString held = m_peer->heldValue(path);
    QCOMPARE(held.toDouble(), (overtaken && !restarts ? earlier : later).toDouble());
    QCOMPARE(unitValue(path).toDouble(), held.toDouble());
    if (path == StandbyPath)
        QCOMPARE(m_system->mainWindow()->isInStandby(), held == QLatin1String("1"));
    if (name.isEmpty()) {
        QVERIFY2(!box()->isVisible(), qPrintable(boxText()));
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(box()->isVisible(), 15000);
    QVERIFY2(boxText().startsWith(UnconfirmedChangeNotice::NotConfirmedHeading + QStringLiteral("\nNot made: ") + name),
             qPrintable(boxText()));
}

QTEST_MAIN(tst_kvdsystemboxorder)
#include "tst_kvdsystemboxorder.moc"
