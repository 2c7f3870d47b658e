/*
 * Runs NmeaPatternValidator beside a plain QRegularExpressionValidator and requires the same state
 * and cursor position from both. The validator under test gets the pattern and its anchored form
 * ready-made, the plain one only the pattern. A last test changes the pattern after construction.
 */
#include "nmea/nmeapatternvalidator.h"

#include <QtTest>

class tst_nmeapatternvalidator : public QObject
{
    Q_OBJECT

private slots:
    void answersAsTheBaseClass_data();
    void answersAsTheBaseClass();
    void laterPatternIsUsed();
};

void tst_nmeapatternvalidator::answersAsTheBaseClass_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("input");

    const QStringList inputs{"", "N", "S", "X", "NS", "A", "V", "12", "SD1235", "SD12", "sd1235", "SD12345"};
    // Five patterns times twelve inputs give sixty rows. N|NS needs the anchors around the whole
    // alternation: for NS the first branch alone would match only the N.
    for (const QString &pattern : {QStringLiteral("[NS]{1,1}"), QStringLiteral("[AV]"),
                                   QStringLiteral("(SD){1}\\d{4}"), QStringLiteral("N|NS"), QString()}) {
        for (const QString &input : inputs)
            QTest::addRow("%s / %s", qPrintable(pattern), qPrintable(input)) << pattern << input;
    }
}

void tst_nmeapatternvalidator::answersAsTheBaseClass()
{
    QFETCH(QString, pattern);
    QFETCH(QString, input);

    const QRegularExpression expression(pattern);
    const QRegularExpression anchored(QRegularExpression::anchoredPattern(pattern));
    NmeaPatternValidator shared(expression, anchored);
    QRegularExpressionValidator plain(expression);
    // validate() takes text and position by reference, so each validator works on its own copies.
    QString ownText = input;
    QString plainText = input;
    int ownPos = 0;
    int plainPos = 0;
    QCOMPARE(shared.validate(ownText, ownPos), plain.validate(plainText, plainPos));
    QCOMPARE(ownPos, plainPos);
    QCOMPARE(shared.regularExpression(), expression);
}

void tst_nmeapatternvalidator::laterPatternIsUsed()
{
    const QRegularExpression expression(QStringLiteral("[NS]"));
    NmeaPatternValidator validator(expression, QRegularExpression(QRegularExpression::anchoredPattern(expression.pattern())));
    // The anchored form of [NS] from the constructor must go too, or N would still be accepted
    // below.
    validator.setRegularExpression(QRegularExpression(QStringLiteral("[EW]")));
    QString east = QStringLiteral("E");
    QString north = QStringLiteral("N");
    int pos = 0;
    QCOMPARE(validator.validate(east, pos), QValidator::Acceptable);
    QCOMPARE(validator.validate(north, pos), QValidator::Invalid);
}

QTEST_GUILESS_MAIN(tst_nmeapatternvalidator)
#include "tst_nmeapatternvalidator.moc"
