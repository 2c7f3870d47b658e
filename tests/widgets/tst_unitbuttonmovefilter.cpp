#include "widgets/unitbuttonmovefilter.h"

#include "screens/runtimescreens.h"

#include <QPushButton>
#include <QtTest>

class TestUnitButtonMoveFilter : public QObject
{
    Q_OBJECT

private slots:
    void moveKeepsDesignPlace_data();
    void moveKeepsDesignPlace();
};

void TestUnitButtonMoveFilter::moveKeepsDesignPlace_data()
{
    QTest::addColumn<bool>("sideShown");
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("side hidden: shifted by the offset") << false << QPoint(170, 400);
    QTest::newRow("side shown: design place") << true << QPoint(50, 400);
}

void TestUnitButtonMoveFilter::moveKeepsDesignPlace()
{
    QFETCH(bool, sideShown);
    QFETCH(QPoint, expected);

    RuntimeScreens screens;
    auto *button = new QPushButton(QStringLiteral("m"), &screens);
    button->setGeometry(50, 400, 80, 40);
    UnitButtonMoveFilter filter(button, 120);
    button->installEventFilter(&filter);
    if (sideShown)
        screens.showSideInfo();
    else
        screens.hideSideInfo();

    // Whatever moved the button, the filter puts it back where it belongs.
    QMoveEvent move(QPoint(300, 10), QPoint(50, 400));
    QVERIFY(filter.eventFilter(button, &move));
    QCOMPARE(button->pos(), expected);

    // A shown button gets its move event at once.
    screens.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screens));
    // Showing the runtime screen brings its side information back.
    if (!sideShown)
        screens.hideSideInfo();
    button->move(5, 5);
    QCOMPARE(button->pos(), expected);

    QEvent other(QEvent::Resize);
    QVERIFY(!filter.eventFilter(button, &other));
}

QTEST_MAIN(TestUnitButtonMoveFilter)
#include "tst_unitbuttonmovefilter.moc"
