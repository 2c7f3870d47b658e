/*
 * Checks a group of setup classes in three ways: their descriptions against a table in a data
 * file, the number of notifications when a value is written twice, and the text they serialize to
 * with default values. The class list pairs each meta object with a function that creates an
 * instance, because the last two checks need live objects. Rows refer to a class by list position
 * or by class name, and each test creates its own object, so no state passes between rows.
 */
#include "instrument/commserrorloggingsetup.h"
#include "instrument/commsloggingcommonsetup.h"
#include "instrument/commsportloggingsetup.h"
#include "instrument/echoscopesetup.h"
#include "instrument/esauxsetup.h"
#include "instrument/eshistorysetup.h"
#include "instrument/esothersettings.h"
#include "instrument/esth35setup.h"
#include "support/descriptiontable.h"

#include "support/testworkdir.h"

#include <QtTest>

#include <memory>

namespace {

// Each entry creates its object with new and without a parent, so the caller owns it and the tests
// put it into a unique_ptr. The meta object and the created class of an entry must match, since
// rows are chosen by the one and run on the other.
const QList<DescribedClass> &describedClasses()
{
    static const QList<DescribedClass> classes = {
        {&CommsLoggingCommonSetup::staticMetaObject, [] { return new CommsLoggingCommonSetup(nullptr, QStringLiteral("CommonLoggingSetup")); }},
        {&CommsPortLoggingSetup::staticMetaObject, [] { return new CommsPortLoggingSetup(nullptr, QStringLiteral("InputLoggingSetup")); }},
        {&CommsErrorLoggingSetup::staticMetaObject, [] { return new CommsErrorLoggingSetup(nullptr, QStringLiteral("ErrorLoggingSetup")); }},
        {&ESAUXSetup::staticMetaObject, [] { return new ESAUXSetup(nullptr, QStringLiteral("AUXSetup")); }},
        {&ESTH35Setup::staticMetaObject, [] { return new ESTH35Setup(nullptr, QStringLiteral("TH35Setup")); }},
        {&ESHistorySetup::staticMetaObject, [] { return new ESHistorySetup(nullptr, QStringLiteral("HistorySetup")); }},
        {&EchoScopeSetup::staticMetaObject, [] { return new EchoScopeSetup(nullptr, QStringLiteral("ScopeSetup")); }},
        {&ESOtherSettings::staticMetaObject, [] { return new ESOtherSettings(nullptr, QStringLiteral("OtherSettings")); }},
    };
    return classes;
}

// The setters that store and signal only a new value; every other setter
// signals on every write.
const QStringList ChangeOnly = {
    QStringLiteral("ESTH35Setup.LocalSFI"),
    QStringLiteral("ESTH35Setup.SystemInNormalOrStandbyMode"),
    QStringLiteral("ESTH35Setup.RestoreAllSetups"),
    QStringLiteral("ESTH35Setup.RestoreAllSetupsExceptIO"),
};

// The keys are the C++ class names, the same names that className() returns, and not the object
// names passed to the constructors.
QMap<QString, QList<DescribedProperty>> expectedTable()
{
    return readDescriptionTable(QFINDTESTDATA("data/setupdescriptions.tsv"));
}

} // namespace

class tst_setupdescriptions : public QObject
{
    Q_OBJECT

private slots:
    void everyDescribedClassIsChecked();
    void descriptionsMatch_data();
    void descriptionsMatch();
    void sameValueWrittenTwice_data();
    void sameValueWrittenTwice();
    void defaultsInTheSettingsText_data();
    void defaultsInTheSettingsText();

private:
    // Settings objects make their directory when built: never in the source tree.
    TestWorkDir m_workDir;
};

// The comparison takes plain meta objects, so metaObjectsOf() strips the creating functions from
// the list and keeps the table check independent of instances.
void tst_setupdescriptions::everyDescribedClassIsChecked()
{
    const QString mismatch = uncheckedClassesMismatch(metaObjectsOf(describedClasses()), expectedTable());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void tst_setupdescriptions::descriptionsMatch_data()
{
    addClassRows(metaObjectsOf(describedClasses()));
}

// A class missing from the table yields an empty expected list here; the test above is the one
// that compares the sets of classes.
void tst_setupdescriptions::descriptionsMatch()
{
    QFETCH(int, classIndex);
    const QMetaObject *meta = describedClasses().at(classIndex).meta;
    const QString mismatch =
        describedPropertiesMismatch(meta, expectedTable().value(QString::fromLatin1(meta->className())));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

// Builds the rows from the table, so a property added there is covered without further work. The
// expected number of emissions depends on whether the setter is listed in ChangeOnly.
void tst_setupdescriptions::sameValueWrittenTwice_data()
{
    addSameValueWrittenTwiceRows(describedClasses(), expectedTable(),
                                 [](const QString &className, const QString &property) {
                                     // Joins class and property in the form used by the list, for
                                     // example "ESTH35Setup.LocalSFI". A misspelt entry there
                                     // would match nothing, and the setter would be expected to
                                     // signal on each write.
                                     return ChangeOnly.contains(className + QLatin1Char('.') + property);
                                 });
}

void tst_setupdescriptions::sameValueWrittenTwice()
{
    QFETCH(int, classIndex);
    QFETCH(QString, property);
    QFETCH(int, emissions);
    // A new object for each row, so the value written by one row can't turn the first write of
    // another into an unchanged one.
    std::unique_ptr<SerializableClass> object(describedClasses().at(classIndex).create());
    QCOMPARE(notificationsForSameValueTwice(object.get(), property), emissions);
}

// Four of the eight listed classes have a row. The first column must hold the C++ class name, as
// the test searches by it; the row name is just a label. The texts fix the order of the properties
// and the number format: whole numbers stand plain, while a depth limit of 500 is written as
// 500.00.
void tst_setupdescriptions::defaultsInTheSettingsText_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::newRow("AUXSetup") << QStringLiteral("ESAUXSetup")
                              << QStringLiteral("Type_Setup,AuxInput4=12,AuxOutput1=3,AuxOutput2=7,AuxOutput3Relay=7,"
                                                "DeepLimit=500.00,ShallowLimit=50.00");
    QTest::newRow("HistorySetup") << QStringLiteral("ESHistorySetup")
                                  << QStringLiteral("Type_Setup,Mode=0,LogToDevice=0,LongTermLogging=3,"
                                                    "EchogramPdfLogging=3,MarksPdfLogging=3,RawDataLogging=0,"
                                                    "Recording=1,NewFileReadyCounterCh1=0,NewFileReadyCounterCh2=0");
    QTest::newRow("ScopeSetup") << QStringLiteral("EchoScopeSetup")
                                << QStringLiteral("Type_Setup,SignalMaxGood=30.00,SignalMaxDecent=10.00,"
                                                  "NoiseLevelGood=10.00,NoiseLevelDecent=15.00,SnrGoodDiff=6.00,"
                                                  "SnrDecentDiff=3.00");
    QTest::newRow("OtherSettings") << QStringLiteral("ESOtherSettings")
                                   << QStringLiteral("Type_Setup,Mark=0,AutoTvgDialog=0,PollingTest=0,NMEALoopTest=0,"
                                                     "NmeaPort1Status=0,NmeaPort2Status=0,NmeaPort3Status=0,"
                                                     "TransceiverPortStatus=0,DateTimeReceivedCounter=0,TimeReceived=0,"
                                                     "KVD410WindowsConnectedCounter=0");
}

// Finds the class by name, creates it, applies its defaults and compares the complete serialized
// text, so an extra, missing or reordered property fails as well as a wrong default.
void tst_setupdescriptions::defaultsInTheSettingsText()
{
    QFETCH(QString, className);
    QFETCH(QString, text);
    for (const DescribedClass &described : describedClasses()) {
        if (QString::fromLatin1(described.meta->className()) != className)
            continue;
        std::unique_ptr<SerializableClass> object(described.create());
        object->setDefaultValuesFromClassInfo(QStringList());
        QCOMPARE(object->serialize(), text);
        // Leaves after the first match. Reaching the end of the loop means that the row names a
        // class absent from the list, which must fail, or the row would pass without checking
        // anything.
        return;
    }
    QFAIL("class not listed");
}

// Provides a main() with a QCoreApplication, which is enough as no GUI is used. The .moc include
// follows because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(tst_setupdescriptions)
#include "tst_setupdescriptions.moc"
