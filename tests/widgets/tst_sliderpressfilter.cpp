/*
 * Checks an event filter that turns a press far from a vertical slider's handle into a jump of its
 * value. Cases mostly call eventFilter directly through Fixture::pressAt: true means the press was
 * consumed, false that it is left to the slider. One case sends a press through Qt's event
 * delivery to show that setSlider also installs the filter. The slider stands at 50 with its
 * handle in the middle, so the expected values follow from the press height.
 */
#include "widgets/sliderpressfilter.h"

#include <QSlider>
#include <QtTest>

// A press on a vertical slider jumps to the pressed place unless it is near
// the handle; everything else reaches the slider untouched.
class tst_sliderpressfilter : public QObject
{
    Q_OBJECT

private slots:
    void press_data();
    void press();
    void otherEventsPass();
    void degenerateSlidersPassThePress_data();
    void degenerateSlidersPassThePress();
};

namespace {

// The one fixture of every case: 200 px high, 0..100 at 50 (handle 100 px up).
struct Fixture
{
    Fixture()
    {
        slider.setOrientation(Qt::Vertical);
        slider.setRange(0, 100);
        slider.setValue(50);
        slider.setGeometry(0, 0, 30, 200);
        filter.setSlider(&slider);
    }

    bool pressAt(int y)
    {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(10, y), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        return filter.eventFilter(&slider, &event);
    }

    // Members are destroyed in reverse order, so the filter goes before the slider it was given.
    QSlider slider;
    SliderPressFilter filter;
};

} // namespace

void tst_sliderpressfilter::press_data()
{
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("consumed");
    QTest::addColumn<int>("value");

    // A false result goes with an unchanged 50 because pressAt asks the filter alone; the slider
    // does not see the event.
    QTest::newRow("40 px from the handle: dragged") << 60 << false << 50;
    // Height counts from the bottom: (200 - 40) / 200 * 100 = 80.
    QTest::newRow("60 px from the handle: jumps") << 40 << true << 80;
    QTest::newRow("49 px below: dragged") << 149 << false << 50;
    QTest::newRow("49 px above: dragged") << 51 << false << 50;
    // The limit itself jumps: 50 px away is consumed, 49 px is not.
    QTest::newRow("50 px below: jumps") << 150 << true << 25;
    QTest::newRow("50 px above: jumps") << 50 << true << 75;
    // (200 - 199) / 200 * 100 = 0.5, which ends up as 0.
    QTest::newRow("bottom row") << 199 << true << 0;
    QTest::newRow("top row") << 0 << true << 100;
}

void tst_sliderpressfilter::press()
{
    QFETCH(int, y);
    QFETCH(bool, consumed);
    QFETCH(int, value);

    Fixture fixture;
    QCOMPARE(fixture.filter.slider(), &fixture.slider);
    QCOMPARE(fixture.pressAt(y), consumed);
    QCOMPARE(fixture.slider.value(), value);
}

void tst_sliderpressfilter::otherEventsPass()
{
    Fixture fixture;
    for (QEvent::Type type : {QEvent::MouseButtonRelease, QEvent::MouseMove, QEvent::MouseButtonDblClick}) {
        // At y 0 a press would jump to 100, so a value still at 50 shows that these events were
        // really passed over.
        QMouseEvent event(type, QPointF(10, 0), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QVERIFY(!fixture.filter.eventFilter(&fixture.slider, &event));
    }
    // A press on another object is not the slider's.
    QSlider other;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 0), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QVERIFY(!fixture.filter.eventFilter(&other, &press));
    QCOMPARE(fixture.slider.value(), 50);

    // Installed for real: a press through the event system jumps too.
    QTest::mousePress(&fixture.slider, Qt::LeftButton, Qt::NoModifier, QPoint(10, 40));
    QCOMPARE(fixture.slider.value(), 80);
    QTest::mouseRelease(&fixture.slider, Qt::LeftButton, Qt::NoModifier, QPoint(10, 40));
}

void tst_sliderpressfilter::degenerateSlidersPassThePress_data()
{
    QTest::addColumn<int>("maximum");
    QTest::addColumn<int>("height");
    QTest::newRow("range 0") << 0 << 200;
    QTest::newRow("height 0") << 100 << 0;
}

void tst_sliderpressfilter::degenerateSlidersPassThePress()
{
    QFETCH(int, maximum);
    QFETCH(int, height);
    Fixture fixture;
    fixture.slider.setRange(0, maximum);
    fixture.slider.resize(30, height);
    // Read after setRange, because a range of 0 to 0 already pulls the value from 50 down to 0.
    const int before = fixture.slider.value();
    QVERIFY(!fixture.pressAt(0));
    QCOMPARE(fixture.slider.value(), before);
}

QTEST_MAIN(tst_sliderpressfilter)
#include "tst_sliderpressfilter.moc"
