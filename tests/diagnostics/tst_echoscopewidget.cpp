/*
 * Drives a real EchoScopeWidget through mouse clicks, wheel events and fed pings, then checks its
 * button texts, its snapshot and what it writes to the shared setup objects. Those objects are
 * process-wide singletons, so init() puts the ones the tests depend on back to known values before
 * each test. A Scope is built after that, because it takes its starting state from them. Data runs
 * from a setup value or ping into the widget, and back out as property changes or as messages on
 * the shared signal emitter. Timers are fired by hand through TimerDriver, so a test must fire the
 * repaint or store timer before it looks at the result.
 */
#include "diagnostics/echoscopewidget.h"
#include "diagnostics/estestscreensetup.h"
#include "diagnostics/snrcalibrationsetup.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esoptionssetup.h"
#include "instrument/esotherlocalsettings.h"
#include "instrument/essetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/estransducersetup.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/setupdatainfo.h"
#include "presentation/setuppropertyinfo.h"
#include "settings/serializableclass.h"
#include "settings/signalemitter.h"
#include "support/scopepings.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"
#include "widgets/extendedruntimescreenbutton.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

using ScopePings::Header;
using ScopePings::Info;

namespace {

ESSetup *setupRoot()
{
    return ESDataClass::getInstance()->getESSetup();
}

// Channels count from 0 here and in SensorChannelNumber, while the setups and the channel button
// count from 1: channel 0 is getTransducerSetup1(). Any value other than 0 gives the second setup.
EsTransducerSetup *transducer(int channel)
{
    ESTransducerSelectSetup *select = setupRoot()->getSetupSetup()->getTransducerSelectSetup();
    return channel == 0 ? select->getTransducerSetup1() : select->getTransducerSetup2();
}

ESOtherLocalSettings *localSettings()
{
    return ESDataClass::getInstance()->getESLocalSetup()->getOtherLocalSettings();
}

ESTestScreenSetup *testScreen()
{
    return setupRoot()->getTestScreenSetup();
}

// The scope as the diagnostics screen creates it and the system object wires it.
struct Scope
{
    // Pass false to get a scope that has not been shown yet, for checking the state after
    // construction or for attaching spies before the first show.
    explicit Scope(bool shown = true)
    {
        // The positions expected in layout() and the pixel rows read by the picture tests hold for
        // this size.
        scope.resize(800, 448);
        scope.layoutControls();
        // Closes the loop for the range: a value stored in the settings comes back to the widget
        // as a new count. The settings object outlives the scope, and Qt drops the connection when
        // the scope is destroyed.
        QObject::connect(localSettings(), &ESOtherLocalSettings::ScopeRangeYChanged, &scope,
                         &EchoScopeWidget::setDisplayed_Y_range);
        if (shown)
            scope.show();
    }

    // Looks the button up by object name and gives null for an unknown name, which press() and
    // shown() would then dereference.
    ExtendedRuntimeScreenButton *button(const char *name) const
    {
        return scope.findChild<ExtendedRuntimeScreenButton *>(QString::fromLatin1(name));
    }
    // The click goes to the push button inside the composite button, not to the composite itself.
    void press(const char *name) { QTest::mouseClick(button(name)->singleButton(), Qt::LeftButton); }
    // isHidden() reports the button's own state, so it also works while the scope is not shown;
    // isVisible() would then be false for every button.
    bool shown(const char *name) const { return !button(name)->isHidden(); }
    QTimer *timer(const char *name) const { return scope.findChild<QTimer *>(QString::fromLatin1(name)); }

    // One wheel notch is a delta of 120, positive for up. sendEvent() delivers at once, so the new
    // count can be read right after the call. A failed QVERIFY leaves just this helper; the
    // calling test is marked as failed but runs on.
    void wheel(int delta)
    {
        QWheelEvent event(QPointF(300, 200), QPointF(300, 200), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&scope, &event);
        QVERIFY(event.isAccepted());
    }

    // Feeds 2500 samples of one value, so the peak of the ping equals that value and the trace is
    // a flat line at a height that can be worked out.
    void ping(int channel, int value, const Info &info = Info())
    {
        scope.setDataBuffer(ScopePings::rawPing(Header(), ScopePings::samples(2500, value)), info.text(), channel);
    }

    EchoScopeWidget scope;
};

} // namespace

// Qt Test runs the private slots in the order declared, with init() before each one; a slot ending
// in _data supplies the rows for the test of the same name.
class tst_echoscopewidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void newScope();
    void layout();
    void showOptionsCycle();
    void snrButtons();
    void boundButtonsFollowTheChannel();
    void depthRangeNameFollowsAutoFunctions();
    void wheel_data();
    void wheel();
    void wheelRangeIsStoredAfterTheLastTurn();
    void automaticRange_data();
    void automaticRange();
    void changeChannel();
    void receivePauses();
    void dataTypeAndOtherChannel();
    void pressesOnThePicture();
    void calibrateSnr_data();
    void calibrateSnr();
    void showAndHide();

private:
    // A member, so that it exists before initTestCase() and lasts until the last test has run.
    TestWorkDir m_workDir;
};

void tst_echoscopewidget::initTestCase()
{
    // The result is dropped: the call is here to have the property information in place before the
    // first scope binds its buttons to it.
    ESDataInfoClass::getInstance();
}

// The tests write to shared objects, so without this reset a result would depend on the order of
// the tests. Power percentages and name suffixes are not reset here; tests that use them set them
// themselves.
void tst_echoscopewidget::init()
{
    localSettings()->setScopeRangeY(20.0);
    testScreen()->setSensorChannelNumber(0);
    testScreen()->setScopeScreenOpen(0);
    setupRoot()->getSnrCalibSetup()->setStatus(0);
    setupRoot()->getSetupSetup()->getOptionsSetup()->setAutoFunctions(1);
    for (int channel : {0, 1}) {
        EsTransducerSetup *setup = transducer(channel);
        setup->setRange(4);
        // Equal low and high values stand for a transducer with one frequency, which keeps the
        // high-frequency SNR button hidden. Tests that need two frequencies set the high one to 0.
        setup->setSensorFrequencyLow(1);
        setup->setSensorFrequencyHigh(1);
        setup->setSensorFrequency(1);
    }
}

void tst_echoscopewidget::newScope()
{
    Scope s(false);
    // One count is 0.0197 mV and the fraction is cut: 20 / 0.0197 = 1015.2, so 1015.
    QCOMPARE(s.scope.yRangeCounts(), 1015);
    QCOMPARE(s.button("signalRangeButton")->value(), QStringLiteral("20 mV"));
    QCOMPARE(s.button("dataTypeButton")->value(), QStringLiteral("Raw"));
    QCOMPARE(s.button("receiveButton")->value(), QStringLiteral("Receive"));
    QCOMPARE(s.button("autoSignalRangeButton")->value(), QStringLiteral("off"));
    QCOMPARE(s.button("showOptionsButton")->value(), QStringLiteral("Display"));
    QCOMPARE(s.button("channelButton")->value(), QStringLiteral("1"));
    QCOMPARE(s.button("defaultSettingsButton")->name(), QStringLiteral("Set Default\nSensor Settings"));
    QCOMPARE(s.button("otherChannelButton")->value(), QStringLiteral("Hide"));

    // A new scope starts in the Display group, so its four buttons are shown next to the three of
    // the top row.
    for (const char *name : {"channelButton", "defaultSettingsButton", "showOptionsButton", "signalRangeButton",
                             "autoSignalRangeButton", "dataTypeButton", "receiveButton"})
        QVERIFY2(s.shown(name), name);
    for (const char *name : {"depthRangeButton", "gainButton", "powerButton", "pulseWidthButton", "blankingButton",
                             "calibrateSnrButton", "lowFreqSnrButton", "highFreqSnrButton", "otherChannelButton"})
        QVERIFY2(!s.shown(name), name);

    const QList<ExtendedRuntimeScreenButton *> buttons = s.scope.findChildren<ExtendedRuntimeScreenButton *>();
    // The seven shown and nine hidden buttons above make up these 16, so a new button has to be
    // added to one of the two lists as well.
    QCOMPARE(buttons.size(), 16);
    for (ExtendedRuntimeScreenButton *button : buttons) {
        QVERIFY(button->styleSheet().startsWith(QStringLiteral("QPushButton{background-color:rgba(70, 70, 70, 150);")));
        QVERIFY(button->styleSheet().endsWith(QStringLiteral("/*selector=*=s*//*theme1:border-color*/")));
        // Arrows belong to the gain and depth range buttons and to no other.
        QCOMPARE(button->areArrowsHidden(), button->objectName() != QLatin1String("gainButton") &&
                                                button->objectName() != QLatin1String("depthRangeButton"));
    }

    // A range below one count is taken as one count.
    localSettings()->setScopeRangeY(0.01);
    // 0.01 / 0.0197 is about 0.5, which would be cut to 0 and leave a range of nothing to scale
    // by. One count is 0.0197 mV, shown as 0.020 mV.
    Scope tiny(false);
    QCOMPARE(tiny.scope.yRangeCounts(), 1);
    QCOMPARE(tiny.button("signalRangeButton")->value(), QStringLiteral("0.020 mV"));
}

void tst_echoscopewidget::layout()
{
    Scope s;
    // Buttons are 133 x 45 with a gap of one pixel, so columns repeat every 134 pixels and rows
    // every 46. The last column ends at 666 + 133 = 799, inside the width of 800.
    QCOMPARE(s.button("channelButton")->geometry(), QRect(398, 0, 133, 45));
    QCOMPARE(s.button("defaultSettingsButton")->geometry(), QRect(532, 0, 133, 45));
    QCOMPARE(s.button("showOptionsButton")->geometry(), QRect(666, 0, 133, 45));
    QCOMPARE(s.button("showOptionsButton")->valueFont().pixelSize(), 22);
    QCOMPARE(s.button("calibrateSnrButton")->nameFont().pixelSize(), 18);
    QCOMPARE(s.button("gainButton")->nameFont().pixelSize(), 15);
    // The three groups share the places below "Show Options".
    QCOMPARE(s.button("signalRangeButton")->geometry(), QRect(666, 46, 133, 45));
    QCOMPARE(s.button("depthRangeButton")->geometry(), QRect(666, 46, 133, 45));
    QCOMPARE(s.button("calibrateSnrButton")->geometry(), QRect(666, 46, 133, 45));
    // Fourth place in its group: 46 + 3 * 46 = 184. The blanking button is fifth in the transducer
    // group, at 230.
    QCOMPARE(s.button("receiveButton")->geometry(), QRect(666, 184, 133, 45));
    QCOMPARE(s.button("blankingButton")->geometry(), QRect(666, 230, 133, 45));
    QCOMPARE(s.scope.snapshot().image.size(), QSize(800, 448));
}

void tst_echoscopewidget::showOptionsCycle()
{
    Scope s;
    const QStringList transducerGroup = {"depthRangeButton", "gainButton", "powerButton", "pulseWidthButton",
                                         "blankingButton"};
    const QStringList snrGroup = {"calibrateSnrButton", "lowFreqSnrButton"};
    const QStringList displayGroup = {"signalRangeButton", "autoSignalRangeButton", "dataTypeButton",
                                      "receiveButton"};
    const QStringList everything = transducerGroup + snrGroup + displayGroup + QStringList{"highFreqSnrButton"};
    // The cycle starts from Display, the state of a new scope, so the first press leads to None
    // and the fourth comes back to Display.
    const QVector<QPair<QString, QStringList>> steps = {{"None", {}},
                                                        {"Transducer", transducerGroup},
                                                        {"SNR", snrGroup},
                                                        {"Display", displayGroup}};
    for (const auto &step : steps) {
        s.press("showOptionsButton");
        QCOMPARE(s.button("showOptionsButton")->value(), step.first);
        // Checks the complete list at each step, so a button left over from the previous group
        // fails as well as a missing one.
        for (const QString &name : everything)
            QVERIFY2(s.shown(qPrintable(name)) == step.second.contains(name), qPrintable(step.first + " " + name));
    }

    // With two frequencies the SNR group has its high-frequency button too.
    transducer(0)->setSensorFrequencyHigh(0);
    // Three presses from Display: None, Transducer, SNR.
    s.press("showOptionsButton");
    s.press("showOptionsButton");
    s.press("showOptionsButton");
    QCOMPARE(s.button("showOptionsButton")->value(), QStringLiteral("SNR"));
    QVERIFY(s.shown("highFreqSnrButton"));
    // The button follows the frequencies while the group is open, without another press on the
    // options button.
    transducer(0)->setSensorFrequencyHigh(1);
    QVERIFY(!s.shown("highFreqSnrButton"));
    transducer(0)->setSensorFrequencyHigh(0);
    QVERIFY(s.shown("highFreqSnrButton"));
}

void tst_echoscopewidget::snrButtons()
{
    SetupPropertyInfo *info = ESDataInfoClass::getInstance()->setupDataInfo()->getSetupPropertyInfo(
        QStringLiteral("LowFreqMinSnr"), QStringLiteral("TransducerSetup1"));
    QVERIFY(info);
    // Set before the scope is built, so that the first name read from the low-frequency button
    // already has the suffix.
    info->setNameSuffix(QStringLiteral("Fwd"));
    Scope s;
    ExtendedRuntimeScreenButton *low = s.button("lowFreqSnrButton");
    ExtendedRuntimeScreenButton *high = s.button("highFreqSnrButton");

    // With one frequency the button has the short name, "SNR" and the suffix; with two it takes
    // the full displayed name so the pair can be told apart.
    QCOMPARE(low->name(), QStringLiteral("SNR Fwd"));
    // The default flag marks the button of the frequency in use. It moves with SensorFrequency,
    // and with one frequency it stays on the low button.
    QVERIFY(low->singleButton()->isDefault());
    QVERIFY(!high->singleButton()->isDefault());

    transducer(0)->setSensorFrequencyHigh(0); // 200 kHz high, 50 kHz low, 50 kHz in use
    QCOMPARE(low->name(), info->displayedName());
    QVERIFY(low->name() != QStringLiteral("SNR Fwd"));
    QVERIFY(low->singleButton()->isDefault());
    QVERIFY(!high->singleButton()->isDefault());

    transducer(0)->setSensorFrequency(0);
    QVERIFY(!low->singleButton()->isDefault());
    QVERIFY(high->singleButton()->isDefault());

    // The other channel's frequencies do not touch the buttons of this one.
    transducer(1)->setSensorFrequencyHigh(0);
    transducer(1)->setSensorFrequency(1);
    QVERIFY(high->singleButton()->isDefault());
    // The property information is shared and init() does not touch it, so the suffix is taken off
    // here.
    info->setNameSuffix(QString());
}

void tst_echoscopewidget::boundButtonsFollowTheChannel()
{
    // Different values for the two channels, so that the text shows which setup the button is
    // bound to.
    transducer(0)->setPowerPercentage(30);
    transducer(1)->setPowerPercentage(70);
    Scope s;
    ExtendedRuntimeScreenButton *power = s.button("powerButton");
    QVERIFY(power->propertyInfo());
    SetupDataInfo *infos = ESDataInfoClass::getInstance()->setupDataInfo();
    QCOMPARE(power->propertyInfo(),
             infos->getSetupPropertyInfo(QStringLiteral("PowerPercentage"), QStringLiteral("TransducerSetup1")));
    // Compares just the start of the text, since the number may be followed by a unit.
    QVERIFY(power->value().startsWith(QStringLiteral("30")));

    s.press("channelButton");
    QCOMPARE(power->propertyInfo(),
             infos->getSetupPropertyInfo(QStringLiteral("PowerPercentage"), QStringLiteral("TransducerSetup2")));
    QVERIFY(power->value().startsWith(QStringLiteral("70")));
    transducer(1)->setPowerPercentage(80);
    QVERIFY(power->value().startsWith(QStringLiteral("80")));
    // After the switch the first channel's setup must no longer reach the button; a binding left
    // in place would show 40 here.
    transducer(0)->setPowerPercentage(40);
    QVERIFY(power->value().startsWith(QStringLiteral("80")));
    // The signal range and the default request keep their own texts.
    QCOMPARE(s.button("signalRangeButton")->value(), QStringLiteral("20 mV"));
    QCOMPARE(s.button("signalRangeButton")->name(), QStringLiteral("Signal Range"));
    QVERIFY(s.button("signalRangeButton")->propertyInfo());
    QVERIFY(s.button("defaultSettingsButton")->propertyInfo());
}

void tst_echoscopewidget::depthRangeNameFollowsAutoFunctions()
{
    Scope s;
    QCOMPARE(s.button("depthRangeButton")->name(), QStringLiteral("Depth Range"));
    // 0 adds the "(A)" and 1 removes it. The name changes at once in an existing scope.
    setupRoot()->getSetupSetup()->getOptionsSetup()->setAutoFunctions(0);
    QCOMPARE(s.button("depthRangeButton")->name(), QStringLiteral("Depth Range (A)"));
    setupRoot()->getSetupSetup()->getOptionsSetup()->setAutoFunctions(1);
    QCOMPARE(s.button("depthRangeButton")->name(), QStringLiteral("Depth Range"));
}

void tst_echoscopewidget::wheel_data()
{
    QTest::addColumn<double>("scopeRange");
    QTest::addColumn<int>("startCounts");
    QTest::addColumn<int>("delta");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QString>("text");

    // A notch moves the count by a tenth of itself with the fraction cut: 1015 / 10 gives 101, so
    // 914 down and 1116 up. The text is coarser than the count: 914 counts are about 18.0 mV but
    // read 20 mV, and 1116 are about 22.0 mV but read 25 mV.
    QTest::newRow("one notch down") << 20.0 << 1015 << -120 << 914 << "20 mV";
    QTest::newRow("one notch up") << 20.0 << 1015 << 120 << 1116 << "25 mV";
    // 1227 x 0.0197f divided by 0.0197f lies a hair below 1227.
    QTest::newRow("stored range keeps its count") << 22.0 << 1116 << 120 << 1227 << "25 mV";
    // 1.1822 / 0.0197 gives 60 counts, and ten notches down in one event stop at 50, which is
    // 0.985 mV.
    QTest::newRow("floor of 50 counts") << 1.1822 << 60 << -1200 << 50 << "1.0 mV";
    // 10000 / 0.0197 gives 507614 counts, already the largest, so a notch up changes nothing.
    QTest::newRow("ceiling of 10000 mV") << 10000.0 << 507614 << 120 << 507614 << "10000 mV";
}

void tst_echoscopewidget::wheel()
{
    QFETCH(double, scopeRange);
    QFETCH(int, delta);

    // Has to come before the scope is built, because the start count is checked before any wheel
    // turn.
    localSettings()->setScopeRangeY(scopeRange);
    Scope s;
    QTEST(s.scope.yRangeCounts(), "startCounts");
    s.wheel(delta);
    QTEST(s.scope.yRangeCounts(), "expected");
    QTEST(s.button("signalRangeButton")->value(), "text");
    // Not stored before the store timer ends.
    QCOMPARE(localSettings()->getScopeRangeY(), scopeRange);
    // The turn changes the picture at once but starts a delay of one second for the setting, so a
    // series of turns ends in one write.
    QVERIFY(s.timer("rangeStoreTimer")->isActive());
    QCOMPARE(s.timer("rangeStoreTimer")->interval(), 1000);

    // Ends the delay now instead of waiting a second for it.
    TimerDriver::fire(s.timer("rangeStoreTimer"));
    QFETCH(int, expected);
    // The product is formed in float and then widened, as the stored value is. A product in double
    // differs by about one part in ten million, too much for QCOMPARE on doubles.
    QCOMPARE(localSettings()->getScopeRangeY(), double(float(expected) * 0.0197f));
    QVERIFY(localSettings()->getScopeRangeY() <= 10000.0);
    // The stored value comes back as the same count.
    QCOMPARE(s.scope.yRangeCounts(), expected);
}

void tst_echoscopewidget::wheelRangeIsStoredAfterTheLastTurn()
{
    Scope s;
    QSignalSpy stored(localSettings(), &ESOtherLocalSettings::ScopeRangeYChanged);
    s.wheel(-120);
    s.wheel(-120);
    s.wheel(-120);
    // Three notches down from 1015: 914, 823, 741.
    QCOMPARE(s.scope.yRangeCounts(), 741);
    QCOMPARE(stored.count(), 0);
    TimerDriver::fire(s.timer("rangeStoreTimer"));
    // Three turns, one change of the setting, with the count after the last turn.
    QCOMPARE(stored.count(), 1);
    QCOMPARE(stored.at(0).at(0).toDouble(), double(741.0f * 0.0197f));
}

void tst_echoscopewidget::automaticRange_data()
{
    QTest::addColumn<QVector<int>>("peaks");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<double>("expected");

    // The smallest and the largest of the five peaks are left out: 20, 30 and 40 have the mean 30,
    // while all five would give 220. Below half of 1015 counts the range is set to 1.2 times the
    // mean, here about 0.71 mV.
    QTest::newRow("mean 30, below half") << QVector<int>{10, 20, 30, 40, 1000} << true << 30 * 0.0197 * 1.2;
    // Without 5 and 2000 the mean is 960, above nine tenths of 1015 (913.5), so the range grows to
    // about 22.7 mV.
    QTest::newRow("mean 960, above nine tenths") << QVector<int>{950, 960, 970, 5, 2000} << true << 960 * 0.0197 * 1.2;
    // 700 lies between 507.5 and 913.5, so the range is left alone.
    QTest::newRow("mean 700, inside") << QVector<int>{700, 700, 700, 700, 700} << true << 20.0;
    // A mean of 0 is below half too, but would give a range of 0, so it is ignored.
    QTest::newRow("mean 0") << QVector<int>{0, 0, 0, 0, 0} << true << 20.0;
    QTest::newRow("automatic range off") << QVector<int>{10, 20, 30, 40, 1000} << false << 20.0;
}

void tst_echoscopewidget::automaticRange()
{
    QFETCH(QVector<int>, peaks);
    QFETCH(bool, automatic);
    QFETCH(double, expected);

    Scope s;
    if (automatic)
        s.press("autoSignalRangeButton");
    QCOMPARE(s.button("autoSignalRangeButton")->value(), automatic ? QStringLiteral("ON") : QStringLiteral("off"));

    // Each frame records the peak of its ping; a frame is drawn at once or at
    // the end of the hold-off.
    for (int peak : peaks) {
        const int frames = s.scope.snapshot().frames;
        s.ping(0, peak);
        // The history takes one peak per drawn frame, so two pings sharing a frame would leave it
        // one short. If the ping was not drawn at once, the repaint timer is fired to force its
        // frame.
        if (s.scope.snapshot().frames == frames)
            TimerDriver::fire(s.timer("repaintTimer"));
        QCOMPARE(s.scope.snapshot().frames, frames + 1);
        // Nothing is adjusted until five peaks have been collected.
        QCOMPARE(localSettings()->getScopeRangeY(), 20.0);
    }
    // The next ping finds the history full.
    s.ping(0, 0);
    // The margin covers float rounding of the stored value. The count may be off by one for the
    // cut fraction: about 36 in the first row, below the 50 where the wheel stops, and about 1152
    // in the second.
    QVERIFY(qAbs(localSettings()->getScopeRangeY() - expected) < 1e-4);
    QVERIFY(qAbs(s.scope.yRangeCounts() - expected / 0.0197) <= 1.0);
}

void tst_echoscopewidget::changeChannel()
{
    testScreen()->setSensorChannelNumber(1);
    Scope s;
    QCOMPARE(s.button("channelButton")->value(), QStringLiteral("2"));
    // Different values per channel, and filtered data for one of them, so that swapped or lost
    // buffers show up in the comparison.
    s.ping(1, 11);
    s.ping(0, 22);
    s.scope.setFilteredDataBuffer(ScopePings::samples(10, 33), QString(), 1);
    const EchoScopeWidget::Snapshot before = s.scope.snapshot();
    QCOMPARE(before.channel, 1);

    // Attached after the scope is built and fed, so they count just what the press causes.
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    QSignalSpy channelChanged(testScreen(), &ESTestScreenSetup::SensorChannelNumberChanged);
    QSignalSpy rangeChanged(localSettings(), &ESOtherLocalSettings::ScopeRangeYChanged);
    s.press("channelButton");

    const EchoScopeWidget::Snapshot after = s.scope.snapshot();
    QCOMPARE(after.channel, 0);
    QCOMPARE(s.button("channelButton")->value(), QStringLiteral("1"));
    // The buffers stay with their channels; what changes is which one counts as the current and
    // which as the other.
    QCOMPARE(after.raw, before.otherRaw);
    QCOMPARE(after.otherRaw, before.raw);
    QCOMPARE(after.otherFiltered, before.filtered);
    QCOMPARE(testScreen()->getSensorChannelNumber(), 0);
    QCOMPARE(channelChanged.count(), 1);
    QCOMPARE(rangeChanged.count(), 1);
    // One press sends one message, and the setup object is changed locally as well.
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.at(0).at(0).toString(),
             QStringLiteral("Type_Setup,SingleProperty,ESSetup,TestScreenSetup,SensorChannelNumber=0"));

    // A channel chosen elsewhere is followed, without sending it back.
    testScreen()->setSensorChannelNumber(1);
    QCOMPARE(s.scope.snapshot().channel, 1);
    QCOMPARE(s.scope.snapshot().raw, before.raw);
    // Still the one message from the press. Sending a followed change back would return it to
    // where it came from.
    QCOMPARE(sent.count(), 1);
}

void tst_echoscopewidget::receivePauses()
{
    Scope s;
    s.ping(0, 5);
    s.press("receiveButton");
    QCOMPARE(s.button("receiveButton")->value(), QStringLiteral("Pause"));
    // While paused, both raw and filtered data are dropped, so the picture keeps the samples with
    // value 5.
    s.ping(0, 9);
    s.scope.setFilteredDataBuffer(ScopePings::samples(10, 9), QString(), 0);
    QCOMPARE(s.scope.snapshot().raw, ScopePings::samples(2500, 5));
    QVERIFY(s.scope.snapshot().filtered.isEmpty());

    s.press("receiveButton");
    QCOMPARE(s.button("receiveButton")->value(), QStringLiteral("Receive"));
    s.ping(0, 9);
    QCOMPARE(s.scope.snapshot().raw, ScopePings::samples(2500, 9));
}

void tst_echoscopewidget::dataTypeAndOtherChannel()
{
    Scope s;
    QPushButton *otherChannel = s.button("otherChannelButton")->singleButton();
    const QStringList cycle = {"Filtered", "Both", "Raw"};
    for (const QString &expected : cycle) {
        s.press("dataTypeButton");
        QCOMPARE(s.button("dataTypeButton")->value(), expected);
    }

    // Uses click() on the inner button, which needs no visible widget, as this button can be
    // hidden. The cycle above has ended at Raw, where the setting can be changed.
    otherChannel->click();
    QCOMPARE(s.button("otherChannelButton")->value(), QStringLiteral("Show"));
    s.press("dataTypeButton"); // Filtered keeps it
    QCOMPARE(s.button("otherChannelButton")->value(), QStringLiteral("Show"));
    s.press("dataTypeButton"); // Both hides it
    QCOMPARE(s.button("otherChannelButton")->value(), QStringLiteral("Hide"));
    // In Both the press has no effect, so the value stays at Hide.
    otherChannel->click();
    QCOMPARE(s.button("otherChannelButton")->value(), QStringLiteral("Hide"));

    // The other channel's filtered trace is drawn in dark yellow in Both.
    s.ping(0, 0);
    s.scope.setFilteredDataBuffer(ScopePings::samples(2500, 300), QString(), 0);
    s.scope.setFilteredDataBuffer(ScopePings::samples(2500, 600), QString(), 1);
    TimerDriver::fire(s.timer("repaintTimer"));
    // Counts the dark yellow pixels on the row of a flat trace of 600 counts: 600 * 418 / 1015 is
    // 247, so row 418 - 247 = 171. Columns 100 to 699 are read, 600 in total.
    const auto darkYellowRow = [&s] {
        const QImage image = s.scope.snapshot().image;
        const int y = 418 - 600 * 418 / 1015;
        int count = 0;
        for (int x = 100; x < 700; ++x)
            count += image.pixelColor(x, y) == QColor(Qt::darkYellow) ? 1 : 0;
        return count;
    };
    // The data type is still Both with the other channel set to Hide, so its trace is absent
    // although its data has arrived.
    QCOMPARE(darkYellowRow(), 0);
    // Goes round to Raw first, since the setting cannot be turned to Show in Both; Filtered then
    // keeps it.
    s.press("dataTypeButton"); // Raw
    otherChannel->click();
    s.press("dataTypeButton"); // Filtered, shown
    TimerDriver::fire(s.timer("repaintTimer"));
    // Not the full 600, to leave room for things drawn over the line.
    QVERIFY(darkYellowRow() > 500);
}

void tst_echoscopewidget::pressesOnThePicture()
{
    Scope s;
    // The panel is recognised by its frequency line among the texts drawn in the last frame.
    const auto panelShown = [&s] {
        for (const EchoScopeWidget::DrawnText &text : s.scope.snapshot().texts) {
            if (text.text.startsWith(QStringLiteral("Frequency: ")))
                return true;
        }
        return false;
    };
    // Grid line of the 2 mV tick, right of the information panel's bottom.
    const auto gridPixels = [&s] {
        const QImage image = s.scope.snapshot().image;
        int count = 0;
        for (int y = 375; y <= 377; ++y) {
            for (int x = 300; x < 600; ++x)
                count += image.pixelColor(x, y) != QColor(248, 248, 248) ? 1 : 0;
        }
        return count;
    };
    QVERIFY(panelShown());
    QVERIFY(gridPixels() > 50);

    // A press in the upper right switches the information panel and leaves the grid as it was.
    QTest::mouseClick(&s.scope, Qt::LeftButton, Qt::NoModifier, QPoint(500, 100));
    TimerDriver::fire(s.timer("repaintTimer"));
    QVERIFY(!panelShown());
    QVERIFY(gridPixels() > 50);

    // A press in the lower part switches the grid; the panel stays hidden from the press before.
    QTest::mouseClick(&s.scope, Qt::LeftButton, Qt::NoModifier, QPoint(100, 300));
    TimerDriver::fire(s.timer("repaintTimer"));
    QCOMPARE(gridPixels(), 0);
    QVERIFY(!panelShown());

    // Left of the panel, in the upper half: the grid, not the panel.
    QTest::mouseClick(&s.scope, Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
    TimerDriver::fire(s.timer("repaintTimer"));
    QVERIFY(gridPixels() > 50);
    QVERIFY(!panelShown());
}

void tst_echoscopewidget::calibrateSnr_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("sends");

    // The request is sent in status 0 and held back in status 3.
    QTest::newRow("waiting") << 0 << 1;
    QTest::newRow("ready") << 3 << 0;
}

void tst_echoscopewidget::calibrateSnr()
{
    QFETCH(int, status);
    QFETCH(int, sends);

    SnrCalibrationSetup *snr = setupRoot()->getSnrCalibSetup();
    snr->setStatus(status);
    Scope s;
    for (int i = 0; i < 3; ++i)
        s.press("showOptionsButton"); // to SNR
    QVERIFY(s.shown("calibrateSnrButton"));
    // Attached after the presses on the options button, so only the calibration press is counted.
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    QSignalSpy changed(snr, &SnrCalibrationSetup::InitCalibChanged);
    s.press("calibrateSnrButton");
    QCOMPARE(sent.count(), sends);
    if (sends)
        QCOMPARE(sent.at(0).at(0).toString(),
                 QStringLiteral("Type_Setup,SingleProperty,ESSetup,SnrCalibSetup,InitCalib=1"));
    // The request goes out as a message alone: the local property keeps its 0 and emits no change,
    // unlike the channel number, which is set locally too.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(snr->getInitCalib(), 0);
}

void tst_echoscopewidget::showAndHide()
{
    Scope s(false);
    QSignalSpy displayed(&s.scope, &EchoScopeWidget::scopeDisplayed);
    QSignalSpy back(&s.scope, &EchoScopeWidget::goBack);
    // init() has set the property to 0, so showing the scope is a real change and is counted once.
    QSignalSpy open(testScreen(), &ESTestScreenSetup::ScopeScreenOpenChanged);

    s.scope.show();
    QCOMPARE(displayed.count(), 1);
    QCOMPARE(displayed.at(0).at(0).toBool(), true);
    QCOMPARE(testScreen()->getScopeScreenOpen(), 1);
    QCOMPARE(open.count(), 1);
    QCOMPARE(back.count(), 0);

    s.scope.hide();
    QCOMPARE(displayed.count(), 2);
    QCOMPARE(displayed.at(1).at(0).toBool(), false);
    // Hiding the scope is what emits goBack; showing it does not.
    QCOMPARE(back.count(), 1);
    QCOMPARE(testScreen()->getScopeScreenOpen(), 0);
    QCOMPARE(open.count(), 2);
    QCOMPARE(open.at(1).at(0).toInt(), 0);
}

// Supplies a main() with an application object, which widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(tst_echoscopewidget)
#include "tst_echoscopewidget.moc"
