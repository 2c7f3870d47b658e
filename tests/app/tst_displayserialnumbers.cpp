/*
 * Checks that 99999 stands for a serial number not set yet: a fresh object reports it, and writing
 * it neither sets a number nor replaces one already there.
 */
#include "app/displayserialnumbers.h"

#include <QtTest>

class tst_displayserialnumbers : public QObject
{
    Q_OBJECT

private slots:
    void notSetAtConstruction();
    void setFirst_data();
    void setFirst();
};

void tst_displayserialnumbers::notSetAtConstruction()
{
    const DisplaySerialNumbers *numbers = DisplaySerialNumbers::getInstance();
    QCOMPARE(numbers, DisplaySerialNumbers::getInstance());
    QVERIFY(!numbers->isFirstSet() && !numbers->isSecondSet());
    QCOMPARE(numbers->first(), 99999);
    QCOMPARE(numbers->second(), 99999);
    QCOMPARE(numbers->filePath(), QStringLiteral("/opt/Serial_Number/Serial_Number.txt"));
}

void tst_displayserialnumbers::setFirst_data()
{
    QTest::addColumn<QList<int>>("written");
    QTest::addColumn<int>("first");
    QTest::addColumn<bool>("set");

    QTest::newRow("a number") << QList<int>{12345} << 12345 << true;
    QTest::newRow("zero") << QList<int>{0} << 0 << true;
    QTest::newRow("99999 alone") << QList<int>{99999} << 99999 << false;
    // 4711 is stored first and the 99999 after it is ignored, so first() stays 4711 and the number
    // still counts as set.
    QTest::newRow("99999 keeps the number") << QList<int>{4711, 99999} << 4711 << true;
}

void tst_displayserialnumbers::setFirst()
{
    QFETCH(QList<int>, written);
    QFETCH(int, first);
    QFETCH(bool, set);

    // An object of its own for each row, so numbers written by one row reach neither the next nor
    // the shared instance.
    DisplaySerialNumbers numbers;
    for (int number : written)
        numbers.setFirst(number);
    QCOMPARE(numbers.first(), first);
    QCOMPARE(numbers.isFirstSet(), set);
    QVERIFY(!numbers.isSecondSet());
    QCOMPARE(DisplaySerialNumbers::isValidSerial(first), set);
}

QTEST_GUILESS_MAIN(tst_displayserialnumbers)
#include "tst_displayserialnumbers.moc"
