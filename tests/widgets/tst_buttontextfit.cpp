#include "widgets/buttontextfit.h"

#include <QFontInfo>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QtTest>

namespace {

// Pixels of the button's face between its frame's inner edges.
int faceWidth(const QPushButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    return button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button).width();
}

int textWidth(const QPushButton *button)
{
    return button->fontMetrics().boundingRect(QRect(), Qt::AlignCenter, button->text().trimmed()).width();
}

int pixelsOf(const QFont &font)
{
    return QFontInfo(font).pixelSize();
}

} // namespace

// A text that would run up to its button's frame is written smaller, clear
// of it; one that fits keeps the size the button was given.
class tst_buttontextfit : public QObject
{
    Q_OBJECT

private slots:
    void textKeepsClearOfTheFrame_data();
    void textKeepsClearOfTheFrame();
    void aFontGivenFromOutsideIsTheFullSize();
    void neverSmallerThanLegible();
};

void tst_buttontextfit::textKeepsClearOfTheFrame_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("styleSheet");
    QTest::addColumn<int>("clearance");
    QTest::addColumn<bool>("fitsAtFullSize");

    const QString menuRow =
        QStringLiteral("QPushButton{background-color:rgb(149, 149, 149); border-style: transparent;}");
    const QString setting = QStringLiteral("QPushButton{border: 1px solid black; border-radius: 4px;}");
    QTest::newRow("menu caption with room to spare")
        << QStringLiteral("ES SETUP") << QSize(380, 90) << 22 << menuRow << 8 << true;
    QTest::newRow("menu caption as wide as its row")
        << QStringLiteral("WINDOWS SCREEN SETUP") << QSize(380, 90) << 22 << menuRow << 8 << false;
    QTest::newRow("short choice") << QStringLiteral("Fore") << QSize(100, 40) << 11 << setting << 2 << true;
    QTest::newRow("choice as wide as its button")
        << QStringLiteral("Not Connected ") << QSize(100, 40) << 11 << setting << 2 << false;
}

void tst_buttontextfit::textKeepsClearOfTheFrame()
{
    QFETCH(QString, text);
    QFETCH(QSize, size);
    QFETCH(int, points);
    QFETCH(QString, styleSheet);
    QFETCH(int, clearance);
    QFETCH(bool, fitsAtFullSize);

    QWidget page;
    auto *button = new QPushButton(text, &page);
    button->setStyleSheet(styleSheet);
    QFont font = button->font();
    font.setPointSize(points);
    button->setFont(font);
    button->resize(size);
    page.show();
    const int full = pixelsOf(button->font());

    ButtonTextFit::keep(button, clearance);
    QVERIFY2(textWidth(button) <= faceWidth(button) - 2 * clearance,
             qPrintable(QStringLiteral("%1 px in %2").arg(textWidth(button)).arg(faceWidth(button))));
    QCOMPARE(pixelsOf(button->font()) == full, fitsAtFullSize);
    // What the button shows is what it is asked to show it in.
    QCOMPARE(ButtonTextFit::fontFor(button, text), button->font());

    // A short text again, as a setting's next choice: the full size.
    button->setText(QStringLiteral("On"));
    ButtonTextFit::refit(button);
    QCOMPARE(pixelsOf(button->font()), full);
    QCOMPARE(pixelsOf(ButtonTextFit::fontFor(button, text)) == full, fitsAtFullSize);

    // A narrower button, as a smaller screen lays it out.
    button->setText(text);
    ButtonTextFit::refit(button);
    button->resize(size.width() * 3 / 4, size.height());
    QVERIFY2(textWidth(button) <= faceWidth(button) - 2 * clearance,
             qPrintable(QStringLiteral("%1 px in %2").arg(textWidth(button)).arg(faceWidth(button))));
}

// The screen scaling sets every widget's font anew: that is the size the
// text is written at where it fits, and the size it shrinks from.
void tst_buttontextfit::aFontGivenFromOutsideIsTheFullSize()
{
    QWidget page;
    auto *button = new QPushButton(QStringLiteral("WINDOWS SCREEN SETUP"), &page);
    button->setStyleSheet(QStringLiteral("QPushButton{border-style: transparent;}"));
    button->resize(380, 90);
    page.show();
    ButtonTextFit::keep(button, 8);

    QFont scaled = button->font();
    scaled.setPixelSize(12);
    button->setFont(scaled);
    QCOMPARE(pixelsOf(button->font()), 12);

    scaled.setPixelSize(60);
    button->setFont(scaled);
    QVERIFY(pixelsOf(button->font()) < 60);
    QVERIFY(textWidth(button) <= faceWidth(button) - 16);
    button->setText(QStringLiteral("PRINT"));
    ButtonTextFit::refit(button);
    QCOMPARE(pixelsOf(button->font()), 60);
}

void tst_buttontextfit::neverSmallerThanLegible()
{
    QWidget page;
    auto *button = new QPushButton(QStringLiteral("A text no button of this size can hold whole"), &page);
    button->resize(40, 40);
    page.show();
    ButtonTextFit::keep(button, 2);
    QCOMPARE(pixelsOf(button->font()), 8);
}

QTEST_MAIN(tst_buttontextfit)
#include "tst_buttontextfit.moc"
