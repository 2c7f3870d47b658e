/*
 * Compares the decimal and integer readers behind the received fields with QLocale, on chosen
 * texts and, for decimals, on 50000 generated ones. initTestCase() creates the two properties from
 * a small field table and keeps pointers to them; compare() is the check both decimal cases share.
 * The check runs one way: what a property accepts has to match the locale, while a text it refuses
 * is not held against it.
 */
#include "nmea/nmeafieldtable.h"
#include "nmea/nmeamessage.h"
#include "settings/validatedfloatproperty.h"
#include "settings/validatedintproperty.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QtTest>

#include <cstring>

// Received numbers are read without the locale's conversions where the text
// is plain; every value must be the one the C locale gives, to the last bit.
class tst_decimalfields : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sameAsLocale_data();
    void sameAsLocale();
    void randomDecimals();

private:
    void compare(const QString &text);

    QObject m_holder;
    ValidatedFloatProperty *m_real = nullptr;
    ValidatedIntProperty *m_integer = nullptr;
    QLocale m_locale;
};

void tst_decimalfields::initTestCase()
{
    static const NmeaFieldTable table{
        {"Real", "type=float"},
        {"Integer", "type=int"},
    };
    NmeaMessage::initializeProperties(&m_holder, table);
    m_real = m_holder.property("Real").value<ValidatedFloatProperty *>();
    m_integer = m_holder.property("Integer").value<ValidatedIntProperty *>();
    QVERIFY(m_real && m_integer);
    m_locale = QLocale::c();
    // Without this option the locale would read "1,000" as a thousand.
    m_locale.setNumberOptions(QLocale::RejectGroupSeparator);
}

void tst_decimalfields::compare(const QString &text)
{
    bool ok = false;
    const double expected = m_locale.toDouble(text, &ok);
    const int result = m_real->setValueFromText(text);
    // The finite check is needed because QLocale also reads "nan" and "inf" as numbers.
    QVERIFY2(result != ValidatedProperty::Accepted || (ok && std::isfinite(expected)), qPrintable(text));
    if (result == ValidatedProperty::Accepted) {
        const double value = m_real->value();
        // Comparing bytes tells -0.0 from 0.0, which == does not, and allows no rounding
        // difference.
        QVERIFY2(std::memcmp(&value, &expected, sizeof value) == 0,
                 qPrintable(text + QStringLiteral(": ") + QString::number(value, 'g', 17)
                            + QStringLiteral(" against ") + QString::number(expected, 'g', 17)));
    }
}

void tst_decimalfields::sameAsLocale_data()
{
    QTest::addColumn<QString>("text");
    // Some rows lie at the edge of a double: 9007199254740993 is 2^53 + 1, which has no double of
    // its own and reads as 9007199254740992.
    for (const char *text :
         {"0", "-0", "0.0", "-0.0", "5", "08", "0005.50", "-12.345", "1.5", "0.1", "0.2", "0.3", "3.14159265358979",
          "123456789012345", "-999999999999999", "1234567890123456", "12345678901234567890", "0.000000000000000000001",
          "0.0000000000000000000001", "1.0000000000000000000001", "9007199254740993", "4503599627370497.5",
          "5321.6802", "00630.3372", "092750.000", "61.7", "1.03", "55.2", "179.99999999", "-0.00000000001",
          "1e5", "+5", "+0.5", "-", ".5", "5.", "-.5", "1.2.3", " 5", "5 ", "1,000", "nan", "inf"}) {
        QTest::newRow(text) << QString::fromLatin1(text);
    }
}

void tst_decimalfields::sameAsLocale()
{
    QFETCH(QString, text);
    compare(text);

    bool ok = false;
    const int expected = m_locale.toInt(text, &ok);
    if (m_integer->setValueFromText(text) == ValidatedProperty::Accepted) {
        QVERIFY(ok);
        QCOMPARE(m_integer->value(), expected);
    }
}

void tst_decimalfields::randomDecimals()
{
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    QRandomGenerator random(4711);
    for (int i = 0; i < 50000; ++i) {
        QString text;
        if (random.bounded(2))
            text += QLatin1Char('-');
        const int before = 1 + random.bounded(9);
        for (int d = 0; d < before; ++d)
            text += QLatin1Char(char('0' + random.bounded(10)));
        // 0 to 13 decimals after 1 to 9 digits, so a text has up to 22 digits, more than a double
        // can tell apart, and may start with zeros.
        const int decimals = random.bounded(14);
        if (decimals > 0) {
            text += QLatin1Char('.');
            for (int d = 0; d < decimals; ++d)
                text += QLatin1Char(char('0' + random.bounded(10)));
        }
        compare(text);
        // QVERIFY2 in compare() leaves only compare(), so the loop has to ask whether it failed.
        if (QTest::currentTestFailed())
            return;
    }
}

QTEST_GUILESS_MAIN(tst_decimalfields)
#include "tst_decimalfields.moc"
