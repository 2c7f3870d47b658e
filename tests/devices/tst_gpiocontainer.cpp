/*
 * Checks the pins a GPIO container offers, the search for an input by name and number, and the
 * fixed answers of its other calls. Each test builds its own container, so no state passes between
 * them.
 */
#include "devices/gpiocontainer.h"

#include <QtTest>

class tst_gpiocontainer : public QObject
{
    Q_OBJECT

private slots:
    void boardPins();
    void findPin_data();
    void findPin();
    void fixedAnswers_data();
    void fixedAnswers();
};

void tst_gpiocontainer::boardPins()
{
    GpioContainer gpio;
    QCOMPARE(gpio.getAuxInput1()->name(), QStringLiteral("E24"));
    QCOMPARE(gpio.getAuxInput1()->number(), QStringLiteral("152"));
    QCOMPARE(gpio.getAuxInput2()->name(), QStringLiteral("E23"));
    QCOMPARE(gpio.getAuxInput2()->number(), QStringLiteral("151"));
    QCOMPARE(gpio.getThirdPin()->name(), QStringLiteral("D18"));
    QCOMPARE(gpio.getThirdPin()->number(), QStringLiteral("114"));
    QVERIFY(gpio.isEnabled());
    QCOMPARE(gpio.period(), 500);
}

void tst_gpiocontainer::findPin_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("pin");

    QTest::newRow("auxiliary input 1") << "E24" << "152" << 1;
    QTest::newRow("auxiliary input 2") << "E23" << "151" << 2;
    // Either input's name finds the input with that number.
    QTest::newRow("name of 1, number of 2") << "E24" << "151" << 2;
    // Both parts must fit: a known name does not help when no input has the number.
    QTest::newRow("input name, wrong number") << "E24" << "153" << 0;
    QTest::newRow("third pin is not searched") << "D18" << "114" << 0;
    QTest::newRow("unknown") << "A1" << "1" << 0;
}

void tst_gpiocontainer::findPin()
{
    QFETCH(QString, name);
    QFETCH(QString, number);
    QFETCH(int, pin);

    GpioContainer gpio;
    // Indexed by the pin column, with 0 for not found. The pointers come from the same container
    // that is searched, because the comparison is by identity and not by name.
    GpioPin *const expected[] = {nullptr, gpio.getAuxInput1(), gpio.getAuxInput2()};
    QCOMPARE(gpio.findPin(name, number), expected[pin]);
}

void tst_gpiocontainer::fixedAnswers_data()
{
    QTest::addColumn<int>("input");
    QTest::newRow("input 1") << 1;
    QTest::newRow("input 2") << 2;
    QTest::newRow("no input") << -1;
}

// Whatever the input number, even -1, the state is 0 and the texts are No_Aux. Switching the
// outputs first shows that they leave these answers alone.
void tst_gpiocontainer::fixedAnswers()
{
    QFETCH(int, input);

    GpioContainer gpio;
    // Connected before the calls, so a signal sent by one of them would be counted.
    QSignalSpy changes(&gpio, &GpioContainer::signalAuxInterrupt);
    gpio.switchOnAlarmOutput();
    gpio.switchOffAlarmOutput();
    gpio.switchOnSounderTestOutput();
    gpio.buttonBeep();
    QCOMPARE(gpio.auxInputState(input), 0);
    QCOMPARE(gpio.auxInputName(input), QStringLiteral("No_Aux"));
    QCOMPARE(gpio.auxInputFunction(input), QStringLiteral("No_Aux"));
    QVERIFY(gpio.auxInputList().isEmpty());
    QVERIFY(!gpio.getAuxInput1()->isHigh());
    QCOMPARE(changes.count(), 0);
}

QTEST_GUILESS_MAIN(tst_gpiocontainer)
#include "tst_gpiocontainer.moc"
