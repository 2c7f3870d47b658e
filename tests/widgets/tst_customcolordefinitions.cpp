/*
 * Checks the colour table by index and by name, what both lookups give for a wrong argument, and
 * the theme object that holds the current and the preview colour. Wrong arguments fall back to
 * Bright_Green, entry 0, while the theme starts at Green, entry 1. The theme object is shared by
 * the process, so its test expects the starting values and must come before anything else that
 * sets them.
 */
#include "widgets/customcolordefinitions.h"
#include "widgets/themecolorsingleton.h"

#include "support/messagecapture.h"

#include <QSignalSpy>
#include <QtTest>

class tst_customcolordefinitions : public QObject
{
    Q_OBJECT

private slots:
    void paletteTable_data();
    void paletteTable();
    void indexOutsideTableGivesBrightGreen_data();
    void indexOutsideTableGivesBrightGreen();
    void colourFromName_data();
    void colourFromName();
    void themeStateStartsGreenAndAnnouncesEverySet();
};

void tst_customcolordefinitions::paletteTable_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("rgb");

    QTest::newRow("0") << 0 << QStringLiteral("Bright_Green") << QStringLiteral("rgb(82, 255, 96)");
    QTest::newRow("1") << 1 << QStringLiteral("Green") << QStringLiteral("rgb(82, 225, 96)");
    QTest::newRow("2") << 2 << QStringLiteral("Pale_Green") << QStringLiteral("rgb(82, 190, 96)");
    QTest::newRow("3") << 3 << QStringLiteral("Bright_Yellow") << QStringLiteral("rgb(215, 190, 0)");
    QTest::newRow("4") << 4 << QStringLiteral("Yellow") << QStringLiteral("rgb(195, 175, 0)");
    QTest::newRow("5") << 5 << QStringLiteral("Pale_Yellow") << QStringLiteral("rgb(175, 160, 0)");
}

// The four lookups have to agree: index to name, index to style sheet text, index to colour, and
// the name back to the same colour. The text is compared with its spaces, "rgb(82, 225, 96)".
void tst_customcolordefinitions::paletteTable()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(QString, rgb);

    QCOMPARE(CustomColorDefinitions::getColorName(index), name);
    QCOMPARE(CustomColorDefinitions::getColorRgbString(index), rgb);
    const QColor color = CustomColorDefinitions::getColor(index);
    QCOMPARE(color.alpha(), 255);
    QCOMPARE(CustomColorDefinitions::getColorFromColorName(name), color);
}

void tst_customcolordefinitions::indexOutsideTableGivesBrightGreen_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("7") << 7;
    QTest::newRow("-1") << -1;
}

// Indexes below and above the table are both answered with a usable colour, not an invalid one.
void tst_customcolordefinitions::indexOutsideTableGivesBrightGreen()
{
    QFETCH(int, index);
    QCOMPARE(CustomColorDefinitions::getColor(index), QColor(82, 255, 96));
    QCOMPARE(CustomColorDefinitions::getColorRgbString(index), QStringLiteral("rgb(82, 255, 96)"));
}

// Names match by exact case: "yellow" is as unknown as an empty name, and both get the fallback
// and a log message.
void tst_customcolordefinitions::colourFromName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("logged");

    QTest::newRow("Yellow") << QStringLiteral("Yellow") << QColor(195, 175, 0) << false;
    QTest::newRow("yellow, wrong case") << QStringLiteral("yellow") << QColor(82, 255, 96) << true;
    QTest::newRow("empty") << QString() << QColor(82, 255, 96) << true;
}

void tst_customcolordefinitions::colourFromName()
{
    QFETCH(QString, name);
    QFETCH(QColor, color);
    QFETCH(bool, logged);

    // Has to exist before the lookup to catch its message. The comparison below also demands
    // silence for a known name.
    MessageCapture capture;
    QCOMPARE(CustomColorDefinitions::getColorFromColorName(name), color);
    QCOMPARE(capture.contains(QStringLiteral(
                 "Wrong color name as argument in CustomColorDefinitions::getColorFromColorName()")),
             logged);
}

void tst_customcolordefinitions::themeStateStartsGreenAndAnnouncesEverySet()
{
    ThemeColorSingleton *theme = ThemeColorSingleton::getInstance();
    QCOMPARE(theme, ThemeColorSingleton::getInstance());
    QCOMPARE(theme->currentColor(), int(Green));
    QCOMPARE(theme->previewColor(), int(Green));
    QCOMPARE(theme->currentPaletteColor(), QColor(82, 225, 96));

    QSignalSpy current(theme, &ThemeColorSingleton::colorChanged);
    QSignalSpy preview(theme, &ThemeColorSingleton::previewColorChanged);
    // Green is already current, yet each call must emit: listeners are told of every set, not only
    // of changes.
    theme->setCurrentColor(Green);
    theme->setCurrentColor(Green);
    QCOMPARE(current.count(), 2);
    QCOMPARE(preview.count(), 0);

    theme->setPreviewColor(Pale_Yellow);
    QCOMPARE(preview.count(), 1);
    // The signal carries the enum type itself; value() would give entry 0 if the argument could
    // not be converted to it.
    QCOMPARE(preview.at(0).at(0).value<enum_ColorPalette>(), Pale_Yellow);
    QCOMPARE(theme->previewPaletteColor(), QColor(175, 160, 0));
    QCOMPARE(theme->currentColor(), int(Green));
    // Puts the shared object back to its starting preview colour.
    theme->setPreviewColor(Green);
}

// QColor needs no GUI application, so a core application is enough.
QTEST_GUILESS_MAIN(tst_customcolordefinitions)
#include "tst_customcolordefinitions.moc"
