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

#include <QtTest>

namespace {

struct Entry
{
    QString property;
    QString description;
};

// The expected schema, kept apart from the code: class -> entries in order.
QMap<QString, QList<Entry>> readExpected()
{
    QMap<QString, QList<Entry>> expected;
    QFile file(QFINDTESTDATA("data/settingsdescriptions.tsv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return expected;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).chopped(1);
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() == 3)
            expected[fields.at(0)].append({fields.at(1), fields.at(2)});
    }
    return expected;
}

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

void tst_settingsdescriptions::everyDescribedClassIsChecked()
{
    QStringList checked;
    for (const QMetaObject *meta : describedClasses())
        checked.append(QString::fromLatin1(meta->className()));
    const QStringList expected = readExpected().keys();
    QVERIFY2(!expected.isEmpty(), "expected descriptions not found");
    std::sort(checked.begin(), checked.end());
    QCOMPARE(checked, expected);
}

void tst_settingsdescriptions::descriptionsMatchTheSchema_data()
{
    QTest::addColumn<int>("classIndex");
    for (int i = 0; i < describedClasses().size(); ++i)
        QTest::newRow(describedClasses().at(i)->className()) << i;
}

// Entry n of the class-info gives the default of property n and the settings
// text and the screens find a property by its description: text, order and
// count must all match.
void tst_settingsdescriptions::descriptionsMatchTheSchema()
{
    QFETCH(int, classIndex);
    const QMetaObject *meta = describedClasses().at(classIndex);
    const QList<Entry> expected = readExpected().value(QString::fromLatin1(meta->className()));
    QVERIFY(!expected.isEmpty());

    QCOMPARE(meta->classInfoCount() - meta->classInfoOffset(), expected.size());
    QCOMPARE(meta->propertyCount() - meta->propertyOffset(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        const QMetaClassInfo info = meta->classInfo(meta->classInfoOffset() + i);
        const QMetaProperty property = meta->property(meta->propertyOffset() + i);
        QCOMPARE(QString::fromLatin1(info.name()), expected.at(i).property);
        QCOMPARE(QString::fromLatin1(info.value()), expected.at(i).description);
        QCOMPARE(QString::fromLatin1(property.name()), expected.at(i).property);
        QVERIFY(property.isWritable());
        QCOMPARE(QString::fromLatin1(property.notifySignal().name()), expected.at(i).property + QStringLiteral("Changed"));
    }
    // The defaults pair entry n with property n counted from the first declared.
    QCOMPARE(meta->classInfoOffset(), meta->propertyOffset() - 1);
}

void tst_settingsdescriptions::containersCarryNoDescriptions_data()
{
    QTest::addColumn<int>("classIndex");
    for (int i = 0; i < containerClasses().size(); ++i)
        QTest::newRow(containerClasses().at(i)->className()) << i;
}

void tst_settingsdescriptions::containersCarryNoDescriptions()
{
    QFETCH(int, classIndex);
    const QMetaObject *meta = containerClasses().at(classIndex);
    QCOMPARE(meta->classInfoCount() - meta->classInfoOffset(), 0);
}

QTEST_GUILESS_MAIN(tst_settingsdescriptions)
#include "tst_settingsdescriptions.moc"
