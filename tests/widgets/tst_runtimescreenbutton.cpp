/*
 * Checks what the runtime value buttons show and which presses they report, looking at the child
 * labels by object name, at rendered pixels and at emitted signals. The plain button is tested for
 * its marked-up texts, fitted value font, integrity colour, arrow tint and touch routing; the
 * extended one for scaling and for its binding to a property. The buttons are local to a test, but
 * the data object, the palette and the signal emitter are shared by the whole run, so a test that
 * changes a shared state affects those after it.
 */
#include "widgets/extendedruntimescreenbutton.h"
#include "widgets/runtimescreenbutton.h"

#include "presentation/enumbuttondir.h"
#include "presentation/enumpropertyinfo.h"
#include "presentation/esdatainfoclass.h"
#include "presentation/setuppropertyinfo.h"
#include "settings/signalemitter.h"
#include "support/testworkdir.h"
#include "widgets/themecolorsingleton.h"

#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QtTest>

namespace {

// Searches the whole tree of children by object name and returns null when the name is unknown. A
// label renamed in the widget thus shows up here as a null pointer, not as a failed comparison.
QLabel *label(const QWidget *button, const char *name)
{
    return button->findChild<QLabel *>(QLatin1String(name));
}

// Lets Qt parse the markup and returns what a reader would see: tags vanish and entities become
// characters again, so "&lt;b&gt;" comes back as "<b>".
QString plainText(const QString &richText)
{
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText();
}

// The colour of the label's fully opaque text pixels, or an invalid colour.
QColor textColourOf(QLabel *shown, const QColor &background)
{
    // The 32-bit format without transparency makes pixels directly comparable with
    // background.rgb(), which is opaque too.
    const QImage image = shown->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QMap<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Whatever differs from the background counts as text. Smoothed edges yield many mixed
            // colours with few pixels apiece, so the colour of the solid strokes is expected to be
            // the most frequent.
            if (pixel != background.rgb())
                ++counts[pixel];
        }
    }
    QRgb best = 0;
    int bestCount = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    // No pixel other than the background means that nothing was drawn, and the invalid colour then
    // fails the comparison with a real one.
    return bestCount ? QColor(best) : QColor();
}

// Sends a press to whatever child lies topmost at the point, as a touch would.
void pressAt(QWidget *button, const QPoint &point)
{
    // The target may be a label or an arrow lying over a button, which is the point of going
    // through childAt. The point is mapped into the target's coordinates, and the release goes to
    // the same child, as the grab of a real press would have it.
    QWidget *target = button->childAt(point);
    QVERIFY(target);
    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(button, point));
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(button, point));
}

} // namespace

// The runtime value button: italic marking of escaped texts, integrity colour,
// tinted arrows, the two layouts and their presses; and the extended button's
// binding to a property and its scaling.
class tst_runtimescreenbutton : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void marking_data();
    void marking();
    void valueShrinksToFitItsButton_data();
    void valueShrinksToFitItsButton();
    void integrityTurnsTextsOrange();
    void paletteChangeTintsBothArrows();
    void layoutsRouteTouches_data();
    void layoutsRouteTouches();
    void resizeToSize_data();
    void resizeToSize();
    void bindingFollowsAndStepsTheProperty();
    void bindingSingleAndDetach();

private:
    // Built together with the test object, so the directory exists before initTestCase first asks
    // for the data object, and it lasts until the test functions are done.
    TestWorkDir m_workDir;
    ESDataInfoClass *m_dataInfo = nullptr;
};

void tst_runtimescreenbutton::initTestCase()
{
    // A failure here keeps QtTest from running the test functions, so none of them works without a
    // valid directory.
    QVERIFY(m_workDir.isValid());
    m_dataInfo = ESDataInfoClass::getInstance();
}

void tst_runtimescreenbutton::marking_data()
{
    // isName chooses between caption and value, which have different words to mark. The column
    // shown is the exact markup expected in the label.
    QTest::addColumn<bool>("isName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("caption word") << true << "Gain Ch1" << "<i>Gain</i> Ch1";
    QTest::newRow("only listed words") << true << "DPTH Keel" << "<i>DPTH</i> Keel";
    // Words are compared whole between blanks: "Gain:" with its colon is not the listed word
    // "Gain". For the same reason "<b>Gain</b>" stays plain in the next row, while the
    // free-standing "Gain" after it is marked.
    QTest::newRow("punctuation attached") << true << "Gain:" << "Gain:";
    QTest::newRow("caption tags escaped") << true << "<b>Gain</b> Gain" << "&lt;b&gt;Gain&lt;/b&gt; <i>Gain</i>";
    QTest::newRow("two lines") << true << "Set Default\nSensor Settings" << "Set Default<br>Sensor Settings";
    QTest::newRow("unit") << false << "12.5 m" << "12.5 <i>m</i>";
    // Case counts among the value words, and not in the same way for the two states: "ON" and
    // "off" are marked, "On" and "OFF" are not.
    QTest::newRow("ON") << false << "ON" << "<i>ON</i>";
    QTest::newRow("On") << false << "On" << "On";
    QTest::newRow("OFF") << false << "OFF" << "OFF";
    QTest::newRow("off") << false << "off" << "<i>off</i>";
    QTest::newRow("kHz") << false << "25 kHz" << "25 <i>kHz</i>";
    QTest::newRow("degrees per minute") << false << QString::fromUtf8("3.0 °/min") << QString::fromUtf8("3.0 °/min");
    // Both blanks survive, so splitting into words must not swallow empty pieces.
    QTest::newRow("two spaces") << false << "1  m" << "1  <i>m</i>";
    QTest::newRow("value tags escaped") << false << "<b>5</b> m" << "&lt;b&gt;5&lt;/b&gt; <i>m</i>";
}

void tst_runtimescreenbutton::marking()
{
    QFETCH(bool, isName);
    QFETCH(QString, text);
    QFETCH(QString, shown);

    RuntimeScreenButton button;
    QLabel *target = label(&button, isName ? "text_label" : "value_label");
    if (isName)
        button.setName(text);
    else
        button.setValue(text);
    // The markup is compared literally, while name() and value() must return the text as it was
    // set, without tags or entities.
    QCOMPARE(target->text(), shown);
    QCOMPARE(target->textFormat(), Qt::RichText);
    QCOMPARE(isName ? button.name() : button.value(), text);
    // What the operator reads: the words themselves, tags included.
    QCOMPARE(plainText(target->text()).replace(QChar(0x2028), QLatin1Char('\n')).simplified(), text.simplified());
}

void tst_runtimescreenbutton::valueShrinksToFitItsButton_data()
{
    // fitsAtFullSize says whether the font may stay as it is; for the other rows a smaller size is
    // required, not merely allowed.
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("fitsAtFullSize");
    QTest::newRow("short value") << QStringLiteral("200 m") << true;
    QTest::newRow("four-digit depth") << QStringLiteral("1599.9 m") << false;
    QTest::newRow("negative depth in feet") << QStringLiteral("-327.8 ft") << false;
    QTest::newRow("deepest range in feet") << QStringLiteral("19500 ft") << false;
    // As wide as the face: it ran up to the frame on both sides.
    QTest::newRow("depth as wide as the face") << QStringLiteral("481.5 m") << false;
}

// A value wider than the button's face is written smaller, whole and clear
// of the face's frame, and the next short value is written at the full size
// again; a font the screen scaling gives the value is its full size from
// then on.
void tst_runtimescreenbutton::valueShrinksToFitItsButton()
{
    QFETCH(QString, value);
    QFETCH(bool, fitsAtFullSize);

    RuntimeScreenButton button;
    // The runtime pages' frame: a line of the palette's colour round the face.
    button.setStyleSheet(QStringLiteral("QPushButton{border: 1px solid rgb(82, 255, 96); border-radius: 4px;}"));
    button.setArrowsHidden(true);
    button.show();
    QLabel *shown = label(&button, "value_label");
    const QFont full = shown->font();
    // Measures the text as the label shows it at the moment of the call, with its current font and
    // italics. The document's default margin would add to the width and is therefore set to zero.
    const auto widthOf = [shown] {
        QTextDocument document;
        document.setDocumentMargin(0);
        document.setDefaultFont(shown->font());
        document.setHtml(shown->text());
        return document.idealWidth();
    };
    // Within the frame, a pixel clear of it on either side at the least.
    QPushButton *face = button.singleButton();
    // The style works out the inner area of the face, so the border from the style sheet is
    // already taken off. The 2 subtracted are the one clear pixel on either side.
    QStyleOptionButton option;
    option.initFrom(face);
    const int room = face->style()->subElementRect(QStyle::SE_PushButtonContents, &option, face).width() - 2;
    // The label is wider than the room within the frame. Without that difference, a value fitted
    // merely to its label would pass as well.
    QVERIFY(room < shown->contentsRect().width());

    button.setValue(value);
    QVERIFY2(widthOf() <= room, qPrintable(QStringLiteral("%1 of %2 px").arg(widthOf()).arg(room)));
    // QFontInfo gives the pixel size really in use, so the comparison holds whether a font was set
    // in points or in pixels.
    QCOMPARE(QFontInfo(shown->font()).pixelSize() == QFontInfo(full).pixelSize(), fitsAtFullSize);
    // The short value has to bring back the full size. If the shrunken font were taken as the new
    // starting point, the value would stay small.
    button.setValue(QStringLiteral("2"));
    QCOMPARE(QFontInfo(shown->font()).pixelSize(), QFontInfo(full).pixelSize());

    QFont scaled = full;
    scaled.setPixelSize(QFontInfo(full).pixelSize() + 6);
    // Set from outside, this font becomes the new full size, 6 pixels larger. The long value must
    // still be fitted into the same room, and the short one returns to the larger size and not to
    // the first.
    shown->setFont(scaled);
    button.setValue(value);
    QVERIFY2(widthOf() <= room, qPrintable(QStringLiteral("%1 of %2 px").arg(widthOf()).arg(room)));
    button.setValue(QStringLiteral("2"));
    QCOMPARE(QFontInfo(shown->font()).pixelSize(), scaled.pixelSize());
}

void tst_runtimescreenbutton::integrityTurnsTextsOrange()
{
    const QColor orange(255, 158, 0);
    QWidget window;
    // Fixed white on black gives textColourOf a known background and the texts a known normal
    // colour.
    window.setStyleSheet(QStringLiteral("QWidget { background-color: black; color: white; }"));
    auto *button = new RuntimeScreenButton(&window);
    button->setArrowsHidden(true);
    button->setName(QStringLiteral("Depth"));
    button->setValue(QStringLiteral("12.5"));
    window.show();
    QLabel *caption = label(button, "text_label");
    QLabel *value = label(button, "value_label");

    QCOMPARE(textColourOf(value, Qt::black), QColor(Qt::white));
    // The flag is read back, found as a property on the face, and seen in the drawn pixels of both
    // texts.
    button->setIntegrityOk(false);
    QVERIFY(!button->isIntegrityOk());
    QCOMPARE(button->singleButton()->property("integrityOk"), QVariant(false));
    QCOMPARE(textColourOf(value, Qt::black), orange);
    QCOMPARE(textColourOf(caption, Qt::black), orange);

    button->setIntegrityOk(true);
    QCOMPARE(textColourOf(value, Qt::black), QColor(Qt::white));

    // The bottom bars' grey caption backdrop drops the caption's integrity rule.
    button->setTranslucentBackground();
    button->setIntegrityOk(false);
    // Here the palette is asked instead of the pixels, since the caption's grey backdrop would be
    // counted as text against black. The value keeps its integrity colour.
    QVERIFY(caption->palette().color(caption->foregroundRole()) != orange);
    QCOMPARE(textColourOf(value, Qt::black), orange);
}

void tst_runtimescreenbutton::paletteChangeTintsBothArrows()
{
    RuntimeScreenButton first;
    RuntimeScreenButton second;
    // Takes the first fully opaque pixel row by row. Half-transparent edge pixels are passed over,
    // and an arrow without an opaque pixel gives an invalid colour.
    auto tintOf = [](RuntimeScreenButton *button, const char *name) {
        const QImage image = label(button, name)->pixmap(Qt::ReturnByValue).toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) == 255)
                    return QColor(image.pixel(x, y));
            }
        }
        return QColor();
    };
    // Made, it is in the palette in force, whichever that is.
    QCOMPARE(tintOf(&first, "arrow_up"), ThemeColorSingleton::getInstance()->currentPaletteColor());

    // Two buttons exist before the change and one is made after it, so both the repainting of
    // existing arrows and the tint at creation are covered.
    ThemeColorSingleton::getInstance()->setCurrentColor(Bright_Yellow);
    RuntimeScreenButton madeAfter;
    for (RuntimeScreenButton *button : {&first, &second, &madeAfter}) {
        QCOMPARE(tintOf(button, "arrow_up"), QColor(215, 190, 0));
        QCOMPARE(tintOf(button, "arrow_down"), QColor(215, 190, 0));
    }
    // The palette outlives this test, so it is left on Green for the buttons that later tests
    // create.
    ThemeColorSingleton::getInstance()->setCurrentColor(Green);
}

void tst_runtimescreenbutton::layoutsRouteTouches_data()
{
    // At its width of 170 the button is divided at x 85: a touch left of it means up, a touch
    // right of it down. Some points lie on an arrow or over the value, where a label could catch
    // the press first.
    QTest::addColumn<bool>("arrowsHidden");
    QTest::addColumn<QPoint>("touch");
    QTest::addColumn<int>("pressed");

    QTest::newRow("single, left") << true << QPoint(10, 10) << int(SingleButton);
    QTest::newRow("single, right over the value") << true << QPoint(160, 50) << int(SingleButton);
    QTest::newRow("halves, left arrow") << false << QPoint(5, 5) << int(UpButton);
    QTest::newRow("halves, left over the value") << false << QPoint(60, 50) << int(UpButton);
    QTest::newRow("halves, right arrow") << false << QPoint(165, 5) << int(DownButton);
    QTest::newRow("halves, right") << false << QPoint(120, 30) << int(DownButton);
}

void tst_runtimescreenbutton::layoutsRouteTouches()
{
    QFETCH(bool, arrowsHidden);
    QFETCH(QPoint, touch);
    QFETCH(int, pressed);

    RuntimeScreenButton button;
    QCOMPARE(button.objectName(), QStringLiteral("RuntimeScreenButton"));
    // Switching back and forth leaves the wide button under the halves.
    button.setArrowsHidden(!arrowsHidden);
    button.setArrowsHidden(arrowsHidden);
    button.show();
    QCOMPARE(button.areArrowsHidden(), arrowsHidden);
    // The wide button stays visible in both layouts; the halves merely come and go on top of it.
    QVERIFY(button.singleButton()->isVisible());
    QCOMPARE(button.upButton()->isVisible(), !arrowsHidden);

    QSignalSpy presses(&button, &RuntimeScreenButton::buttonPressed);
    QSignalSpy releases(&button, &RuntimeScreenButton::buttonReleased);
    pressAt(&button, touch);
    // Exactly one signal shows that the press is not reported a second time by the wide button
    // beneath the halves, nor lost in a label.
    QCOMPARE(presses.count(), 1);
    QCOMPARE(int(presses.at(0).at(0).value<ButtonType>()), pressed);
    QCOMPARE(releases.count(), 1);
}

void tst_runtimescreenbutton::resizeToSize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("downGeometry");
    QTest::addColumn<int>("valuePoints");
    QTest::addColumn<int>("captionPoints");

    // The unscaled layout is 170 x 63. Doubling both sides doubles the fonts, 30 to 60 and 12 to
    // 24 points; doubling the height alone stretches the halves but leaves the fonts as they are.
    QTest::newRow("0 x 0 changes nothing") << QSize(0, 0) << QRect(85, 0, 85, 63) << 30 << 12;
    QTest::newRow("double") << QSize(340, 126) << QRect(170, 0, 170, 126) << 60 << 24;
    QTest::newRow("taller only") << QSize(170, 126) << QRect(85, 0, 85, 126) << 30 << 12;
}

void tst_runtimescreenbutton::resizeToSize()
{
    QFETCH(QSize, size);
    QFETCH(QRect, downGeometry);
    QFETCH(int, valuePoints);
    QFETCH(int, captionPoints);

    ExtendedRuntimeScreenButton button(size);
    // The base size stays 170 x 63 whatever the size asked for, which is what lets later calls
    // scale from the same starting point.
    QCOMPARE(button.baseSize(), QSize(170, 63));
    QCOMPARE(button.downButton()->geometry(), downGeometry);
    // QSize(0, 0) counts as null, and in that case the half never receives a base size.
    QCOMPARE(button.downButton()->baseSize(), size.isNull() ? QSize(0, 0) : downGeometry.size());
    QCOMPARE(button.valueFont().pointSize(), valuePoints);
    QCOMPARE(button.nameFont().pointSize(), captionPoints);
    // The half's own font follows the value's in the ratio 14 to 30. Multiplying first keeps the
    // whole-number division exact here: 14 * 60 / 30 = 28.
    QCOMPARE(button.downButton()->font().pointSize(), 14 * valuePoints / 30);
    const QRect arrow = label(&button, "arrow_down")->geometry();
    // The two directions scale separately. For 340 x 126 the arrow at 150 of 20 x 30 moves to 300
    // and becomes 40 x 60; for 170 x 126 it stays at 150 and becomes 20 x 60.
    const double sx = size.isNull() ? 1.0 : size.width() / 170.0;
    const double sy = size.isNull() ? 1.0 : size.height() / 63.0;
    QCOMPARE(arrow, QRect(int(150 * sx), 0, int(20 * sx), int(30 * sy)));

    // A second call at the same size lays the children out the same.
    button.resizeToSize(size);
    QCOMPARE(button.downButton()->geometry(), downGeometry);
    QCOMPARE(button.valueFont().pointSize(), valuePoints);
    // Going back to the base size restores the first layout, so sizes are computed from the base
    // and not from the previous result.
    button.resizeToSize(QSize(170, 63));
    QCOMPARE(button.downButton()->geometry(), QRect(85, 0, 85, 63));
    QCOMPARE(button.valueFont().pointSize(), 30);
}

void tst_runtimescreenbutton::bindingFollowsAndStepsTheProperty()
{
    auto *frequency = qobject_cast<EnumPropertyInfo *>(m_dataInfo->getSetupPropertyInfo(
        QStringLiteral("es"), QStringLiteral("SensorFrequency"), QStringLiteral("TransducerSetup1")));
    // The cast gives null for a missing property or one of another type, and the check stops the
    // test before the pointer is used.
    QVERIFY(frequency && frequency->isBidirectional());
    ExtendedRuntimeScreenButton button(QSize(170, 63));
    button.setArrowsHidden(false);
    button.setPropertyInfo(frequency, true, true);

    // Shown as they come, no italics.
    QCOMPARE(label(&button, "text_label")->text(), frequency->displayedName());
    QCOMPARE(label(&button, "value_label")->text(), frequency->text());

    // The signal comes from an emitter shared by the properties, not from the button. Its first
    // argument is the property and its second the direction.
    QSignalSpy steps(SetupPropertyInfo::signalEmitter(), &SignalEmitter::signalButtonOfEnumPropertyInfoPressed);
    QTest::mousePress(button.upButton(), Qt::LeftButton);
    QTest::mouseRelease(button.upButton(), Qt::LeftButton);
    QTest::mousePress(button.downButton(), Qt::LeftButton);
    QTest::mouseRelease(button.downButton(), Qt::LeftButton);
    QCOMPARE(steps.count(), 2);
    QCOMPARE(steps.at(0).at(1).value<EnumButtonDir>(), Forward);
    QCOMPARE(steps.at(1).at(1).value<EnumButtonDir>(), Reverse);

    const int start = frequency->currentIndex();
    // Flips between the entries 0 and 1: a start of 0 gives 1, and 1 gives 0. The label has to
    // follow without a call to the button.
    frequency->setCurrentIndex(1 - start);
    QCOMPARE(label(&button, "value_label")->text(), frequency->text());

    // A peer's text is shown as text, also through the binding.
    frequency->setNameSuffix(QStringLiteral("<b>"));
    QCOMPARE(label(&button, "text_label")->text(), frequency->displayedName().toHtmlEscaped());
    QVERIFY(plainText(label(&button, "text_label")->text()).endsWith(QStringLiteral("<b>")));
    // The property is shared through the data object, so the suffix is taken off again before
    // other tests read its name.
    frequency->setNameSuffix(QString());

    // While frozen, the label keeps its text although the property moves on; unfreezing shows the
    // current text at once, without waiting for another change. The step made meanwhile also puts
    // the property back to its starting entry.
    button.freezeValue(true);
    frequency->setCurrentIndex(start);
    QVERIFY(label(&button, "value_label")->text() != frequency->text());
    button.freezeValue(false);
    QCOMPARE(label(&button, "value_label")->text(), frequency->text());
}

void tst_runtimescreenbutton::bindingSingleAndDetach()
{
    auto *frequency = qobject_cast<EnumPropertyInfo *>(m_dataInfo->getSetupPropertyInfo(
        QStringLiteral("es"), QStringLiteral("SensorFrequency"), QStringLiteral("TransducerSetup1")));
    auto *autoFunctions = qobject_cast<EnumPropertyInfo *>(m_dataInfo->getSetupPropertyInfo(
        QStringLiteral("es"), QStringLiteral("AutoFunctions"), QStringLiteral("OptionsSetup")));
    QVERIFY(autoFunctions && !autoFunctions->isBidirectional());

    ExtendedRuntimeScreenButton button(QSize(170, 63));
    button.setPropertyInfo(frequency, true, true);
    // Binding a second property has to release the first. The second argument false keeps the
    // caption from following, while the value does follow.
    button.setPropertyInfo(autoFunctions, false, true);
    QSignalSpy steps(SetupPropertyInfo::signalEmitter(), &SignalEmitter::signalButtonOfEnumPropertyInfoPressed);
    // All three controls are clicked, but a property that does not step both ways answers with a
    // single step. Its first argument proves that the old property is no longer driven.
    for (QPushButton *control : {button.upButton(), button.downButton(), button.singleButton()})
        QTest::mouseClick(control, Qt::LeftButton);
    QCOMPARE(steps.count(), 1);
    QCOMPARE(steps.at(0).at(0).value<EnumPropertyInfo *>(), autoFunctions);
    // The caption was not to follow the new property: it keeps the old one.
    QCOMPARE(label(&button, "text_label")->text(), frequency->displayedName());

    // Kept for comparison, because detaching must leave the last shown texts in place and not
    // clear them.
    const QString shownValue = label(&button, "value_label")->text();
    button.setPropertyInfo(nullptr, true, true);
    QVERIFY(!button.propertyInfo());
    QTest::mouseClick(button.singleButton(), Qt::LeftButton);
    // The property really changes here, yet neither the label nor the step count may move once the
    // button is detached.
    autoFunctions->setCurrentIndex(1 - autoFunctions->currentIndex());
    QCOMPARE(steps.count(), 1);
    QCOMPARE(label(&button, "value_label")->text(), shownValue);
    QCOMPARE(label(&button, "text_label")->text(), frequency->displayedName());
}

// Supplies a main function with a QApplication, which widgets need. The test class is declared in
// this source file, so its moc output has to be included here too.
QTEST_MAIN(tst_runtimescreenbutton)
#include "tst_runtimescreenbutton.moc"
