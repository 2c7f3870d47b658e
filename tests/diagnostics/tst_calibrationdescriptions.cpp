/*
 * Compares the descriptions compiled into nine calibration and sea trial classes with a table read
 * from a data file, and checks how often their setters signal when the same value is written
 * twice. The class list feeds everything: its entries become the test rows, and each row carries
 * an index by which the test finds its class again. The meta-object serves the comparisons, while
 * the factory is called only where a live object is needed.
 */
#include "diagnostics/seatestcommands.h"
#include "diagnostics/seatestresults.h"
#include "diagnostics/seatestruntime.h"
#include "diagnostics/seatestsetup.h"
#include "diagnostics/seateststatus.h"
#include "diagnostics/seatestzoneselectionsetup.h"
#include "diagnostics/speedcalibrationpoint.h"
#include "diagnostics/temperaturecalibrationsetup.h"
#include "diagnostics/temperaturehistory.h"
#include "support/descriptiontable.h"
#include "support/testworkdir.h"

#include <QtTest>

#include <memory>

namespace {

// The list is built on the first call and kept, so an index stored in a test row still points to
// the same class when the test runs. Each factory returns an object without a parent, which the
// caller must delete.
const QList<DescribedClass> &describedClasses()
{
    static const QList<DescribedClass> classes = {
        {&SeaTestSetup::staticMetaObject, [] { return new SeaTestSetup(nullptr, QStringLiteral("SeaTestStp")); }},
        {&SeaTestZoneSelectionSetup::staticMetaObject,
         [] { return new SeaTestZoneSelectionSetup(nullptr, QStringLiteral("SeaTestZoneSelStp")); }},
        {&SeaTestStatus::staticMetaObject, [] { return new SeaTestStatus(nullptr, QStringLiteral("SeaTestStatusObj")); }},
        {&SeaTestCommands::staticMetaObject, [] { return new SeaTestCommands(nullptr, QStringLiteral("SeaTestCmds")); }},
        {&SeaTestResults::staticMetaObject, [] { return new SeaTestResults(nullptr, QStringLiteral("SeaTestTempRes")); }},
        {&SeaTestRuntime::staticMetaObject, [] { return new SeaTestRuntime(nullptr, QStringLiteral("SeaTestRuntime")); }},
        {&SpeedCalibrationPoint::staticMetaObject,
         [] { return new SpeedCalibrationPoint(nullptr, QStringLiteral("SpeedCalibPoint1")); }},
        {&TemperatureCalibrationSetup::staticMetaObject,
         [] { return new TemperatureCalibrationSetup(nullptr, QStringLiteral("TempCalibSetup")); }},
        {&TemperatureHistory::staticMetaObject, [] { return new TemperatureHistory(nullptr, QStringLiteral("TempHistory")); }},
    };
    return classes;
}

// The file is read again on each call; nothing is cached between tests.
QMap<QString, QList<DescribedProperty>> expectedTable()
{
    return readDescriptionTable(QFINDTESTDATA("data/calibrationdescriptions.tsv"));
}

} // namespace

class tst_calibrationdescriptions : public QObject
{
    Q_OBJECT

private slots:
    void everyDescribedClassIsChecked();
    void descriptionsMatch_data();
    void descriptionsMatch();
    void sameValueWrittenTwice_data();
    void sameValueWrittenTwice();

private:
    // As a member it is in place before any test function runs and outlives the objects they
    // create.
    TestWorkDir m_workDir;
};

void tst_calibrationdescriptions::everyDescribedClassIsChecked()
{
    // The other tests take their rows from describedClasses() alone, so a class missing from that
    // list would go untested without notice; this check sets the list against the table.
    const QString mismatch = uncheckedClassesMismatch(metaObjectsOf(describedClasses()), expectedTable());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void tst_calibrationdescriptions::descriptionsMatch_data()
{
    addClassRows(metaObjectsOf(describedClasses()));
}

void tst_calibrationdescriptions::descriptionsMatch()
{
    QFETCH(int, classIndex);
    const QMetaObject *meta = describedClasses().at(classIndex).meta;
    const QList<DescribedProperty> expected = expectedTable().value(QString::fromLatin1(meta->className()));
    // value() returns an empty list for a class the table does not have, so that case has to fail
    // here explicitly.
    QVERIFY(!expected.isEmpty());
    // Units carry the degree sign, so the texts are compared as UTF-8.
    const QString mismatch = classInfoMismatch(meta, expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // Subtracting the offset leaves out inherited properties: 12 in total with an offset of 1
    // would leave 11 of the class's own. A property added to the class but not to the table
    // therefore fails here.
    QCOMPARE(meta->propertyCount() - meta->propertyOffset(), expected.size());
}

void tst_calibrationdescriptions::sameValueWrittenTwice_data()
{
    // Commands hold Ignore and the history ignores its own text again; every
    // other setter signals on every write.
    addSameValueWrittenTwiceRows(describedClasses(), expectedTable(), [](const QString &className, const QString &) {
        // The property name is ignored, so the exception covers these two classes as a whole.
        return className == QLatin1String("SeaTestCommands") || className == QLatin1String("TemperatureHistory");
    });
}

void tst_calibrationdescriptions::sameValueWrittenTwice()
{
    QFETCH(int, classIndex);
    QFETCH(QString, property);
    QFETCH(int, emissions);
    // A new object for every row keeps values written for one property from affecting the count
    // for the next, and the pointer deletes it even if the comparison fails.
    std::unique_ptr<SerializableClass> object(describedClasses().at(classIndex).create());
    QCOMPARE(notificationsForSameValueTwice(object.get(), property), emissions);
}

QTEST_GUILESS_MAIN(tst_calibrationdescriptions)
#include "tst_calibrationdescriptions.moc"
