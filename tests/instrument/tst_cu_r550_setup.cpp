/*
 * Checks how the display's setup object treats writes to its settings. A write can do three
 * things: store the value, signal the change and keep the replaced value in a "previous" getter.
 * For the two SFI properties a repeated value does neither of the last two, while for the group
 * each write does both. The serial number is followed through a save and a fresh read from file.
 */
#include "instrument/cu_r550_setup.h"
#include "support/testworkdir.h"

#include <QSignalSpy>
#include <QtTest>

class tst_cu_r550_setup : public QObject
{
    Q_OBJECT

private slots:
    void sfiWritesKeepTheReplacedValueOnlyOnAChange_data();
    void sfiWritesKeepTheReplacedValueOnlyOnAChange();
    void groupWriteAlwaysKeepsThePreviousGroup();
    void serialNumberStartsUnsetAndIsStored();
};

void tst_cu_r550_setup::sfiWritesKeepTheReplacedValueOnlyOnAChange_data()
{
    QTest::addColumn<QString>("property");
    QTest::newRow("LocalSFI") << QStringLiteral("LocalSFI");
    QTest::newRow("PairedSFI") << QStringLiteral("PairedSFI");
}

void tst_cu_r550_setup::sfiWritesKeepTheReplacedValueOnlyOnAChange()
{
    QFETCH(QString, property);
    const QByteArray name = property.toLatin1();

    TestWorkDir dir;
    CU_R550_Setup setup(nullptr, QStringLiteral("DisplaySetup"));
    auto previous = [&setup, &property] {
        return property == QLatin1String("LocalSFI") ? setup.getPreviousLocalSFI() : setup.getPreviousPairedSFI();
    };
    QCOMPARE(previous(), QString());

    setup.setDefaultValuesFromClassInfo(QStringList());
    // Taken from the object instead of written out, so the test holds whatever the default is.
    const QString initial = setup.property(name.constData()).toString();
    QCOMPARE(previous(), QString());

    // The signal differs with the property under test, so it is looked up by the property's name.
    // This relies on the property having a NOTIFY signal.
    const int notify = setup.metaObject()->property(setup.metaObject()->indexOfProperty(name.constData()))
                           .notifySignalIndex();
    QSignalSpy changed(&setup, setup.metaObject()->method(notify));

    // setProperty returns true even though nothing changes; the signal count and the previous
    // value tell the difference.
    QVERIFY(setup.setProperty(name.constData(), initial));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(previous(), QString());

    QVERIFY(setup.setProperty(name.constData(), QStringLiteral("SD7777")));
    QCOMPARE(changed.count(), 1);
    // The signal carries the new value. A receiver that needs the old one has to ask the previous
    // getter.
    QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("SD7777"));
    QCOMPARE(previous(), initial);
}

void tst_cu_r550_setup::groupWriteAlwaysKeepsThePreviousGroup()
{
    TestWorkDir dir;
    CU_R550_Setup setup(nullptr, QStringLiteral("DisplaySetup"));
    setup.setDefaultValuesFromClassInfo(QStringList());
    QSignalSpy changed(&setup, &CU_R550_Setup::GroupChanged);

    setup.setGroup(6);
    QCOMPARE(setup.getPreviousGroup(), 3);
    // The same group again still signals and moves 6 into the previous group, so the 3 is lost:
    // previous group means the one before the last write, not the last different one.
    setup.setGroup(6);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(setup.getPreviousGroup(), 6);
    QCOMPARE(setup.getGroup(), 6);
}

void tst_cu_r550_setup::serialNumberStartsUnsetAndIsStored()
{
    TestWorkDir dir;
    {
        CU_R550_Setup setup(nullptr, QStringLiteral("DisplaySetup"));
        QCOMPARE(setup.getDisplaySerialNumber(), 99999u);
        setup.setDefaultValuesFromClassInfo(QStringList());
        QCOMPARE(setup.getDisplaySerialNumber(), 99999u);

        QSignalSpy changed(&setup, &CU_R550_Setup::DisplaySerialNumberChanged);
        // Larger than 2147483647, the highest signed 32-bit value, so the number comes back right
        // only if it stays unsigned through text and file.
        setup.setDisplaySerialNumber(4000123456u);
        QCOMPARE(changed.count(), 1);
        setup.saveToFile();
        QVERIFY(setup.serialize().contains(QLatin1String("DisplaySerialNumber=4000123456,")));
    }
    CU_R550_Setup reread(nullptr, QStringLiteral("DisplaySetup"));
    // The defaults put 99999 back first, so the number found after reading must come from the
    // file.
    reread.setDefaultValuesFromClassInfo(QStringList());
    reread.readAllFromFiles(SerializableClass::ExclusionMap());
    QCOMPARE(reread.getDisplaySerialNumber(), 4000123456u);
}

QTEST_GUILESS_MAIN(tst_cu_r550_setup)
#include "tst_cu_r550_setup.moc"
