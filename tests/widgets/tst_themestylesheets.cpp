/*
 * Checks how theme markers in a style sheet become real rules, first as text and then as painted
 * pixels. The text tests pass a sheet to expandMarkers and compare the result, character for
 * character, with strings built by two helpers. The widget tests let generate rewrite the sheets
 * of a small widget tree, then read them back, or set a palette, show the tree and count pixels of
 * its colour in a grabbed image. The palette lives in a singleton that outlasts each test, so the
 * tests that change it finish by setting Green.
 */
#include "widgets/themestylesheets.h"

#include "widgets/themecolorsingleton.h"

#include <QLabel>
#include <QStyle>
#include <QtTest>

namespace {

// Builds the text expected for one selector and theme marker pair: six rules, one per palette,
// joined without separators. For QLabel and color it begins
// QLabel[ThemeColor="Bright_Green"]{color:rgb(82, 255, 96);}. Order and spacing count, since
// callers compare whole strings.
QString rules(const QString &selector, const QString &property)
{
    // Paired by index with the colours below: both lists need the same length and order, as the
    // loop runs over the names and reads the colour at the same position.
    const QStringList names = {QStringLiteral("Bright_Green"), QStringLiteral("Green"), QStringLiteral("Pale_Green"),
                               QStringLiteral("Bright_Yellow"), QStringLiteral("Yellow"), QStringLiteral("Pale_Yellow")};
    const QStringList colors = {QStringLiteral("rgb(82, 255, 96)"), QStringLiteral("rgb(82, 225, 96)"),
                                QStringLiteral("rgb(82, 190, 96)"), QStringLiteral("rgb(215, 190, 0)"),
                                QStringLiteral("rgb(195, 175, 0)"), QStringLiteral("rgb(175, 160, 0)")};
    QString text;
    for (int i = 0; i < names.size(); ++i)
        text += selector + QStringLiteral("[ThemeColor=\"") + names.at(i) + QStringLiteral("\"]{") + property
            + QStringLiteral(":") + colors.at(i) + QStringLiteral(";}");
    return text;
}

// A tab, on its theme fill when checked and on light grey when not, has a
// black label in every palette.
QString tabLabels(const QString &selector)
{
    QString text;
    for (const char *name : {"Bright_Green", "Green", "Pale_Green", "Bright_Yellow", "Yellow", "Pale_Yellow"}) {
        // Both states of one palette come before the next palette, giving twelve rules. The arg
        // call binds to the literal alone, so the selector is joined on untouched.
        for (const char *state : {":checked", ":!checked"})
            text += selector + QStringLiteral("[ThemeColor=\"%1\"]%2{color:rgb(0, 0, 0);}")
                                   .arg(QLatin1String(name), QLatin1String(state));
    }
    return text;
}

} // namespace

class tst_themestylesheets : public QObject
{
    Q_OBJECT

private slots:
    void mainWindowSheet();
    void expansion_data();
    void expansion();
    void markedLabelTakesThemeColour();
    void onlyMarkedOrHoverSheetsAreRewritten();
    void wordsStyledBeforeTheirSheetWasExpandedTakeThePalette();
};

// Two pairs on separate lines: the markers vanish, the line break between them stays, and all
// rules go to the end in pair order. That is why the expected text opens with a newline.
void tst_themestylesheets::mainWindowSheet()
{
    bool changed = false;
    const QString result = ThemeStyleSheets::expandMarkers(
        QStringLiteral("/*selector=*=s*//*theme1:color*/\n/*selector=*=s*//*theme1:border-color*/"), &changed);
    QVERIFY(changed);
    QVERIFY(result.startsWith(
        QStringLiteral("\n*[ThemeColor=\"Bright_Green\"]{color:rgb(82, 255, 96);}*[ThemeColor=\"Green\"]{color:rgb(82, 225, 96);}")));
    QVERIFY(result.endsWith(QStringLiteral("*[ThemeColor=\"Pale_Yellow\"]{border-color:rgb(175, 160, 0);}")));
    QCOMPARE(result, QStringLiteral("\n") + rules(QStringLiteral("*"), QStringLiteral("color"))
                 + rules(QStringLiteral("*"), QStringLiteral("border-color")));
}

void tst_themestylesheets::expansion_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("changed");

    QTest::newRow("one label pair")
        << QStringLiteral("QLabel{font-size:12pt;}\n/*selector=QLabel=s*//*theme1:color*/")
        << QStringLiteral("QLabel{font-size:12pt;}\n") + rules(QStringLiteral("QLabel"), QStringLiteral("color"))
        << true;
    // Same property as the tab fills below, yet no black label rules are expected: they depend on
    // the selector as well as on background-color.
    QTest::newRow("slider groove background")
        << QStringLiteral("/*selector=QSlider::groove:vertical=s*//*theme1:background-color*/")
        << rules(QStringLiteral("QSlider::groove:vertical"), QStringLiteral("background-color")) << true;
    QTest::newRow("tab fill gives the tab label its own colour")
        << QStringLiteral("QPushButton:!checked{background-color: rgb(195, 195, 195);}\n"
                          "/*selector=*=s*//*theme1:background-color*/")
        << QStringLiteral("QPushButton:!checked{background-color: rgb(195, 195, 195);}\n")
               + rules(QStringLiteral("*"), QStringLiteral("background-color")) + tabLabels(QStringLiteral("*"))
        << true;
    QTest::newRow("typed fill selector")
        << QStringLiteral("/*selector=QPushButton=s*//*theme1:background-color*/")
        << rules(QStringLiteral("QPushButton"), QStringLiteral("background-color"))
               + tabLabels(QStringLiteral("QPushButton"))
        << true;
    QTest::newRow("theme label colour adds no tab label rule")
        << QStringLiteral("/*selector=*=s*//*theme1:color*/") << rules(QStringLiteral("*"), QStringLiteral("color"))
        << true;
    QTest::newRow("grid lines")
        << QStringLiteral("/*selector=QTableView=s*//*theme1:gridline-color*/")
        << rules(QStringLiteral("QTableView"), QStringLiteral("gridline-color")) << true;
    // The marker is still cut out and the sheet reported as changed, although no rule comes of it.
    QTest::newRow("blank before the property is no property")
        << QStringLiteral("a{}/*selector=QLabel=s*//*theme1: color*/") << QStringLiteral("a{}") << true;
    // The first selector goes with the first theme and the second with the second, so QLabel gets
    // color and QFrame gets border-color.
    QTest::newRow("two selectors then two themes pair in order")
        << QStringLiteral("/*selector=QLabel=s*//*selector=QFrame=s*//*theme1:color*//*theme1:border-color*/")
        << rules(QStringLiteral("QLabel"), QStringLiteral("color"))
               + rules(QStringLiteral("QFrame"), QStringLiteral("border-color"))
        << true;
    QTest::newRow("theme marker without selector adds nothing")
        << QStringLiteral("x{}/*theme1:color*/") << QStringLiteral("x{}") << true;
    // The prefix has no special meaning to the expansion: it is copied into the selector like any
    // other text.
    QTest::newRow("switched-off pair")
        << QStringLiteral("/*selector=notUsed-*=s*//*theme1:color*/")
        << rules(QStringLiteral("notUsed-*"), QStringLiteral("color")) << true;
    QTest::newRow("WindowsHover without markers")
        << QStringLiteral("QPushButton:WindowsHover{color:red;}") << QStringLiteral("QPushButton:hover{color:red;}")
        << true;
    // Without a theme marker to pair with, the selector comment must survive and the sheet count
    // as unchanged.
    QTest::newRow("selector without theme marker keeps its comment")
        << QStringLiteral("/*selector=QLabel=s*/QLabel{}") << QStringLiteral("/*selector=QLabel=s*/QLabel{}") << false;
    QTest::newRow("no markers") << QStringLiteral("QLabel{color:red;}") << QStringLiteral("QLabel{color:red;}")
                                << false;
}

void tst_themestylesheets::expansion()
{
    QFETCH(QString, sheet);
    QFETCH(QString, expected);
    QFETCH(bool, changed);

    // Starts as the opposite of the expected flag, so a call that left it alone would fail in
    // either case.
    bool rewritten = !changed;
    QCOMPARE(ThemeStyleSheets::expandMarkers(sheet, &rewritten), expected);
    QCOMPARE(rewritten, changed);
}

void tst_themestylesheets::markedLabelTakesThemeColour()
{
    QWidget root;
    root.resize(200, 60);
    root.setStyleSheet(QStringLiteral("background-color: black;"));
    auto *label = new QLabel(QStringLiteral("MMMMMM"), &root);
    label->setGeometry(0, 0, 200, 60);
    // Both rules match the label, but the attribute selector in QLabel[ThemeColor=...] makes the
    // theme rule more specific than plain QLabel, so it beats white.
    label->setStyleSheet(QStringLiteral("QLabel{font-size:30pt; color:white;}\n/*selector=QLabel=s*//*theme1:color*/"));
    ThemeStyleSheets::generate(&root);
    QVERIFY(!label->styleSheet().contains(QLatin1String("/*")));

    // Every widget names the palette in force as it is shown.
    ThemeColorSingleton::getInstance()->setCurrentColor(Pale_Yellow);
    root.show();
    QCOMPARE(label->property("ThemeColor").toString(), QStringLiteral("Pale_Yellow"));

    const QImage picture = label->grab().toImage();
    int themed = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            // Only exact matches count. Smoothed glyph edges blend with the background, so the
            // threshold below asks for some solid pixels, not for a full count.
            if (pixel == QColor(175, 160, 0))
                ++themed;
            QVERIFY2(pixel != QColor(Qt::white), "the form's own colour must lose to the theme rule");
        }
    }
    QVERIFY(themed > 50);
    ThemeColorSingleton::getInstance()->setCurrentColor(Green);
}

void tst_themestylesheets::onlyMarkedOrHoverSheetsAreRewritten()
{
    QWidget root;
    auto *plain = new QLabel(&root);
    const QString sheet = QStringLiteral("/*selector=QLabel=s*/QLabel{color:red;}");
    plain->setStyleSheet(sheet);
    auto *hover = new QLabel(&root);
    hover->setStyleSheet(QStringLiteral("QLabel:WindowsHover{color:red;}"));
    // A grandchild of the root: generate has to go below the direct children to reach it.
    auto *nested = new QLabel(hover);
    nested->setStyleSheet(QStringLiteral("/*selector=QLabel=s*//*theme1:color*/"));

    ThemeStyleSheets::generate(&root);
    QCOMPARE(plain->styleSheet(), sheet);
    QCOMPARE(hover->styleSheet(), QStringLiteral("QLabel:hover{color:red;}"));
    QCOMPARE(nested->styleSheet(), rules(QStringLiteral("QLabel"), QStringLiteral("color")));
}

// The main window's forms are built, and their words measured, before the
// sheets holding the theme rules are expanded: the words are drawn in the
// palette all the same, as a clock beside a title is.
void tst_themestylesheets::wordsStyledBeforeTheirSheetWasExpandedTakeThePalette()
{
    QWidget root;
    root.resize(300, 60);
    root.setStyleSheet(QStringLiteral("QWidget{background-color: black;}"));
    auto *holder = new QWidget(&root);
    holder->resize(300, 60);
    // The marker sits on the parent, not on the label; its * selector is what carries the colour
    // down to the clock.
    holder->setStyleSheet(QStringLiteral("/*selector=*=s*//*theme1:color*/"));
    auto *clock = new QLabel(QStringLiteral("MMMMMM"), holder);
    clock->setGeometry(0, 0, 300, 60);
    QFont font = clock->font();
    font.setPixelSize(40);
    clock->setFont(font);
    // Called for its side effect, the result is dropped: measuring polishes the label, so its
    // style is resolved while the holder's sheet still has only markers.
    clock->sizeHint();

    ThemeStyleSheets::generate(&root);
    ThemeColorSingleton::getInstance()->setCurrentColor(Pale_Yellow);
    root.show();
    const QImage picture = clock->grab().toImage();
    int themed = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            themed += picture.pixelColor(x, y) == QColor(175, 160, 0) ? 1 : 0;
    }
    // Put back before the check, because a failing QVERIFY2 returns from the method at once.
    ThemeColorSingleton::getInstance()->setCurrentColor(Green);
    QVERIFY2(themed > 100, qPrintable(QString::number(themed)));
}

// Supplies a main with the application object that widgets need. The moc include after it is
// required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(tst_themestylesheets)
#include "tst_themestylesheets.moc"
