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
    QStringList checked;
    for (const DescribedClass &described : describedClasses())
        checked.append(QString::fromLatin1(described.meta->className()));
    std::sort(checked.begin(), checked.end());
    const QStringList expected = expectedTable().keys();
    QVERIFY2(!expected.isEmpty(), "expected descriptions not found");
    QCOMPARE(checked, expected);
}

void tst_diagnosticsdescriptions::descriptionsMatch_data()
{
    QTest::addColumn<int>("classIndex");
    for (int i = 0; i < describedClasses().size(); ++i)
        QTest::newRow(describedClasses().at(i).meta->className()) << i;
}

void tst_diagnosticsdescriptions::descriptionsMatch()
{
    QFETCH(int, classIndex);
    const QMetaObject *meta = describedClasses().at(classIndex).meta;
    const QString mismatch =
        describedPropertiesMismatch(meta, expectedTable().value(QString::fromLatin1(meta->className())));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void tst_diagnosticsdescriptions::sameValueWrittenTwice_data()
{
    QTest::addColumn<int>("classIndex");
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("emissions");
    const auto table = expectedTable();
    for (int i = 0; i < describedClasses().size(); ++i) {
        const QString className = QString::fromLatin1(describedClasses().at(i).meta->className());
        for (const DescribedProperty &entry : table.value(className)) {
            const QString key = className + QLatin1Char('.') + entry.property;
            QTest::newRow(qPrintable(key)) << i << entry.property << (ChangeOnly.contains(key) ? 0 : 2);
        }
    }
}

void tst_diagnosticsdescriptions::sameValueWrittenTwice()
{
    QFETCH(int, classIndex);
    QFETCH(QString, property);
    QFETCH(int, emissions);
    std::unique_ptr<SerializableClass> object(describedClasses().at(classIndex).create());
    QCOMPARE(notificationsForSameValueTwice(object.get(), property), emissions);
}

QTEST_GUILESS_MAIN(tst_diagnosticsdescriptions)
#include "tst_diagnosticsdescriptions.moc"
