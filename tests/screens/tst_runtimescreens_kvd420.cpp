/*
 * Runs the runtime screens of a KVD420 inside a real main window. The product identity is fixed
 * once, each test gets a new window from init(), and cleanup() destroys it again. Tests act
 * through button taps, touches, settings objects or direct calls on page C, then read the result
 * back from the widgets. The settings are reached through singletons rather than through the
 * window, so tests set a starting value first or put values back where the outcome depends on
 * them.
 */
#include "screens/runtimescreens.h"

#include "app/systeminformation.h"
#include "devices/dimmingcontroller.h"
#include "echogram/singlees_transducerruntimewidget.h"
#include "instrument/esdataclass.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esotherlocalsettings.h"
#include "instrument/esruntimescreensetup.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "screens/basescreen.h"
#include "screens/runtimewidgetes.h"
#include "support/messagecapture.h"
#include "support/systeminformationtestseam.h"
#include "support/shownmainwindow.h"
#include "support/testworkdir.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QtTest>

#include <memory>

// Page C of the two-channel products: reached by navigation unless switched
// off, its two echograms laid out by the split setting, and the touch that
// selects one of them for the title and the transducer button.
class tst_runtimescreens_kvd420 : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, then init() and cleanup() around each one. A
    // failed check here keeps the tests from running.
    void initTestCase();
    void init();
    void cleanup();
    void hiddenPageIsSkipped();
    void splitLaysOutTheTwoEchograms();
    void touchSelectsTheConnector();
    void sourcesOutsideTheListAreReported();

private:
    // Callers use the result without a null check, so the three keys must name an existing enum
    // property; qobject_cast yields null for another kind of property.
    EnumPropertyInfo *info(const char *tree, const char *property, const char *object) const
    {
        return qobject_cast<EnumPropertyInfo *>(ESDataInfoClass::getInstance()->getSetupPropertyInfo(
            QLatin1String(tree), QLatin1String(property), QLatin1String(object)));
    }
    // With no position given, both events land at the centre of the button, so the pair makes one
    // click. The button is found by object name and must exist.
    void tap(const char *button)
    {
        auto *target = m_screens->findChild<QPushButton *>(QLatin1String(button));
        QTest::mousePress(target, Qt::LeftButton);
        QTest::mouseRelease(target, Qt::LeftButton);
    }
    // Looked up again on each call, so no pointer to page C is kept from one window to the next.
    RuntimeWidgetES *areaC() const { return m_screens->findChild<RuntimeWidgetES *>(QStringLiteral("es_runtime_3")); }

    TestWorkDir m_workDir;
    // Declared before m_screen and so destroyed after it, because the window is given this
    // object's address.
    DimmingController m_dimming;
    std::unique_ptr<BaseScreen> m_screen;
    // Borrowed from m_screen and set again by each init(); it must not be used once cleanup() has
    // reset the window.
    RuntimeScreens *m_screens = nullptr;
};

void tst_runtimescreens_kvd420::initTestCase()
{
    // The identity has to be in place before init() builds the first window; the flag checked next
    // shows that SystemInformation picked it up.
    QVERIFY(SystemInformationTestSeam::useIdentity(
        SystemInformationTestSeam::identity(QStringLiteral("CU"), QStringLiteral("WINDOWS"), QStringLiteral("KVD420"))));
    QVERIFY(SystemInformation::getInstance()->productIsKvd420);
    QVERIFY(m_workDir.isValid());
    m_dimming.init();
}

void tst_runtimescreens_kvd420::init()
{
    m_screen = showMainWindow(&m_dimming);
    QVERIFY(m_screen);
    m_screens = m_screen->getRuntimeScreens();
}

void tst_runtimescreens_kvd420::cleanup()
{
    m_screen.reset();
    // Objects released with deleteLater() wait for an event loop, which is not running here.
    // Sending the deletions by hand clears them before the next window is made.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_runtimescreens_kvd420::hiddenPageIsSkipped()
{
    ESRuntimeScreenSetup *pageB = ESDataClass::getInstance()->getESLocalSetup()->getRuntimeScreenSetupB();
    QStackedWidget *pages = m_screens->getRuntimePagesStack();
    pages->setCurrentIndex(0);
    // 1 hides page B and 0 shows it. While hidden, the right button goes from index 0 straight to
    // 2, then wraps to 0, and the left button wraps from 0 back to 2.
    pageB->setShowPage(1);
    tap("navigate_right_button");
    QCOMPARE(pages->currentIndex(), 2);
    tap("navigate_right_button");
    QCOMPARE(pages->currentIndex(), 0);
    tap("navigate_left_button");
    QCOMPARE(pages->currentIndex(), 2);

    pageB->setShowPage(0);
    // Page B is back, so one step left from index 2 now stops at 1 instead of jumping to 0.
    tap("navigate_left_button");
    QCOMPARE(pages->currentIndex(), 1);
}

void tst_runtimescreens_kvd420::splitLaysOutTheTwoEchograms()
{
    m_screens->getRuntimePagesStack()->setCurrentIndex(2);
    // These pointers are kept through the layout changes below, so the test also relies on the
    // same two widgets being moved, not replaced.
    const QList<SingleES_TransducerRuntimeWidget *> echograms = areaC()->getEchograms();
    QCOMPARE(echograms.size(), 2);
    QCOMPARE(echograms.at(0)->channelNumber(), 0);
    QCOMPARE(echograms.at(1)->channelNumber(), 1);
    EnumPropertyInfo *split = info("ls", "EchogramSplit", "RuntimeScreenSetupC");

    split->setCurrentValue(QStringLiteral("Horizontal"));
    QCOMPARE(areaC()->getLayout_type(), QStringLiteral("Horizontal"));
    // A layout change is applied when its posted LayoutRequest arrives. Without this line the
    // geometry checks could still see the old positions.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // Horizontal stacks the echograms: the first ends above the second and both start at the same
    // x. Vertical, below, puts them side by side at the same y.
    QVERIFY(echograms.at(0)->geometry().bottom() < echograms.at(1)->geometry().top());
    QCOMPARE(echograms.at(0)->x(), echograms.at(1)->x());

    split->setCurrentValue(QStringLiteral("Vertical"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QVERIFY(echograms.at(0)->geometry().right() < echograms.at(1)->geometry().left());
    QCOMPARE(echograms.at(0)->y(), echograms.at(1)->y());

    // "None" keeps the first only.
    areaC()->setLayout_type(QStringLiteral("None"));
    // isVisible() also needs the parents to be shown, so page C must still be the current page of
    // the stack.
    QVERIFY(echograms.at(0)->isVisible());
    QVERIFY(!echograms.at(1)->isVisible());
    QVERIFY(!echograms.at(1)->isEnabled());
    // None was given to the widget directly, not through the split property; this returns it to
    // the layout last chosen there.
    areaC()->setLayout_type(QStringLiteral("Vertical"));
}

void tst_runtimescreens_kvd420::touchSelectsTheConnector()
{
    ESOtherLocalSettings *other = ESDataClass::getInstance()->getESLocalSetup()->getOtherLocalSettings();
    // Starting at connector 0 makes the first touch, on the second echogram, a real change.
    other->setSelectedConnectorOnRuntimeScreen(0);
    // Distinct titles for the two transducers.
    info("es", "Position", "TransducerSetup1")->setCurrentValue(QStringLiteral("Fwd"));
    info("es", "Position", "TransducerSetup2")->setCurrentValue(QStringLiteral("Aft"));
    m_screens->getRuntimePagesStack()->setCurrentIndex(2);
    const QList<SingleES_TransducerRuntimeWidget *> echograms = areaC()->getEchograms();
    QLabel *title = m_screen->findChild<QLabel *>(QStringLiteral("title_label_right"));

    QTest::mousePress(echograms.at(1), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTest::mouseRelease(echograms.at(1), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QCOMPARE(other->getSelectedConnectorOnRuntimeScreen(), 1);
    QCOMPARE(echograms.at(1)->frameShape(), QFrame::Box);
    QCOMPARE(echograms.at(0)->frameShape(), QFrame::NoFrame);
    // Connectors count from 0 but the setup objects from 1, so connector 1 takes its title from
    // TransducerSetup2: position, slash, frequency, with each part trimmed.
    QCOMPARE(title->text(), info("es", "Position", "TransducerSetup2")->text().trimmed() + QStringLiteral("/")
                                + info("es", "SensorFrequency", "TransducerSetup2")->text().trimmed());

    QTest::mousePress(echograms.at(0), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTest::mouseRelease(echograms.at(0), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QCOMPARE(other->getSelectedConnectorOnRuntimeScreen(), 0);
    QCOMPARE(echograms.at(0)->frameShape(), QFrame::Box);
    QCOMPARE(echograms.at(1)->frameShape(), QFrame::NoFrame);
    QCOMPARE(title->text(), info("es", "Position", "TransducerSetup1")->text().trimmed() + QStringLiteral("/")
                                + info("es", "SensorFrequency", "TransducerSetup1")->text().trimmed());
}

void tst_runtimescreens_kvd420::sourcesOutsideTheListAreReported()
{
    RuntimeWidgetES *area = areaC();
    ESRuntimeScreenSetup *pageC = ESDataClass::getInstance()->getESLocalSetup()->getRuntimeScreenSetupC();
    // The sources are swapped, so a getSources() that merely returned its index would fail: 0 must
    // give 1 and 1 must give 0.
    pageC->setEchogram1(1);
    pageC->setEchogram2(0);
    QCOMPARE(area->getSources(0), 1);
    QCOMPARE(area->getSources(1), 0);

    MessageCapture messages;
    // An index past the two echograms still returns a value, and the message is what reveals the
    // wrong call.
    QCOMPARE(area->getSources(2), 1);
    QVERIFY(messages.contains(QStringLiteral("Bug in RuntimeWidgetES::getSources, needs to be fixed")));

    area->setEchogramSources(0, QStringLiteral("Connector 2"));
    QCOMPARE(area->getEchograms().at(0)->channelNumber(), 1);
    // Both calls are refused, one for index 5 and one for a name without a number, so the message
    // count is 2 and the first echogram stays on channel 1.
    area->setEchogramSources(5, QStringLiteral("Connector 1"));
    area->setEchogramSources(0, QStringLiteral("Connector"));
    QCOMPARE(messages.count(QStringLiteral("Bug in RuntimeWidgetES::setEchogramSources, needs to be fixed")), 2);
    QCOMPARE(area->getEchograms().at(0)->channelNumber(), 1);
    // Puts the first echogram back on channel 0 and the page sources back to 0 and 1.
    area->setEchogramSources(0, QStringLiteral("Connector 1"));
    pageC->setEchogram1(0);
    pageC->setEchogram2(1);
}

QTEST_MAIN(tst_runtimescreens_kvd420)
#include "tst_runtimescreens_kvd420.moc"
