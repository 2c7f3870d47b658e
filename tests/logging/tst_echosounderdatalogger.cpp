#include "app/applicationclock.h"
#include "app/ratelimitedlog.h"
#include "logging/echosounderdatalogger.h"
#include "support/limitedlogclock.h"
#include "support/machineclockafter.h"
#include "support/messagecapture.h"
#include "support/removablestick.h"
#include "support/smallvolume.h"
#include "support/testworkdir.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <malloc.h>

#include <memory>

static const bool privateMounts = SmallVolume::enterPrivateMountNamespace();

namespace {

// The fields of a record as the format lays them out.
struct Record
{
    quint16 headerSize = 0;
    quint32 seconds = 0;
    quint16 depth = 0;
    quint16 noise = 0;
    quint16 startIndex = 0;
    qint16 minSnr = 0;
    qint32 latitude = 0;
    qint32 longitude = 0;
    qint32 speed = 0;
    qint16 rateOfTurn = 0;
    quint16 autoFunctions = 0;
    quint16 length = 0;
    QByteArray column;
};

QList<Record> readRecords(const QString &path)
{
    QList<Record> records;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return records;
    QDataStream in(&file);
    in.setByteOrder(QDataStream::LittleEndian);
    while (!in.atEnd()) {
        Record r;
        in >> r.headerSize >> r.seconds >> r.depth >> r.noise >> r.startIndex >> r.minSnr >> r.latitude >>
            r.longitude >> r.speed >> r.rateOfTurn >> r.autoFunctions >> r.length;
        r.column.resize(r.length);
        in.readRawData(r.column.data(), r.length);
        if (in.status() != QDataStream::Ok)
            break;
        records.append(r);
    }
    return records;
}

// The bytes the records that read whole take.
qint64 recordBytes(const QString &path)
{
    qint64 bytes = 0;
    for (const Record &record : readRecords(path))
        bytes += 32 + record.length;
    return bytes;
}

QString fullInfo()
{
    return QStringLiteral("05-03-2021,14-07-09-250,12.34,1,1,1,17,0,0,0,0,0,-7.9,0,42");
}

const QString RawName = QStringLiteral("EchoData_ch%1_n%2_utc2021_Mar_05-14_07_09.bin");

// The time a raw file's name carries.
QDateTime nameTime(const QString &name)
{
    QDateTime time = QLocale(QLocale::English)
                         .toDateTime(name.section(QStringLiteral("_utc"), 1).chopped(4),
                                     QStringLiteral("yyyy_MMM_dd-hh_mm_ss"));
    time.setTimeSpec(Qt::UTC);
    return time;
}

} // namespace

class tst_echosounderdatalogger : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void record_data();
    void record();
    void pairNumber_data();
    void pairNumber();
    void fullFileStartsNextPair();
    void droppedColumns_data();
    void droppedColumns();
    void fullVolumePausesThePairUntilThereIsRoom_data();
    void fullVolumePausesThePairUntilThereIsRoom();
    void stickPulledTakesNoRecord_data();
    void stickPulledTakesNoRecord();
    void switchingOffAndOnStartsNextPair();
    void pairNamedByTheClockAtItsFirstRecord_data();
    void pairNamedByTheClockAtItsFirstRecord();
    void pairClosedAfterTheBoxTimeCameTakesIt_data();
    void pairClosedAfterTheBoxTimeCameTakesIt();
    void pairNamedByItsFirstRecordThatWentIn();
    void everyPairOfTheRunTakesTheBoxTimeOfItsFirstRecord_data();
    void everyPairOfTheRunTakesTheBoxTimeOfItsFirstRecord();
    void pairsBeyondThoseKeptKeepTheirNames();
    void pairsGoneOrNotRenamedAreSaidOnce_data();
    void pairsGoneOrNotRenamedAreSaidOnce();
    void pairsOnAStickOutTakeTheBoxTimeOnceItIsBack_data();
    void pairsOnAStickOutTakeTheBoxTimeOnceItIsBack();
    void whatACutStepLeftIsSettledAtTheNextStart();
    void columnsHeldUntilTheDeviceIsNamed_data();
    void columnsHeldUntilTheDeviceIsNamed();
    void heldColumnsKeepWithinTheBoundWhateverTheirSize_data();
    void heldColumnsKeepWithinTheBoundWhateverTheirSize();

private:
    void startWriter();
    void startWriterOn(const SmallVolume &volume);
    // Into the unit's folder on the stick put in at the mount point.
    void startWriterOnStick(const QString &mountPoint);
    // Ends the pair in use: the next column begins the next one.
    void nextPair()
    {
        m_writer->startStopLogging(false);
        m_writer->startStopLogging(true);
    }
    // Pairs of a record each, with one in channel 2's file too when asked;
    // the last stays open. Returns when each first record was written.
    QList<QDateTime> writePairs(int count, bool bothChannels = false)
    {
        QList<QDateTime> firstRecords;
        for (int pair = 0; pair < count; ++pair) {
            if (pair > 0)
                nextPair();
            firstRecords << QDateTime::currentDateTimeUtc();
            column(QByteArray(10, 'c'), 0);
            if (bothChannels)
                column(QByteArray(10, 'c'), 1);
        }
        return firstRecords;
    }
    // The junction box's time, which is the machine's, taken by the unit: at
    // once, or from a text of whole seconds taken lateMs after it was sent.
    static void takeBoxTime(qint64 lateMs = 0)
    {
        QDateTime sent = QDateTime::currentDateTimeUtc().addMSecs(-lateMs);
        if (lateMs > 0)
            sent = sent.addMSecs(-sent.time().msec());
        ApplicationClock::setUtc(sent, true);
        ApplicationClock::setUtcValid(true);
    }
    QStringList rawFiles() const { return QDir(m_raw).entryList(QDir::Files | QDir::System, QDir::Name); }
    void column(const QByteArray &bytes = QByteArray(100, 'c'), int channel = 0)
    {
        m_writer->receivedDataForLogging(bytes, fullInfo(), channel);
    }

    std::unique_ptr<TestWorkDir> m_work;
    QString m_raw;
    std::unique_ptr<EchosounderDataLogger> m_writer;
};

void tst_echosounderdatalogger::init()
{
    m_work.reset(new TestWorkDir);
    m_raw = m_work->filePath(QStringLiteral("Raw_Echo_Data"));
}

void tst_echosounderdatalogger::cleanup()
{
    m_writer.reset();
    m_work.reset();
}

void tst_echosounderdatalogger::startWriter()
{
    m_writer.reset(new EchosounderDataLogger(m_raw, 0, 1800));
    m_writer->setDeviceInfo(true, m_raw);
    m_writer->startStopLogging(true);
}

void tst_echosounderdatalogger::startWriterOn(const SmallVolume &volume)
{
    m_raw = volume.filePath(QStringLiteral("Raw_Echo_Data"));
    startWriter();
    // A volume this small has no margin to keep: the system's refusal is met.
    m_writer->setKeepFreeBytes(0);
}

void tst_echosounderdatalogger::startWriterOnStick(const QString &mountPoint)
{
    QDir().mkpath(mountPoint + QStringLiteral("/vorlund/KVD410_99999"));
    m_raw = mountPoint + QStringLiteral("/vorlund/KVD410_99999/Raw_Echo_Data");
    m_writer.reset(new EchosounderDataLogger(m_raw, 0, 1800));
    m_writer->setRemovableMounts(RemovableMounts({mountPoint}));
    m_writer->setDeviceInfo(true, m_raw);
    m_writer->startStopLogging(true);
}

void tst_echosounderdatalogger::record_data()
{
    QTest::addColumn<QString>("info");
    QTest::addColumn<bool>("navigationValid");
    QTest::addColumn<int>("autoFunctionsSetting");
    QTest::addColumn<quint32>("seconds");
    QTest::addColumn<quint16>("depth");
    QTest::addColumn<quint16>("noise");
    QTest::addColumn<quint16>("startIndex");
    QTest::addColumn<qint16>("minSnr");
    QTest::addColumn<qint32>("latitude");
    QTest::addColumn<qint32>("speed");
    QTest::addColumn<qint16>("rateOfTurn");
    QTest::addColumn<quint16>("autoFunctions");

    QTest::newRow("whole text, no navigation")
        << fullInfo() << false << 0 << 50829u << quint16(123) << quint16(17) << quint16(42) << qint16(-7) << 0
        << -20 << qint16(0) << quint16(50);
    QTest::newRow("valid navigation")
        << fullInfo() << true << 0 << 50829u << quint16(123) << quint16(17) << quint16(42) << qint16(-7)
        << 5930123 << 123 << qint16(-32) << quint16(50);
    QTest::newRow("empty depth, automatic functions off")
        << QStringLiteral("05-03-2021,14-07-09-250,,1,1,1,17,0,0,0,0,0,-7.9,0,42") << false << 1 << 50829u
        << quint16(0) << quint16(17) << quint16(42) << qint16(-7) << 0 << -20 << qint16(0) << quint16(40);
    QTest::newRow("ten fields")
        << QStringLiteral("05-03-2021,14-07-09-250,12.34,1,1,1,17,0,0,0") << false << 0 << 50829u
        << quint16(123) << quint16(17) << quint16(0) << qint16(0) << 0 << -20 << qint16(0) << quint16(50);
    QTest::newRow("unreadable time and noise")
        << QStringLiteral("05-03-2021,14:07,12.34,1,1,1,x,0,0,0,0,0,-7.9,0,42") << false << 0 << 0u
        << quint16(123) << quint16(0) << quint16(42) << qint16(-7) << 0 << -20 << qint16(0) << quint16(50);
}

void tst_echosounderdatalogger::record()
{
    QFETCH(QString, info);
    QFETCH(bool, navigationValid);
    QFETCH(int, autoFunctionsSetting);

    startWriter();
    RawDataNavigation navigation;
    navigation.latitude = 5930.1234;
    navigation.longitude = 1234.5678;
    navigation.speedOverGroundKnots = 12.34;
    navigation.rateOfTurn = -3.25;
    navigation.latitudeValid = navigation.longitudeValid = navigation.speedOverGroundValid =
        navigation.rateOfTurnValid = navigationValid;
    navigation.autoFunctions = autoFunctionsSetting;
    m_writer->setNavigationData(navigation);

    const QByteArray bytes = QByteArray::fromHex("00FF10203040");
    m_writer->receivedDataForLogging(bytes, info, 0);

    const QStringList files = rawFiles();
    QCOMPARE(files.size(), 1);
    QFile file(m_raw + QLatin1Char('/') + files.first());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.peek(2), QByteArray::fromHex("1C00"));
    const QList<Record> records = readRecords(file.fileName());
    QCOMPARE(records.size(), 1);
    const Record &r = records.first();
    QCOMPARE(r.headerSize, quint16(28));
    QTEST(r.seconds, "seconds");
    QTEST(r.depth, "depth");
    QTEST(r.noise, "noise");
    QTEST(r.startIndex, "startIndex");
    QTEST(r.minSnr, "minSnr");
    QTEST(r.latitude, "latitude");
    QCOMPARE(r.longitude, navigationValid ? 1234567 : 0);
    QTEST(r.speed, "speed");
    QTEST(r.rateOfTurn, "rateOfTurn");
    QTEST(r.autoFunctions, "autoFunctions");
    QCOMPARE(r.length, quint16(bytes.size()));
    QCOMPARE(r.column, bytes);
    QCOMPARE(file.size(), qint64(32 + bytes.size()));
}

void tst_echosounderdatalogger::pairNumber_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty folder") << QStringList() << 0 << QStringLiteral("EchoData_ch1_n0000000_utc");
    QTest::newRow("after 0000041") << QStringList{RawName.arg(1).arg(QStringLiteral("0000007")),
                                                  RawName.arg(1).arg(QStringLiteral("0000041"))}
                                   << 0 << QStringLiteral("EchoData_ch1_n0000042_utc");
    QTest::newRow("highest of either digit")
        << QStringList{RawName.arg(2).arg(QStringLiteral("0000050")), RawName.arg(1).arg(QStringLiteral("0000041"))}
        << 0 << QStringLiteral("EchoData_ch1_n0000051_utc");
    QTest::newRow("after 9999998") << QStringList{RawName.arg(1).arg(QStringLiteral("9999998"))} << 0
                                   << QStringLiteral("EchoData_ch1_n0000000_utc");
    QTest::newRow("channel index 1") << QStringList() << 1 << QStringLiteral("EchoData_ch2_n0000000_utc");
}

void tst_echosounderdatalogger::pairNumber()
{
    QFETCH(QStringList, present);
    QFETCH(int, channel);
    QFETCH(QString, expected);

    QVERIFY(QDir().mkpath(m_raw));
    for (const QString &name : present) {
        QFile file(m_raw + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(42, 'r'));
    }
    startWriter();
    column(QByteArray(10, 'c'), channel);

    QStringList added = rawFiles();
    for (const QString &name : present)
        added.removeAll(name);
    QCOMPARE(added.size(), 1);
    QVERIFY2(added.first().startsWith(expected), qPrintable(added.first()));
    QVERIFY(QRegularExpression(QStringLiteral("_utc[0-9]{4}_[A-Z][a-z]{2}_[0-9]{2}-[0-9]{2}_[0-9]{2}_[0-9]{2}\\.bin$"))
                .match(added.first())
                .hasMatch());
}

void tst_echosounderdatalogger::fullFileStartsNextPair()
{
    startWriter();
    QCOMPARE(m_writer->getLoggingFileMaxSize(), qint64(9124200));
    column();
    const QString first = m_raw + QLatin1Char('/') + rawFiles().first();
    QVERIFY(QFile::resize(first, 9124200));

    column();

    const QStringList files = rawFiles();
    QCOMPARE(files.size(), 2);
    QVERIFY(files.last().startsWith(QStringLiteral("EchoData_ch1_n0000001_utc")));
    QCOMPARE(QFileInfo(first).size(), qint64(9124200));
    QCOMPARE(readRecords(m_raw + QLatin1Char('/') + files.last()).size(), 1);
}

void tst_echosounderdatalogger::droppedColumns_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("logged");

    QTest::newRow("unknown channel") << 2 << 100 << QStringLiteral("no raw data file for channel 2");
    QTest::newRow("column longer than 65535 bytes") << 0 << 65536
                                                    << QStringLiteral("column of 65536 bytes does not fit");
}

void tst_echosounderdatalogger::droppedColumns()
{
    QFETCH(int, channel);
    QFETCH(int, size);
    QFETCH(QString, logged);

    startWriter();
    MessageCapture capture;
    column(QByteArray(size, 'c'), channel);

    QVERIFY(rawFiles().isEmpty());
    QVERIFY(capture.contains(logged));
}

void tst_echosounderdatalogger::fullVolumePausesThePairUntilThereIsRoom_data()
{
    QTest::addColumn<int>("channel");

    // Records of 1032 bytes fill the page the first record began; one of them
    // is cut short by the system before it refuses more.
    QTest::newRow("a file with records") << 0;
    QTest::newRow("the first record of the pair's other file") << 1;
}

void tst_echosounderdatalogger::fullVolumePausesThePairUntilThereIsRoom()
{
    QFETCH(int, channel);

    SmallVolume volume;
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    startWriterOn(volume);
    column();
    const QString first = m_raw + QLatin1Char('/') + rawFiles().first();
    QString target = first;
    target.replace(QStringLiteral("EchoData_ch1_"), QStringLiteral("EchoData_ch%1_").arg(channel + 1));
    QVERIFY(volume.fill());

    MessageCapture capture;
    for (int n = 0; n < 8 && !m_writer->isWritingPaused(); ++n)
        column(QByteArray(1000, 'c'), channel);
    QVERIFY(m_writer->isWritingPaused());
    QVERIFY2(capture.contains(QStringLiteral("Raw data not written to ") + target +
                              QStringLiteral(": No space left on device")),
             qPrintable(capture.messages().join(QLatin1Char('\n'))));
    QVERIFY(!capture.contains(QStringLiteral("Unknown error")));
    const int recordsWhenFull = readRecords(target).size();
    QCOMPARE(QFileInfo(target).size(), recordBytes(target));

    // The minute's reports while the disk stays full: nothing begun, nothing empty left.
    const QStringList filesWhenFull = {QFileInfo(first).fileName()};
    QCOMPARE(rawFiles(), filesWhenFull);
    for (int report = 0; report < 3; ++report) {
        m_writer->setDeviceInfo(true, m_raw);
        column();
        column(QByteArray(10, 'c'), 1);
    }
    QCOMPARE(rawFiles(), filesWhenFull);

    // Room again: the same pair goes on.
    volume.release();
    m_writer->setDeviceInfo(true, m_raw);
    column(QByteArray(1000, 'c'), channel);
    QCOMPARE(readRecords(target).size(), recordsWhenFull + 1);
    QCOMPARE(rawFiles().size(), channel + 1);
    QVERIFY(rawFiles().contains(QFileInfo(first).fileName()));
}

// The stick is pulled while a pair is written, and the mount table has not
// told yet: nothing goes below its bare mount point on the unit's own flash,
// neither into the pair's folders nor into ones an earlier run left there,
// and the writer says once that the device is gone.
void tst_echosounderdatalogger::stickPulledTakesNoRecord_data()
{
    QTest::addColumn<bool>("toldToWriteOn");
    QTest::addColumn<QStringList>("leftOnTheFlash");

    const QStringList raw = {QStringLiteral("vorlund"), QStringLiteral("vorlund/KVD410_99999"),
                             QStringLiteral("vorlund/KVD410_99999/Raw_Echo_Data")};
    QTest::newRow("pulled within a pair") << false << QStringList();
    QTest::newRow("told to write on after the pull") << true << QStringList();
    QTest::newRow("folders an earlier run left on the flash") << false << raw;
    QTest::newRow("told to write on, with folders left on the flash") << true << raw;
}

void tst_echosounderdatalogger::stickPulledTakesNoRecord()
{
    QFETCH(bool, toldToWriteOn);
    QFETCH(QStringList, leftOnTheFlash);
    if (!privateMounts)
        QSKIP(qPrintable(QStringLiteral("no mounts of the test's own: ") + SmallVolume::unavailableReason()));
    const QString mountPoint = m_work->filePath(QStringLiteral("media/usb0"));
    RemovableStick stick(mountPoint);
    for (const QString &folder : leftOnTheFlash)
        QVERIFY(QDir(mountPoint).mkpath(folder));
    QVERIFY2(stick.putIn(), qPrintable(stick.why()));
    startWriterOnStick(mountPoint);
    column();
    QCOMPARE(rawFiles().size(), 1);
    QSignalSpy results(m_writer.get(), &EchosounderDataLogger::writeResult);

    QVERIFY(stick.pull());
    column();
    if (toldToWriteOn)
        m_writer->setDeviceInfo(true, m_raw);
    column();
    column(QByteArray(100, 'c'), 1);

    QCOMPARE(stick.entriesBelowMountPoint(), leftOnTheFlash);
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first(), (QList<QVariant>{false, QStringLiteral("the logging device is not present")}));
    // What went in before the pull stays whole on the stick.
    const QDir onStick(stick.filePath(QStringLiteral("vorlund/KVD410_99999/Raw_Echo_Data")));
    const QStringList files = onStick.entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    QCOMPARE(readRecords(onStick.filePath(files.first())).size(), 1);
}

void tst_echosounderdatalogger::switchingOffAndOnStartsNextPair()
{
    m_writer.reset(new EchosounderDataLogger(m_raw, 0, 1800));
    // The cleaner spares the pair said open, whatever its files' times.
    QSignalSpy open(m_writer.get(), &EchosounderDataLogger::pairInUse);
    m_writer->setDeviceInfo(true, m_raw);
    m_writer->startStopLogging(true);
    column();
    m_writer->startStopLogging(false);
    column();
    QCOMPARE(rawFiles().size(), 1);
    m_writer->startStopLogging(true);
    column();
    QCOMPARE(open.size(), 3);
    QCOMPARE(open.at(0).at(0).toInt(), 0);
    QCOMPARE(open.at(1).at(0).toInt(), -1);
    QCOMPARE(open.at(2).at(0).toInt(), 1);

    const QStringList files = rawFiles();
    QCOMPARE(files.size(), 2);
    QVERIFY(files.last().startsWith(QStringLiteral("EchoData_ch1_n0000001_utc")));
    QCOMPARE(readRecords(m_raw + QLatin1Char('/') + files.first()).size(), 1);
}

void tst_echosounderdatalogger::pairNamedByTheClockAtItsFirstRecord_data()
{
    QTest::addColumn<bool>("timeFirst");
    QTest::addColumn<QDateTime>("boxTime");
    QTest::addColumn<int>("renamed");
    const QDateTime boxTime(QDate(2027, 1, 1), QTime(0, 0, 10), Qt::UTC);
    QTest::newRow("the box's time taken before the first record") << true << boxTime << 0;
    // Raw columns come from the start on, the box's time once paired.
    QTest::newRow("the box's time taken after the first record") << false << boxTime << 1;
    // Within the half minute the clock lets pass: the name is the one it has.
    QTest::newRow("the box's time agreeing with the unit's own")
        << false << QDateTime::currentDateTimeUtc().addSecs(3) << 0;
}

// A record holds only the second of the day: its pair's name dates it. The
// pair begun when raw logging became possible is named by its first record,
// at the box's time once the unit has it.
void tst_echosounderdatalogger::pairNamedByTheClockAtItsFirstRecord()
{
    QFETCH(bool, timeFirst);
    QFETCH(QDateTime, boxTime);
    QFETCH(int, renamed);
    MachineClockAfter machineClock;
    // No offset from the unit's own clock, whatever an earlier test left.
    ApplicationClock::setUtc(QDateTime::currentDateTimeUtc(), false);
    ApplicationClock::forgetNetworkTimeForTests();
    // As the unit starts: logging on as stored, then the device allows raw logging.
    m_writer.reset(new EchosounderDataLogger(m_raw, 0, 1800));
    m_writer->startStopLogging(true);
    m_writer->setDeviceInfo(true, m_raw);
    const auto takeBoxTime = [&boxTime] {
        ApplicationClock::setUtc(boxTime, true);
        ApplicationClock::setUtcValid(true);
    };
    if (timeFirst)
        takeBoxTime();
    MessageCapture capture;
    column(QByteArray(10, 'c'), 1);
    if (!timeFirst)
        takeBoxTime();
    column(QByteArray(10, 'c'), 0);

    QStringList files = rawFiles();
    QCOMPARE(files.size(), 2);
    QVERIFY2(files.at(0).startsWith(QStringLiteral("EchoData_ch1_n0000000_utc")), qPrintable(files.at(0)));
    QCOMPARE(files.at(1), QString(files.at(0)).replace(QStringLiteral("_ch1_"), QStringLiteral("_ch2_")));
    QVERIFY2(qAbs(boxTime.secsTo(nameTime(files.at(0)))) <= 5, qPrintable(files.at(0)));
    QCOMPARE(readRecords(m_raw + QLatin1Char('/') + files.at(1)).size(), 1);
    QCOMPARE(capture.count(QStringLiteral("renamed by the junction box's time: ")), renamed);
    QVERIFY2(!capture.contains(QStringLiteral("could not be renamed")), qPrintable(capture.messages().join('\n')));

    // The box's clock stepped back an hour: the next pair is told apart by its number.
    m_writer->startStopLogging(false);
    m_writer->startStopLogging(true);
    ApplicationClock::setUtc(boxTime.addSecs(-3600), true);
    column();
    files = rawFiles();
    QCOMPARE(files.size(), 3);
    QVERIFY2(files.at(1).startsWith(QStringLiteral("EchoData_ch1_n0000001_utc")), qPrintable(files.at(1)));
    QVERIFY2(qAbs(boxTime.addSecs(-3600).secsTo(nameTime(files.at(1)))) <= 5, qPrintable(files.at(1)));
}

void tst_echosounderdatalogger::pairClosedAfterTheBoxTimeCameTakesIt_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("switched off") << QStringLiteral("off");
    QTest::newRow("the device's report names another folder") << QStringLiteral("folder");
    QTest::newRow("a file of the pair full") << QStringLiteral("full");
    QTest::newRow("the writer ends") << QStringLiteral("end");
}

// The box's time came while the pair was open, but no record went into the
// pair after it: the pair still takes the name that time gives its first record.
void tst_echosounderdatalogger::pairClosedAfterTheBoxTimeCameTakesIt()
{
    QFETCH(QString, ending);
    MachineClockAfter machineClock;
    // A file of 5069 bytes at most: one column of 5040 fills it.
    m_writer.reset(new EchosounderDataLogger(m_raw, 0, 1));
    m_writer->startStopLogging(true);
    m_writer->setDeviceInfo(true, m_raw);
    column(QByteArray(10, 'c'), 1);
    column(QByteArray(5040, 'c'), 0);
    const QDateTime boxTime(QDate(2027, 1, 1), QTime(0, 0, 10), Qt::UTC);
    ApplicationClock::setUtc(boxTime, true);
    ApplicationClock::setUtcValid(true);

    MessageCapture capture;
    if (ending == QLatin1String("off"))
        m_writer->startStopLogging(false);
    else if (ending == QLatin1String("folder"))
        m_writer->setDeviceInfo(true, m_work->filePath(QStringLiteral("Other_Raw_Echo_Data")));
    else if (ending == QLatin1String("full"))
        column();
    else
        m_writer.reset();

    const QStringList pair = QDir(m_raw).entryList({QStringLiteral("EchoData_ch?_n0000000_*")}, QDir::Files,
                                                   QDir::Name);
    QCOMPARE(pair.size(), 2);
    for (const QString &name : pair)
        QVERIFY2(qAbs(boxTime.secsTo(nameTime(name))) <= 5, qPrintable(name));
    QCOMPARE(pair.at(1), QString(pair.at(0)).replace(QStringLiteral("_ch1_"), QStringLiteral("_ch2_")));
    QCOMPARE(capture.count(QStringLiteral("renamed by the junction box's time: ")), 2);
}

// A record the full volume refused leaves no file: the pair is named by the
// first record that goes in, which is what its name dates, not by the one
// refused before midnight.
void tst_echosounderdatalogger::pairNamedByItsFirstRecordThatWentIn()
{
    MachineClockAfter machineClock;
    SmallVolume volume;
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    startWriterOn(volume);
    ApplicationClock::setUtc(QDateTime(QDate(2027, 1, 1), QTime(23, 59, 50), Qt::UTC), true);
    ApplicationClock::setUtcValid(true);
    column();
    m_writer->startStopLogging(false);
    m_writer->startStopLogging(true);
    QVERIFY(volume.fill());
    column();
    QVERIFY(m_writer->isWritingPaused());
    QCOMPARE(rawFiles().size(), 1);

    const QDateTime afterMidnight(QDate(2027, 1, 2), QTime(0, 0, 40), Qt::UTC);
    ApplicationClock::setUtc(afterMidnight, true);
    volume.release();
    m_writer->setDeviceInfo(true, m_raw);
    column();
    const QStringList files = rawFiles();
    QCOMPARE(files.size(), 2);
    QVERIFY2(files.at(1).startsWith(QStringLiteral("EchoData_ch1_n0000001_utc")), qPrintable(files.at(1)));
    QVERIFY2(qAbs(afterMidnight.secsTo(nameTime(files.at(1)))) <= 5, qPrintable(files.at(1)));
    QCOMPARE(readRecords(m_raw + QLatin1Char('/') + files.at(1)).size(), 1);
}

void tst_echosounderdatalogger::everyPairOfTheRunTakesTheBoxTimeOfItsFirstRecord_data()
{
    // How far the unit's own clock is off at the first records, and when the box's time comes.
    QTest::addColumn<qint64>("offAtFirstRecordsMs");
    QTest::addColumn<qint64>("offAtBoxTimeMs");
    // Taken at the next record, or as it comes with no record after it.
    QTest::addColumn<bool>("recordAfter");
    // The box's time in whole seconds, its text taken this late; 0: to the ms, at once.
    QTest::addColumn<qint64>("boxTimeLateMs");
    QTest::addColumn<bool>("renamed");
    const qint64 day = 86400000;
    QTest::newRow("16 days ahead, put right before the box's time")
        << 16 * day << qint64(0) << true << qint64(0) << true;
    QTest::newRow("2 h behind, no record after the box's time")
        << qint64(-7200000) << qint64(-7200000) << false << qint64(0) << true;
    QTest::newRow("right, stepped a day on before the box's time") << qint64(0) << day << true << qint64(0) << false;
    QTest::newRow("right, stepped a day on, the box's time 5 s late")
        << qint64(0) << day << false << qint64(5000) << false;
    QTest::newRow("45 s ahead, stepped a day on before the box's time")
        << qint64(45000) << day << true << qint64(0) << true;
    QTest::newRow("right") << qint64(0) << qint64(0) << false << qint64(0) << false;
}

// A replay dates a record by its pair's name: every pair the unit's own clock
// named, closed or open, takes the box's time of its first record, whatever
// steps the system clock took between the two.
void tst_echosounderdatalogger::everyPairOfTheRunTakesTheBoxTimeOfItsFirstRecord()
{
    QFETCH(qint64, offAtFirstRecordsMs);
    QFETCH(qint64, offAtBoxTimeMs);
    QFETCH(bool, recordAfter);
    QFETCH(qint64, boxTimeLateMs);
    QFETCH(bool, renamed);
    MachineClockAfter machineClock;
    ApplicationClock::setSystemClockStepForTests(offAtFirstRecordsMs);
    startWriter();
    const QList<QDateTime> firstRecords = writePairs(3, true);

    ApplicationClock::setSystemClockStepForTests(offAtBoxTimeMs);
    MessageCapture capture;
    takeBoxTime(boxTimeLateMs);
    if (recordAfter)
        column();
    else
        m_writer->renamePairsNamedByOwnClock();

    const QStringList files = rawFiles();
    QCOMPARE(files.size(), 6);
    for (int pair = 0; pair < 3; ++pair) {
        const QString first = files.at(pair);
        QVERIFY2(first.startsWith(QStringLiteral("EchoData_ch1_n%1_utc").arg(pair, 7, 10, QLatin1Char('0'))),
                 qPrintable(first));
        QCOMPARE(files.at(pair + 3), QString(first).replace(QStringLiteral("_ch1_"), QStringLiteral("_ch2_")));
        QVERIFY2(qAbs(firstRecords.at(pair).secsTo(nameTime(first))) <= 2, qPrintable(first));
    }
    // Each said once.
    m_writer->renamePairsNamedByOwnClock();
    nextPair();
    QCOMPARE(capture.count(QStringLiteral("renamed by the junction box's time: ")), renamed ? 6 : 0);
    QVERIFY2(!capture.contains(QStringLiteral("could not be renamed")), qPrintable(capture.messages().join('\n')));
}

// No input decides the writer's memory: past the pairs kept the oldest keeps
// its name, said, and the rest are renamed.
void tst_echosounderdatalogger::pairsBeyondThoseKeptKeepTheirNames()
{
    MachineClockAfter machineClock;
    ApplicationClock::setSystemClockStepForTests(-7200000);
    const int pairs = EchosounderDataLogger::OwnClockPairsKept + 2;
    MessageCapture capture;
    startWriter();
    writePairs(pairs);
    QCOMPARE(capture.count(QStringLiteral("wait for the junction box's time: the oldest keeps its name: ") + m_raw
                           + QStringLiteral("/EchoData_ch1_n0000000_utc")),
             1);
    ApplicationClock::setSystemClockStepForTests(0);
    takeBoxTime();
    m_writer->renamePairsNamedByOwnClock();

    const QStringList files = rawFiles();
    QCOMPARE(files.size(), pairs);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int pair = 0; pair < pairs; ++pair) {
        const QDateTime named = nameTime(files.at(pair));
        const qint64 expectedOff = pair < 2 ? -7200 : 0;
        QVERIFY2(qAbs(now.addSecs(expectedOff).secsTo(named)) <= 10, qPrintable(files.at(pair)));
    }
    QCOMPARE(capture.count(QStringLiteral("renamed by the junction box's time: ")),
             EchosounderDataLogger::OwnClockPairsKept);
}

void tst_echosounderdatalogger::pairsGoneOrNotRenamedAreSaidOnce_data()
{
    QTest::addColumn<bool>("taken");
    QTest::newRow("the two oldest deleted, as Loop mode does") << false;
    QTest::newRow("other files under the names they would take") << true;
}

// Pairs Loop mode deleted before the box's time came are said in one line,
// pairs that cannot be renamed each once, and neither is tried again nor
// takes the place of another file.
void tst_echosounderdatalogger::pairsGoneOrNotRenamedAreSaidOnce()
{
    QFETCH(bool, taken);
    MachineClockAfter machineClock;
    SmallVolume volume;
    if (!volume.isValid())
        QSKIP(qPrintable(QStringLiteral("no small volume: ") + volume.why()));
    ApplicationClock::setSystemClockStepForTests(-7200000);
    startWriterOn(volume);
    writePairs(3);
    m_writer->startStopLogging(false);
    const QStringList named = rawFiles();
    QCOMPARE(named.size(), 3);
    ApplicationClock::setSystemClockStepForTests(0);
    takeBoxTime();
    QStringList others;
    if (taken) {
        // The box's time of each first record is one of the last few seconds.
        const QDateTime now = ApplicationClock::utcAtMonotonic(ApplicationClock::monotonicMs());
        for (int pair = 0; pair < 3; ++pair) {
            for (int secs = -2; secs <= 0; ++secs) {
                others << QStringLiteral("EchoData_ch1_n%1_utc%2.bin")
                              .arg(pair, 7, 10, QLatin1Char('0'))
                              .arg(ApplicationClock::utcToString(now.addSecs(secs),
                                                                 QStringLiteral("yyyy_MMM_dd-hh_mm_ss")));
                QFile other(m_raw + QLatin1Char('/') + others.last());
                QVERIFY(other.open(QIODevice::WriteOnly) && other.write("other") == 5);
            }
        }
    } else {
        QVERIFY(QFile::remove(m_raw + QLatin1Char('/') + named.at(0)));
        QVERIFY(QFile::remove(m_raw + QLatin1Char('/') + named.at(1)));
    }

    MessageCapture capture;
    m_writer->renamePairsNamedByOwnClock();
    m_writer->renamePairsNamedByOwnClock();
    const QStringList files = rawFiles();
    if (taken) {
        for (const QString &name : named)
            QCOMPARE(capture.count(QStringLiteral("could not be renamed: %1/%2 as ").arg(m_raw, name)), 1);
        QCOMPARE(capture.count(QStringLiteral("could not be renamed: ")), 3);
        for (const QString &other : qAsConst(others)) {
            QFile file(m_raw + QLatin1Char('/') + other);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("other"));
        }
        for (const QString &name : named)
            QVERIFY2(files.contains(name), qPrintable(name));
        QVERIFY(!capture.contains(QStringLiteral("were gone")));
    } else {
        QCOMPARE(files.size(), 1);
        QVERIFY2(qAbs(QDateTime::currentDateTimeUtc().secsTo(nameTime(files.at(0)))) <= 10, qPrintable(files.at(0)));
        QCOMPARE(capture.count(QStringLiteral("2 raw data pairs named by the unit's own clock were gone when the "
                                              "junction box's time came")),
                 1);
        QCOMPARE(capture.count(QStringLiteral("renamed by the junction box's time: ")), 1);
        QVERIFY(!capture.contains(QStringLiteral("could not be renamed")));
    }
}

void tst_echosounderdatalogger::pairsOnAStickOutTakeTheBoxTimeOnceItIsBack_data()
{
    QTest::addColumn<bool>("pulled"); // else made read-only
    // Whether the mount table has told the writer when the box's time comes.
    QTest::addColumn<bool>("told");
    QTest::newRow("pulled, told") << true << true;
    QTest::newRow("pulled, not told yet") << true << false;
    QTest::newRow("read-only, told") << false << true;
}

// The box's time comes while the stick that holds pairs the unit's own clock
// named is out or read-only: they are not gone, nor refused for good, and
// take that time once the stick takes writes again.
void tst_echosounderdatalogger::pairsOnAStickOutTakeTheBoxTimeOnceItIsBack()
{
    QFETCH(bool, pulled);
    QFETCH(bool, told);
    if (!privateMounts)
        QSKIP(qPrintable(QStringLiteral("no mounts of the test's own: ") + SmallVolume::unavailableReason()));
    MachineClockAfter machineClock;
    const QString mountPoint = m_work->filePath(QStringLiteral("media/usb0"));
    RemovableStick stick(mountPoint);
    QVERIFY2(stick.putIn(), qPrintable(stick.why()));
    ApplicationClock::setSystemClockStepForTests(-7200000);
    startWriterOnStick(mountPoint);
    const QList<QDateTime> firstRecords = writePairs(2, true);

    QVERIFY(pulled ? stick.pull() : stick.volume().setReadOnly(true));
    if (told)
        m_writer->setDeviceInfo(false, m_raw);
    ApplicationClock::setSystemClockStepForTests(0);
    takeBoxTime();
    MessageCapture capture;
    // As every time the box sends does.
    m_writer->renamePairsNamedByOwnClock();
    m_writer->renamePairsNamedByOwnClock();
    QVERIFY(stick.entriesBelowMountPoint().isEmpty() || !pulled);
    QVERIFY(pulled ? stick.putIn() : stick.volume().setReadOnly(false));
    if (told)
        m_writer->setDeviceInfo(true, m_raw);
    m_writer->renamePairsNamedByOwnClock();

    const QStringList files = rawFiles();
    QCOMPARE(files.size(), 4);
    for (int pair = 0; pair < 2; ++pair) {
        QVERIFY2(qAbs(firstRecords.at(pair).secsTo(nameTime(files.at(pair)))) <= 2, qPrintable(files.at(pair)));
        QCOMPARE(files.at(pair + 2), QString(files.at(pair)).replace(QStringLiteral("_ch1_"), QStringLiteral("_ch2_")));
    }
    QCOMPARE(capture.count(QStringLiteral("renamed by the junction box's time: ")), 4);
    QVERIFY2(!capture.contains(QStringLiteral("were gone")) && !capture.contains(QStringLiteral("could not be")),
             qPrintable(capture.messages().join(QLatin1Char('\n'))));
}

// Killed between a raw file's creation and its first record, a write leaves
// the file empty; killed between the renames of a pair's two files, a pair
// keeps two names. The next start removes the one and names the other alike,
// each with a line, and numbers on after the files that hold records.
void tst_echosounderdatalogger::whatACutStepLeftIsSettledAtTheNextStart()
{
    QVERIFY(QDir().mkpath(m_raw));
    const QString renamed = RawName.arg(1).arg(QStringLiteral("0000040"));
    // Channel 2's file of pair 40 was still to be renamed.
    QString leftBehind = renamed;
    leftBehind.replace(QStringLiteral("_ch1_"), QStringLiteral("_ch2_")).replace(QStringLiteral("2021_Mar_05"),
                                                                               QStringLiteral("2021_Feb_17"));
    const QString written = RawName.arg(1).arg(QStringLiteral("0000041"));
    const QStringList empty = {RawName.arg(2).arg(QStringLiteral("0000041")),
                               RawName.arg(1).arg(QStringLiteral("0000042"))};
    const QString foreign = QStringLiteral("EchoData_notes.bin");
    for (const QString &name : empty + QStringList{renamed, leftBehind, written, foreign}) {
        QFile file(m_raw + QLatin1Char('/') + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (!empty.contains(name) && name != foreign)
            file.write(QByteArray(132, 'r'));
    }

    MessageCapture capture;
    startWriter();
    column();

    for (const QString &name : empty) {
        QVERIFY2(!QFile::exists(m_raw + QLatin1Char('/') + name), qPrintable(name));
        QCOMPARE(capture.count(QStringLiteral("Empty raw data file left by a write cut short removed: ") + m_raw
                               + QLatin1Char('/') + name),
                 1);
    }
    const QString pairName = QString(renamed).replace(QStringLiteral("_ch1_"), QStringLiteral("_ch2_"));
    QCOMPARE(capture.count(QStringLiteral("renamed: %1/%2 as %1/%3").arg(m_raw, leftBehind, pairName)), 1);
    const QStringList files = rawFiles();
    QCOMPARE(files.size(), 5);
    QCOMPARE(files.at(0), renamed);
    QCOMPARE(files.at(1), written);
    QVERIFY2(files.at(2).startsWith(QStringLiteral("EchoData_ch1_n0000042_utc")), qPrintable(files.at(2)));
    QCOMPARE(readRecords(m_raw + QLatin1Char('/') + files.at(2)).size(), 1);
    QCOMPARE(files.at(3), pairName);
    QCOMPARE(files.at(4), foreign);
}

void tst_echosounderdatalogger::columnsHeldUntilTheDeviceIsNamed_data()
{
    QTest::addColumn<int>("heldMax");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<bool>("dropSaid");
    QTest::newRow("all held") << 7 << QByteArray("abcdeWXY") << false;
    QTest::newRow("the earliest beyond the bound dropped") << 3 << QByteArray("eWXY") << true;
}

// Columns that come before the junction box names the logging device, and
// until the device's first answer after, are held within a bound past which
// the earliest go with a line; once the device takes raw data they are
// written ahead of every later column.
void tst_echosounderdatalogger::columnsHeldUntilTheDeviceIsNamed()
{
    QFETCH(int, heldMax);
    QFETCH(QByteArray, written);
    QFETCH(bool, dropSaid);
    m_writer.reset(new EchosounderDataLogger(m_raw, 0, 1800));
    m_writer->holdUntilDeviceNamed();
    m_writer->setHeldBytesMax(heldMax * (32 + 10 + EchosounderDataLogger::HeldRecordOverheadBytes));
    m_writer->startStopLogging(true);
    LimitedLogClock limitedLog;
    MessageCapture capture;
    for (char c : QByteArray("abcde"))
        column(QByteArray(10, c), 0);
    m_writer->setDeviceInfo(true, m_raw);
    column(QByteArray(10, 'W'), 0);
    QCOMPARE(rawFiles(), QStringList());
    QCOMPARE(capture.contains(QStringLiteral("the earliest record held is dropped")), dropSaid);
    // The device the writer was made with is no device named yet: the
    // summary of the drops does not name it.
    RateLimitedLog::instance()->writeAllSummaries();
    const QStringList summaries =
        capture.messages().filter(QStringLiteral("more of \"Raw data record held for the logging device dropped\""));
    QCOMPARE(summaries.size(), dropSaid ? 1 : 0);
    QVERIFY2(summaries.filter(m_raw).isEmpty(), qPrintable(summaries.join(QLatin1Char('\n'))));

    m_writer->deviceNamed();
    column(QByteArray(10, 'X'), 0);
    m_writer->setDeviceInfo(false, m_raw);
    m_writer->setDeviceInfo(true, m_raw);
    column(QByteArray(10, 'Y'), 0);
    QByteArray found;
    for (const QString &file : rawFiles().filter(QStringLiteral("_ch1_"))) {
        for (const Record &record : readRecords(m_raw + QLatin1Char('/') + file))
            found.append(record.column.at(0));
    }
    QCOMPARE(found, written);
    QCOMPARE(m_writer->heldRecords(), 0);
}

void tst_echosounderdatalogger::heldColumnsKeepWithinTheBoundWhateverTheirSize_data()
{
    QTest::addColumn<int>("columnBytes");
    QTest::newRow("empty columns") << 0;
    QTest::newRow("columns of one byte") << 1;
    QTest::newRow("columns of 32 bytes") << 32;
    QTest::newRow("columns of 100 bytes") << 100;
    QTest::newRow("columns of 5000 bytes") << 5000;
}

// A junction box that sends columns, empty ones or long ones, before it names
// the logging device has them held within the bound: what is held, its
// records with their bookkeeping, takes no more of the heap than the bound.
void tst_echosounderdatalogger::heldColumnsKeepWithinTheBoundWhateverTheirSize()
{
    QFETCH(int, columnBytes);
    const qint64 bound = 1024 * 1024;
    m_writer.reset(new EchosounderDataLogger(m_raw, 0, 1800));
    m_writer->holdUntilDeviceNamed();
    m_writer->setHeldBytesMax(bound);
    m_writer->startStopLogging(true);
    const QByteArray bytes(columnBytes, 'c');
    const QString info = fullInfo();
    const int columns = int(2 * bound / (32 + columnBytes));
    for (int n = 0; n < columns; ++n)
        m_writer->receivedDataForLogging(bytes, info, 0);
    const int held = m_writer->heldRecords();
    QVERIFY(held > 0 && held < columns);
    QVERIFY(m_writer->heldBytes() <= bound);

    // What holding takes is what dropping the records gives back.
    const qint64 heapHolding = qint64(mallinfo2().uordblks);
    m_writer->startStopLogging(false);
    const qint64 taken = heapHolding - qint64(mallinfo2().uordblks);
    QCOMPARE(m_writer->heldRecords(), 0);
    QVERIFY2(taken <= bound,
             qPrintable(QStringLiteral("%1 records held took %2 bytes of the heap").arg(held).arg(taken)));
}

QTEST_GUILESS_MAIN(tst_echosounderdatalogger)
#include "tst_echosounderdatalogger.moc"
