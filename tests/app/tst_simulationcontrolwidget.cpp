/*
 * Checks the simulation control strip and the demo selection page by clicking their buttons. A
 * click on the strip writes the speed or the logging flag into the settings held by ESDataClass;
 * the tests then look at the setting, the text sent through the shared signal emitter and the
 * strip's own label. These settings carry over from test to test, so a test that depends on a
 * value sets it first, before it makes its spies. The demo page either starts a shell script,
 * which a recording runner notes down, or switches the simulation data manager between playback
 * and recording.
 */
#include "app/demosystemselect.h"
#include "app/simulationcontrolwidget.h"
#include "app/simulationdatamanager.h"
#include "diagnostics/esdiagnosticssetup.h"
#include "diagnostics/estestscreensetup.h"
#include "instrument/esdataclass.h"
#include "instrument/essetup.h"
#include "settings/serializableclass.h"
#include "settings/signalemitter.h"
#include "support/messagecapture.h"
#include "support/recordingcommandrunner.h"
#include "support/testworkdir.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

class tst_simulationcontrolwidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void speedButtons_data();
    void speedButtons();
    void repeatedDoublingEndsAt50();
    void loggingToggle_data();
    void loggingToggle();
    void formHoldsItsTexts();
    void demoStartsTheChosenSystem_data();
    void demoStartsTheChosenSystem();
    void demoWithoutChoiceSwitchesPlaybackOrRecording();
    void demoReportsAFailedStart();

private:
    ESDiagnosticsSetup *diagnostics() { return ESDataClass::getInstance()->getESSetup()->getDiagnosticsSetup(); }
    ESTestScreenSetup *testScreen() { return ESDataClass::getInstance()->getESSetup()->getTestScreenSetup(); }
    QPushButton *button(QWidget &widget, const char *name)
    {
        return widget.findChild<QPushButton *>(QLatin1String(name));
    }
    std::unique_ptr<TestWorkDir> m_workDir;
};

void tst_simulationcontrolwidget::initTestCase()
{
    m_workDir = std::make_unique<TestWorkDir>();
    // Called for its effect alone: the settings exist, and the work directory before them, when
    // the first widget is built.
    ESDataClass::getInstance();
}

void tst_simulationcontrolwidget::speedButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<double>("before");
    QTest::addColumn<double>("after");
    QTest::addColumn<QString>("label");
    // 40 doubled is 80 and is held at 50; in the next row 1.5 halved is 0.75 and is held at 1.
    QTest::newRow("speed up capped") << "btn_speedUp" << 40.0 << 50.0 << "50.0";
    QTest::newRow("slow down floored") << "btn_slowDown" << 1.5 << 1.0 << "1.0";
    // 2.2f widened to double is about 2.20000005; a plain 2.2 would fail, since QCOMPARE allows
    // doubles a relative difference of only about 1e-12.
    QTest::newRow("speed up in single precision") << "btn_speedUp" << 1.1 << double(2.2f) << "2.2";
    QTest::newRow("slow down") << "btn_slowDown" << 25.0 << 12.5 << "12.5";
    // The value stays the same, yet the test still wants one change signal and one text.
    QTest::newRow("1x at 1 still sends") << "btn_1x" << 1.0 << 1.0 << "1.0";
    QTest::newRow("50x") << "btn_50x" << 3.0 << 50.0 << "50.0";
}

void tst_simulationcontrolwidget::speedButtons()
{
    // This local hides the member function button(), so the lookup below is written out with
    // findChild.
    QFETCH(QString, button);
    QFETCH(double, before);
    QFETCH(double, after);
    QFETCH(QString, label);
    SimulationControlWidget strip;
    diagnostics()->setSimulationSpeed(before);
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    QSignalSpy changed(diagnostics(), &ESDiagnosticsSetup::SimulationSpeedChanged);
    QTest::mouseClick(strip.findChild<QPushButton *>(button), Qt::LeftButton);
    QCOMPARE(diagnostics()->getSimulationSpeed(), after);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(sent.count(), 1);
    QVERIFY(sent.at(0).at(0).toString().contains(QStringLiteral("SimulationSpeed=")));
    QCOMPARE(strip.findChild<QLabel *>(QStringLiteral("lbl_speed"))->text(), label);
}

void tst_simulationcontrolwidget::repeatedDoublingEndsAt50()
{
    SimulationControlWidget strip;
    diagnostics()->setSimulationSpeed(1.0);
    QList<double> speeds;
    // The sixth click would give 64 and is held at 50.
    for (int i = 0; i < 6; ++i) {
        QTest::mouseClick(button(strip, "btn_speedUp"), Qt::LeftButton);
        speeds << diagnostics()->getSimulationSpeed();
    }
    QCOMPARE(speeds, (QList<double>{2, 4, 8, 16, 32, 50}));
    strip.updateSpeedText(12.5);
    QCOMPARE(strip.findChild<QLabel *>(QStringLiteral("lbl_speed"))->text(), QStringLiteral("12.5"));
}

void tst_simulationcontrolwidget::loggingToggle_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::addColumn<QString>("text");
    QTest::newRow("on to off") << 0 << 1 << "Log OFF";
    QTest::newRow("off to on") << 1 << 0 << "Log ON";
    // A nonzero value other than 1 also goes to 0, so the toggle cannot be 1 minus the value,
    // which would give -1.
    QTest::newRow("received 2") << 2 << 0 << "Log ON";
}

void tst_simulationcontrolwidget::loggingToggle()
{
    QFETCH(int, before);
    QFETCH(int, after);
    QFETCH(QString, text);
    SimulationControlWidget strip;
    // Set ahead of the spy, so that only the text caused by the click is counted.
    testScreen()->setLoggingToDisk(before);
    QSignalSpy sent(SerializableClass::signalEmitter(), &SignalEmitter::signalEmitString);
    QTest::mouseClick(button(strip, "btn_logOnOff"), Qt::LeftButton);
    QCOMPARE(testScreen()->getLoggingToDisk(), after);
    QCOMPARE(sent.count(), 1);
    QVERIFY(sent.at(0).at(0).toString().contains(QStringLiteral("LoggingToDisk=")));
    QCOMPARE(button(strip, "btn_logOnOff")->text(), text);
}

void tst_simulationcontrolwidget::formHoldsItsTexts()
{
    SimulationControlWidget strip;
    QCOMPARE(strip.size(), QSize(457, 30));
    // The strip still shows the form's word although the settings already hold a speed: a new
    // strip does not take over the held value.
    QCOMPARE(strip.findChild<QLabel *>(QStringLiteral("lbl_speed"))->text(), QStringLiteral("SPEED"));
    QCOMPARE(button(strip, "btn_logOnOff")->text(), QStringLiteral("LOG ON/OFF"));
    QCOMPARE(button(strip, "btn_speedUp")->text(), QStringLiteral(">>"));
    QCOMPARE(button(strip, "btn_slowDown")->text(), QStringLiteral("<<"));
}

void tst_simulationcontrolwidget::demoStartsTheChosenSystem_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("qtVersion");
    QTest::addColumn<QString>("systemId");
    QTest::newRow("WX81") << "wx81SelectedButton" << "Qt4" << "SW_R555";
    QTest::newRow("PV5300") << "pv5300SelectedButton" << "Qt5" << "PERAVO5000_tarn_screen";
    QTest::newRow("RQT/WX7 Full") << "rqt_wx7_full_SelectedButton" << "Qt5" << "RQT_WX7_Full_tarn_screen";
}

void tst_simulationcontrolwidget::demoStartsTheChosenSystem()
{
    QFETCH(QString, button);
    QFETCH(QString, qtVersion);
    QFETCH(QString, systemId);
    RecordingCommandRunner runner;
    DemoSystemSelect page;
    page.show();
    const auto buttons = page.findChild<QWidget *>(QStringLiteral("scrollAreaWidgetContents"))
                             ->findChildren<QPushButton *>();
    QCOMPARE(buttons.size(), 7);
    for (QPushButton *b : buttons)
        QVERIFY(!b->isChecked());
    QTest::mouseClick(page.findChild<QPushButton *>(button), Qt::LeftButton);
    QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);
    QCOMPARE(runner.calls.size(), 1);
    QCOMPARE(runner.calls.at(0).kind, RecordingCommandRunner::Call::Detached);
    QCOMPARE(runner.calls.at(0).program, QStringLiteral("/bin/sh"));
    // sh gets the script path and then three arguments in fixed order: the id of this process, the
    // Qt version and the system id.
    QCOMPARE(runner.calls.at(0).arguments,
             (QStringList{"/opt/run_demo.sh", QString::number(QCoreApplication::applicationPid()), qtVersion,
                          systemId}));
}

void tst_simulationcontrolwidget::demoWithoutChoiceSwitchesPlaybackOrRecording()
{
    RecordingCommandRunner runner;
    DemoSystemSelect page;
    SimulationDataManager *manager = SimulationDataManager::getInstance();
    manager->setReading(false);
    page.pushButton_clicked_slot();
    QVERIFY(manager->isReading());
    QVERIFY(runner.calls.isEmpty());

    auto *checkBox = page.findChild<QCheckBox *>(QStringLiteral("checkBox"));
    // isHidden() tells an explicit hide from a page that was merely never shown, for which
    // isVisible() would be false as well.
    QVERIFY(checkBox->isHidden());
    QVERIFY(!checkBox->isEnabled());
    // Set by code, since a disabled box takes no clicks. Checked, the same slot switches to
    // recording instead of playback.
    checkBox->setChecked(true);
    page.pushButton_clicked_slot();
    QVERIFY(!manager->isReading());
    QVERIFY(runner.calls.isEmpty());
    // The manager is shared by the whole process, so playback is put back for whatever runs next.
    manager->setReading(true);
}

void tst_simulationcontrolwidget::demoReportsAFailedStart()
{
    RecordingCommandRunner runner;
    runner.fail = true;
    DemoSystemSelect page;
    // Installed before the start is tried, so that the message about the failed run is caught.
    MessageCapture capture;
    QTest::mouseClick(page.findChild<QPushButton *>(QStringLiteral("kvd410SelectedButton")), Qt::LeftButton);
    page.pushButton_clicked_slot();
    QVERIFY(capture.contains(QStringLiteral("Failed to run")));
}

QTEST_MAIN(tst_simulationcontrolwidget)
#include "tst_simulationcontrolwidget.moc"
