#include "widgets/captionclearance.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace {

// A setup row as the forms lay it out: a 291 x 64 caption with indent 10 and
// a 100 x 40 value button on its right part, drawn over it.
struct Row
{
    explicit Row(const QString &text, int buttonX = 165)
    {
        page.resize(400, 200);
        caption = new QLabel(text, &page);
        caption->setGeometry(0, 0, 291, 64);
        caption->setIndent(10);
        QFont font = caption->font();
        font.setPixelSize(18);
        caption->setFont(font);
        button = new QPushButton(QStringLiteral("Start"), &page);
        button->setGeometry(buttonX, 12, 100, 40);
        page.show();
    }

    // Where the caption's text lies, in the page.
    QRect text() const
    {
        const QRect room = caption->contentsRect().adjusted(caption->indent(), 0, 0, 0);
        const int flags = int(caption->alignment()) | (caption->wordWrap() ? Qt::TextWordWrap : 0);
        return caption->fontMetrics().boundingRect(room, flags, caption->text()).translated(caption->pos());
    }

    QWidget page;
    QLabel *caption = nullptr;
    QPushButton *button = nullptr;
};

} // namespace

class tst_captionclearance : public QObject
{
    Q_OBJECT

private slots:
    void captionStaysLeftOfItsButton_data();
    void captionStaysLeftOfItsButton();
    void followsTheButton();
    void pressAreasAreNoRows();
};

void tst_captionclearance::captionStaysLeftOfItsButton_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::newRow("short caption as it was") << QStringLiteral("Depth") << 1;
    QTest::newRow("caption under its button wraps") << QStringLiteral("Echogram Colour Long") << 2;
    QTest::newRow("second line wraps too") << QStringLiteral("Hours Since \nTransceiver Reboot") << 3;
}

void tst_captionclearance::captionStaysLeftOfItsButton()
{
    QFETCH(QString, text);
    QFETCH(int, lines);

    Row row(text);
    CaptionClearance *clearance = CaptionClearance::keep(&row.page);
    QCOMPARE(clearance->rowCount(), 1);
    const QRect shown = row.text();
    QVERIFY2(shown.right() < row.button->x(), qPrintable(QString::number(shown.right())));
    QVERIFY2(shown.height() <= row.caption->height() + 2, qPrintable(QString::number(shown.height())));
    QCOMPARE(qRound(double(shown.height()) / row.caption->fontMetrics().lineSpacing()), lines);
    // The row's fill still spans the whole caption.
    QCOMPARE(row.caption->geometry(), QRect(0, 0, 291, 64));
}

// The screen scaling moves and resizes the button; hiding it frees the row.
void tst_captionclearance::followsTheButton()
{
    Row row(QStringLiteral("Transceiver Reboot Counter"));
    CaptionClearance::keep(&row.page);
    row.button->setGeometry(200, 12, 80, 40);
    QVERIFY(row.text().right() < 200);
    QCOMPARE(row.caption->contentsMargins().right(), 291 - 200 + 1);
    row.button->hide();
    QCOMPARE(row.caption->contentsMargins().right(), 0);
    row.button->show();
    QVERIFY(row.text().right() < 200);
}

// A button as high as the label lies over it as a press area (a runtime
// button's halves): the label is no caption of a row.
void tst_captionclearance::pressAreasAreNoRows()
{
    Row row(QStringLiteral("Gain"));
    row.button->setGeometry(145, 0, 146, 64);
    QCOMPARE(CaptionClearance::keep(&row.page)->rowCount(), 0);
    QCOMPARE(row.caption->contentsMargins().right(), 0);
}

QTEST_MAIN(tst_captionclearance)
#include "tst_captionclearance.moc"
