/*
 * Checks how CustomLayout scales the widgets inside it when the window leaves its 800 x 480 design
 * size. Each test builds a LayoutFixture, adds children while the layout is still hidden, then
 * calls showAt, which lets the layout register them and brings the window to the wanted size. The
 * expected numbers are design values times the width and height factors, with fractions cut off.
 * The fixture's destructor returns to the design size, so no test depends on the one before it.
 */
#include "widgets/customlayout.h"

#include "screens/systemmenuwidgetcontainer.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScroller>
#include <QtTest>

#include <memory>

// The main window's arrangement: a design-sized layout whose children exist
// before it is first shown, so they are registered at the first resize.
struct LayoutFixture
{
    LayoutFixture()
        : layout(std::make_unique<CustomLayout>(nullptr, 800, 480))
    {
        // A hidden widget gets its resize event only when it is shown, so children added after
        // this line still exist before the first one arrives.
        layout->resize(800, 480);
    }
    // The body runs before the members are destroyed, so layout still exists here. It also runs
    // when a failed QCOMPARE returns early.
    ~LayoutFixture() { resetScale(); }

    QWidget *designedChild(QWidget *parent, const QString &name)
    {
        auto *child = new QLabel(QStringLiteral("text"), parent);
        child->setObjectName(name);
        child->setGeometry(100, 40, 200, 30);
        QFont font = child->font();
        // A size in points leaves pixelSize() at -1, which tells an untouched child from one whose
        // font the layout has rewritten in pixels.
        font.setPointSize(12);
        child->setFont(font);
        child->setFocusPolicy(Qt::StrongFocus);
        return child;
    }

    void showAt(const QSize &size)
    {
        // Showing first delivers the pending 800 x 480, so the children are registered at design
        // size before the wanted size scales them.
        layout->show();
        layout->resize(size);
        QCoreApplication::processEvents();
    }

    // The factors are process-wide: leave them at the design size for the next test.
    void resetScale()
    {
        if (layout) {
            layout->resize(800, 480);
            QCoreApplication::processEvents();
        }
    }

    std::unique_ptr<CustomLayout> layout;
};

class tst_customlayout : public QObject
{
    Q_OBJECT

private slots:
    void scaleFactors();
    void childGeometryAndFont_data();
    void childGeometryAndFont();
    void systemChooserChildrenKeepTheirGeometry();
    void scrollAreasGetTheFingerSizedBar();
    void deletedChildIsSkipped();
};

void tst_customlayout::scaleFactors()
{
    LayoutFixture fixture;
    fixture.showAt(QSize(800, 480));
    QCOMPARE(CustomLayout::scaleX(), 1.0);
    QCOMPARE(CustomLayout::scaleY(), 1.0);
    QCOMPARE(CustomLayout::minScale(), 1.0);

    fixture.showAt(QSize(1024, 600));
    QCOMPARE(CustomLayout::scaleX(), 1.28);
    QCOMPARE(CustomLayout::scaleY(), 1.25);
    QCOMPARE(CustomLayout::minScale(), 1.25);
}

void tst_customlayout::childGeometryAndFont_data()
{
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<QString>("childMarker");
    QTest::addColumn<QString>("ancestorMarker");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("registered");

    // 12 points are 16 pixels at 96 dots per inch: 12 * 96 / 72.
    QTest::newRow("design size") << QSize(800, 480) << QString() << QString() << QRect(100, 40, 200, 30) << 16
                                 << true;
    // The height is 30 * 1.25 = 37.5, cut to 37. The font takes the smaller factor: 16 * 1.25 =
    // 20.
    QTest::newRow("1024 x 600") << QSize(1024, 600) << QString() << QString() << QRect(128, 50, 256, 37) << 20
                                << true;
    // The ancestor's marker shrinks the child even at the design size, by 0.625 across and 0.75
    // down: 200 * 0.625 = 125, 30 * 0.75 = 22.5 cut to 22, font 16 * 0.625 = 10.
    QTest::newRow("runtime preview") << QSize(800, 480) << QString() << QStringLiteral("Runtime Setup Screen")
                                     << QRect(62, 30, 125, 22) << 10 << true;
    // This marker keeps geometry, font and focus policy as they were.
    QTest::newRow("ExcludeFromCL") << QSize(1024, 600) << QStringLiteral("ExcludeFromCL") << QString()
                                   << QRect(100, 40, 200, 30) << -1 << false;
    // Here only the geometry is kept; the font still scales and the focus policy still changes.
    QTest::newRow("ExcludeFromCL_G") << QSize(1024, 600) << QStringLiteral("ExcludeFromCL_G") << QString()
                                     << QRect(100, 40, 200, 30) << 20 << true;
}

void tst_customlayout::childGeometryAndFont()
{
    QFETCH(QSize, windowSize);
    QFETCH(QString, childMarker);
    QFETCH(QString, ancestorMarker);
    QFETCH(QRect, geometry);
    QFETCH(int, pixelSize);
    QFETCH(bool, registered);

    LayoutFixture fixture;
    // The preview marker counts up to six levels above the widget.
    auto *holder = new QWidget(fixture.layout.get());
    holder->setGeometry(0, 0, 800, 480);
    holder->setAccessibleDescription(ancestorMarker);
    QWidget *parent = holder;
    // Five nested widgets put holder exactly six levels above the child, the farthest place where
    // its marker must still count.
    for (int level = 0; level < 5; ++level) {
        parent = new QWidget(parent);
        parent->setGeometry(0, 0, 800, 480);
    }
    QWidget *child = fixture.designedChild(parent, QStringLiteral("child"));
    child->setAccessibleDescription(childMarker);

    fixture.showAt(windowSize);

    QCOMPARE(child->geometry(), geometry);
    QCOMPARE(child->font().pixelSize(), pixelSize);
    QCOMPARE(child->focusPolicy(), registered ? Qt::NoFocus : Qt::StrongFocus);
}

void tst_customlayout::systemChooserChildrenKeepTheirGeometry()
{
    LayoutFixture fixture;
    auto *chooser = new SystemMenuWidgetContainer(fixture.layout.get());
    chooser->setGeometry(10, 0, 390, 381);
    QWidget *tile = fixture.designedChild(chooser, QStringLiteral("tile"));
    auto *tileInner = new QWidget(tile);
    QWidget *tileLabel = fixture.designedChild(tileInner, QStringLiteral("tileLabel"));

    fixture.showAt(QSize(1024, 600));
    // 10 * 1.28 = 12.8 gives 12 and 381 * 1.25 = 476.25 gives 476. The chooser itself scales, but
    // its tile and the label two levels below the tile do not.
    QCOMPARE(chooser->geometry(), QRect(12, 0, 499, 476));
    QCOMPARE(tile->geometry(), QRect(100, 40, 200, 30));
    QCOMPARE(tileLabel->geometry(), QRect(100, 40, 200, 30));
    QCOMPARE(tile->font().pixelSize(), -1);
}

void tst_customlayout::scrollAreasGetTheFingerSizedBar()
{
    LayoutFixture fixture;
    auto *area = new QScrollArea(fixture.layout.get());
    area->setGeometry(0, 0, 400, 300);
    area->setStyleSheet(QStringLiteral("background-color: red;"));
    auto *content = new QWidget;
    content->resize(100, 50);
    area->setWidget(content);

    fixture.showAt(QSize(800, 480));
    QCOMPARE(area->styleSheet(), CustomLayout::scrollBarStyleSheet(1.0));
    QVERIFY(area->styleSheet().contains(QLatin1String("width:16px; border:1px")));
    QCOMPARE(area->frameShape(), QFrame::NoFrame);
    // The content was 100 wide and is stretched to the area's 400; its height stays 50.
    QCOMPARE(content->size(), QSize(400, 50));
    QVERIFY(QScroller::hasScroller(area->viewport()));
    QCOMPARE(QScroller::scroller(area->viewport())
                 ->scrollerProperties()
                 .scrollMetric(QScrollerProperties::VerticalOvershootPolicy)
                 .value<QScrollerProperties::OvershootPolicy>(),
             QScrollerProperties::OvershootAlwaysOff);

    area->setStyleSheet(QStringLiteral("background-color: red;"));
    fixture.showAt(QSize(1024, 600));
    // 16 * 1.28 = 20.48: the bar's width follows the horizontal factor and keeps its fraction.
    QVERIFY(area->styleSheet().contains(QLatin1String("width:20.48px;")));
    QVERIFY(!area->styleSheet().contains(QLatin1String("red")));
    // The content is registered too and scales from its widened design size.
    QCOMPARE(content->size(), QSize(512, 62));
}

void tst_customlayout::deletedChildIsSkipped()
{
    LayoutFixture fixture;
    QWidget *gone = fixture.designedChild(fixture.layout.get(), QStringLiteral("gone"));
    QWidget *kept = fixture.designedChild(fixture.layout.get(), QStringLiteral("kept"));
    fixture.showAt(QSize(800, 480));
    // Deleted after the first resize registered it, so the next resize must cope with a child that
    // is gone and still scale its sibling.
    delete gone;

    fixture.showAt(QSize(1024, 600));
    QCOMPARE(kept->geometry(), QRect(128, 50, 256, 37));
}

QTEST_MAIN(tst_customlayout)
#include "tst_customlayout.moc"
