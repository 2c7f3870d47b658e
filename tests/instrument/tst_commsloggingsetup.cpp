/*
 * Checks the settings section that says which communication lines are logged. The section is a
 * tree: common, input, output and error settings are child objects, written into one text as a
 * whole but saved to one file per child. The tests fill in the defaults first, then look at the
 * text or send a changed value through the files into a second section.
 */
#include "instrument/commsloggingsetup.h"
#include "support/testworkdir.h"

#include <QtTest>

class tst_commsloggingsetup : public QObject
{
    Q_OBJECT

private slots:
    void freshSectionLogsEverythingInternally();
    void inputAndOutputAreSeparateFiles();

private:
    // Settings objects make their directory when built: never in the source tree.
    TestWorkDir m_workDir;
};

void tst_commsloggingsetup::freshSectionLogsEverythingInternally()
{
    CommsLoggingSetup section(nullptr, QStringLiteral("CommunicationsLoggingSetup"));
    section.setDefaultValuesFromClassInfo_RecursivelyForAllChildren(SerializableClass::ExclusionMap());
    // Comparing the whole text fixes the order of children and properties along with the values,
    // so a reordered property fails here too.
    QCOMPARE(section.serialize(),
             QStringLiteral("Type_Setup,SerializableClass1=CommonLoggingSetup,LogToDevice=0,"
                            "SerializableClass1=InputLoggingSetup,Nmea1=0,Nmea2=0,Nmea3=0,NmeaUdp=0,"
                            "SerializableClass1=OutputLoggingSetup,Nmea1=0,Nmea2=0,Nmea3=0,NmeaUdp=0,"
                            "SerializableClass1=ErrorLoggingSetup,Nmea1=0,Nmea2=0,Nmea3=0,NmeaUdp=0,"
                            "UdpNmeaDatagram=0,UdpBinaryDatagram=0"));
}

void tst_commsloggingsetup::inputAndOutputAreSeparateFiles()
{
    // A directory of this test's own keeps the file list free of what other tests saved.
    TestWorkDir dir;
    {
        CommsLoggingSetup section(nullptr, QStringLiteral("CommunicationsLoggingSetup"));
        section.setDefaultValuesFromClassInfo_RecursivelyForAllChildren(SerializableClass::ExclusionMap());
        section.getInputLoggingSetup()->setNmea2(1);
        QCOMPARE(section.getOutputLoggingSetup()->getNmea2(), 0);
        section.writeAllToFiles();

        QStringList files = QDir(section.getDirectory()).entryList(QDir::Files);
        // Sorted again, because QDir ignores case by default while this sort does not.
        files.sort();
        QCOMPARE(files, QStringList({"JB_CommonLoggingSetup.txt", "JB_ErrorLoggingSetup.txt",
                                     "JB_InputLoggingSetup.txt", "JB_OutputLoggingSetup.txt"}));
    }
    // The first section is gone by now, so the 1 can only come from the files. Input and output
    // have the same property names; if they shared a file, the 1 would turn up in both or be lost.
    CommsLoggingSetup loaded(nullptr, QStringLiteral("CommunicationsLoggingSetup"));
    loaded.readAllFromFiles(SerializableClass::ExclusionMap());
    QCOMPARE(loaded.getInputLoggingSetup()->getNmea2(), 1);
    QCOMPARE(loaded.getOutputLoggingSetup()->getNmea2(), 0);
}

QTEST_GUILESS_MAIN(tst_commsloggingsetup)
#include "tst_commsloggingsetup.moc"
