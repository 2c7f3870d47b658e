/*
 * Checks the properties of five classes against a table of descriptions kept as test data, and
 * counts the signals sent when the same value is written twice. The list of classes drives both
 * checks: the _data functions turn it into rows, a row carries an index into the list, and the
 * test function uses that index to reach the meta-object or to build an instance. A class added to
 * the list must also have its entries in the table.
 */
#include "diagnostics/esdiagnosticssetup.h"
#include "diagnostics/estestscreensetup.h"
#include "diagnostics/noiseselftestcontainer.h"
#include "diagnostics/noiseselftestresults.h"
#include "diagnostics/snrcalibrationsetup.h"
#include "support/descriptiontable.h"

#include "support/testworkdir.h"

#include <QtTest>

#include <memory>

namespace {

const QList<DescribedClass> &describedClasses()
{
    // Built once, on the first call, so a classIndex fetched in a test function means the entry it
    // meant in the _data function. The objects are created without a parent and belong to whoever
    // calls create().
    static const QList<DescribedClass> classes = {
        {&ESDiagnosticsSetup::staticMetaObject, [] { return new ESDiagnosticsSetup(nullptr, QStringLiteral("DiagnosticsSetup")); }},
        {&ESTestScreenSetup::staticMetaObject, [] { return new ESTestScreenSetup(nullptr, QStringLiteral("TestScreenSetup")); }},
        {&SnrCalibrationSetup::staticMetaObject, [] { return new SnrCalibrationSetup(nullptr, QStringLiteral("SnrCalibSetup")); }},
        {&NoiseSelfTestResults::staticMetaObject, [] { return new NoiseSelfTestResults(nullptr, QStringLiteral("NoiseTestResultsCh1FreqLow")); }},
        {&NoiseSelfTestContainer::staticMetaObject, [] { return new NoiseSelfTestContainer(nullptr, QStringLiteral("NoiseSelfTest")); }},
    };
    return classes;
}

// The setters that store and signal only a new value (the commands never
// store, so their held value is always "Ignore"); every other setter signals on
// every write.
const QStringList ChangeOnly = {
    QStringLiteral("ESDiagnosticsSetup.NoiseSelfTest"),
    QStringLiteral("SnrCalibrationSetup.InitCalib"),
    QStringLiteral("SnrCalibrationSetup.GoToManualDepthEntry"),
    QStringLiteral("SnrCalibrationSetup.Start"),
    QStringLiteral("SnrCalibrationSetup.Cancel"),
    QStringLiteral("SnrCalibrationSetup.AcceptCalib"),
};

QMap<QString, QList<DescribedProperty>> expectedTable()
{
    // The table is read from disk anew on each call; nothing is cached between rows.
    return readDescriptionTable(QFINDTESTDATA("data/diagnosticsdescriptions.tsv"));
}

} // namespace

class tst_diagnosticsdescriptions : public QObject
{
    Q_OBJECT

private slots:
    void everyDescribedClassIsChecked();
    void descriptionsMatch_data();
    void descriptionsMatch();
    void sameValueWrittenTwice_data();
    void sameValueWrittenTwice();

private:
    // Settings objects make their directory when built: never in the source tree.
    TestWorkDir m_workDir;
};

void tst_diagnosticsdescriptions::everyDescribedClassIsChecked()
{
    // descriptionsMatch() takes its rows from the list alone, so a class found only in the table
    // would get no row there. Here the two are set against each other.
    const QString mismatch = uncheckedClassesMismatch(metaObjectsOf(describedClasses()), expectedTable());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void tst_diagnosticsdescriptions::descriptionsMatch_data()
{
    addClassRows(metaObjectsOf(describedClasses()));
}

void tst_diagnosticsdescriptions::descriptionsMatch()
{
    QFETCH(int, classIndex);
    const QMetaObject *meta = describedClasses().at(classIndex).meta;
    // The class name is the key into the table. For a class without an entry value() gives an
    // empty list, so the comparison runs against no described property.
    const QString mismatch =
        describedPropertiesMismatch(meta, expectedTable().value(QString::fromLatin1(meta->className())));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void tst_diagnosticsdescriptions::sameValueWrittenTwice_data()
{
    addSameValueWrittenTwiceRows(describedClasses(), expectedTable(),
                                 [](const QString &className, const QString &property) {
                                     // The key must be spelled as in ChangeOnly, for example
                                     // "SnrCalibrationSetup.Start"; a misspelt entry there would
                                     // count as a setter that signals on every write.
                                     return ChangeOnly.contains(className + QLatin1Char('.') + property);
                                 });
}

void tst_diagnosticsdescriptions::sameValueWrittenTwice()
{
    QFETCH(int, classIndex);
    QFETCH(QString, property);
    QFETCH(int, emissions);
    // A new object for each row, so a value written for one property cannot change the count for
    // the next.
    std::unique_ptr<SerializableClass> object(describedClasses().at(classIndex).create());
    QCOMPARE(notificationsForSameValueTwice(object.get(), property), emissions);
}

QTEST_GUILESS_MAIN(tst_diagnosticsdescriptions)
#include "tst_diagnosticsdescriptions.moc"
