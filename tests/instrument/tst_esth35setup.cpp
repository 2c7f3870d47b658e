/*
 * Tests ESTH35Setup: how a change of the local SFI keeps the one before it, when the requests
 * signal, and what is serialized and stored. Each test applies the class-info defaults first, so
 * that the starting values are known. Where files matter, one object saves and a second object
 * with the same name reads, which means both must run in the same work directory.
 */
#include "instrument/esth35setup.h"
#include "support/testworkdir.h"

#include <QtTest>

class tst_esth35setup : public QObject
{
    Q_OBJECT

private slots:
    void localSfiChangesOnlyOnANewText();
    void firstChangeMovesTheLoadedSfi();
    void requestsSignalOnlyAChange_data();
    void requestsSignalOnlyAChange();
    void settingsTextAndFile();

private:
    // Settings objects make their directory when built: never in the source tree.
    TestWorkDir m_workDir;
};

void tst_esth35setup::localSfiChangesOnlyOnANewText()
{
    ESTH35Setup setup(nullptr, QStringLiteral("TH35Setup"));
    setup.setDefaultValuesFromClassInfo(QStringList());
    QCOMPARE(setup.getLocalSFI(), QStringLiteral("SD0105"));
    QSignalSpy spy(&setup, &ESTH35Setup::LocalSFIChanged);

    setup.setLocalSFI(QStringLiteral("SD1235"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("SD1235"));
    QCOMPARE(setup.getPreviousLocalSFI(), QStringLiteral("SD0105"));

    // Repeating the text must not signal, and it must not move SD1235 into the previous SFI, which
    // would lose SD0105.
    setup.setLocalSFI(QStringLiteral("SD1235"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(setup.getLocalSFI(), QStringLiteral("SD1235"));
    QCOMPARE(setup.getPreviousLocalSFI(), QStringLiteral("SD0105"));
}

void tst_esth35setup::firstChangeMovesTheLoadedSfi()
{
    TestWorkDir dir;
    {
        ESTH35Setup stored(nullptr, QStringLiteral("TH35Setup"));
        stored.setDefaultValuesFromClassInfo(QStringList());
        stored.setLocalSFI(QStringLiteral("SD2222"));
        stored.saveToFile();
    }
    ESTH35Setup setup(nullptr, QStringLiteral("TH35Setup"));
    setup.setDefaultValuesFromClassInfo(QStringList());
    setup.readAllFromFiles(SerializableClass::ExclusionMap());
    QCOMPARE(setup.getLocalSFI(), QStringLiteral("SD2222"));

    setup.setLocalSFI(QStringLiteral("SD3333"));
    // The previous SFI has to be the loaded SD2222 and not the default SD0105 that was set before
    // reading.
    QCOMPARE(setup.getPreviousLocalSFI(), QStringLiteral("SD2222"));
}

void tst_esth35setup::requestsSignalOnlyAChange_data()
{
    QTest::addColumn<QString>("property");
    QTest::newRow("RestoreAllSetups") << QStringLiteral("RestoreAllSetups");
    QTest::newRow("RestoreAllSetupsExceptIO") << QStringLiteral("RestoreAllSetupsExceptIO");
    QTest::newRow("SystemInNormalOrStandbyMode") << QStringLiteral("SystemInNormalOrStandbyMode");
}

// While a request is pending, a repeated request is no new request.
void tst_esth35setup::requestsSignalOnlyAChange()
{
    QFETCH(QString, property);
    ESTH35Setup setup(nullptr, QStringLiteral("TH35Setup"));
    setup.setDefaultValuesFromClassInfo(QStringList());
    // The text form of a signal needs the leading 2 that Qt's SIGNAL macro adds. It lets one test
    // body serve all three properties.
    QSignalSpy spy(&setup, qPrintable(QStringLiteral("2") + property + QStringLiteral("Changed(int)")));

    setup.setProperty(qPrintable(property), 1);
    setup.setProperty(qPrintable(property), 1);
    QCOMPARE(spy.count(), 1);
    // Going back to 0 is a change too and signals, so the writes 1, 1, 0 give two signals.
    setup.setProperty(qPrintable(property), 0);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1).at(0).toInt(), 0);
}

void tst_esth35setup::settingsTextAndFile()
{
    TestWorkDir dir;
    ESTH35Setup setup(nullptr, QStringLiteral("TH35Setup"));
    setup.setDefaultValuesFromClassInfo(QStringList());
    setup.setLocalSFI(QStringLiteral("SD0106"));
    // The largest 32-bit unsigned value, 2^32 - 1. Handling it as a signed int anywhere on the way
    // to the text or back would turn it into -1.
    setup.setTH35SerialNumber(4294967295u);
    // The previous SFI is no setting: it is neither sent nor stored.
    const QString text = QStringLiteral(
        "Type_Setup,IP=-/-,MacAddress=-/-,LocalSFI=SD0106,Group=3,Printer=0,PrintingOnOff=0,PrintChannel=0,"
        "PrintEchoMarks=0,PrintDepth=0,PrintGPS1=0,PrintGPS2=0,SystemName=KVD410,SystemInNormalOrStandbyMode=0,"
        "RestoreAllSetups=0,RestoreAllSetupsExceptIO=0,TH35SerialNumber=4294967295,SoftwareVersion=NOT_DEFINED,"
        "InternalLoggingSpace=N/A,UsbLoggingSpace=N/A,SdLoggingSpace=N/A");
    QCOMPARE(setup.serialize(), text);
    setup.saveToFile();

    ESTH35Setup loaded(nullptr, QStringLiteral("TH35Setup"));
    // The test applies no defaults to this object, so the values compared below depend on what the
    // file delivers.
    loaded.readAllFromFiles(SerializableClass::ExclusionMap());
    QCOMPARE(loaded.getTH35SerialNumber(), 4294967295u);
    QCOMPARE(loaded.serialize(), text);
}

QTEST_GUILESS_MAIN(tst_esth35setup)
#include "tst_esth35setup.moc"
