/*
 * Exercises a brightness control made of a slider, a "+" and a "-" button and a percent label,
 * working on a real main window. Slider moves and button steps end in the window's brightness and
 * reach the dimming controller; with following switched on, window changes move the slider as
 * well. An inactivity timer hides the slider and writes the preset letter and the percentage to
 * the dimming setup. Each test builds its control with makeWrapper() and fires the timers by hand
 * instead of waiting. The screen is new for each run, while the dimming controller and the
 * settings live on.
 */
#include "setup/brightnesssliderwrapper.h"

#include "devices/dimmingcontroller.h"
#include "instrument/es_alerts.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/localdimmingsetup.h"
#include "instrument/localdimmingsetupcontainer.h"
#include "instrument/remotedimmingsetup.h"
#include "screens/basescreen.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <memory>

// The brightness control: values applied to the real main window, the
// percent label, the "+"/"-" repeat with its growing step, the pause that
// hides the slider, the preset letters and the recorded percentage.
class tst_brightnesssliderwrapper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    // Runs after a failed test as well, so an early return from QVERIFY does not leave the screen
    // to the next test.
    void cleanup();
    void appliesAndLabels_data();
    void appliesAndLabels();
    void holdingAButtonRepeats_data();
    void holdingAButtonRepeats();
    void holdTakenBackStepsByOneAgain_data();
    void holdTakenBackStepsByOneAgain();
    void forceApplyReappliesTheSameValue();
    void presetLetterFollowsTheBrightness_data();
    void presetLetterFollowsTheBrightness();
    void pauseRecordsThePercentage_data();
    void pauseRecordsThePercentage();
    void reportHidingOnlyTouchesNoSetting();
    void followsTheMainWindowWhileShown();

private:
    // A wrapper over controls of its own, placed in the main window like the runtime screen's.
    BrightnessSliderWrapper *makeWrapper(bool alwaysVisible, bool reportHidingOnly)
    {
        auto *holder = new QWidget(m_screen.get());
        holder->setGeometry(0, 0, 300, 420);
        m_slider = new QSlider(Qt::Vertical, holder);
        // The slider ends at 2 while the window can go down to 0, a gap that
        // followsTheMainWindowWhileShown() checks.
        m_slider->setRange(2, 255);
        // Set before the wrapper exists, so it is just a starting position. 40 is in no row of
        // appliesAndLabels_data(), so each value set there is a real change.
        m_slider->setValue(40);
        m_slider->setGeometry(10, 10, 81, 401);
        m_plus = new QPushButton(QStringLiteral("+"), holder);
        m_minus = new QPushButton(QStringLiteral("-"), holder);
        m_label = new QLabel(holder);
        holder->show();
        return new BrightnessSliderWrapper(m_slider, m_plus, m_minus, m_label, alwaysVisible, holder,
                                           reportHidingOnly);
    }
    RemoteDimmingSetup *dimming() const
    {
        return ESDataClass::getInstance()->getESLocalSetup()->getDimmingSetup();
    }

    TestWorkDir m_workDir;
    // Declared before m_screen, which gets its address: members are destroyed in reverse order, so
    // the controller outlives the screen.
    DimmingController m_dimming;
    std::unique_ptr<BaseScreen> m_screen;
    QSlider *m_slider = nullptr;
    QPushButton *m_plus = nullptr;
    QPushButton *m_minus = nullptr;
    QLabel *m_label = nullptr;
};

void tst_brightnesssliderwrapper::initTestCase()
{
    QVERIFY(m_workDir.isValid());
    m_dimming.init();
}

void tst_brightnesssliderwrapper::init()
{
    m_screen = std::make_unique<BaseScreen>(ESDataClass::getInstance()->esAlerts, &m_dimming);
    m_screen->initializeScreens();
    m_screen->show();
    // These settings are shared by the whole process and would otherwise carry over from the
    // previous test.
    dimming()->setCurrentBrightnessPercentage(50);
    dimming()->setDimmingPreset(QStringLiteral("D"));
    dimming()->setColorPalette(QStringLiteral("D"));
}

void tst_brightnesssliderwrapper::cleanup()
{
    m_screen.reset();
}

void tst_brightnesssliderwrapper::appliesAndLabels_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("label");
    // The labels are value * 100 / 255, rounded: 128 gives 50.2 and so 50%, 64 gives 25.1 and so
    // 25%, 2 gives 0.8 and so 1%.
    QTest::newRow("top") << 255 << "100%";
    QTest::newRow("half") << 128 << "50%";
    QTest::newRow("bottom of the slider") << 2 << "1%";
    QTest::newRow("rounds half away from zero") << 64 << "25%";
}

void tst_brightnesssliderwrapper::appliesAndLabels()
{
    QFETCH(int, value);
    QFETCH(QString, label);
    BrightnessSliderWrapper *wrapper = makeWrapper(false, false);
    m_screen->setBrightness(100, false);
    QSignalSpy applied(wrapper, &BrightnessSliderWrapper::valueChanged);

    m_slider->setValue(value);
    QCOMPARE(m_label->text(), label);
    QCOMPARE(int(m_screen->getBrightness()), value);
    QCOMPARE(m_dimming.brightness(), value);
    // One slider move gives one report; the value must not be reported again on its way back from
    // the window.
    QCOMPARE(applied.count(), 1);
    QCOMPARE(applied.at(0).at(0).toInt(), value);
    QVERIFY(wrapper->noActivityTimer()->isActive());
}

void tst_brightnesssliderwrapper::holdingAButtonRepeats_data()
{
    QTest::addColumn<bool>("plus");
    QTest::addColumn<int>("start");
    QTest::addColumn<QList<int>>("values");
    // The press steps by 1 and each repeat by one more, up to 5: from 100 the steps 1, 2, 3, 4, 5,
    // 5 give 101, 103, 106, 110, 115, 120.
    QTest::newRow("plus from 100") << true << 100 << QList<int>{101, 103, 106, 110, 115, 120};
    // Steps stop at the slider's ends: 253 + 3 would be 256 and becomes 255. In the last row 4 - 2
    // gives 2, and the next step stays there.
    QTest::newRow("plus near the top") << true << 250 << QList<int>{251, 253, 255, 255};
    QTest::newRow("minus from 100") << false << 100 << QList<int>{99, 97, 94, 90, 85, 80};
    QTest::newRow("minus near the bottom") << false << 5 << QList<int>{4, 2, 2};
}

void tst_brightnesssliderwrapper::holdingAButtonRepeats()
{
    QFETCH(bool, plus);
    QFETCH(int, start);
    QFETCH(QList<int>, values);
    BrightnessSliderWrapper *wrapper = makeWrapper(false, false);
    // The slider still stands at 40, so a first value of 101 from a start of 100 shows that steps
    // count from the window's brightness.
    m_screen->setBrightness(start, false);
    QPushButton *button = plus ? m_plus : m_minus;
    m_slider->hide();

    QTest::mousePress(button, Qt::LeftButton);
    QVERIFY(m_slider->isVisible());
    QCOMPARE(int(m_screen->getBrightness()), values.first());
    // The first repeat waits 400 ms and later ones 70 ms, so a short tap ends before it can
    // repeat.
    QCOMPARE(wrapper->repeatTimer()->interval(), 400);
    for (int i = 1; i < values.size(); ++i) {
        QVERIFY(TimerDriver::fire(wrapper->repeatTimer()));
        QCOMPARE(wrapper->repeatTimer()->interval(), 70);
        QCOMPARE(int(m_screen->getBrightness()), values.at(i));
    }
    QTest::mouseRelease(button, Qt::LeftButton);
    QVERIFY(!wrapper->repeatTimer()->isActive());
    // The release restores the long first delay and the step of 1, or the next tap would start at
    // the pace of this hold.
    QCOMPARE(wrapper->repeatTimer()->interval(), 400);
    QCOMPARE(wrapper->brightnessStep(), 1);
}

void tst_brightnesssliderwrapper::holdTakenBackStepsByOneAgain_data()
{
    QTest::addColumn<bool>("covered");
    QTest::newRow("a panel come over \"+\" before the lift") << true;
    QTest::newRow("\"+\" put away under the finger") << false;
}

// "+" held until its repeat steps by 5, then covered or put away under the
// finger: the hold it had ends with it, and the next tap steps by 1.
void tst_brightnesssliderwrapper::holdTakenBackStepsByOneAgain()
{
    QFETCH(bool, covered);
    BrightnessSliderWrapper *wrapper = makeWrapper(false, true);
    // Without a geometry both buttons would lie on top of each other in the holder's corner. Here
    // it matters, because the events go through the window and find their target by position.
    m_plus->setGeometry(120, 20, 80, 60);
    m_minus->setGeometry(120, 100, 80, 60);
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
    m_screen->setBrightness(100, false);
    QWindow *handle = m_screen->windowHandle();
    const QPoint onPlus = m_plus->mapTo(m_screen.get(), m_plus->rect().center());
    QCOMPARE(m_screen->childAt(onPlus), m_plus);

    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, onPlus);
    // The press and five repeats step by 1, 2, 3, 4, 5 and 5, so the step is at its limit.
    QVERIFY(TimerDriver::fire(wrapper->repeatTimer(), 5));
    QCOMPARE(wrapper->brightnessStep(), 5);
    QWidget notice(m_screen.get());
    // Notice and holder have the same parent, so the geometry can be taken over as it is.
    notice.setGeometry(m_plus->parentWidget()->geometry());
    if (covered) {
        notice.show();
        notice.raise();
    } else {
        m_plus->hide();
    }
    QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, onPlus);
    // Polled, because the hold may end only after further events have been handled.
    QTRY_COMPARE(wrapper->brightnessStep(), 1);
    QVERIFY(!wrapper->repeatTimer()->isActive());

    notice.hide();
    m_plus->show();
    const int before = int(m_screen->getBrightness());
    QTest::mouseClick(handle, Qt::LeftButton, Qt::NoModifier, onPlus);
    QCOMPARE(int(m_screen->getBrightness()), before + 1);
}

void tst_brightnesssliderwrapper::forceApplyReappliesTheSameValue()
{
    BrightnessSliderWrapper *wrapper = makeWrapper(true, false);
    // An always visible control has no pause to time, so the timer is null here.
    QVERIFY(!wrapper->noActivityTimer());
    m_screen->setBrightness(128, false);
    QSignalSpy applied(m_screen.get(), &BaseScreen::brightnessChanged);
    QSignalSpy reported(wrapper, &BrightnessSliderWrapper::valueChanged);

    // The slider moves from 40 to 128, which is reported, but the window already has 128 and
    // announces nothing. The second argument, true in the next call, makes the window apply the
    // same value again.
    wrapper->setSliderValue(128, false, true);
    QCOMPARE(applied.count(), 0);
    QCOMPARE(reported.count(), 1);
    wrapper->setSliderValue(128, true, true);
    QCOMPARE(applied.count(), 1);
    QCOMPARE(applied.at(0).at(0).toInt(), 128);
    // The flag is spent by the one application.
    wrapper->setSliderValue(128, false, true);
    QCOMPARE(applied.count(), 1);
}

void tst_brightnesssliderwrapper::presetLetterFollowsTheBrightness_data()
{
    QTest::addColumn<QString>("preset");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("letter");
    // A preset's brightness is the upper bound of its letter and still belongs to it; one above
    // Twilight's is already D.
    QTest::newRow("Off's own brightness") << "Off" << 0 << "O";
    QTest::newRow("Night's own brightness") << "Night" << 0 << "N";
    QTest::newRow("Twilight's own brightness") << "Twilight" << 0 << "K";
    QTest::newRow("just above Twilight") << "Twilight" << 1 << "D";
}

void tst_brightnesssliderwrapper::presetLetterFollowsTheBrightness()
{
    QFETCH(QString, preset);
    QFETCH(int, offset);
    QFETCH(QString, letter);
    const LocalDimmingSetupContainer *presets = ESDataClass::getInstance()->getESLocalSetup()->getDimmingSetupContainer();
    const QMap<QString, LocalDimmingSetup *> byName = {{QStringLiteral("Off"), presets->getOffDimmingSetup()},
                                                       {QStringLiteral("Night"), presets->getNightDimmingSetup()},
                                                       {QStringLiteral("Twilight"), presets->getTwilightDimmingSetup()}};
    BrightnessSliderWrapper *wrapper = makeWrapper(false, false);
    m_screen->setBrightness(byName.value(preset)->getBrightness() + offset, false);
    QCOMPARE(int(m_screen->getBrightness()), byName.value(preset)->getBrightness() + offset);
    // Starts from a letter other than the expected one, so that the change signal has to come
    // exactly once.
    dimming()->setDimmingPreset(letter == QLatin1String("D") ? QStringLiteral("K") : QStringLiteral("D"));
    QSignalSpy presetChanged(dimming(), &RemoteDimmingSetup::DimmingPresetChanged);

    wrapper->showSlider();
    // One tick settles the letters, while hiding and recording take eight, as
    // pauseRecordsThePercentage() shows.
    QVERIFY(TimerDriver::fire(wrapper->noActivityTimer()));
    QCOMPARE(dimming()->getDimmingPreset(), letter);
    QCOMPARE(dimming()->getColorPalette(), letter);
    QCOMPARE(presetChanged.count(), 1);
    // Unchanged letters are not announced again.
    QVERIFY(TimerDriver::fire(wrapper->noActivityTimer()));
    QCOMPARE(presetChanged.count(), 1);
}

void tst_brightnesssliderwrapper::pauseRecordsThePercentage_data()
{
    QTest::addColumn<int>("brightness");
    QTest::addColumn<int>("percentage");
    // The recorded percentage stops at 99, unlike the label: 255 gives 100 and 254 gives 99.6, and
    // both are recorded as 99.
    QTest::newRow("255 is the setting's top") << 255 << 99;
    QTest::newRow("254 rounds to 99") << 254 << 99;
    QTest::newRow("128") << 128 << 50;
    QTest::newRow("2") << 2 << 1;
}

void tst_brightnesssliderwrapper::pauseRecordsThePercentage()
{
    QFETCH(int, brightness);
    QFETCH(int, percentage);
    BrightnessSliderWrapper *wrapper = makeWrapper(false, false);
    wrapper->setSliderValue(brightness, false, true);
    // The start has to differ from the expected percentage, or there would be no change to
    // announce: 50 for most rows, 40 for the row that expects 50.
    dimming()->setCurrentBrightnessPercentage(percentage == 50 ? 40 : 50);
    QSignalSpy recorded(dimming(), &RemoteDimmingSetup::CurrentBrightnessPercentageChanged);

    // Seven ticks leave everything as it was; the eighth hides the slider, records the percentage
    // and stops the timer.
    QVERIFY(TimerDriver::fire(wrapper->noActivityTimer(), 7));
    QVERIFY(m_slider->isVisible());
    QCOMPARE(recorded.count(), 0);
    QVERIFY(TimerDriver::fire(wrapper->noActivityTimer()));
    QVERIFY(!m_slider->isVisible());
    QVERIFY(!m_label->isVisible());
    QVERIFY(!wrapper->noActivityTimer()->isActive());
    QCOMPARE(dimming()->getCurrentBrightnessPercentage(), percentage);
    QCOMPARE(recorded.count(), 1);
    QCOMPARE(BrightnessSliderWrapper::recordedPercentage(brightness), percentage);
}

void tst_brightnesssliderwrapper::reportHidingOnlyTouchesNoSetting()
{
    BrightnessSliderWrapper *wrapper = makeWrapper(false, true);
    m_slider->setValue(255);
    QCOMPARE(m_label->text(), QStringLiteral("100%"));
    // From 255 a step down would be recorded as 99, so the 50 found at the end shows that the
    // pause wrote nothing.
    QTest::mouseClick(m_minus, Qt::LeftButton);
    QSignalSpy hidden(wrapper, &BrightnessSliderWrapper::sliderHidden);

    QVERIFY(TimerDriver::fire(wrapper->noActivityTimer(), 7));
    QCOMPARE(hidden.count(), 0);
    QVERIFY(TimerDriver::fire(wrapper->noActivityTimer()));
    QCOMPARE(hidden.count(), 1);
    QVERIFY(!m_slider->isVisible());
    QCOMPARE(dimming()->getCurrentBrightnessPercentage(), 50);
    QCOMPARE(dimming()->getDimmingPreset(), QStringLiteral("D"));
}

void tst_brightnesssliderwrapper::followsTheMainWindowWhileShown()
{
    BrightnessSliderWrapper *wrapper = makeWrapper(false, false);
    m_slider->hide();
    m_screen->setBrightness(200, false);
    QCOMPARE(m_slider->value(), 40);

    wrapper->setFollowBrightnessChanges(true);
    // A second call must not connect again, or the single change below would be reported twice.
    wrapper->setFollowBrightnessChanges(true);
    QSignalSpy reported(wrapper, &BrightnessSliderWrapper::valueChanged);
    m_screen->setBrightness(60, false);
    QCOMPARE(m_slider->value(), 60);
    QVERIFY(m_slider->isVisible());
    QCOMPARE(reported.count(), 1);

    // Below the slider's range it shows its end and leaves the brightness as set.
    m_screen->setBrightness(0, false);
    QCOMPARE(m_slider->value(), 2);
    // The slider's move from 60 to 2 must not be applied to the window, or 0 would turn into 2.
    QCOMPARE(m_screen->getBrightness(), 0.0);
    QCOMPARE(m_dimming.brightness(), 0);

    // Not while its screen is hidden, and not once switched off.
    m_slider->parentWidget()->hide();
    m_screen->setBrightness(70, false);
    QCOMPARE(m_slider->value(), 2);
    // Shown again before following goes off, so that the switch alone explains why 80 is ignored.
    m_slider->parentWidget()->show();
    wrapper->setFollowBrightnessChanges(false);
    m_screen->setBrightness(80, false);
    QCOMPARE(m_slider->value(), 2);
}

QTEST_MAIN(tst_brightnesssliderwrapper)
#include "tst_brightnesssliderwrapper.moc"
