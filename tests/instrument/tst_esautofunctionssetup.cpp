/*
 * Checks how the automatic echo sounder functions are split into five frequency sets and one gain
 * set. The cases cover the names, order, parent and file name of these children, the defaults in
 * force per frequency set, and the choice of a set by frequency arguments. Defaults come in two
 * layers: the class-info value is stored first and a custom value may then replace it, so the
 * expected numbers are those after both steps. Each case builds its own object and must apply the
 * defaults itself if it compares values.
 */
#include "instrument/esautofunctionssetup.h"
#include "support/testworkdir.h"

#include <QtTest>

class tst_esautofunctionssetup : public QObject
{
    Q_OBJECT

private slots:
    void childrenByName();
    void effectiveDefaults_data();
    void effectiveDefaults();
    void restoreReturnsChangedValues();
    void frequencySetupBySensorFrequency();

private:
    TestWorkDir m_workDir;
};

void tst_esautofunctionssetup::childrenByName()
{
    ESAutoFunctionsSetup autoFunctions(nullptr, QStringLiteral("AutoFunctionsSetup"));
    const QStringList names = {"Freq24kSetup", "Freq30k33k38kSetup", "Freq50kSetup", "Freq100kSetup",
                               "Freq200k210kSetup", "GainSetup"};
    const QMetaObject *meta = autoFunctions.metaObject();
    // The difference leaves out inherited properties. A property added to the class fails here
    // until its name joins the list, in declaration order.
    QCOMPARE(meta->propertyCount() - meta->propertyOffset(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        const QMetaProperty property = meta->property(meta->propertyOffset() + i);
        QCOMPARE(QString::fromLatin1(property.name()), names.at(i));
        // The property value is a variant that holds a child pointer; it is turned back into the
        // common base class so all six children can be checked alike.
        SerializableClass *child = SerializableClass::objectFromValue(property.read(&autoFunctions));
        QVERIFY(child);
        QCOMPARE(child->objectName(), names.at(i));
        QCOMPARE(child->parent(), &autoFunctions);
        // The file name follows from the object name, for example JB_GainSetup.txt, so renaming a
        // child also changes the file it uses.
        QCOMPARE(child->getFileName(), QStringLiteral("JB_") + names.at(i) + QStringLiteral(".txt"));
    }
}

void tst_esautofunctionssetup::effectiveDefaults_data()
{
    QTest::addColumn<QString>("set");
    // The four widths are, in order, the one below 20 m, the first, the second and the resolution.
    // The five powers run from below 20 m over 20, 50 and 100 m to above 100 m.
    QTest::addColumn<QList<int>>("pulseWidths");
    QTest::addColumn<QList<int>>("powers");
    QTest::newRow("24k") << "Freq24kSetup" << QList<int>{300, 300, 3000, 100} << QList<int>{30, 30, 60, 60, 60};
    QTest::newRow("30k") << "Freq30k33k38kSetup" << QList<int>{300, 300, 3000, 100} << QList<int>{30, 30, 60, 60, 60};
    QTest::newRow("50k") << "Freq50kSetup" << QList<int>{200, 300, 3000, 100} << QList<int>{50, 50, 100, 100, 100};
    QTest::newRow("100k") << "Freq100kSetup" << QList<int>{200, 300, 6000, 100} << QList<int>{50, 50, 100, 100, 100};
    QTest::newRow("200k") << "Freq200k210kSetup" << QList<int>{200, 300, 4000, 100} << QList<int>{50, 50, 100, 100, 100};
}

void tst_esautofunctionssetup::effectiveDefaults()
{
    QFETCH(QString, set);
    QFETCH(QList<int>, pulseWidths);
    QFETCH(QList<int>, powers);
    ESAutoFunctionsSetup autoFunctions(nullptr, QStringLiteral("AutoFunctionsSetup"));
    autoFunctions.setDefaultValuesFromClassInfo_RecursivelyForAllChildren(SerializableClass::ExclusionMap());
    // The lookup goes by object name, so the set column must match it exactly; a wrong name gives
    // null and stops at the check below.
    auto *band = autoFunctions.findChild<ESTransducerAutoFunctionsSetup *>(set);
    QVERIFY(band);
    QCOMPARE(band->getDepth1(), 10.0);
    QCOMPARE(band->getDepth2(), 1000.0);
    QCOMPARE(band->getDepthResolution(), 20.0);
    // The outer parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    QCOMPARE((QList<int>{band->getPulseWidthAtLessThan20m(), band->getPulseWidth1(), band->getPulseWidth2(),
                         band->getPulseWidthResolution()}),
             pulseWidths);
    QCOMPARE((QList<int>{band->getPowerAtLessThan20m(), band->getPowerAt20m(), band->getPowerAt50m(),
                         band->getPowerAt100m(), band->getPowerAtMoreThan100m()}),
             powers);

    GainAutoFunctionSetup *gain = autoFunctions.getGainSetup();
    QCOMPARE(gain->getSignalBasedAutoGain(), 0);
    QCOMPARE(gain->getSignalMaxLowerLimitPercentage(), 2);
    QCOMPARE(gain->getSignalMaxUpperLimitPercentage(), 30);
    QCOMPARE(gain->getMaxGainAtLessThan50m(), 6);
    QCOMPARE(gain->getMaxGainAt50m(), 8);
}

void tst_esautofunctionssetup::restoreReturnsChangedValues()
{
    ESAutoFunctionsSetup autoFunctions(nullptr, QStringLiteral("AutoFunctionsSetup"));
    autoFunctions.setDefaultValuesFromClassInfo_RecursivelyForAllChildren(SerializableClass::ExclusionMap());
    autoFunctions.getFreq100kSetup()->setPulseWidth2(1234);
    autoFunctions.getFreq24kSetup()->setPowerAt50m(11);
    autoFunctions.getGainSetup()->setSignalBasedAutoGain(1);
    // Attached after the power was set to 11, so that change is not counted and only the restore
    // is recorded.
    QSignalSpy powerChanged(autoFunctions.getFreq24kSetup(), &ESTransducerAutoFunctionsSetup::PowerAt50mChanged);

    autoFunctions.setDefaultValuesFromClassInfo_RecursivelyForAllChildren(SerializableClass::ExclusionMap());

    QCOMPARE(autoFunctions.getFreq100kSetup()->getPulseWidth2(), 6000);
    QCOMPARE(autoFunctions.getFreq24kSetup()->getPowerAt50m(), 60);
    QCOMPARE(autoFunctions.getGainSetup()->getSignalBasedAutoGain(), 0);
    // The class-info value first, then the custom one.
    QCOMPARE(powerChanged.count(), 2);
    // The power goes from 11 to the class-info value 90 and then to the custom value 60; a
    // listener therefore sees the intermediate 90 too.
    QCOMPARE(powerChanged.at(0).at(0).toInt(), 90);
    QCOMPARE(powerChanged.at(1).at(0).toInt(), 60);
}

void tst_esautofunctionssetup::frequencySetupBySensorFrequency()
{
    ESAutoFunctionsSetup autoFunctions(nullptr, QStringLiteral("AutoFunctionsSetup"));
    // Pointers are compared, so the call must return the owned child itself. No defaults are
    // needed, because no value is read.
    QCOMPARE(autoFunctions.getFrequencySetup(0, 1), autoFunctions.getFreq50kSetup());
    QCOMPARE(autoFunctions.getFrequencySetup(7, 0), autoFunctions.getFreq200k210kSetup());
    QCOMPARE(autoFunctions.getFrequencySetup(0, 5), autoFunctions.getFreq200k210kSetup());
}

QTEST_GUILESS_MAIN(tst_esautofunctionssetup)
#include "tst_esautofunctionssetup.moc"
