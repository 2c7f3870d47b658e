/*
 * Puts a live echogram widget into a real BaseScreen and checks two effects it has on the window
 * around it. Resizing or restyling an echogram moves the window's unit button, but only for the
 * channel that owns it, and holding the mouse down raises the brightness. Each test row gets a
 * fresh screen from init(), which cleanup() destroys together with the widgets parented to it.
 */
#include "devices/dimmingcontroller.h"
#include "echogram/singlees_transducerruntimewidget.h"
#include "instrument/es_alerts.h"
#include "instrument/esdataclass.h"
#include "screens/basescreen.h"
#include "support/testworkdir.h"
#include "support/timerdriver.h"
#include "widgets/outlinedtextlabel.h"

#include <QPushButton>
#include <QtTest>

#include <memory>

// A live echogram inside the real main window: it places the window's unit
// button and a long press lifts the brightness to the alarm level.
class tst_echograminmainwindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void unitButtonFollowsTheOwningEchogram_data();
    void unitButtonFollowsTheOwningEchogram();
    void longPressRaisesTheBrightness();

private:
    // The screen owns the widget returned, so tests must neither delete it nor use it after
    // cleanup().
    SingleES_TransducerRuntimeWidget *addEchogram(const QString &page, int channel)
    {
        // Parented inside the window, as the runtime pages are.
        auto *widget = new SingleES_TransducerRuntimeWidget(page, channel, m_screen.get());
        widget->setChannelNumber(channel);
        widget->setGeometry(50, 60, 600, 500);
        return widget;
    }
    QPushButton *unitButton() const { return m_screen->findChild<QPushButton *>(QStringLiteral("unit_button")); }

    TestWorkDir m_workDir;
    // Declared before m_screen, which holds a pointer to it, and so destroyed after it.
    DimmingController m_dimming;
    std::unique_ptr<BaseScreen> m_screen;
};

void tst_echograminmainwindow::init()
{
    QVERIFY(m_workDir.isValid());
    m_dimming.init();
    m_screen = std::make_unique<BaseScreen>(ESDataClass::getInstance()->esAlerts, &m_dimming);
    m_screen->initializeScreens();
    m_screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
    // The tests use the button without checking for null; a failure here skips them.
    QVERIFY(unitButton());
}

void tst_echograminmainwindow::cleanup()
{
    m_screen.reset();
}

void tst_echograminmainwindow::unitButtonFollowsTheOwningEchogram_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("moves");

    QTest::newRow("A, channel 0") << "A" << 0 << true;
    QTest::newRow("C, channel 0") << "C" << 0 << true;
    // On page C only channel 0 places the button, so the second echogram must not pull it away
    // from the first.
    QTest::newRow("C, channel 1") << "C" << 1 << false;
}

void tst_echograminmainwindow::unitButtonFollowsTheOwningEchogram()
{
    QFETCH(QString, page);
    QFETCH(int, channel);
    QFETCH(bool, moves);

    // A position no layout would choose, so that a button left alone can be told from one that was
    // placed.
    const QPoint away(3, 4);
    m_screen->moveUnitButton(away);
    SingleES_TransducerRuntimeWidget *widget = addEchogram(page, channel);
    widget->show();
    // Showing, a new font size and a new size may each place the button; the last placing has to
    // win.
    widget->changeFontSize(QStringLiteral("Extra Large"));
    widget->resize(400, 300);

    if (moves) {
        QVERIFY(widget->unitButtonPlacings() > 0);
        QCOMPARE(unitButton()->pos(), widget->unitButtonPosition());
        QVERIFY(unitButton()->pos() != away);
    } else {
        // The counter catches a placing that happened to leave the button where it was.
        QCOMPARE(widget->unitButtonPlacings(), 0);
        QCOMPARE(unitButton()->pos(), away);
    }
}

void tst_echograminmainwindow::longPressRaisesTheBrightness()
{
    m_screen->setBrightness(5, false);
    QCOMPARE(m_screen->getBrightness(), 5.0);
    // Created after the brightness was set to 5, so only changes made by the presses are counted.
    QSignalSpy raised(m_screen.get(), &BaseScreen::brightnessManuallyChangedToAlarmLevel);
    SingleES_TransducerRuntimeWidget *widget = addEchogram(QStringLiteral("B"), 1);
    widget->show();

    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(300, 300));
    // A release before the hold time leaves the brightness alone.
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(300, 300));
    // The release stopped the timer, so there is nothing to fire. Driving the timer directly also
    // spares the test the real hold time.
    QVERIFY(!TimerDriver::fire(widget->pressTimer()));
    QCOMPARE(m_screen->getBrightness(), 5.0);

    QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(300, 300));
    QVERIFY(TimerDriver::fire(widget->pressTimer()));
    QCOMPARE(m_screen->getBrightness(), 20.0);
    QCOMPARE(raised.count(), 1);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(300, 300));
}

QTEST_MAIN(tst_echograminmainwindow)
#include "tst_echograminmainwindow.moc"
