/*
 * Checks the text that LinePrinting builds for a line printer and the commands it runs to queue or
 * cancel print jobs. The tests fill process-wide navigation and instrument objects through small
 * helpers, then compare records byte for byte, tabs included. init() brings that shared state to a
 * known start before every test and data row, so a test sets just what it wants to see printed.
 * The job tests also point the print folder into a work folder, then check the file written and
 * the command recorded, or the log when a step fails.
 */
#include "app/commandrunner.h"
#include "instrument/esdataclass.h"
#include "instrument/esruntime.h"
#include "instrument/essetup.h"
#include "instrument/estransducerselectsetup.h"
#include "nmea/sentences/dtmdata.h"
#include "nmea/sentences/gsadata.h"
#include "nmea/sentences/nmeadata.h"
#include "nmea/sentences/rmcdata.h"
#include "nmea/sentences/zdadata.h"
#include "printing/lineprinting.h"
#include "settings/validatedfloatproperty.h"
#include "settings/validatedintproperty.h"
#include "settings/validatedstringproperty.h"
#include "support/messagecapture.h"
#include "support/navigationdatareset.h"
#include "support/recordingcommandrunner.h"
#include "support/smallvolume.h"
#include "support/testworkdir.h"

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QtTest>

#include <limits>

// As the initialiser of a static, this call runs before main, so before QTEST_MAIN sets up the
// application and before a test starts a thread. Calling it from a test function would lose that
// order.
static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();

namespace {

// Every channel number other than 1 yields the second transducer's setup, without a range check.
EsTransducerSetup *transducer(int channel)
{
    ESTransducerSelectSetup *select =
        ESDataClass::getInstance()->getESSetup()->getSetupSetup()->getTransducerSelectSetup();
    return channel == 1 ? select->getTransducerSetup1() : select->getTransducerSetup2();
}

// Looks the field up by its Qt property name. An unknown name gives an empty QVariant and so a
// null pointer, and qFatal then ends the whole run at once, so a misspelt name cannot pass for a
// field without data.
ValidatedProperty *field(QObject *record, const char *name)
{
    auto *found = record->property(name).value<ValidatedProperty *>();
    if (!found)
        qFatal("no field %s", name);
    return found;
}

// The cast is unchecked: field() proves that the name exists, not that it is a float field, so the
// caller must pick a numeric one. The field is marked valid after the value is set, because the
// records print NA for fields that are not valid.
void setNumber(QObject *record, const char *name, double value)
{
    auto *number = static_cast<ValidatedFloatProperty *>(field(record, name));
    number->setValue(value);
    number->setValid(true);
}

void setText(QObject *record, const char *name, const QString &value)
{
    auto *text = static_cast<ValidatedStringProperty *>(field(record, name));
    text->setValue(value);
    text->setValid(true);
}

// The time is one number read as hhmmss, so 123456.0 prints as 12:34:56. Both local offsets are
// set to zero and every field is marked valid; a test that wants a part absent must invalidate it
// afterwards.
void setZda(ZdaData *zda, double utc, int day, int month, int year)
{
    zda->getUtc()->setValue(utc);
    zda->getUtc()->setValid(true);
    const QList<QPair<ValidatedIntProperty *, int>> fields = {
        {zda->getDay(), day}, {zda->getMonth(), month}, {zda->getYear(), year},
        {zda->getLocalHoursOffset(), 0}, {zda->getLocalMinutesOffset(), 0}};
    for (const auto &entry : fields) {
        entry.first->setValue(entry.second);
        entry.first->setValid(true);
    }
}

// Returns a marker text when the file cannot be opened, so that an absent file and an empty one
// give different results in a comparison.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

class tst_lineprinting : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void intervalSlots_data();
    void intervalSlots();
    void printerSelection_data();
    void printerSelection();
    void coordinates_data();
    void coordinates();
    void headerWithoutDepthInterval();
    void headerWithDraftsAndDate();
    void gpsRecordWithoutData_data();
    void gpsRecordWithoutData();
    void gpsRecordWithData();
    void depthRecord();
    void printJobWritesTheFileAndQueuesIt();
    void unwritableFolderStartsNothing();
    void fullDiskPrintsNoOldRecord();
    void printCommandPastItsTimeOutIsEnded();
    void threadCancelsAllJobsAfterItsDelay();
    void stoppedThreadCancelsNothing();

private:
    // One folder serves all tests of this class, so each test takes a name of its own in it:
    // spool, blocker, stuck-lp and timeout.
    TestWorkDir m_workDir;
};

// Qt Test calls this before each test function and again before each data row. The objects reset
// here outlive a single test, so without it a position or depth set by one test would turn up in
// the records of the next.
void tst_lineprinting::init()
{
    NavigationDataReset::invalidateAll();
    ESRuntime *runtime = ESDataClass::getInstance()->getESRuntime();
    runtime->setPropertyValid(QStringLiteral("DepthTransducerCh1"), false);
    runtime->setPropertyValid(QStringLiteral("DepthTransducerCh2"), false);
    transducer(1)->setPosition(0);
    transducer(2)->setPosition(1);
}

// The index picks an interval from a fixed list: 0 is off, 1 is 1 s, 2 is 10 s, 3 is 60 s, 5 is
// 1800 s and 6 is 3600 s. An index outside the list, such as 7, 9 or -1, must give 0 and so switch
// printing off.
void tst_lineprinting::intervalSlots_data()
{
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("seconds");
    QTest::newRow("depth 1m") << QByteArray("setPrintDepth") << "DEPTH" << 3 << 60;
    QTest::newRow("depth off") << QByteArray("setPrintDepth") << "DEPTH" << 0 << 0;
    QTest::newRow("depth 60m") << QByteArray("setPrintDepth") << "DEPTH" << 6 << 3600;
    QTest::newRow("depth past the list") << QByteArray("setPrintDepth") << "DEPTH" << 9 << 0;
    QTest::newRow("depth negative") << QByteArray("setPrintDepth") << "DEPTH" << -1 << 0;
    QTest::newRow("gps1 1s") << QByteArray("setPrintGPS1") << "GPS1" << 1 << 1;
    QTest::newRow("gps1 past the list") << QByteArray("setPrintGPS1") << "GPS1" << 7 << 0;
    QTest::newRow("gps2 30m") << QByteArray("setPrintGPS2") << "GPS2" << 5 << 1800;
    QTest::newRow("gps2 10s") << QByteArray("setPrintGPS2") << "GPS2" << 2 << 10;
}

// The slots are called by name through the meta object, so renaming one breaks the test at run
// time and not at compile time.
void tst_lineprinting::intervalSlots()
{
    QFETCH(QByteArray, slot);
    QFETCH(QString, logged);
    QFETCH(int, index);
    QFETCH(int, seconds);
    LinePrinting printer;
    // A set interval first, so that a slot that forgets to reset shows.
    QMetaObject::invokeMethod(&printer, slot.constData(), Q_ARG(int, 4));
    // Capturing starts after the first call, so the log holds the message of the second call
    // alone.
    MessageCapture log;
    QVERIFY(QMetaObject::invokeMethod(&printer, slot.constData(), Q_ARG(int, index)));
    QCOMPARE(log.messages(), QStringList{QString(10, QChar(0x00A4)) + QLatin1Char(' ') + logged});
    // The last branch takes any name that is not one of the first two, so a further slot needs a
    // branch of its own here and in the elapsed time below.
    const int interval = slot == "setPrintDepth"  ? printer.depthInterval()
                         : slot == "setPrintGPS1" ? printer.gps1Interval()
                                                  : printer.gps2Interval();
    const int elapsed = slot == "setPrintDepth"  ? printer.depthElapsed()
                        : slot == "setPrintGPS1" ? printer.gps1Elapsed()
                                                 : printer.gps2Elapsed();
    QCOMPARE(interval, seconds);
    QCOMPARE(elapsed, 0);
}

void tst_lineprinting::printerSelection_data()
{
    QTest::addColumn<int>("printer");
    QTest::addColumn<bool>("linePrinter");
    QTest::newRow("Epson line printer") << 5 << true;
    QTest::newRow("software printer") << 0 << false;
    QTest::newRow("unknown printer") << 9 << false;
}

// Printer 5 is chosen first, so the rows expecting false prove that a later choice clears the
// state. The log starts after it and must hold the two messages of the second choice in this
// order.
void tst_lineprinting::printerSelection()
{
    QFETCH(int, printer);
    QFETCH(bool, linePrinter);
    LinePrinting printing;
    printing.setPrinter(5);
    MessageCapture log;
    printing.setPrinter(printer);
    QCOMPARE(printing.isLinePrinter(), linePrinter);
    QCOMPARE(log.messages(),
             (QStringList{QString(10, QChar(0x00A4)) + QStringLiteral(" printer: ") + QString::number(printer),
                          QStringLiteral("Epson Line printer: ") + (linePrinter ? "true" : "false")}));
}

// The value is degrees times 100 plus minutes: 5912.3456 is 59 degrees and 12.3456 minutes,
// printed with three decimals as 12.346. Below 100 there are no degrees, so 45.25 gives 00 and 45.
// The literals are split after \xF8 because a hex escape takes in all hex digits that follow it,
// here the first digits of the minutes.
void tst_lineprinting::coordinates_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("latitude") << 5912.3456f << QByteArray("59\xF8" "12.346'");
    QTest::newRow("longitude, three-digit degrees") << 12345.678f << QByteArray("123\xF8" "45.678'");
    QTest::newRow("minutes only, decimals dropped") << 45.25f << QByteArray("00\xF8" "45'");
    QTest::newRow("zero") << 0.0f << QByteArray("00\xF8" "0'");
    QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN() << QByteArray("NA");
}

void tst_lineprinting::coordinates()
{
    QFETCH(float, value);
    QFETCH(QByteArray, text);
    QCOMPARE(LinePrinting::formatCoordinate(value), text);
}

// A new object has no depth interval, so the draft line stays empty, and the date reads NA because
// init() made the navigation data invalid.
void tst_lineprinting::headerWithoutDepthInterval()
{
    LinePrinting printing;
    QCOMPARE(printing.depthHeader(), QByteArray("Date:\t\t\tDraft:\t\nNA\t UTC\t\t\t\n\n"));
}

// Setting an interval brings in the draft columns. Positions 7 and 4 print as the labels NA and
// NC, so NA is a position name here and not an absent value.
void tst_lineprinting::headerWithDraftsAndDate()
{
    LinePrinting printing;
    printing.setPrintDepth(3);
    transducer(1)->setPosition(7);
    transducer(2)->setPosition(4);
    transducer(1)->setDraft(2.3);
    transducer(2)->setDraft(11.0);
    setZda(NmeaData::getInstance()->zdaData(), 123456.0, 5, 3, 2026);
    // The month name follows the system locale, so the expected text is built from the same
    // locale; a fixed "Mar" would fail on a machine set to another language.
    const QByteArray month = QLocale::system().monthName(3).left(3).toLatin1();
    QCOMPARE(printing.depthHeader(), "Date:\t\t\tDraft:\tNA\tNC\n05 " + month + ".'26 UTC\t\t\t2.3m\t11.0m\n\n");
}

// Source 3 has a label of its own but takes its data from source 2.
void tst_lineprinting::gpsRecordWithoutData_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<QByteArray>("label");
    QTest::newRow("source 2") << 2 << QByteArray("GPS2");
    QTest::newRow("source 1") << 1 << QByteArray("GPS1");
    QTest::newRow("source 3 reads source 2") << 3 << QByteArray("GPS3");
}

void tst_lineprinting::gpsRecordWithoutData()
{
    QFETCH(int, source);
    QFETCH(QByteArray, label);
    // Course and speed alone do not print without the position they came with.
    setNumber(NmeaData::getInstance()->gpsRmcData(source), "CourseOverGroundTrue", 90.0);
    LinePrinting printing;
    QCOMPARE(printing.gpsRecord(source), "Time " + label
                                             + "\tLAT\t\tLON\nNA\t\tNA\t\tNA\t\t\nHDOP\tCRS\tSPD\tCode\tHT\n"
                                               "NA\tNA\tNA\tNA\tNA\n\n");
}

// Fills every column of source 1. Longitude 1030.5 becomes 10 degrees 30.500 minutes, and speed
// 10.06 is rounded to 10.1.
void tst_lineprinting::gpsRecordWithData()
{
    NmeaData *navigation = NmeaData::getInstance();
    setZda(navigation->gpsZdaData(1), 123456.0, 5, 3, 2026);
    RmcData *rmc = navigation->gpsRmcData(1);
    setNumber(rmc, "Latitude", 5912.3456);
    setText(rmc, "NorthOrSouth", QStringLiteral("N"));
    setNumber(rmc, "Longitude", 1030.5);
    setText(rmc, "EastOrWest", QStringLiteral("E"));
    setNumber(rmc, "CourseOverGroundTrue", 123.4);
    setNumber(rmc, "SpeedOverGroundKnots", 10.06);
    setNumber(navigation->gpsGsaData(1), "GSA_HDOP", 0.9);
    setText(navigation->gpsDtmData(1), "LocalDatum", QStringLiteral("W84"));
    setText(navigation->gpsDtmData(1), "AltitudeOffset", QStringLiteral("2.5"));
    // Source 2 stays empty: the records of one source never show in the other.
    setZda(navigation->gpsZdaData(2), 0.0, 1, 1, 2020);
    // setZda() marked the time valid, so this must come after it. The date stays valid, and the
    // record must still print NA for the time.
    navigation->gpsZdaData(2)->getUtc()->setValid(false);

    LinePrinting printing;
    QCOMPARE(printing.gpsRecord(1), QByteArray("Time GPS1\tLAT\t\tLON\n12:34:56\t59\xF8" "12.346'N\t10\xF8"
                                               "30.500'E\nHDOP\tCRS\tSPD\tCode\tHT\n0.9\t123.4\t10.1\tW84\t2.5\n\n"));
    QVERIFY(printing.gpsRecord(2).startsWith("Time GPS2\tLAT\t\tLON\nNA\t\tNA\t\tNA\t\t\n"));
}

// Channel 1 is at position 0 from init(), which heads its column Fwd, and position 3 heads the
// other Strb. Depth 12.34 prints as 12.3m, while channel 2 has no valid depth and prints NA.
// Latitude alone is set, so it prints on the first line and the longitude on the second is NA.
void tst_lineprinting::depthRecord()
{
    ESRuntime *runtime = ESDataClass::getInstance()->getESRuntime();
    runtime->setDepthTransducerCh1(12.34);
    runtime->setPropertyValid(QStringLiteral("DepthTransducerCh1"), true);
    transducer(2)->setPosition(3);
    NmeaData *navigation = NmeaData::getInstance();
    setNumber(navigation, "Latitude", 5912.3456);
    setText(navigation, "NorthOrSouth", QStringLiteral("S"));

    LinePrinting printing;
    QByteArray record = printing.depthRecord();
    const QByteArray head = "Time DPT \tFwd\tStrb\tLAT/LON\n";
    QVERIFY2(record.startsWith(head), record.constData());
    // The time is not set by the test, so just its hh:mm:ss shape is checked; the exact comparison
    // starts after these eight characters.
    const QByteArray time = record.mid(head.size(), 8);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(QString::fromLatin1(time)).hasMatch(),
             time.constData());
    QCOMPARE(record.mid(head.size() + 8), QByteArray("\t12.3m\tNA\t59\xF8" "12.346'S\n\t\t\t\tNA\n\n"));
}

void tst_lineprinting::printJobWritesTheFileAndQueuesIt()
{
    // The runner is never passed to LinePrinting: it receives the commands by existing, and so
    // must be created before anything is printed.
    RecordingCommandRunner runner;
    LinePrinting printing;
    printing.setPrintFolder(m_workDir.filePath(QStringLiteral("spool/line/")));
    const QString path = printing.printFilePath();
    QCOMPARE(path, m_workDir.filePath(QStringLiteral("spool/line/PrintingLine")));

    printing.printGpsRecord(2);
    // Building the record a second time gives the same bytes because its time is NA. A depth
    // record carries a time of day that could move on between the two calls.
    QCOMPARE(readAll(path), printing.gpsRecord(2));
    printing.printDepthHeader();
    // The shorter record replaces the longer one whole.
    QCOMPARE(readAll(path), printing.depthHeader());

    QCOMPARE(runner.calls.size(), 2);
    for (const RecordingCommandRunner::Call &call : runner.calls) {
        QCOMPARE(call.kind, RecordingCommandRunner::Call::Run);
        QCOMPARE(call.program, QStringLiteral("lp"));
        QCOMPARE(call.arguments, (QStringList{QStringLiteral("-d"), QStringLiteral("tm-t20III"), path}));
        QCOMPARE(call.timeoutMs, 30000);
    }
}

// A plain file stands where the parent folder should be, so creating the folder fails even for
// root, whom permission bits would not stop.
void tst_lineprinting::unwritableFolderStartsNothing()
{
    RecordingCommandRunner runner;
    QFile blocker(m_workDir.filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    LinePrinting printing;
    printing.setPrintFolder(blocker.fileName() + QStringLiteral("/line/"));
    MessageCapture log;
    printing.printDepthRecord();
    QVERIFY(runner.calls.isEmpty());
    QVERIFY2(log.contains(QStringLiteral("LinePrinting: cannot create the print folder ")),
             qPrintable(log.messages().join('\n')));
}

// The first print leaves a complete record on the volume. Once the volume is full the next save
// must fail, keep that record and queue nothing; running lp anyway would print the old record
// again.
void tst_lineprinting::fullDiskPrintsNoOldRecord()
{
    SmallVolume volume;
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    RecordingCommandRunner runner;
    LinePrinting printing;
    printing.setPrintFolder(volume.filePath(QStringLiteral("line/")));
    printing.printGpsRecord(2);
    QCOMPARE(runner.calls.size(), 1);
    QVERIFY(volume.fill());

    MessageCapture log;
    printing.printDepthHeader();
    QCOMPARE(runner.calls.size(), 1);
    QCOMPARE(readAll(printing.printFilePath()), printing.gpsRecord(2));
    QVERIFY(log.contains(QStringLiteral("File not saved, the old one is kept: ") + printing.printFilePath()
                         + QStringLiteral(": No space left on device")));
}

void tst_lineprinting::printCommandPastItsTimeOutIsEnded()
{
    // The real runner with a stand-in that never ends on its own.
    const QString standIn = m_workDir.filePath(QStringLiteral("stuck-lp"));
    QFile script(standIn);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // With exec the shell is replaced by sleep, so ending the started process ends sleep itself
    // and leaves no child behind.
    script.write("#!/bin/sh\nexec sleep 30\n");
    // Closing writes the text out and must come before the run, as Linux refuses to execute a file
    // that is still open for writing.
    script.close();
    QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    LinePrinting printing;
    printing.setPrintFolder(m_workDir.filePath(QStringLiteral("timeout/")));
    printing.setPrintProgram(standIn);
    printing.setCommandTimeoutMs(200);
    MessageCapture log;
    printing.printDepthHeader();
    QVERIFY2(log.contains(QStringLiteral("LinePrinting: ") + standIn
                          + QStringLiteral(" did not end within 200 ms and was ended")),
             qPrintable(log.messages().join('\n')));
}

void tst_lineprinting::threadCancelsAllJobsAfterItsDelay()
{
    RecordingCommandRunner runner;
    LinePrinting printing;
    // The default is checked before it is replaced by zero, which spares the test the wait of five
    // seconds.
    QCOMPARE(printing.cancelDelayMs(), 5000);
    printing.setCancelDelayMs(0);
    printing.start();
    // The calls are read after the thread has finished, so the two threads do not use the list at
    // the same time. The 10 s here are an upper limit and not a delay.
    QVERIFY(printing.wait(10000));
    QCOMPARE(runner.calls.size(), 1);
    QCOMPARE(runner.calls.at(0).program, QStringLiteral("cancel"));
    QCOMPARE(runner.calls.at(0).arguments, QStringList{QStringLiteral("-a")});
    QCOMPARE(runner.calls.at(0).timeoutMs, 30000);
}

// The inner block destroys the object while its thread is still within the 5000 ms delay. The list
// is read after that, so a cancel sent during the shutdown would show as well.
void tst_lineprinting::stoppedThreadCancelsNothing()
{
    RecordingCommandRunner runner;
    {
        LinePrinting printing;
        printing.start();
    }
    QVERIFY(runner.calls.isEmpty());
}

QTEST_MAIN(tst_lineprinting)
#include "tst_lineprinting.moc"
