/*
 * Tests the parts of RuntimeWidget that its instances share: the scale factors, the simulated
 * values and the timer that advances them. The timer belongs to the widget that created it and
 * goes when that widget goes, so the order in which widgets are made and destroyed matters. Ticks
 * are fired through TimerDriver instead of waiting for the one-second interval. The last test
 * draws straight into an image and samples single pixels.
 */
#include "screens/runtimewidget.h"

#include "support/timerdriver.h"

#include <QPainter>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// Counts the repaints a prototype gets.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false passes the event on, so the widget still paints while being counted.
        return false;
    }
};

} // namespace

class TestRuntimeWidget : public QObject
{
    Q_OBJECT

private slots:
    void scaleFactorsStartAtOne();
    void simulationAndLookups();
    void timerGoesWithItsCreator();
    void paintsIndicators();
};

void TestRuntimeWidget::scaleFactorsStartAtOne()
{
    QCOMPARE(RuntimeWidget::getScaleX(), 1.0);
    QCOMPARE(RuntimeWidget::getScaleY(), 1.0);
    QCOMPARE(RuntimeWidget::getScale(), 1.0);
}

void TestRuntimeWidget::simulationAndLookups()
{
    RuntimeWidget widget;
    QTimer *timer = RuntimeWidget::simulationTimer();
    QVERIFY(timer);
    QCOMPARE(timer->interval(), 1000);
    // The values expected below are those reached after these 15 ticks; changing the count means
    // working them out again.
    QVERIFY(TimerDriver::fire(timer, 15));

    QCOMPARE(RuntimeWidget::getSimulatedValue(QStringLiteral("SOG2L")), 10.0);
    QCOMPARE(RuntimeWidget::getSimulatedValue(QStringLiteral("SOG2")), 10.0);
    QCOMPARE(RuntimeWidget::getSimulatedValue(QStringLiteral("Draft")), 1.4);
    QCOMPARE(RuntimeWidget::getSimulatedValue(QStringLiteral("GPS SOG")), 10.1);
    // Names are case-sensitive: the lower-case form of SOG2 is not found and reads as 0.0.
    QCOMPARE(RuntimeWidget::getSimulatedValue(QStringLiteral("sog2")), 0.0);
    QVERIFY(RuntimeWidget::getSimulatedValue(QStringLiteral("Total")) > 137.42);

    // Alert High can be read by value, as shown below, yet it has no pointer, just like an unknown
    // name.
    QVERIFY(!RuntimeWidget::getSimulatedValuePointer(QStringLiteral("Alert High")));
    QVERIFY(!RuntimeWidget::getSimulatedValuePointer(QStringLiteral("Unknown")));
    QCOMPARE(RuntimeWidget::getSimulatedValuePointer(QStringLiteral("Draft")),
             RuntimeWidget::getSimulatedValuePointer(QStringLiteral("STW2")));

    // Alert Deep is no key for setting a limit: the high limit stays at 25 and the low one at 5.
    RuntimeWidget::setAlertLimit(QStringLiteral("Alert Deep"), 3);
    QCOMPARE(RuntimeWidget::getSimulatedValue(QStringLiteral("Alert High")), 25.0);
    QCOMPARE(RuntimeWidget::getSimulatedValue(QStringLiteral("Alert Low")), 5.0);
    // "Alert Deep" reads nothing but points at the high limit.
    RuntimeWidget::setAlertLimit(QStringLiteral("Alert High"), 30);
    QCOMPARE(*RuntimeWidget::getSimulatedValuePointer(QStringLiteral("Alert Deep")), 30.0);
    QCOMPARE(RuntimeWidget::getSimulatedValue(QStringLiteral("Alert Deep")), 0.0);
    // The limits are shared by all widgets, so 25 is put back for whatever runs next.
    RuntimeWidget::setAlertLimit(QStringLiteral("Alert High"), 25);
}

void TestRuntimeWidget::timerGoesWithItsCreator()
{
    // Must be made before the other widget, since the first one creates the timer and becomes its
    // parent.
    auto creator = std::make_unique<RuntimeWidget>();
    RuntimeWidget before;
    PaintCounter beforePaints;
    before.installEventFilter(&beforePaints);
    before.show();
    QVERIFY(QTest::qWaitForWindowExposed(&before));
    QTimer *first = RuntimeWidget::simulationTimer();
    QCOMPARE(first->parent(), creator.get());

    creator.reset();
    // The shared pointer is cleared along with the timer, which lets the next widget create a new
    // one.
    QVERIFY(!RuntimeWidget::simulationTimer());
    beforePaints.paints = 0;

    RuntimeWidget after;
    PaintCounter afterPaints;
    after.installEventFilter(&afterPaints);
    after.show();
    QVERIFY(QTest::qWaitForWindowExposed(&after));
    QTimer *second = RuntimeWidget::simulationTimer();
    QVERIFY(second);
    QCOMPARE(second->parent(), &after);
    QCOMPARE(second->interval(), 1000);

    // Showing the windows caused paints of its own; zeroing both counters here leaves those that
    // follow the tick.
    beforePaints.paints = 0;
    afterPaints.paints = 0;
    const double sog = RuntimeWidget::getSimulatedValue(QStringLiteral("STW2 lon"));
    QVERIFY(TimerDriver::fire(second));
    // A repaint requested by the tick is only posted, so it has to be delivered before the
    // counters are read.
    QCoreApplication::sendPostedEvents();
    QVERIFY(afterPaints.paints > 0);
    QCOMPARE(beforePaints.paints, 0);
    QVERIFY(RuntimeWidget::getSimulatedValue(QStringLiteral("STW2 lon")) != sog);
}

void TestRuntimeWidget::paintsIndicators()
{
    RuntimeWidget widget;
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor(255, 0, 0));
    // The indicator gets the left half of the image and the pointer the right half, so neither can
    // colour the other's sample point.
    widget.drawPolygonIndicator(&painter, QRect(0, 0, 100, 200), 0);
    widget.drawPointer(&painter, QRect(100, 0, 100, 200), 90);
    // Painting must be finished before the pixels are read back.
    painter.end();

    // The indicator body takes the pen's colour; the pointer body is dark grey.
    QCOMPARE(image.pixelColor(50, 100), QColor(255, 0, 0));
    QCOMPARE(image.pixelColor(150, 125), QColor(64, 64, 64));
    QCOMPARE(image.pixelColor(5, 5), QColor(Qt::white));
}

QTEST_MAIN(TestRuntimeWidget)
#include "tst_runtimewidget.moc"
