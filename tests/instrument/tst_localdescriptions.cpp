/*
 * Compares the class-info descriptions compiled into the local settings classes with a table kept
 * in a data file. The classes are listed once, the data functions turn each list position into a
 * test row, and each test looks its class up again by that position. Classes that just hold
 * children are listed separately and must have no descriptions of their own.
 */
#include "instrument/cu_r550_setup.h"
#include "instrument/eslocalsetup.h"
#include "instrument/esotherlocalsettings.h"
#include "instrument/esruntimescreensetup.h"
#include "instrument/localdimmingsetup.h"
#include "instrument/localdimmingsetupcontainer.h"
#include "instrument/remotedimmingsetup.h"
#include "support/descriptiontable.h"

#include <QtTest>

namespace {

// The rows carry positions in this list as classIndex, so the data function and its test must use
// the same list.
const QList<const QMetaObject *> &describedClasses()
{
    static const QList<const QMetaObject *> classes = {
        &ESRuntimeScreenSetup::staticMetaObject, &CU_R550_Setup::staticMetaObject,
        &LocalDimmingSetup::staticMetaObject,    &RemoteDimmingSetup::staticMetaObject,
        &ESOtherLocalSettings::staticMetaObject,
    };
    return classes;
}

// Roots of the local tree: only children, nothing described.
const QList<const QMetaObject *> &containerClasses()
{
    static const QList<const QMetaObject *> classes = {
        &ESLocalSetup::staticMetaObject,
        &LocalDimmingSetupContainer::staticMetaObject,
    };
    return classes;
}

// Reads the file anew on each call and returns the entries keyed by C++ class name.
QMap<QString, QList<DescribedProperty>> expectedTable()
{
    return readDescriptionTable(QFINDTESTDATA("data/localdescriptions.tsv"));
}

} // namespace

class tst_localdescriptions : public QObject
{
    Q_OBJECT

private slots:
    void everyDescribedClassIsChecked();
    void descriptionsMatch_data();
    void descriptionsMatch();
    void containersCarryNoDescriptions_data();
    void containersCarryNoDescriptions();
};

// Guards against the list of classes and the table drifting apart, which the row tests alone might
// not show.
void tst_localdescriptions::everyDescribedClassIsChecked()
{
    const QString mismatch = uncheckedClassesMismatch(describedClasses(), expectedTable());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void tst_localdescriptions::descriptionsMatch_data()
{
    addClassRows(describedClasses());
}

// The screens find a local setting by its description and the defaults pair
// entry n with property n: text, order and count must all match.
void tst_localdescriptions::descriptionsMatch()
{
    QFETCH(int, classIndex);
    const QMetaObject *meta = describedClasses().at(classIndex);
    const QString mismatch =
        describedPropertiesMismatch(meta, expectedTable().value(QString::fromLatin1(meta->className())));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void tst_localdescriptions::containersCarryNoDescriptions_data()
{
    addClassRows(containerClasses());
}

void tst_localdescriptions::containersCarryNoDescriptions()
{
    QFETCH(int, classIndex);
    const QMetaObject *meta = containerClasses().at(classIndex);
    // classInfoCount() includes inherited entries, so the offset is subtracted to leave those the
    // class declares itself.
    QCOMPARE(meta->classInfoCount() - meta->classInfoOffset(), 0);
}

QTEST_GUILESS_MAIN(tst_localdescriptions)
#include "tst_localdescriptions.moc"
