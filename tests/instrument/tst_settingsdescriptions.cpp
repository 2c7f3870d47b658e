/*
 * Compares the descriptions compiled into the setup classes with a schema kept in a data file. One
 * test checks that the class list and the schema cover each other, and one row per class then
 * checks its entries and its number of properties. Container classes are listed apart and must
 * describe nothing. A changed, added or moved property therefore has to be changed in the data
 * file as well.
 */
#include "instrument/esalertsetup.h"
#include "instrument/esautofunctionssetup.h"
#include "instrument/esoptionssetup.h"
#include "instrument/esport1messagessetup.h"
#include "instrument/esport2messagessetup.h"
#include "instrument/esport3messagessetup.h"
#include "instrument/esportsetup.h"
#include "instrument/esportssetup.h"
#include "instrument/esportudpmessagessetup.h"
#include "instrument/essetupsetup.h"
#include "instrument/estransducerautofunctionssetup.h"
#include "instrument/estransducerselectsetup.h"
#include "instrument/estransducersetup.h"
#include "instrument/gainautofunctionsetup.h"
#include "support/descriptiontable.h"

#include <QtTest>

namespace {

// The expected schema, kept apart from the code: class -> entries in order.
QMap<QString, QList<DescribedProperty>> expectedTable()
{
    // QFINDTESTDATA locates the file relative to the test, so the test does not depend on the
    // directory it is started from.
    return readDescriptionTable(QFINDTESTDATA("data/settingsdescriptions.tsv"));
}

// The position in this list is the classIndex of a row. A new class needs an entry here and one in
// the schema.
const QList<const QMetaObject *> &describedClasses()
{
    static const QList<const QMetaObject *> classes = {
        &EsTransducerSetup::staticMetaObject,      &ESOptionsSetup::staticMetaObject,
        &ESTransducerAutoFunctionsSetup::staticMetaObject, &GainAutoFunctionSetup::staticMetaObject,
        &ESAlertSetup::staticMetaObject,           &ESPortSetup::staticMetaObject,
        &ESPortsSetup::staticMetaObject,           &ESPort1MessagesSetup::staticMetaObject,
        &ESPort2MessagesSetup::staticMetaObject,   &ESPort3MessagesSetup::staticMetaObject,
        &ESPortUDPMessagesSetup::staticMetaObject,
    };
    return classes;
}

// Containers of the setup tree: only children, nothing described.
const QList<const QMetaObject *> &containerClasses()
{
    static const QList<const QMetaObject *> classes = {
        &ESSetupSetup::staticMetaObject,
        &ESTransducerSelectSetup::staticMetaObject,
        &ESAutoFunctionsSetup::staticMetaObject,
    };
    return classes;
}

} // namespace

class tst_settingsdescriptions : public QObject
{
    Q_OBJECT

private slots:
    void everyDescribedClassIsChecked();
    void descriptionsMatchTheSchema_data();
    void descriptionsMatchTheSchema();
    void containersCarryNoDescriptions_data();
    void containersCarryNoDescriptions();
};

// Run on the whole list at once, because a class absent from the list would get no row and so
// could not fail there.
void tst_settingsdescriptions::everyDescribedClassIsChecked()
{
    const QString mismatch = uncheckedClassesMismatch(describedClasses(), expectedTable());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void tst_settingsdescriptions::descriptionsMatchTheSchema_data()
{
    addClassRows(describedClasses());
}

// Entry n of the class-info gives the default of property n and the settings
// text and the screens find a property by its description: text, order and
// count must all match.
void tst_settingsdescriptions::descriptionsMatchTheSchema()
{
    QFETCH(int, classIndex);
    const QMetaObject *meta = describedClasses().at(classIndex);
    const QList<DescribedProperty> expected = expectedTable().value(QString::fromLatin1(meta->className()));
    // value() returns an empty list for a class name the table lacks. Stopping here reports that
    // case by itself instead of as a mismatch of entries.
    QVERIFY(!expected.isEmpty());
    const QString mismatch = describedPropertiesMismatch(meta, expected);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // Counts the properties the class declares itself, without inherited ones. A property added
    // without a description would raise this number above the size of the schema entry.
    QCOMPARE(meta->propertyCount() - meta->propertyOffset(), expected.size());
}

void tst_settingsdescriptions::containersCarryNoDescriptions_data()
{
    addClassRows(containerClasses());
}

void tst_settingsdescriptions::containersCarryNoDescriptions()
{
    QFETCH(int, classIndex);
    const QMetaObject *meta = containerClasses().at(classIndex);
    // Inherited class-info entries are subtracted, so a description in a base class does not count
    // against the container.
    QCOMPARE(meta->classInfoCount() - meta->classInfoOffset(), 0);
}

QTEST_GUILESS_MAIN(tst_settingsdescriptions)
#include "tst_settingsdescriptions.moc"
