#include "instrument/es_alerts.h"
#include "instrument/esbottombars.h"
#include "instrument/escommunicationinformation.h"
#include "instrument/esruntime.h"
#include "instrument/serializablealertinfo.h"
#include "support/descriptiontable.h"

#include <QtTest>

namespace {

const QList<const QMetaObject *> &describedClasses()
{
    static const QList<const QMetaObject *> classes = {
        &ESRuntime::staticMetaObject,          &ESBottomBars::staticMetaObject,
        &ESCommunicationInformation::staticMetaObject, &ES_Alerts::staticMetaObject,
        &SerializableAlertInfo::staticMetaObject,
    };
    return classes;
}

QMap<QString, QList<DescribedProperty>> expectedTable()
{
    return readDescriptionTable(QFINDTESTDATA("data/runtimedescriptions.tsv"));
}

} // namespace

class tst_runtimedescriptions : public QObject
{
    Q_OBJECT

private slots:
    void everyDescribedClassIsChecked();
    void classInfoMatches_data();
    void classInfoMatches();
};

void tst_runtimedescriptions::everyDescribedClassIsChecked()
{
    const QString mismatch = uncheckedClassesMismatch(describedClasses(), expectedTable());
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

void tst_runtimedescriptions::classInfoMatches_data()
{
    addClassRows(describedClasses());
}

// The presentation model builds the runtime values and the information
// buttons and bottom bars from these texts, and alert management its alert
// types from the catalogue: every entry, its order and its text must match.
void tst_runtimedescriptions::classInfoMatches()
{
    QFETCH(int, classIndex);
    const QMetaObject *meta = describedClasses().at(classIndex);
    const QString mismatch = classInfoMismatch(meta, expectedTable().value(QString::fromLatin1(meta->className())));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

QTEST_GUILESS_MAIN(tst_runtimedescriptions)
#include "tst_runtimedescriptions.moc"
