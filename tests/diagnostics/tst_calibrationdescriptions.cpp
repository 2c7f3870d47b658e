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
    TestWorkDir m_workDir;
};

void tst_calibrationdescriptions::everyDescribedClassIsChecked()
{
    QStringList checked;
    for (const DescribedClass &described : describedClasses())
        checked.append(QString::fromLatin1(described.meta->className()));
    std::sort(checked.begin(), checked.end());
    const QStringList expected = expectedTable().keys();
    QVERIFY2(!expected.isEmpty(), "expected descriptions not found");
    QCOMPARE(checked, expected);
}

void tst_calibrationdescriptions::descriptionsMatch_data()
{
    QTest::addColumn<int>("classIndex");
    for (int i = 0; i < describedClasses().size(); ++i)
        QTest::newRow(describedClasses().at(i).meta->className()) << i;
}

void tst_calibrationdescriptions::descriptionsMatch()
{
    QFETCH(int, classIndex);
    const QMetaObject *meta = describedClasses().at(classIndex).meta;
    const QList<DescribedProperty> expected = expectedTable().value(QString::fromLatin1(meta->className()));
    QVERIFY(!expected.isEmpty());
    // Units carry the degree sign, so the texts are compared as UTF-8.
    const QString mismatch = classInfoMismatch(meta, expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    QCOMPARE(meta->propertyCount() - meta->propertyOffset(), expected.size());
}

void tst_calibrationdescriptions::sameValueWrittenTwice_data()
{
    QTest::addColumn<int>("classIndex");
    QTest::addColumn<QString>("property");
    QTest::addColumn<int>("emissions");
    const auto table = expectedTable();
    for (int i = 0; i < describedClasses().size(); ++i) {
        const QString className = QString::fromLatin1(describedClasses().at(i).meta->className());
        for (const DescribedProperty &entry : table.value(className)) {
            // Commands hold Ignore and the history ignores its own text again;
            // every other setter signals on every write.
            const bool changeOnly = className == QLatin1String("SeaTestCommands")
                                    || className == QLatin1String("TemperatureHistory");
            QTest::newRow(qPrintable(className + QLatin1Char('.') + entry.property))
                << i << entry.property << (changeOnly ? 0 : 2);
        }
    }
}

void tst_calibrationdescriptions::sameValueWrittenTwice()
{
    QFETCH(int, classIndex);
    QFETCH(QString, property);
    QFETCH(int, emissions);
    std::unique_ptr<SerializableClass> object(describedClasses().at(classIndex).create());
    QCOMPARE(notificationsForSameValueTwice(object.get(), property), emissions);
}

QTEST_GUILESS_MAIN(tst_calibrationdescriptions)
#include "tst_calibrationdescriptions.moc"
