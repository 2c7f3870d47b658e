#include "widgets/themecolorsingleton.h"

#include "widgets/customlayout.h"
#include "widgets/themestylesheets.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// A window as the main window is: black, its words marked to take the
// palette's colour from its own sheet.
std::unique_ptr<QWidget> markedWindow()
{
    auto window = std::make_unique<QWidget>();
    window->resize(400, 200);
    window->setStyleSheet(QStringLiteral("QWidget { background-color: black; color: white; }\n"
                                         "/*selector=QLabel=s*//*theme1:color*/"));
    ThemeStyleSheets::generate(window.get());
    // The generator rewrites the sheets of the window's children only.
    bool changed = false;
    window->setStyleSheet(ThemeStyleSheets::expandMarkers(window->styleSheet(), &changed));
    return window;
}

QLabel *word(QWidget *parent, int y = 0)
{
    auto *label = new QLabel(QStringLiteral("MMMMMM"), parent);
    label->setGeometry(0, y, 300, 60);
    QFont font = label->font();
    font.setPixelSize(40);
    label->setFont(font);
    return label;
}

// Pixels of the label drawn in exactly that colour.
int pixelsOf(QWidget *label, const QColor &colour)
{
    const QImage picture = label->grab().toImage();
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            count += picture.pixelColor(x, y) == colour ? 1 : 0;
    }
    return count;
}

} // namespace

// The palette in force reaches every widget from one source, whenever the
// widget was made and in whatever order the palette was set: as it is
// polished and shown, and again on a change; and what a widget paints
// itself follows it.
class tst_themecolorsingleton : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void everyWidgetDrawnInThePaletteInForce_data();
    void everyWidgetDrawnInThePaletteInForce();
    void markersOfASheetSetAfterTheWindowWasBuiltTakeThePalette();
    void previewReachesWhatIsShownWhileItStands();
    void followReadsThePaletteNowAndOnEveryChange();
};

void tst_themecolorsingleton::cleanup()
{
    ThemeColorSingleton::getInstance()->setCurrentColor(Green);
    ThemeColorSingleton::getInstance()->setPreviewColor(Green);
    ThemeColorSingleton::getInstance()->setCurrentColor(Green);
}

void tst_themecolorsingleton::everyWidgetDrawnInThePaletteInForce_data()
{
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("marker");
    QTest::addColumn<bool>("takesIt");
    // As the start that set the palette before the window was built.
    QTest::newRow("palette set before the widget is made") << "set, made, shown" << QString() << true;
    QTest::newRow("palette set before the window is first shown") << "made, set, shown" << QString() << true;
    QTest::newRow("palette set while the window is shown") << "made, shown, set" << QString() << true;
    QTest::newRow("widget made after the window was shown") << "shown, set, made" << QString() << true;
    QTest::newRow("hidden while the palette changed") << "made, shown, hidden, set, shown" << QString() << true;
    QTest::newRow("registered by the screen scaling") << "made in a layout, set, shown" << QString() << true;
    QTest::newRow("overlay naming its own palette") << "made, set, shown" << QStringLiteral("ExcludeFromCL")
                                                    << false;
}

void tst_themecolorsingleton::everyWidgetDrawnInThePaletteInForce()
{
    QFETCH(QString, order);
    QFETCH(QString, marker);
    QFETCH(bool, takesIt);

    ThemeColorSingleton *theme = ThemeColorSingleton::getInstance();
    const QColor paleYellow = CustomColorDefinitions::getColor(Pale_Yellow);
    std::unique_ptr<QWidget> window = markedWindow();
    QWidget *holder = window.get();
    if (order.startsWith(QLatin1String("made in a layout"))) {
        // At its design size: the words keep theirs.
        window->resize(800, 480);
        holder = new CustomLayout(window.get());
        holder->resize(800, 480);
    }
    QLabel *label = nullptr;
    for (const QString &step : order.split(QStringLiteral(", "))) {
        if (step.startsWith(QLatin1String("made"))) {
            label = word(holder);
            label->setAccessibleDescription(marker);
            if (window->isVisible())
                label->show();
        } else if (step == QLatin1String("set")) {
            theme->setCurrentColor(Pale_Yellow);
        } else if (step == QLatin1String("shown")) {
            if (label)
                label->show();
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        } else if (step == QLatin1String("hidden")) {
            label->hide();
        }
    }
    QVERIFY(label && label->isVisible());

    QCOMPARE(label->property("ThemeColor").toString(), takesIt ? QStringLiteral("Pale_Yellow") : QString());
    QCOMPARE(pixelsOf(label, paleYellow) > 100, takesIt);
    if (!takesIt)
        return;
    // A change is taken by every widget, and nothing of the palette before stays.
    theme->setCurrentColor(Bright_Green);
    QVERIFY(pixelsOf(label, CustomColorDefinitions::getColor(Bright_Green)) > 100);
    QCOMPARE(pixelsOf(label, paleYellow), 0);
}

// A panel made later with the forms' markers in its sheet (a table's
// section title, a panel whose fixed green is marked to follow) is drawn in
// the palette in force although the main window expanded its markers long
// before.
void tst_themecolorsingleton::markersOfASheetSetAfterTheWindowWasBuiltTakeThePalette()
{
    ThemeColorSingleton *theme = ThemeColorSingleton::getInstance();
    theme->setCurrentColor(Yellow);
    std::unique_ptr<QWidget> window = markedWindow();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    auto *panel = new QWidget(window.get());
    panel->setGeometry(0, 0, 400, 200);
    panel->setStyleSheet(QStringLiteral("QLabel { color: rgb(82, 255, 96); }\n"
                                        "QPushButton { color: rgb(82, 255, 96); background-color: black; }\n"
                                        "QPushButton:disabled { color: rgb(160, 160, 160); }"));
    ThemeStyleSheets::markPanelWords(panel);
    QLabel *label = word(panel);
    auto *enabled = new QPushButton(QStringLiteral("MMMM"), panel);
    auto *disabled = new QPushButton(QStringLiteral("MMMM"), panel);
    for (QPushButton *button : {enabled, disabled}) {
        button->setFont(label->font());
        button->setGeometry(0, button == enabled ? 70 : 130, 300, 60);
    }
    disabled->setEnabled(false);
    panel->show();

    const QColor yellow = CustomColorDefinitions::getColor(Yellow);
    const QColor fixedGreen(82, 255, 96);
    QVERIFY(!panel->styleSheet().contains(QLatin1String("/*")));
    QVERIFY(pixelsOf(label, yellow) > 100);
    QCOMPARE(pixelsOf(label, fixedGreen), 0);
    QVERIFY(pixelsOf(enabled, yellow) > 100);
    // A button that takes no tap keeps the form's grey.
    QVERIFY(pixelsOf(disabled, QColor(160, 160, 160)) > 100);
    QCOMPARE(pixelsOf(disabled, yellow), 0);
}

// A palette tried out is drawn on what is shown and on what is shown while
// it stands; what is hidden then, and everything once a palette is put in
// force, is in the palette in force.
void tst_themecolorsingleton::previewReachesWhatIsShownWhileItStands()
{
    ThemeColorSingleton *theme = ThemeColorSingleton::getInstance();
    theme->setCurrentColor(Green);
    std::unique_ptr<QWidget> window = markedWindow();
    QLabel *shown = word(window.get());
    QLabel *hidden = word(window.get(), 70);
    QLabel *shownLater = word(window.get(), 140);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    hidden->hide();
    shownLater->hide();

    theme->setPreviewColor(Bright_Yellow);
    QCOMPARE(shown->property("ThemeColor").toString(), QStringLiteral("Bright_Yellow"));
    QCOMPARE(hidden->property("ThemeColor").toString(), QStringLiteral("Green"));
    shownLater->show();
    QCOMPARE(shownLater->property("ThemeColor").toString(), QStringLiteral("Bright_Yellow"));
    QVERIFY(pixelsOf(shownLater, CustomColorDefinitions::getColor(Bright_Yellow)) > 100);

    // The page left: the palette in force again, also on what was hidden.
    theme->setPreviewColor(Green);
    theme->setCurrentColor(Pale_Green);
    for (QLabel *label : {shown, hidden, shownLater})
        QCOMPARE(label->property("ThemeColor").toString(), QStringLiteral("Pale_Green"));
    hidden->show();
    QVERIFY(pixelsOf(hidden, CustomColorDefinitions::getColor(Pale_Green)) > 100);
}

void tst_themecolorsingleton::followReadsThePaletteNowAndOnEveryChange()
{
    ThemeColorSingleton *theme = ThemeColorSingleton::getInstance();
    theme->setCurrentColor(Pale_Yellow);
    QList<QColor> taken;
    auto owner = std::make_unique<QObject>();
    ThemeColorSingleton::follow(owner.get(), [&taken](const QColor &colour) { taken << colour; });
    QCOMPARE(taken, QList<QColor>{CustomColorDefinitions::getColor(Pale_Yellow)});

    theme->setCurrentColor(Bright_Green);
    QCOMPARE(taken.last(), CustomColorDefinitions::getColor(Bright_Green));
    // A preview is the page's own: what follows the palette in force keeps it.
    theme->setPreviewColor(Yellow);
    QCOMPARE(taken.size(), 2);
    owner.reset();
    theme->setCurrentColor(Green);
    QCOMPARE(taken.size(), 2);
}

QTEST_MAIN(tst_themecolorsingleton)
#include "tst_themecolorsingleton.moc"
