/*
 * Drives the echo sounder's main and transducer setup page with clicks and settings changes, and
 * checks its widgets, the settings tree and the texts sent out. The settings tree, the
 * serialization link and the sentence handlers are singletons that outlive each test, while init()
 * builds a fresh window and page and cleanup() takes them down, so values a test relies on are set
 * again every time. Texts leaving the settings tree are caught by a signal spy and sentences by an
 * exchange object, both created after the window so that its construction is not counted. The
 * junction box is played by feeding texts or acknowledgements into the serialization link under a
 * chosen sender name. Timers are fired by hand, so deadlines of many seconds take no real time.
 */
#include "app/systemtyperestart.h"
#include "devices/dimmingcontroller.h"
#include "diagnostics/estestscreensetup.h"
#include "instrument/cu_r550_setup.h"
#include "instrument/es_alerts.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esoptionssetup.h"
#include "instrument/esruntimescreensetup.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/esth35setup.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/estransducersetup.h"
#include "nmea/nmeahandlercontainer.h"
#include "nmea/nmeaparserclass.h"
#include "nmea/sentences/handlerpvrlreboot.h"
#include "nmea/sentences/unitsettings.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/setupdatainfo.h"
#include "presentation/setupenuminterface.h"
#include "presentation/setupvalueinterface.h"
#include "screens/basescreen.h"
#include "settings/explicitwrite.h"
#include "settings/serializableclass.h"
#include "settings/serializationcontroller.h"
#include "settings/signalemitter.h"
#include "setup/essetupsetupscreen.h"
#include "setup/optionselector.h"
#include "setup/restoreorder.h"
#include "setup/transducerselectwidget.h"
#include "support/messagecapture.h"
#include "support/paneltouches.h"
#include "support/sentenceexchange.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"
#include "support/vesselplanlabels.h"
#include "widgets/accesspasswordsetup.h"
#include "widgets/alphabeticalkeyboard.h"
#include "widgets/customdialog.h"
#include "widgets/passwordwidget.h"
#include "widgets/qvirtualkeyboard.h"
#include "widgets/setuplongpressscreen.h"

#include <QButtonGroup>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>

// The main and transducer setup page inside the real main window, against the
// real settings tree; what reaches the junction box is read from the settings
// hub and the sentence hub.
class tst_essetupsetupscreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void constructionLaysOutTheForm();
    void navigationAndTitles();
    void transducerPageFollowsTheChannel();
    void partNumberEnablesRows_data();
    void partNumberEnablesRows();
    void approvedPrimaryKeepsOnePrimary_data();
    void approvedPrimaryKeepsOnePrimary();
    void positionDecidesRuntimePageAndNames();
    void optionsEnableRows();
    void vesselPlanDrivesTheTabsAndPositions();
    void resetRestartAndCancel_data();
    void resetRestartAndCancel();
    void resetRestoreBehindLoginAndQuestion_data();
    void resetRestoreBehindLoginAndQuestion();
    void restoreLoggedOutCompletesThroughThePasswordPanel();
    void restoreFollowsTheJunctionBoxAnswer_data();
    void restoreFollowsTheJunctionBoxAnswer();
    void setupRestoreExchange();
    void setupRestoreWaitEnds();
    void setupListWaitSaysWhyItEnds_data();
    void setupListWaitSaysWhyItEnds();
    void onlyTheBoxsAnswerIsTheList();
    void lateListWaitsForAChooserInUse();
    void sameFrequencyNotice_data();
    void sameFrequencyNotice();
    void vesselPictures_data();
    void vesselPictures();

private:
    // Searches under m_screen, so it works only between init() and cleanup(). The window's own
    // dialog, password panel and chooser are reached through m_window instead.
    template <typename T = QWidget>
    T *child(const QString &name) const
    {
        return m_screen->findChild<T *>(name);
    }
    QPushButton *button(const QString &name) const { return child<QPushButton>(name); }
    // Builds the object name from both parts: "MaxRange" with channel 2 gives
    // es_st_MaxRange_TransducerSetup2_btn.
    QPushButton *transducerButton(const QString &property, int channel) const
    {
        return button(QStringLiteral("es_st_%1_TransducerSetup%2_btn").arg(property).arg(channel));
    }
    // The window has one CustomDialog that questions, waits and notices share, so its text has to
    // be checked as well to know whose message is on show.
    QPushButton *boxButton(const char *name) const
    {
        return m_window->getCustomDialog()->findChild<QPushButton *>(QLatin1String(name));
    }
    QString boxText() const
    {
        return m_window->getCustomDialog()->findChild<QLabel *>(QStringLiteral("label"))->text();
    }
    static EnumPropertyInfo *info(const QString &property, const QString &object)
    {
        return ESDataInfoClass::getInstance()->setupDataInfo()->getEnumPropertyInfo(property, object);
    }
    // Channels count from 1 here, and a value other than 1 gives transducer 2. SensorChannelNumber
    // in the settings counts from 0.
    static EsTransducerSetup *transducer(int channel)
    {
        ESTransducerSelectSetup *select = setup()->getSetupSetup()->getTransducerSelectSetup();
        return channel == 1 ? select->getTransducerSetup1() : select->getTransducerSetup2();
    }
    static ESSetup *setup() { return ESDataClass::getInstance()->getESSetup(); }
    static ESOptionsSetup *options() { return setup()->getSetupSetup()->getOptionsSetup(); }
    // Settings texts sent with the property, in order.
    QStringList sentTexts(const QString &property) const
    {
        QStringList texts;
        for (const QList<QVariant> &args : *m_sent) {
            // The comma before and the equals sign after make the match exact. "RestoreAllSetups"
            // does not find "RestoreAllSetupsExceptIO=1", and "AvailableSetupsList" does not find
            // ",RequestAvailableSetupsList=1", where the comma stands before "Request".
            const QString text = args.at(0).toString();
            if (text.contains(QLatin1Char(',') + property + QLatin1Char('=')))
                texts << text;
        }
        return texts;
    }
    int sentCount(const QString &property) const { return sentTexts(property).size(); }
    QStringList labelled() const
    {
        return labelledPlanButtons(child<TransducerSelectWidget>(QStringLiteral("holder_widget")));
    }
    void click(const QString &name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    void openReset();
    // A failed check returns from this helper only, not from the test that called it. The test is
    // still marked as failed, but its later lines run on.
    void pickInChooser(const QString &name)
    {
        SetupLongPressScreen *chooser = m_window->getSetupLongPressMenu();
        QVERIFY(chooser->isVisible());
        auto *list = chooser->findChild<QListWidget *>(QStringLiteral("listWidget"));
        // Exactly one entry may bear the name; with duplicates, the first would be picked without
        // telling which one was meant.
        const QList<QListWidgetItem *> items = list->findItems(name, Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        list->setCurrentItem(items.first());
        QTest::mouseClick(chooser->findChild<QPushButton *>(QStringLiteral("ok_btn")), Qt::LeftButton);
        QVERIFY(!chooser->isVisible());
    }
    // Objects given to deleteLater() normally live until control returns to the event loop. This
    // delivers their deletion at once, so a QPointer can be checked on the next line.
    void deleteLaterNow() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // The junction box's answer as it writes it: singly, from the box paired.
    static void answerList(const QString &list)
    {
        SerializationController *link = SerializationController::getInstance();
        // The link must already count as up. A test that has let it drop must bring it back before
        // calling this, or the check returns and no list is delivered.
        QVERIFY(link->isCommsToTH35Ok());
        // The peer lookup and the sender given below must agree, since only the paired box's list
        // counts as the answer. The lookup stays set after the call; cleanup() clears it.
        link->setPeerSfiLookup([] { return QStringLiteral("SD0105"); });
        link->deserializeData(
            QStringLiteral("Type_Setup,SingleProperty,ESSetup,SetupSetup,OptionsSetup,AvailableSetupsList=") + list,
            QStringLiteral("SD0105"));
    }

    TestWorkDir m_workDir;
    // Declared before m_window because the window gets a pointer to it: members are destroyed in
    // reverse order, so it outlives the window.
    DimmingController m_dimming;
    std::unique_ptr<BaseScreen> m_window;
    // A plain pointer that is valid only while m_window lives; cleanup() sets it to null after the
    // window has gone, without a delete.
    ESSetupSetupScreen *m_screen = nullptr;
    std::unique_ptr<SentenceExchange> m_exchange;
    // Records the signal emitter's texts, one argument list per signal with the text as its first
    // argument. Tests clear it before the step whose sending they count.
    std::unique_ptr<QSignalSpy> m_sent;
    // Arguments of the restarts asked for through the hook that init() installs; no process is
    // started from that hook.
    QList<QStringList> m_restarts;
};

void tst_essetupsetupscreen::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    // Port has to be a registered meta type to be carried by queued signals.
    qRegisterMetaType<Port>();
    // Stays in scope to the end of the function, so it covers both the building of the handlers
    // and the start of the dimming.
    MessageCapture quiet;
    NmeaHandlerContainer::getInstance();
    m_dimming.init();
}

// Puts the shared settings back to known values before the window is built, so the form starts
// from them and not from what the previous test left.
void tst_essetupsetupscreen::init()
{
    // Position 0 is "Fwd" and 4 is "Not_Connected", so each test starts with transducer 1 alone on
    // the vessel plan.
    transducer(1)->setPosition(0);
    transducer(2)->setPosition(4);
    // For this setting 0 is "Yes" and 1 is "No": transducer 1 starts as the approved primary.
    transducer(1)->setApprovedPrimary(0);
    transducer(2)->setApprovedPrimary(1);
    transducer(1)->setPartNumber(3);
    transducer(2)->setPartNumber(3);
    options()->setSpeedOfSound(0);
    options()->setSwitchChannelBasedOnDepth(1);
    options()->setAvailableSetupsList(QStringLiteral("_"));
    options()->setRequestAvailableSetupsList(0);
    setup()->getTestScreenSetup()->setSensorChannelNumber(0);
    // The unit's own name, which comes back in the reboot sentence that the reset test expects.
    UnitSettings::display()->setLocalSFI(QStringLiteral("SD1235"));
    m_restarts.clear();
    // Replaces a real restart with a record of its arguments, reported as successful; the second
    // hook does nothing. Without this, a restart reached from a test could act on the test process
    // itself.
    setRestartHooks({[this](const QString &, const QStringList &arguments) {
                         m_restarts.append(arguments);
                         return true;
                     },
                     [](int) {}});

    m_window = std::make_unique<BaseScreen>(ESDataClass::getInstance()->esAlerts, &m_dimming);
    m_window->initializeScreens();
    m_screen = new ESSetupSetupScreen(m_window.get());
    m_screen->setGeometry(0, 34, 802, 447);
    m_screen->initSetupSelection();
    m_window->show();
    m_screen->show();
    m_screen->raise();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The access level starts logged out; tests that need access emit login() themselves before
    // pressing a protected option.
    emit m_window->getPasswordWidget()->logout();
    // Both recorders start after the window is built and shown, so what goes out during
    // construction is not mistaken for an effect of the test.
    m_exchange = std::make_unique<SentenceExchange>();
    m_sent = std::make_unique<QSignalSpy>(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
}

void tst_essetupsetupscreen::cleanup()
{
    // The handler lives in the shared container, so a repeat timer started by the restart case
    // would go on into the following tests.
    if (auto *reboot = qobject_cast<HandlerPvrlReboot *>(
            NmeaHandlerContainer::getInstance()->getHandler(QStringLiteral("PVRL"), QStringLiteral("REBOOT"))))
        reboot->getRepeatTimer()->stop();
    // The recorders go before the window, so nothing is recorded while it is torn down. The screen
    // pointer is nulled last because the window's end makes it invalid.
    m_sent.reset();
    m_exchange.reset();
    m_window.reset();
    m_screen = nullptr;
    // The installed hook holds this object and writes to m_restarts, so it is taken out again
    // rather than left in place between tests.
    setRestartHooks({});
    SerializationController::getInstance()->setPeerSfiLookup({});
}

void tst_essetupsetupscreen::constructionLaysOutTheForm()
{
    auto *stack = child<QStackedWidget>(QStringLiteral("stacked_es_st_setup"));
    QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("page_navigate"));
    QCOMPARE(stack->currentWidget()->accessibleDescription(), QStringLiteral("ES Setup"));
    QCOMPARE(m_screen->windowTitle(), QStringLiteral("Form"));

    // Rows take the screen's texts and order; the button lies on its label.
    QCOMPARE(child<QLabel>(QStringLiteral("label_trans1_4"))->text(), QStringLiteral("Blanking\nDistance"));
    // Button rows are 64 pixels apart with an offset of 11: row 4 lies at 4 * 64 + 11 = 267 and
    // row 12 at 12 * 64 + 11 = 779.
    QCOMPARE(transducerButton(QStringLiteral("BlankingDistanceInCm"), 1)->pos(), QPoint(165, 267));
    QCOMPARE(transducerButton(QStringLiteral("ApprovedPrimary"), 2)->pos(), QPoint(165, 779));
    QCOMPARE(child<QLabel>(QStringLiteral("label_main_5"))->text(), QStringLiteral("Speed Units"));
    QCOMPARE(button(QStringLiteral("es_st_SetupSave_OptionsSetup_btn"))->pos(), QPoint(165, 715));
    QCOMPARE(button(QStringLiteral("SetupRestore_btn"))->pos(), QPoint(165, 779));
    QCOMPARE(child<QLabel>(QStringLiteral("label_main_19"))->text(), QStringLiteral("Pinging\nMultiplexed"));
    // This button sits one pixel lower in its row than its neighbours: 10 * 64 + 12 = 652.
    QCOMPARE(button(QStringLiteral("es_st_PingingMultiplexed_TestScreenSetup_btn"))->pos(), QPoint(165, 652));
    QCOMPARE(button(QStringLiteral("es_st_PingingMultiplexed_TestScreenSetup_btn"))->size(), QSize(100, 40));

    // Content heights are whole rows of 64 pixels: 9 rows give 576 and 17 rows give 1088.
    QCOMPARE(child(QStringLiteral("scrollAreaWidgetContents_3"))->height(), 576);
    QCOMPARE(child(QStringLiteral("transducerStack"))->height(), 576);
    QCOMPARE(child(QStringLiteral("scrollAreaWidgetContents_2"))->height(), 1088);
    QCOMPARE(child<QStackedWidget>(QStringLiteral("transducerStack"))->currentIndex(), 0);
    QCOMPARE(button(QStringLiteral("reset_btn"))->geometry(), QRect(590, 390, 141, 51));
    QCOMPARE(button(QStringLiteral("main_setup_btn"))->text(), QStringLiteral("MAIN SETUP"));
    QCOMPARE(child(QStringLiteral("holder_widget"))->geometry(), QRect(0, 0, 800, 480));

    // Display-only rows are disabled; the plan shows the settings.
    for (const char *name : {"es_st_Acoustics_OptionsSetup_btn", "es_st_SpeedOfSound_OptionsSetup_btn",
                             "es_st_TranscieverHardwareVersion_OptionsSetup_btn_s",
                             "es_st_TransceiverSerialNumber_OptionsSetup_btn_s"})
        QVERIFY2(!button(QLatin1String(name))->isEnabled(), name);
    QVERIFY(child<TransducerSelectWidget>(QStringLiteral("holder_widget"))->isMoveMode());
    // Only one label is expected, because transducer 2 starts at position 4, "Not_Connected", and
    // so has no place on the plan.
    QCOMPARE(labelled(), QStringList{QStringLiteral("Fwd_1_btn=1")});

    // The tabs are exclusive.
    QVERIFY(button(QStringLiteral("transducer_1_navigation_btn"))->isChecked());
    // The outer stack still shows the navigation page, so the tab is pressed with click(), which
    // works on a button that is not visible. A mouse event is meant for a widget on show.
    button(QStringLiteral("transducer_2_navigation_btn"))->click();
    QVERIFY(!button(QStringLiteral("transducer_1_navigation_btn"))->isChecked());
    QCOMPARE(child<QStackedWidget>(QStringLiteral("transducerStack"))->currentIndex(), 1);
}

// Follows the page index and the title signal together. Each change of page gives one title, and a
// config press on the navigation page gives none, so five actions leave four titles.
void tst_essetupsetupscreen::navigationAndTitles()
{
    QSignalSpy titles(m_screen, &ESSetupSetupScreen::signalRightTitleLabelText);
    auto *stack = child<QStackedWidget>(QStringLiteral("stacked_es_st_setup"));
    click(QStringLiteral("main_setup_btn"));
    QCOMPARE(stack->currentIndex(), 1);
    emit m_window->configButtonClicked();
    QCOMPARE(stack->currentIndex(), 0);
    // Back on the navigation page the config press is no longer ours.
    click(QStringLiteral("transducer_setup_btn"));
    // The first press leads back from the transducer page. The second finds the navigation page
    // already open and must change neither the page nor the title.
    emit m_window->configButtonClicked();
    emit m_window->configButtonClicked();
    QCOMPARE(stack->currentIndex(), 0);
    QStringList shown;
    for (const QList<QVariant> &args : titles)
        shown << args.at(0).toString();
    QCOMPARE(shown, (QStringList{QStringLiteral("General Setup"), QStringLiteral("ES Setup"),
                                 QStringLiteral("Transducer Setup"), QStringLiteral("ES Setup")}));
}

void tst_essetupsetupscreen::transducerPageFollowsTheChannel()
{
    // The channel number counts from 0, so 1 means transducer 2: its page "pageB" and the second
    // tab. It is set before the click, since opening the page is what selects the tab.
    setup()->getTestScreenSetup()->setSensorChannelNumber(1);
    click(QStringLiteral("transducer_setup_btn"));
    QCOMPARE(child<QStackedWidget>(QStringLiteral("stacked_es_st_setup"))->currentIndex(), 2);
    QCOMPARE(child<QStackedWidget>(QStringLiteral("transducerStack"))->currentWidget()->objectName(),
             QStringLiteral("pageB"));
    QVERIFY(button(QStringLiteral("transducer_2_navigation_btn"))->isChecked());
    QVERIFY(!button(QStringLiteral("transducer_1_navigation_btn"))->isChecked());
}

// Each row names the transducer, the part number to choose and the rows that must then be enabled.
// Every row not named must be disabled, so an empty list means none of the five.
void tst_essetupsetupscreen::partNumberEnablesRows_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("partNumber");
    QTest::addColumn<QStringList>("enabled");
    QTest::newRow("Other 50 on 2") << 2 << "Other_50"
                                   << QStringList{QStringLiteral("MaxPowerPercentage"), QStringLiteral("MaxRange")};
    QTest::newRow("Other 200 on 1") << 1 << "Other_200"
                                    << QStringList{QStringLiteral("MaxPowerPercentage"), QStringLiteral("MaxRange")};
    QTest::newRow("HXB60220 on 2") << 2 << "HXB60220" << QStringList{QStringLiteral("SwitchToLowFreqBelowRange")};
    QTest::newRow("HXA220 on 2") << 2 << "HXA220" << QStringList();
}

// Changes the part number by its displayed text and reads the enabled state of the dependent
// buttons. The other transducer is addressed as 3 - channel, which turns 1 into 2 and 2 into 1,
// and must be untouched by the change.
void tst_essetupsetupscreen::partNumberEnablesRows()
{
    QFETCH(int, channel);
    QFETCH(QString, partNumber);
    QFETCH(QStringList, enabled);
    const QStringList rows{QStringLiteral("SensorFrequencyHigh"), QStringLiteral("SensorFrequencyLow"),
                           QStringLiteral("MaxPowerPercentage"), QStringLiteral("MaxRange"),
                           QStringLiteral("SwitchToLowFreqBelowRange")};
    // From a part number that enables other rows, so stale states show.
    info(QStringLiteral("PartNumber"), QStringLiteral("TransducerSetup%1").arg(channel))
        ->setCurrentDisplayedValue(partNumber == QLatin1String("HXB60220") ? QStringLiteral("Other_50")
                                                                            : QStringLiteral("HXB60220"));
    // The second change is the one under test. For "HXB60220" the start is "Other_50", so power
    // and range must go off again while the frequency switch comes on; for the others the start is
    // "HXB60220" and the switch must go off.
    info(QStringLiteral("PartNumber"), QStringLiteral("TransducerSetup%1").arg(channel))
        ->setCurrentDisplayedValue(partNumber);
    for (const QString &row : rows)
        QCOMPARE(transducerButton(row, channel)->isEnabled(), enabled.contains(row));
    // The other transducer keeps its own rule (HXA060: nothing enabled).
    for (const QString &row : rows)
        QVERIFY(!transducerButton(row, 3 - channel)->isEnabled());
}

void tst_essetupsetupscreen::approvedPrimaryKeepsOnePrimary_data()
{
    QTest::addColumn<int>("otherBefore");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("otherAfter");
    // Stored values are 0 for "Yes" and 1 for "No". Here transducer 2 is "Yes" (0), and choosing
    // "Yes" on transducer 1 must push it to "No" (1); the next row is the mirror case, where
    // giving up the role passes it to transducer 2.
    QTest::newRow("1 Yes while 2 Yes") << 0 << "Yes" << 1;
    QTest::newRow("1 No while 2 No") << 1 << "No" << 0;
}

void tst_essetupsetupscreen::approvedPrimaryKeepsOnePrimary()
{
    QFETCH(int, otherBefore);
    QFETCH(QString, value);
    QFETCH(int, otherAfter);
    // Transducer 1 starts at the opposite of the value to be chosen: 1 before "Yes", 0 before
    // "No". Otherwise the choice would change nothing and the rule under test might not run.
    transducer(1)->setApprovedPrimary(value == QLatin1String("Yes") ? 1 : 0);
    transducer(2)->setApprovedPrimary(otherBefore);
    info(QStringLiteral("ApprovedPrimary"), QStringLiteral("TransducerSetup1"))->setCurrentDisplayedValue(value);
    QCOMPARE(transducer(2)->getApprovedPrimary(), otherAfter);
    QCOMPARE(transducer(1)->getApprovedPrimary(), value == QLatin1String("Yes") ? 0 : 1);
}

// A chosen position has effects outside the transducer's own settings: it sets the runtime page
// shown for that transducer and the suffix of its property names. Transducer 2 begins at
// "Not_Connected" from init(), so "Aft" is a real change.
void tst_essetupsetupscreen::positionDecidesRuntimePageAndNames()
{
    ESLocalSetup *local = ESDataClass::getInstance()->getESLocalSetup();
    EnumPropertyInfo *position2 = info(QStringLiteral("Position"), QStringLiteral("TransducerSetup2"));
    PropertyInfo *draft2 = ESDataInfoClass::getInstance()->setupDataInfo()->getPropertyInfo(
        QStringLiteral("Draft"), QStringLiteral("TransducerSetup2"));

    position2->setCurrentDisplayedValue(QStringLiteral("Aft"));
    QCOMPARE(local->getRuntimeScreenSetupB()->getShowPage(), 0);
    QCOMPARE(draft2->nameSuffix(), QStringLiteral("Aft"));

    // The page value of C is read just before the change and compared after it, so the check holds
    // whatever value it had.
    const int pageC = local->getRuntimeScreenSetupC()->getShowPage();
    position2->setCurrentDisplayedValue(QStringLiteral("Not_Connected"));
    // Disconnecting switches the runtime page from 0 to 1, but the name suffix keeps the last real
    // position, "Aft", instead of taking the text "Not_Connected".
    QCOMPARE(local->getRuntimeScreenSetupB()->getShowPage(), 1);
    QCOMPARE(draft2->nameSuffix(), QStringLiteral("Aft"));
    // The KVD410 has no page C.
    QCOMPARE(local->getRuntimeScreenSetupC()->getShowPage(), pageC);

    // On the KVD410 transducer 1 can never be "Not Connected".
    EnumPropertyInfo *position1 = info(QStringLiteral("Position"), QStringLiteral("TransducerSetup1"));
    // 4 is the index of "Not_Connected"; it is refused for transducer 1 and allowed for transducer
    // 2.
    QVERIFY(!position1->isAllowed(4));
    QVERIFY(position2->isAllowed(4));
}

void tst_essetupsetupscreen::optionsEnableRows()
{
    QPushButton *current = button(QStringLiteral("es_st_CurrentSpeedOfSound_OptionsSetup_btn"));
    QPushButton *own = button(QStringLiteral("es_st_SpeedOfSound_OptionsSetup_btn"));
    QVERIFY(!current->isEnabled());
    // The settings are changed directly, without a click, so the rows must follow the setting's
    // change signal. Of the values tried, only 2 enables the current speed row: 0 and 3 leave it
    // disabled.
    options()->setSpeedOfSound(2);
    QVERIFY(current->isEnabled());
    QVERIFY(!own->isEnabled());
    options()->setSpeedOfSound(3);
    QVERIFY(!current->isEnabled());

    QPushButton *deep = button(QStringLiteral("es_st_SwitchToDeepWaterTransAtRange_OptionsSetup_btn"));
    QPushButton *shallow = button(QStringLiteral("es_st_SwitchToShallowWaterTransAtRange_OptionsSetup_btn"));
    QVERIFY(!deep->isEnabled() && !shallow->isEnabled());
    // 0 turns switching by depth on, and with it both range rows; 1 turns it off. The last step
    // goes back to 1 to show that the rows are disabled again and not just enabled once.
    options()->setSwitchChannelBasedOnDepth(0);
    QVERIFY(deep->isEnabled() && shallow->isEnabled());
    options()->setSwitchChannelBasedOnDepth(1);
    QVERIFY(!deep->isEnabled() && !shallow->isEnabled());
}

void tst_essetupsetupscreen::vesselPlanDrivesTheTabsAndPositions()
{
    auto *plan = child<TransducerSelectWidget>(QStringLiteral("holder_widget"));
    click(QStringLiteral("transducer_setup_btn"));
    // Labels are put wrong by hand, and the second tab is opened. The change of position below
    // must therefore redraw the plan from the setting and also bring the first tab back, neither
    // of which could pass by chance.
    button(QStringLiteral("Fwd_1_btn"))->setText(QString());
    button(QStringLiteral("Strb_2_btn"))->setText(QStringLiteral("1"));
    button(QStringLiteral("transducer_2_navigation_btn"))->click();

    // The label follows the setting; selecting it opens transducer 1's rows.
    info(QStringLiteral("Position"), QStringLiteral("TransducerSetup1"))->setCurrentDisplayedValue(QStringLiteral("Port"));
    QCOMPARE(labelled(), QStringList{QStringLiteral("Port_1_btn=1")});
    QVERIFY(button(QStringLiteral("transducer_1_navigation_btn"))->isChecked());
    QCOMPARE(child<QStackedWidget>(QStringLiteral("transducerStack"))->currentIndex(), 0);
    // Ends the selection that the change of position left on the plan, so that the next step does
    // not start with a transducer already selected.
    TimerDriver::fire(plan->selectionTimer());

    // An exchange writes both Positions and sends both.
    info(QStringLiteral("Position"), QStringLiteral("TransducerSetup1"))->setCurrentDisplayedValue(QStringLiteral("Fwd"));
    info(QStringLiteral("Position"), QStringLiteral("TransducerSetup2"))->setCurrentDisplayedValue(QStringLiteral("Aft"));
    TimerDriver::fire(plan->selectionTimer());
    // With both transducers placed, the labels lie on the buttons ending in 2, such as Fwd_2_btn;
    // with one placed they lay on those ending in 1, such as Port_1_btn.
    QCOMPARE(labelled(), (QStringList{QStringLiteral("Aft_2_btn=2"), QStringLiteral("Fwd_2_btn=1")}));
    // Sending starts from zero here, so the two positions written just above are not counted with
    // those of the exchange.
    m_sent->clear();
    // The first click selects transducer 1 at Fwd and the second gives it the occupied place Aft.
    // Transducer 1 goes from 0 to 1 and transducer 2 from 1 to 0, and the texts leave in the order
    // of the transducers.
    click(QStringLiteral("Fwd_2_btn"));
    click(QStringLiteral("Aft_2_btn"));
    QCOMPARE(labelled(), (QStringList{QStringLiteral("Aft_2_btn=1"), QStringLiteral("Fwd_2_btn=2")}));
    QCOMPARE(transducer(1)->getPosition(), 1);
    QCOMPARE(transducer(2)->getPosition(), 0);
    QCOMPARE(sentTexts(QStringLiteral("Position")),
             (QStringList{QStringLiteral("Type_Setup,SingleProperty,ESSetup,SetupSetup,TransducerSelectSetup,"
                                         "TransducerSetup1,Position=1"),
                          QStringLiteral("Type_Setup,SingleProperty,ESSetup,SetupSetup,TransducerSelectSetup,"
                                         "TransducerSetup2,Position=0")}));

    // A selection left alone ends after its wait.
    click(QStringLiteral("Fwd_2_btn"));
    QVERIFY(button(QStringLiteral("Fwd_2_btn"))->isChecked());
    QCOMPARE(plan->selectionTimer()->interval(), 2000);
    QVERIFY(TimerDriver::fire(plan->selectionTimer()));
    QVERIFY(!button(QStringLiteral("Fwd_2_btn"))->isChecked());
}

// Expects the page to be on its navigation view, because it starts with the main setup button. The
// dialog must lie in the window's panel layer and not inside the setup page, whose area is smaller
// than the window.
void tst_essetupsetupscreen::openReset()
{
    click(QStringLiteral("main_setup_btn"));
    click(QStringLiteral("reset_btn"));
    QVERIFY(m_screen->resetDialog());
    QVERIFY(m_screen->resetDialog()->isVisible());
    QCOMPARE(m_screen->resetDialog()->parentWidget(), m_window->panelLayer());
}

void tst_essetupsetupscreen::resetRestartAndCancel_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("reboots");
    // The sentence carries SD1235, the local name set in init(); it is compared whole, with its
    // line ending. "cancel" must send no such sentence.
    QTest::newRow("restart") << "restart_btn" << QStringList{QStringLiteral("$PVRLREBOOT,SD1235,C*48\r\n")};
    QTest::newRow("cancel") << "cancel_btn" << QStringList();
}

void tst_essetupsetupscreen::resetRestartAndCancel()
{
    QFETCH(QString, option);
    QFETCH(QStringList, reboots);
    openReset();
    // A guarded pointer, because the object's end is part of the test: the page drops its dialog
    // at once, but the object itself lives until its deferred deletion is delivered.
    QPointer<SystemResetDialog> dialog = m_screen->resetDialog();
    QTest::mouseClick(dialog->findChild<QPushButton *>(option), Qt::LeftButton);
    QCOMPARE(m_exchange->sentencesOfType(QStringLiteral("REBOOT")), reboots);
    // Neither option writes a setting. A restart goes out as a sentence of its own and not as a
    // settings text.
    QCOMPARE(m_sent->count(), 0);
    QVERIFY(!dialog->isVisible());
    QVERIFY(!m_screen->resetDialog());
    deleteLaterNow();
    QVERIFY(!dialog);
    // Pressing restart only sends the order; the restart hook of this unit is not called by the
    // press.
    QVERIFY(m_restarts.isEmpty());
}

void tst_essetupsetupscreen::resetRestoreBehindLoginAndQuestion_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("property");
    // Without a login the flow ends at the password panel, so the "yes" column plays no part in
    // this row and no property is expected.
    QTest::newRow("logged out") << "restore_all_btn" << false << true << "";
    QTest::newRow("all, yes") << "restore_all_btn" << true << true << "RestoreAllSetups";
    QTest::newRow("all, no") << "restore_all_btn" << true << false << "";
    QTest::newRow("except net, yes") << "restore_except_io_btn" << true << true << "RestoreAllSetupsExceptIO";
}

void tst_essetupsetupscreen::resetRestoreBehindLoginAndQuestion()
{
    QFETCH(QString, option);
    QFETCH(bool, loggedIn);
    QFETCH(bool, yes);
    QFETCH(QString, property);
    ESTH35Setup *th35 = setup()->getTH35Setup();
    // Both orders start at 0, so a value of 1 left in the shared tree by another test cannot pass
    // for an effect of this one.
    th35->setRestoreAllSetups(0);
    th35->setRestoreAllSetupsExceptIO(0);
    if (loggedIn)
        emit m_window->getPasswordWidget()->login();
    openReset();
    QPointer<SystemResetDialog> dialog = m_screen->resetDialog();
    // This local hides the class's options() helper for the rest of the function; settings are
    // reached through th35 here.
    QSignalSpy options(dialog.data(), &SystemResetDialog::optionClicked);
    // Opening the dialog is not part of the count; from here on only the option and the answer to
    // the question can send.
    m_sent->clear();
    // The operator's choice is a command on this unit too.
    QObject commandReceiver;
    QStringList commands;
    // Collects commands raised on this unit for either order. The list must stay empty even after
    // "yes", because no acknowledgement arrives in this test.
    ExplicitWrite::connectCommand(th35, &ESTH35Setup::RestoreAllSetupsChanged, &commandReceiver,
                                  [&commands](int v) { commands << QStringLiteral("RestoreAllSetups=%1").arg(v); });
    ExplicitWrite::connectCommand(
        th35, &ESTH35Setup::RestoreAllSetupsExceptIOChanged, &commandReceiver,
        [&commands](int v) { commands << QStringLiteral("RestoreAllSetupsExceptIO=%1").arg(v); });

    QTest::mouseClick(dialog->findChild<QPushButton *>(option), Qt::LeftButton);
    CustomDialog *box = m_window->getCustomDialog();
    // The question and the password panel exclude each other: logged in shows the first, logged
    // out the second.
    QCOMPARE(box->isVisible(), loggedIn);
    QCOMPARE(m_window->getPasswordWidget()->isVisible(), !loggedIn);
    if (!loggedIn) {
        QCOMPARE(options.count(), 0);
        QCOMPARE(m_sent->count(), 0);
        return;
    }
    QCOMPARE(boxText(), QStringLiteral("Are you sure to want to restore system?"));
    QTest::mouseClick(boxButton(yes ? "ok_btn" : "cancel_btn"), Qt::LeftButton);
    // The dialog reports the option only once the question has been answered with yes, not when
    // the option is pressed.
    QCOMPARE(options.count(), yes ? 1 : 0);
    // The order goes to the junction box; this unit holds it at 0 and acts
    // on it only once the box has acknowledged it.
    QCOMPARE(th35->getRestoreAllSetups(), 0);
    QCOMPARE(th35->getRestoreAllSetupsExceptIO(), 0);
    QCOMPARE(m_sent->count(), yes ? 1 : 0);
    QCOMPARE(commands, QStringList());
    if (yes) {
        QCOMPARE(m_sent->at(0).at(0).toString(),
                 QStringLiteral("Type_Setup,SingleProperty,ESSetup,TH35Setup,") + property + QStringLiteral("=1"));
        // After "yes" the same box stays open with the waiting text and no buttons, so the
        // operator cannot dismiss the wait.
        QVERIFY(box->isVisible());
        QCOMPARE(boxText(), RestoreOrder::WaitingText);
        QVERIFY(!boxButton("ok_btn")->isVisible());
        QVERIFY(!boxButton("cancel_btn")->isVisible());
        // Takes the waiting text off the shared box by naming its owner, since no acknowledgement
        // comes here to end it.
        box->withdraw(m_screen->restoreOrder());
    }
    QVERIFY(m_exchange->sentencesOfType(QStringLiteral("REBOOT")).isEmpty());

    // A declined restore leaves its window hidden until the next Reset.
    QCOMPARE(bool(m_screen->resetDialog()), !yes);
    click(QStringLiteral("reset_btn"));
    deleteLaterNow();
    QVERIFY(!dialog);
    QCOMPARE(m_window->findChildren<SystemResetDialog *>().size(), 1);
}

// Every touch lands on whatever the panel shows on top at that point.
void tst_essetupsetupscreen::restoreLoggedOutCompletesThroughThePasswordPanel()
{
    ESTH35Setup *th35 = setup()->getTH35Setup();
    th35->setRestoreAllSetups(0);
    PasswordWidget *panel = m_window->getPasswordWidget();
    // The stored hash is made from the same word that is typed below, so the login succeeds by the
    // real check instead of an emitted login() signal.
    panel->passwordSetup()->setAccessPasswordHash(
        AccessPasswordSetup::hashPassword(QStringLiteral("sesame"), QByteArray(16, '\x5a'), 10000));
    openReset();
    // This test's setup page lies over the window's layers; the window's own one lies in them.
    m_screen->lower();
    QPointer<SystemResetDialog> dialog = m_screen->resetDialog();
    QSignalSpy options(dialog.data(), &SystemResetDialog::optionClicked);
    QPushButton *restoreAll = dialog->findChild<QPushButton *>(QStringLiteral("restore_all_btn"));

    PanelTouches::tap(restoreAll);
    QVERIFY(panel->isVisible());
    const QList<QPushButton *> keys = panel->keyboard()->alphabeticalKeyboard()->keys();
    // Finds a key by the text it shows, which works for letters and for "Enter" alike. A missing
    // key returns from the lambda only and marks the test as failed.
    const auto tapKey = [&keys](const QString &text) {
        const auto key =
            std::find_if(keys.cbegin(), keys.cend(), [&text](QPushButton *k) { return k->text() == text; });
        QVERIFY(key != keys.cend());
        PanelTouches::tap(*key);
    };
    for (const QChar c : QStringLiteral("sesame"))
        tapKey(QString(c));
    tapKey(QStringLiteral("Enter"));
    // The login goes on to the question it was asked for.
    QCOMPARE(options.count(), 0);
    QVERIFY(!panel->isVisible());
    QVERIFY(!dialog->isVisible());
    QVERIFY(m_window->getCustomDialog()->isVisible());
    QCOMPARE(boxText(), QStringLiteral("Are you sure to want to restore system?"));
    PanelTouches::tap(boxButton("ok_btn"));
    QCOMPARE(options.count(), 1);
    QCOMPARE(sentCount(QStringLiteral("RestoreAllSetups")), 1);
    QCOMPARE(boxText(), RestoreOrder::WaitingText);
    // Ends the wait on the shared box, as no junction box answers in this test.
    m_window->getCustomDialog()->withdraw(m_screen->restoreOrder());
}

void tst_essetupsetupscreen::restoreFollowsTheJunctionBoxAnswer_data()
{
    // "sfi" and "acknowledgedText" describe the answer that comes, while "answered" and
    // "acknowledged" choose between acknowledgement, refusal and a passed deadline.
    // "afterDeadline" lets the deadline pass before that answer. An empty "shown" means the box
    // has closed, and "commands" lists what this unit then carries out.
    QTest::addColumn<QString>("sfi");
    QTest::addColumn<QString>("acknowledgedText");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("acknowledged");
    QTest::addColumn<bool>("afterDeadline");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("commands");
    const QString order = QStringLiteral("Type_Setup,SingleProperty,ESSetup,TH35Setup,RestoreAllSetups=1");
    const QStringList restore{QStringLiteral("RestoreAllSetups=1")};
    QTest::newRow("box acknowledges") << "SD0105" << order << true << true << false << "" << restore;
    QTest::newRow("box silent") << "SD0105" << order << true << false << false << RestoreOrder::NotTakenText
                                << QStringList();
    // The text is the right one but the sender is SD0777 and not the paired SD0105, so the wait
    // simply goes on.
    QTest::newRow("another unit acknowledges")
        << "SD0777" << order << true << true << false << RestoreOrder::WaitingText << QStringList();
    QTest::newRow("box acknowledges another text")
        << "SD0105" << QStringLiteral("Type_Setup,SingleProperty,ESSetup,TH35Setup,Printer=0") << true << true
        << false << RestoreOrder::WaitingText << QStringList();
    // Neither answer comes (the order's group overtaken): the wait ends.
    QTest::newRow("no answer by the deadline")
        << "SD0105" << order << false << false << false << RestoreOrder::NotTakenText << QStringList();
    // The box has it and restores on it: so does this unit, the refusal withdrawn.
    QTest::newRow("box acknowledges past the deadline")
        << "SD0105" << order << true << true << true << "" << restore;
}

// Restore to Factory confirmed: this unit restores only on the junction
// box's acknowledgement of that very order; without one it says so.
void tst_essetupsetupscreen::restoreFollowsTheJunctionBoxAnswer()
{
    QFETCH(QString, sfi);
    QFETCH(QString, acknowledgedText);
    QFETCH(bool, answered);
    QFETCH(bool, acknowledged);
    QFETCH(bool, afterDeadline);
    QFETCH(QString, shown);
    QFETCH(QStringList, commands);
    ESTH35Setup *th35 = setup()->getTH35Setup();
    th35->setRestoreAllSetups(0);
    SerializationController *link = SerializationController::getInstance();
    // Fixes which unit is the paired box, so that an answer can come from it or from another one.
    link->setPeerSfiLookup([] { return QStringLiteral("SD0105"); });
    QObject commandReceiver;
    QStringList received;
    // Counts the command as this unit's own restore would receive it; the expected list has one
    // entry only in the rows where the box acknowledged the order.
    ExplicitWrite::connectCommand(th35, &ESTH35Setup::RestoreAllSetupsChanged, &commandReceiver,
                                  [&received](int v) { received << QStringLiteral("RestoreAllSetups=%1").arg(v); });
    emit m_window->getPasswordWidget()->login();
    openReset();
    QTest::mouseClick(m_screen->resetDialog()->findChild<QPushButton *>(QStringLiteral("restore_all_btn")),
                      Qt::LeftButton);
    QTest::mouseClick(boxButton("ok_btn"), Qt::LeftButton);
    QCOMPARE(boxText(), RestoreOrder::WaitingText);
    QVERIFY(m_screen->restoreOrder()->deadlineTimer()->isActive());

    // The acknowledgement refers to the sentence that was sent, so the settings text is put back
    // into a sentence of the type used for sending before it is handed to the link.
    const QStringList sentences{QStringLiteral("$PVRLAVG,") + acknowledgedText + QStringLiteral("*00\r\n")};
    // In this row the deadline passes first and the refusal is on show; the acknowledgement that
    // follows must still close the box and raise the command.
    if (afterDeadline) {
        QVERIFY(TimerDriver::fire(m_screen->restoreOrder()->deadlineTimer()));
        QCOMPARE(boxText(), RestoreOrder::NotTakenText);
    }
    if (!answered)
        QVERIFY(TimerDriver::fire(m_screen->restoreOrder()->deadlineTimer()));
    else if (acknowledged)
        link->sentTextAcknowledged(sfi, sentences, 7, 1);
    else
        link->sentTextNotAcknowledged(sfi, sentences);
    CustomDialog *box = m_window->getCustomDialog();
    QCOMPARE(box->isVisible(), !shown.isEmpty());
    if (!shown.isEmpty())
        QCOMPARE(boxText(), shown);
    QCOMPARE(received, commands);
    // The stored order becomes 1 only together with the command. In the refused, silent and
    // foreign cases it stays at 0.
    QCOMPARE(th35->getRestoreAllSetups(), commands.isEmpty() ? 0 : 1);
    // Text, remembered order and timer have to agree: while the waiting text is shown the order is
    // held and the deadline runs, and in every other outcome both are over.
    QCOMPARE(m_screen->restoreOrder()->waitingFor().isEmpty(), shown != RestoreOrder::WaitingText);
    QCOMPARE(m_screen->restoreOrder()->deadlineTimer()->isActive(), shown == RestoreOrder::WaitingText);
    // An order still waiting ends here, not in a later test.
    if (m_screen->restoreOrder()->deadlineTimer()->isActive())
        TimerDriver::fire(m_screen->restoreOrder()->deadlineTimer());
    box->withdraw(m_screen->restoreOrder());
    link->setPeerSfiLookup({});
    // The order is held in the shared settings tree, so it goes back to 0 for the tests that
    // follow.
    th35->setRestoreAllSetups(0);
}

void tst_essetupsetupscreen::setupRestoreExchange()
{
    SetupLongPressScreen *chooser = m_window->getSetupLongPressMenu();
    CustomDialog *box = m_window->getCustomDialog();
    // The selector works with the window's one long-press chooser, which other settings use as
    // well; several checks below depend on that sharing.
    QCOMPARE(m_screen->setupSelector()->dialog(), chooser);
    click(QStringLiteral("main_setup_btn"));
    click(QStringLiteral("SetupRestore_btn"));
    // The press stores 1 and sends it. The stored 1 is the mark of an open request and goes back
    // to 0 once the list has come.
    QCOMPARE(options()->getRequestAvailableSetupsList(), 1);
    QCOMPARE(sentTexts(QStringLiteral("RequestAvailableSetupsList")),
             QStringList{QStringLiteral(
                 "Type_Setup,SingleProperty,ESSetup,SetupSetup,OptionsSetup,RequestAvailableSetupsList=1")});
    QVERIFY(m_screen->setupListTimer()->isActive());
    // 20000 milliseconds, so the box has 20 seconds to answer; the timer must already be running
    // when the waiting text is shown.
    QCOMPARE(m_screen->setupListTimer()->interval(), 20000);
    // The wait is said; it has no button to decide anything.
    QVERIFY(box->isVisible());
    QCOMPARE(boxText(), QStringLiteral("Waiting for the junction box to send the list of saved setups..."));
    QVERIFY(!boxButton("ok_btn")->isVisible());
    QVERIFY(!boxButton("cancel_btn")->isVisible());

    // "_" is no answer: the wait goes on; a second press keeps one wait and starts it anew.
    answerList(QStringLiteral("_"));
    QVERIFY(!chooser->isVisible());
    QVERIFY(m_screen->setupListTimer()->isActive());
    click(QStringLiteral("SetupRestore_btn"));
    QVERIFY(m_screen->setupListTimer()->isActive());

    // Names are separated by a question mark, so "A1?B2" gives the two entries A1 and B2.
    answerList(QStringLiteral("A1?B2"));
    QVERIFY(chooser->isVisible());
    QVERIFY(!box->isVisible());
    QCOMPARE(chooser->options(), (QStringList{QStringLiteral("A1"), QStringLiteral("B2")}));
    QCOMPARE(chooser->title(), QStringLiteral("Select Setup To Load:"));
    QVERIFY(!m_screen->setupListTimer()->isActive());
    // Once the list is shown, both settings go back to their resting values, 0 and "_". An equal
    // list in a later round is then a change again.
    QCOMPARE(options()->getRequestAvailableSetupsList(), 0);
    QCOMPARE(options()->getAvailableSetupsList(), QStringLiteral("_"));
    QCOMPARE(sentCount(QStringLiteral("AvailableSetupsList")), 1);
    // No set is chosen for the operator: Ok waits for a pick.
    QVERIFY(!chooser->findChild<QPushButton *>(QStringLiteral("ok_btn"))->isEnabled());

    // Picking sends the name; the same name picked in a later round is sent again.
    m_sent->clear();
    QSignalSpy picked(m_screen->setupSelector(), &OptionSelector::optionSelectedSig);
    pickInChooser(QStringLiteral("A1"));
    click(QStringLiteral("SetupRestore_btn"));
    answerList(QStringLiteral("A1?B2"));
    pickInChooser(QStringLiteral("A1"));
    // The setting already holds A1 at the second pick, yet the choice must be reported and sent
    // again: restoring the same set twice is a valid wish.
    QCOMPARE(picked.count(), 2);
    QCOMPARE(options()->getSetupRestore(), QStringLiteral("A1"));
    const QString restore = QStringLiteral("Type_Setup,SingleProperty,ESSetup,SetupSetup,OptionsSetup,SetupRestore=A1");
    QCOMPARE(sentTexts(QStringLiteral("SetupRestore")), (QStringList{restore, restore}));

    // Once the chooser has closed, its later choices belong to others.
    emit chooser->valueChanged(QStringLiteral("B2"));
    QCOMPARE(picked.count(), 2);

    // An empty list opens an empty chooser; "A1?" keeps its empty entry.
    click(QStringLiteral("SetupRestore_btn"));
    answerList(QStringLiteral("A1?"));
    // A trailing separator is not dropped: "A1?" gives A1 and an empty text, two entries.
    QCOMPARE(chooser->options(), (QStringList{QStringLiteral("A1"), QString()}));
    QTest::mouseClick(chooser->findChild<QPushButton *>(QStringLiteral("cancel_btn_2")), Qt::LeftButton);
}

void tst_essetupsetupscreen::setupRestoreWaitEnds()
{
    SetupLongPressScreen *chooser = m_window->getSetupLongPressMenu();
    CustomDialog *box = m_window->getCustomDialog();
    click(QStringLiteral("main_setup_btn"));
    click(QStringLiteral("SetupRestore_btn"));
    m_sent->clear();
    // Passing the deadline puts the request back to 0 on this unit only. The count of sent texts
    // stays at 0, so the box is not told that the wait has ended.
    QVERIFY(TimerDriver::fire(m_screen->setupListTimer()));
    QCOMPARE(options()->getRequestAvailableSetupsList(), 0);
    QCOMPARE(m_sent->count(), 0);
    QVERIFY(box->isVisible());
    QCOMPARE(boxText(),
             QStringLiteral("The junction box has not sent the list of saved setups.\nIt is shown if it comes later."));
    // The notice uses the cancel button, relabelled "Ok", as its way to close.
    QCOMPARE(boxButton("cancel_btn")->text(), QStringLiteral("Ok"));

    // The list that comes late is shown all the same, in place of those words.
    answerList(QStringLiteral("A1?B2"));
    QVERIFY(chooser->isVisible());
    QVERIFY(!box->isVisible());
    QCOMPARE(chooser->options(), (QStringList{QStringLiteral("A1"), QStringLiteral("B2")}));
    QTest::mouseClick(chooser->findChild<QPushButton *>(QStringLiteral("cancel_btn_2")), Qt::LeftButton);

    // Leaving the page ends the wait, and its words.
    click(QStringLiteral("SetupRestore_btn"));
    QVERIFY(box->isVisible());
    // Hiding the page gives up the request altogether, unlike the deadline, after which a late
    // list is still welcome. The list C3 sent afterwards must therefore open nothing.
    m_screen->hide();
    QVERIFY(!m_screen->setupListTimer()->isActive());
    QVERIFY(!m_screen->setupListAwaited());
    QVERIFY(!box->isVisible());
    answerList(QStringLiteral("C3"));
    QVERIFY(!chooser->isVisible());
}

void tst_essetupsetupscreen::setupListWaitSaysWhyItEnds_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("shown");
    // Tells whether the request left this unit. It decides whether the page still awaits a list
    // after the notice, and so whether a list that arrives later is shown.
    QTest::addColumn<bool>("sent");
    const QString noLink = QStringLiteral("No communication with the junction box.\nThe list of saved setups cannot be "
                                          "shown.");
    QTest::newRow("link known lost at the press") << "lost before" << noLink << false;
    QTest::newRow("link declared lost during the wait") << "lost during" << noLink << true;
    QTest::newRow("request not acknowledged")
        << "not acknowledged"
        << QStringLiteral("The junction box has not sent the list of saved setups.\nIt is shown if it comes later.")
        << true;
}

// The wait ends as soon as its answer cannot come, and says why; a request
// that went out is still answered when the link is back.
void tst_essetupsetupscreen::setupListWaitSaysWhyItEnds()
{
    QFETCH(QString, cause);
    QFETCH(QString, shown);
    QFETCH(bool, sent);
    SerializationController *link = SerializationController::getInstance();
    link->setPeerSfiLookup([] { return QStringLiteral("SD0105"); });
    link->startLinkTimer();
    // Runs one tick more than SilentTickLimit, because the loop counts from 0 up to and including
    // the limit. With no message in between, the link is then declared lost.
    const auto loseLink = [link] {
        for (int tick = 0; tick <= SerializationController::SilentTickLimit; ++tick)
            TimerDriver::fire(link->getLinkTimer());
    };
    SetupLongPressScreen *chooser = m_window->getSetupLongPressMenu();
    CustomDialog *box = m_window->getCustomDialog();
    click(QStringLiteral("main_setup_btn"));
    // The link has to be lost before the press in this case, so that the request is held back: no
    // text may be sent, and nothing is awaited afterwards.
    if (cause == QLatin1String("lost before"))
        loseLink();
    click(QStringLiteral("SetupRestore_btn"));
    const QStringList request = sentTexts(QStringLiteral("RequestAvailableSetupsList"));
    QCOMPARE(request.size(), sent ? 1 : 0);
    if (cause == QLatin1String("lost during")) {
        loseLink();
    } else if (cause == QLatin1String("not acknowledged")) {
        NmeaParserClass parser;
        // The refused sentences are built by the parser from the very text that was sent, so the
        // link can match the refusal to this request.
        link->sentTextNotAcknowledged(QStringLiteral("SD0105"),
                                      parser.dataToNmeaList(request.first(), QStringLiteral("PVRLAVG")).getMessages());
    }
    // In both lost cases the link must really be down; a refused request alone does not say that
    // it is.
    QVERIFY(!link->isCommsToTH35Ok() || cause == QLatin1String("not acknowledged"));
    QVERIFY(box->isVisible());
    QCOMPARE(boxText(), shown);
    QVERIFY(!m_screen->setupListTimer()->isActive());
    QCOMPARE(m_screen->setupListAwaited(), sent);

    // The link back: a request that went out gets its list shown.
    link->deserializeData(setup()->serialize(), QStringLiteral("SD0105"));
    QVERIFY(link->isCommsToTH35Ok());
    answerList(QStringLiteral("A1"));
    QCOMPARE(chooser->isVisible(), sent);
    QCOMPARE(box->isVisible(), !sent);
    if (sent)
        QTest::mouseClick(chooser->findChild<QPushButton *>(QStringLiteral("cancel_btn_2")), Qt::LeftButton);
    box->hide();
    // Stops the shared link timer, so that its ticks cannot declare the link lost in a later test.
    link->getLinkTimer()->stop();
    link->setPeerSfiLookup({});
}

// Neither the list a whole setup of the box carries (its last answer, to
// whichever request) nor the unit's own reset is the answer: the wait goes
// on, and the box's answer with that very list still opens it.
void tst_essetupsetupscreen::onlyTheBoxsAnswerIsTheList()
{
    SerializationController *link = SerializationController::getInstance();
    link->setPeerSfiLookup([] { return QStringLiteral("SD0105"); });
    SetupLongPressScreen *chooser = m_window->getSetupLongPressMenu();
    // The old list is in place before the press. That the serialized setup below holds "_" shows
    // that the press itself clears it.
    options()->setAvailableSetupsList(QStringLiteral("OLD"));
    click(QStringLiteral("main_setup_btn"));
    click(QStringLiteral("SetupRestore_btn"));
    QString whole = setup()->serialize();
    // Guards the replacement that follows: if the text were not there, replace() would change
    // nothing and the test would pass without having sent the old list.
    QVERIFY(whole.contains(QStringLiteral(",AvailableSetupsList=_,")));
    whole.replace(QStringLiteral(",AvailableSetupsList=_,"), QStringLiteral(",AvailableSetupsList=OLD,"));
    link->deserializeData(whole, QStringLiteral("SD0105"));
    // As a settings file read meanwhile would hold it.
    options()->setAvailableSetupsList(QStringLiteral("OLD"));
    QVERIFY(!chooser->isVisible());
    QVERIFY(m_screen->setupListTimer()->isActive());
    QCOMPARE(boxText(), QStringLiteral("Waiting for the junction box to send the list of saved setups..."));

    // The setting already holds OLD at this point. The answer must count by its arrival from the
    // box, not by a change of the value.
    answerList(QStringLiteral("OLD"));
    QVERIFY(chooser->isVisible());
    QCOMPARE(chooser->options(), QStringList{QStringLiteral("OLD")});
    QTest::mouseClick(chooser->findChild<QPushButton *>(QStringLiteral("cancel_btn_2")), Qt::LeftButton);
    link->setPeerSfiLookup({});
}

// A list come late while the operator chooses another setting's value does
// not take that chooser over: a name picked there would set that setting to
// its first value and restore a set. It opens once that chooser has closed.
void tst_essetupsetupscreen::lateListWaitsForAChooserInUse()
{
    SerializationController *link = SerializationController::getInstance();
    link->setPeerSfiLookup([] { return QStringLiteral("SD0105"); });
    SetupLongPressScreen *chooser = m_window->getSetupLongPressMenu();
    click(QStringLiteral("main_setup_btn"));
    click(QStringLiteral("SetupRestore_btn"));
    // The wait is ended first, so that the list counts as late; the notice is then closed to leave
    // the chooser free for the other setting.
    QVERIFY(TimerDriver::fire(m_screen->setupListTimer()));
    QTest::mouseClick(boxButton("cancel_btn"), Qt::LeftButton);

    // A known value other than the first one, 0: had the list's choice gone to this setting, it
    // would show as a change away from 1.
    options()->setScalesDepth(1);
    EnumPropertyInfo *units = info(QStringLiteral("ScalesDepth"), QStringLiteral("OptionsSetup"));
    SetupEnumInterface::getInstance()->openLongPressDialogFor(units);
    QVERIFY(chooser->isVisible());
    const QStringList unitChoices = chooser->options();
    answerList(QStringLiteral("A1?B2"));
    // The options of the other setting must be untouched; the list is kept back instead of being
    // put into the open chooser.
    QCOMPARE(chooser->options(), unitChoices);
    m_sent->clear();
    QTest::mouseClick(chooser->findChild<QPushButton *>(QStringLiteral("cancel_btn_2")), Qt::LeftButton);
    // The chooser may open only after control has gone back to the event loop, so this check waits
    // for it instead of looking once.
    QTRY_VERIFY(chooser->isVisible());
    QCOMPARE(chooser->options(), (QStringList{QStringLiteral("A1"), QStringLiteral("B2")}));
    pickInChooser(QStringLiteral("B2"));
    // The pick B2 must go to the restore setting alone: the units stay at 1 and no text for them
    // is sent.
    QCOMPARE(options()->getScalesDepth(), 1);
    QCOMPARE(sentTexts(QStringLiteral("ScalesDepth")), QStringList());
    QCOMPARE(sentTexts(QStringLiteral("SetupRestore")),
             QStringList{QStringLiteral("Type_Setup,SingleProperty,ESSetup,SetupSetup,OptionsSetup,SetupRestore=B2")});
    options()->setScalesDepth(0);
    link->setPeerSfiLookup({});
}

void tst_essetupsetupscreen::sameFrequencyNotice_data()
{
    QTest::addColumn<int>("frequency2");
    // For this setting 0 means multiplexed and 1 means not. The notice is due only when both
    // frequencies are equal and this is 1.
    QTest::addColumn<int>("multiplexed");
    QTest::addColumn<bool>("notice");
    QTest::newRow("same, not multiplexed") << 1 << 1 << true;
    QTest::newRow("same, multiplexed") << 1 << 0 << false;
    QTest::newRow("different") << 0 << 1 << false;
}

void tst_essetupsetupscreen::sameFrequencyNotice()
{
    QFETCH(int, frequency2);
    QFETCH(int, multiplexed);
    QFETCH(bool, notice);
    // Transducer 1 always gets 1, so a value of 1 for the second makes them equal and 0 makes them
    // differ.
    transducer(1)->setSensorFrequency(1);
    transducer(2)->setSensorFrequency(frequency2);
    setup()->getTestScreenSetup()->setPingingMultiplexed(multiplexed);
    CustomDialog *box = m_window->getCustomDialog();

    // Another part's question on show is left alone when there is nothing to say.
    bool otherAnswered = false;
    // Puts a foreign question on the shared box first, so that the box is visible in every row and
    // its text tells whether the notice has taken over.
    box->ask(this, QStringLiteral("Other?"), QStringLiteral("q"), 0, [&otherAnswered] { otherAnswered = true; });
    click(QStringLiteral("transducer_setup_btn"));
    // The check runs on leaving the transducer page by the config button. The notice replaces the
    // question if it is due; otherwise the question stays and can still be answered.
    emit m_window->configButtonClicked();
    QVERIFY(box->isVisible());
    if (notice) {
        QCOMPARE(boxText(), QStringLiteral("Two transducers of the same frequency are positioned close to each other, "
                                           "might interfere.\n If this is the case, activate the function 'Pinging "
                                           "Multiplexed' in ES setup -> Main Setup. "));
        QVERIFY(!boxButton("ok_btn")->isVisible());
        QCOMPARE(boxButton("cancel_btn")->text(), QStringLiteral("OK"));
        QTest::mouseClick(boxButton("cancel_btn"), Qt::LeftButton);
        QVERIFY(!box->isVisible());
    } else {
        QCOMPARE(boxText(), QStringLiteral("Other?"));
        QTest::mouseClick(boxButton("ok_btn"), Qt::LeftButton);
        QVERIFY(otherAnswered);
    }

    // Only the way back from the transducer page checks.
    click(QStringLiteral("main_setup_btn"));
    emit m_window->configButtonClicked();
    QVERIFY(!box->isVisible());
}

void tst_essetupsetupscreen::vesselPictures_data()
{
    QTest::addColumn<QString>("vessel");
    for (const char *vessel : {"Cruise", "Tanker", "Offshore", "Platform"})
        QTest::newRow(vessel) << QString::fromLatin1(vessel);
}

void tst_essetupsetupscreen::vesselPictures()
{
    QFETCH(QString, vessel);
    // The installed pictures, copied into a folder of this test's own.
    QDir(m_workDir.path()).mkpath(QStringLiteral("images"));
    const QString images = m_workDir.filePath(QStringLiteral("images"));
    QStringList kinds{QStringLiteral("_plan.png"), QStringLiteral("_side.png"),
                      QStringLiteral("_plan_transducersetup.png")};
    for (const QString &kind : kinds) {
        const QString name = QStringLiteral("vessel_") + vessel + kind;
        // Looked up from the test's source location, so the pictures are found wherever the test
        // is started from.
        const QString shipped = QFINDTESTDATA(QStringLiteral("../../src/resources/vessels/") + name);
        QVERIFY2(!shipped.isEmpty(), qPrintable(name));
        // QFile::copy() does not overwrite an existing file, so a copy that is already there has
        // to go first.
        QFile::remove(images + QLatin1Char('/') + name);
        QVERIFY(QFile::copy(shipped, images + QLatin1Char('/') + name));
    }
    // Pictures are compared as images, because QImage compares by content.
    auto picture = [this](const char *label) {
        return child<QLabel>(QLatin1String(label))->pixmap(Qt::ReturnByValue).toImage();
    };
    auto installed = [&](const QString &kind) {
        return QPixmap(images + QStringLiteral("/vessel_") + vessel + kind).toImage();
    };

    // The vessel is chosen before the folder is given, so setting the folder alone must load the
    // pictures of the vessel already chosen.
    info(QStringLiteral("VesselImage"), QStringLiteral("OptionsSetup"))->setCurrentDisplayedValue(vessel);
    m_screen->setImagesDir(images);
    // Checked first because two null images would compare as equal: a label without a picture and
    // a file that failed to load would pass the comparison below.
    QVERIFY(!picture("boat_plan_image_label").isNull());
    QCOMPARE(picture("boat_plan_image_label"), installed(kinds.at(0)));
    QCOMPARE(picture("boat_side_image_label"), installed(kinds.at(1)));
    QCOMPARE(picture("boat_image_label"), installed(kinds.at(2)));

    // Another vessel without installed pictures leaves the page without any.
    const QString other = vessel == QLatin1String("Cruise") ? QStringLiteral("Tanker") : QStringLiteral("Cruise");
    // This test does not create the folder "none". After the change the earlier vessel's pictures
    // must be gone and not stay on the labels.
    m_screen->setImagesDir(m_workDir.filePath(QStringLiteral("none")));
    info(QStringLiteral("VesselImage"), QStringLiteral("OptionsSetup"))->setCurrentDisplayedValue(other);
    QVERIFY(picture("boat_plan_image_label").isNull());
    QVERIFY(picture("boat_side_image_label").isNull());
}

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included here, after the class.
QTEST_MAIN(tst_essetupsetupscreen)
#include "tst_essetupsetupscreen.moc"
