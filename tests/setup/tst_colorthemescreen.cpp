/*
 * Opens the theme chooser, picks rows in its list, closes it and follows the flashing of its frame
 * after a press outside the panel. Each test builds its own ChooserFixture, so no selection or
 * running flash carries over. Widgets are reached by object name, and the flash is stepped by
 * firing its timers by hand, which keeps those tests independent of real time.
 */
#include "setup/colorthemescreen.h"

#include "support/paneltouches.h"
#include "support/timerdriver.h"
#include "widgets/customlayout.h"
#include "widgets/themecolorsingleton.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

struct ChooserFixture
{
    ChooserFixture()
        : screen(std::make_unique<ColorThemeScreen>())
    {
        screen->resize(800, 480);
    }

    // Renaming a widget in the form makes these lookups return null, so form and tests have to
    // change together.
    QListWidget *list() const { return screen->findChild<QListWidget *>(QStringLiteral("theme_list")); }
    QWidget *panel() const { return screen->findChild<QWidget *>(QStringLiteral("color_theme_widget")); }
    QPushButton *button(const char *name) const { return screen->findChild<QPushButton *>(QLatin1String(name)); }
    // A property that was never set reads as false, the same as a frame at rest.
    bool frameColored() const { return panel()->property("frameColored").toBool(); }

    // Skips timers that have run out, since a fired step may remain as a child of the screen. The
    // null at the end is what stops the loops that step through a flash.
    QTimer *pendingFlashStep() const
    {
        const QList<QTimer *> timers = screen->findChildren<QTimer *>(QStringLiteral("flash_step_timer"));
        for (QTimer *timer : timers) {
            if (timer->isActive())
                return timer;
        }
        return nullptr;
    }

    std::unique_ptr<ColorThemeScreen> screen;
};

} // namespace

class TestColorThemeScreen : public QObject
{
    Q_OBJECT

private slots:
    void formOffersFiveThemes();
    void listHeightIsCappedAtEveryShow_data();
    void listHeightIsCappedAtEveryShow();
    void okAndCancelClose_data();
    void okAndCancelClose();
    void rowPressedIsRowPicked();
    void outsidePressFlashesTwice();
    void frameLightsUpInThePaletteColour();
};

void TestColorThemeScreen::formOffersFiveThemes()
{
    ChooserFixture fixture;
    QVERIFY(!fixture.screen->isVisible());
    QCOMPARE(fixture.screen->objectName(), QStringLiteral("ColorThemeScreen"));
    QCOMPARE(fixture.panel()->geometry(), QRect(50, 10, 431, 401));
    QCOMPARE(fixture.screen->findChild<QLabel *>(QStringLiteral("title_label_2"))->text(),
             QStringLiteral("Select theme color:"));
    QCOMPARE(fixture.button("ok_btn")->text(), QStringLiteral("Ok"));
    QCOMPARE(fixture.button("cancel_btn_2")->text(), QStringLiteral("Cancel"));

    QListWidget *list = fixture.list();
    QCOMPARE(list->geometry(), QRect(20, 40, 261, 281));
    QCOMPARE(list->font().pointSize(), 24);
    QVERIFY(list->alternatingRowColors());
    QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    // The order counts as well as the names, since other tests reach Red as row 3 and Blue as row
    // 1.
    QCOMPARE(texts, (QStringList{"Green", "Blue", "Yellow", "Red", "Magenta"}));
    // An exact match: the first row lacks the drag flag that the second one has.
    QCOMPARE(list->item(0)->flags(), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    QVERIFY(list->item(1)->flags() & Qt::ItemIsDragEnabled);
    QCOMPARE(list->currentItem(), nullptr);
}

void TestColorThemeScreen::listHeightIsCappedAtEveryShow_data()
{
    QTest::addColumn<int>("windowHeight");
    QTest::addColumn<int>("listHeight");
    QTest::addColumn<int>("rowHeight");
    // At scale 1 five rows want 293 px, more than the designed 281.
    QTest::newRow("scale 1") << 480 << 281 << 55;
    // 600 / 480 = 1.25, which makes 281 into 351.25 and 55 into 68.75; the fractions are dropped.
    QTest::newRow("scaleY 1.25") << 600 << 351 << 68;
}

void TestColorThemeScreen::listHeightIsCappedAtEveryShow()
{
    QFETCH(int, windowHeight);
    QFETCH(int, listHeight);
    QFETCH(int, rowHeight);

    // The chooser isn't a child of this window, so the scale reaches it through state that
    // CustomLayout shares.
    CustomLayout window(nullptr, 800, 480);
    window.resize(800, windowHeight);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    ChooserFixture fixture;
    // Repeated shows would reveal a height that's scaled again from its last value, for example
    // 351 growing to 438.
    for (int show = 1; show <= 3; ++show) {
        fixture.screen->show();
        QCOMPARE(fixture.list()->height(), listHeight);
        QCOMPARE(fixture.list()->item(4)->sizeHint().height(), rowHeight);
        fixture.screen->hide();
    }

    // Puts the shared scale back to 1 for the tests that follow.
    window.resize(800, 480);
}

void TestColorThemeScreen::okAndCancelClose_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("currentRow");
    // Row -1 clears the current item, so Ok is pressed with nothing picked.
    QTest::newRow("ok without a choice") << "ok_btn" << -1;
    QTest::newRow("ok with Red") << "ok_btn" << 3;
    QTest::newRow("cancel") << "cancel_btn_2" << 1;
}

void TestColorThemeScreen::okAndCancelClose()
{
    QFETCH(QString, button);
    QFETCH(int, currentRow);

    ChooserFixture fixture;
    fixture.screen->show();
    fixture.list()->setCurrentRow(currentRow);
    QTest::mouseClick(fixture.button(button.toLatin1().constData()), Qt::LeftButton);
    QVERIFY(!fixture.screen->isVisible());
    QVERIFY(fixture.screen->isEnabled());
}

// The theme list, kinetic as on the screens: the row pressed and lifted on
// is picked however long it was held, and Ok takes it; a drag picks nothing.
void TestColorThemeScreen::rowPressedIsRowPicked()
{
    ChooserFixture fixture;
    fixture.screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(fixture.screen.get()));
    QListWidget *list = fixture.list();
    CustomLayout::enableKineticScrolling(list);
    PanelTouches::pressRow(list, 3, 600);
    QCOMPARE(list->currentRow(), 3);
    PanelTouches::pressRow(list, 1, 0);
    QCOMPARE(list->currentRow(), 1);
    // Not even for a moment while the finger rests before it drags.
    QSignalSpy picks(list->selectionModel(), &QItemSelectionModel::currentChanged);
    PanelTouches::dragFromRow(list, 2, 300);
    // Counting the changes catches a pick that is made and then taken back, which the current row
    // alone would miss.
    QCOMPARE(picks.count(), 0);
    QCOMPARE(list->currentRow(), 1);
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(list->selectedItems().first()->text(), QStringLiteral("Blue"));
}

void TestColorThemeScreen::outsidePressFlashesTwice()
{
    ChooserFixture fixture;
    fixture.screen->show();

    // On the panel and its title: nothing.
    QTest::mousePress(fixture.panel(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mousePress(fixture.screen->findChild<QLabel *>(QStringLiteral("title_label_2")), Qt::LeftButton);
    QVERIFY(!fixture.frameColored());
    QVERIFY(!fixture.pendingFlashStep());

    // Outside: green, grey, green, each 100 ms apart, then grey at 300 ms for good.
    QTest::mousePress(fixture.screen.get(), Qt::LeftButton, Qt::NoModifier, QPoint(600, 450));
    // The panel ends at about x = 480 and y = 410, so the press at (600, 450) hit the bare screen.
    // The first value is read before any timer fires, so the frame must light within the press
    // itself.
    QList<bool> frames{fixture.frameColored()};
    while (QTimer *step = fixture.pendingFlashStep()) {
        QCOMPARE(step->interval(), 100);
        QVERIFY(TimerDriver::fire(step));
        frames.append(fixture.frameColored());
        // Bounds the loop in case a step keeps rearming itself.
        QVERIFY(frames.size() < 20);
    }
    QCOMPARE(frames, (QList<bool>{true, false, true, false}));
    QVERIFY(fixture.screen->isVisible());

    // A second touch during a flash runs a chain beside it; the frame still ends grey.
    QTest::mousePress(fixture.screen.get(), Qt::LeftButton, Qt::NoModifier, QPoint(600, 450));
    // One of the three steps of the first flash is used up here, leaving two.
    QVERIFY(TimerDriver::fire(fixture.pendingFlashStep()));
    QTest::mousePress(fixture.screen.get(), Qt::LeftButton, Qt::NoModifier, QPoint(600, 450));
    int steps = 0;
    while (QTimer *step = fixture.pendingFlashStep()) {
        TimerDriver::fire(step);
        QVERIFY(++steps < 40);
    }
    // Two steps left plus three from the second touch make five; an ignored touch would give 2 and
    // a restarted flash 3.
    QVERIFY(steps > 3);
    QVERIFY(!fixture.frameColored());
}

void TestColorThemeScreen::frameLightsUpInThePaletteColour()
{
    ChooserFixture fixture;
    fixture.screen->show();
    const QPoint border(2, 200);
    // At rest dimmer than the words, lit in their colour.
    const QColor lit = ThemeColorSingleton::getInstance()->currentPaletteColor();
    // QColor keeps sixteen bits per channel, and rgb() cuts the darkened colour to the eight that
    // a pixel holds, so the two can compare equal.
    const QColor resting(lit.darker(200).rgb());
    QCOMPARE(fixture.panel()->grab().toImage().pixelColor(border), resting);

    QTest::mousePress(fixture.screen.get(), Qt::LeftButton, Qt::NoModifier, QPoint(600, 450));
    QCOMPARE(fixture.panel()->grab().toImage().pixelColor(border), lit);
    while (QTimer *step = fixture.pendingFlashStep())
        TimerDriver::fire(step);
    QCOMPARE(fixture.panel()->grab().toImage().pixelColor(border), resting);
}

QTEST_MAIN(TestColorThemeScreen)
#include "tst_colorthemescreen.moc"
