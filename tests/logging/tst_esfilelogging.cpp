/*
 * Exercises file logging end to end against a scratch directory: the thread that writes raw data,
 * the records it writes, the estimate of logging hours left, the trimming of the noise test file
 * and the rule for accepting a logging mode. Each test builds its own ESFileLogging on a storage
 * controller and a history setup that are made afresh for it. Work that happens in other threads
 * is waited for before a file is read back. The watchdog is shared by the whole run and has to be
 * installed before the first ESFileLogging is created.
 */
#include "app/threadedfilewriter.h"
#include "app/watchdog.h"
#include "app/watchdogsingletonwrapper.h"
#include "devices/esstoragedevicecontroller.h"
#include "diagnostics/estestscreensetup.h"
#include "instrument/esdataclass.h"
#include "instrument/eshistorysetup.h"
#include "instrument/essetup.h"
#include "logging/echosounderdatalogger.h"
#include "logging/esfilelogging.h"
#include "logging/esloggingdevicecontroller.h"
#include "logging/noiseselftestlogger.h"
#include "nmea/sentences/nmeadata.h"
#include "settings/serializableclass.h"
#include "settings/validatedproperty.h"
#include "support/busydeadline.h"
#include "support/fakestoragevolume.h"
#include "support/loggingdevicesettle.h"
#include "support/testworkdir.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

#include <memory>

namespace {

// Walks the file record by record, so the value returned is that of the last complete header. The
// result is -1 if the file can't be opened or holds fewer than 32 bytes, which keeps "no record"
// apart from a stored latitude of 0.
qint32 latitudeOfLastRecord(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    qint32 latitude = -1;
    qint64 offset = 0;
    // Each record is a 32-byte header followed by a payload. The condition stops the walk at a
    // cut-off header, so the fixed offsets below stay inside the data.
    while (offset + 32 <= bytes.size()) {
        QDataStream in(bytes.mid(int(offset) + 14, 4));
        in.setByteOrder(QDataStream::LittleEndian);
        in >> latitude;
        QDataStream lengthStream(bytes.mid(int(offset) + 30, 2));
        lengthStream.setByteOrder(QDataStream::LittleEndian);
        quint16 length = 0;
        lengthStream >> length;
        // The header's last two bytes give the payload length, which excludes the header itself: a
        // length of 20 puts the next record 52 bytes further on.
        offset += 32 + length;
    }
    return latitude;
}

} // namespace

class tst_esfilelogging : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rawWriterInItsWatchedThread();
    void rawColumnsCarryNavigationCopies();
    void hoursOfLogging_data();
    void hoursOfLogging();
    void noiseSelfTestFileKeepsNewestLines();
    void onlyTheJunctionBoxSetsTheLoggingMode();

private:
    std::unique_ptr<TestWorkDir> m_caseDir;
    // Owned by the test object as its QObject parent, so it outlives every ESFileLogging made in a
    // test.
    Watchdog *m_watchdog = nullptr;
    std::unique_ptr<TestWorkDir> m_work;
    std::unique_ptr<ESStorageDeviceController> m_storage;
    std::unique_ptr<ESHistorySetup> m_setup;
};

void tst_esfilelogging::initTestCase()
{
    m_caseDir.reset(new TestWorkDir);
    // Registering a thread before the watchdog exists ends the process.
    m_watchdog = new Watchdog(this);
    WatchdogSingletonWrapper::getInstance()->setWatchdog(m_watchdog);
}

void tst_esfilelogging::init()
{
    m_work.reset(new TestWorkDir);
    m_storage.reset(new ESStorageDeviceController);
    m_storage->setDefaultDevicePath(m_work->path());
    m_setup.reset(new ESHistorySetup(nullptr, QStringLiteral("HistorySetup")));
}

// The setup and storage go before the directory they may refer to. The ESFileLogging objects hold
// plain pointers to both, but they are locals of the test functions and are already gone here,
// even after a failed check.
void tst_esfilelogging::cleanup()
{
    m_setup.reset();
    m_storage.reset();
    m_work.reset();
}

void tst_esfilelogging::rawWriterInItsWatchedThread()
{
    ESFileLogging logging(m_storage.get(), m_setup.get());
    QThread *thread = logging.getRawDataThread();

    QCOMPARE(logging.getEchosounderDataLogger()->thread(), thread);
    QCOMPARE(thread->objectName(), QStringLiteral("Raw data logging thread"));
    QVERIFY(thread->isRunning());
    QCOMPARE(logging.getEchosounderDataLogger()->getLoggingFileMaxSize(), qint64(9124200));

    // Registered with the watchdog under its name: the watchdog's report names it.
    QCoreApplication::processEvents();
    // This relative path and the absolute one read below must meet, so the test depends on the
    // work directory being the current directory.
    QVERIFY(QDir().mkpath(QStringLiteral("Watchdog_Info")));
    m_watchdog->writeStuckThreadReport(thread);
    QFile report(m_work->filePath(QStringLiteral("Watchdog_Info/Info.txt")));
    QVERIFY(report.open(QIODevice::ReadOnly));
    QVERIFY(report.readAll().contains("Thread name: Raw data logging thread"));
}

void tst_esfilelogging::rawColumnsCarryNavigationCopies()
{
    ESDataClass::getInstance()->getESSetup()->getTestScreenSetup()->setLoggingToDisk(0);
    ESFileLogging logging(m_storage.get(), m_setup.get());
    logging.getLoggingDeviceController()->setVolumeProvider(FakeStorageVolume(2000000000).provider());
    settleFileLogging(&logging);
    EchosounderDataLogger *writer = logging.getEchosounderDataLogger();
    const QString info = QStringLiteral("05-03-2021,14-07-09-250,12.34,1,1,1,17,0,0,0,0,0,-7.9,0,42");
    // The writer lives in its own thread, so the call is queued there, and settling afterwards
    // lets the record reach the file before the test reads it.
    const auto column = [&] {
        QMetaObject::invokeMethod(writer, "receivedDataForLogging", Qt::QueuedConnection,
                                  Q_ARG(QByteArray, QByteArray(20, 'c')), Q_ARG(QString, info), Q_ARG(int, 0));
        settleFileLogging(&logging);
    };

    ValidatedProperty *latitude = NmeaData::getInstance()->field("Latitude");
    QVERIFY(latitude);
    latitude->setValid(false);
    column();
    const QString raw = logging.getLoggingDeviceController()->getRawDataPath();
    const QStringList files = QDir(raw).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    // An invalid latitude is written as 0, while -1 from the helper would mean that no record was
    // found.
    QCOMPARE(latitudeOfLastRecord(raw + QLatin1Char('/') + files.first()), 0);

    latitude->setValueFromString(QStringLiteral("5930.1234"));
    latitude->setValid(true);
    column();
    // The field's text is stored as thousandths without the remaining fraction: 5930.1234 becomes
    // 5930123. The same file name is used again because the second column is appended to the first
    // file.
    QCOMPARE(latitudeOfLastRecord(raw + QLatin1Char('/') + files.first()), 5930123);
}

void tst_esfilelogging::hoursOfLogging_data()
{
    QTest::addColumn<int>("longTerm");
    QTest::addColumn<int>("echogram");
    QTest::addColumn<int>("marks");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<qint64>("hours");

    // Hours are whole and rounded down. With these switches an hour takes 1110000 bytes, so
    // 2220000 bytes give 2 hours and one byte less gives 1.
    QTest::newRow("twice the rate") << 3 << 1 << 0 << qint64(2220000) << qint64(2);
    QTest::newRow("one byte less") << 3 << 1 << 0 << qint64(2219999) << qint64(1);
    // With nothing switched on there is no rate to divide by, and the answer is -1, as it is for a
    // volume reported with -1 bytes.
    QTest::newRow("all switches None") << 0 << 0 << 0 << qint64(2220000) << qint64(-1);
    QTest::newRow("unusable volume") << 3 << 1 << 0 << qint64(-1) << qint64(-1);
}

void tst_esfilelogging::hoursOfLogging()
{
    QFETCH(int, longTerm);
    QFETCH(int, echogram);
    QFETCH(int, marks);
    QFETCH(qint64, bytes);

    m_setup->setLongTermLogging(longTerm);
    m_setup->setEchogramPdfLogging(echogram);
    m_setup->setMarksPdfLogging(marks);
    ESFileLogging logging(m_storage.get(), m_setup.get());
    QSignalSpy bytesSpy(&logging, &ESFileLogging::bytesAvailableForLogging);
    QSignalSpy hoursSpy(&logging, &ESFileLogging::hoursAvailableForLogging);

    using BytesMap = QMap<enum_LogToDevice, qint64>;
    const BytesMap available{{enum_LogToDevice::USB, bytes}};
    // The argument is built by hand because the comma in the map type would split the Q_ARG macro.
    // The type name has no space, matching the normalized form Qt uses for slot signatures.
    QVERIFY(QMetaObject::invokeMethod(&logging, "availableBytesCalculatedSlot",
                                      QGenericArgument("QMap<enum_LogToDevice,qint64>", &available)));

    QCOMPARE(bytesSpy.count(), 1);
    QCOMPARE((bytesSpy.first().at(0).value<QMap<enum_LogToDevice, qint64>>()), available);
    QCOMPARE(hoursSpy.count(), 1);
    // QTEST compares with the "hours" column of the current row, which is why that column isn't
    // fetched above. The extra parentheses keep the template comma from splitting the macro's
    // arguments.
    QTEST((hoursSpy.first().at(0).value<QMap<enum_LogToDevice, qint64>>().value(enum_LogToDevice::USB)), "hours");
}

void tst_esfilelogging::noiseSelfTestFileKeepsNewestLines()
{
    ESFileLogging logging(m_storage.get(), m_setup.get());
    // The logger doesn't exist until createNoiseSelfTestLogger is called, which leaves time to put
    // an old file in place first.
    QVERIFY(!logging.getNoiseSelfTestLogger());
    const QString path = m_work->filePath(QStringLiteral("Diagnostic_Files/Noise_Self_Tests"));
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int i = 1; i <= 100; ++i)
            file.write(QByteArray("result ") + QByteArray::number(i) + '\n');
    }

    logging.createNoiseSelfTestLogger();
    logging.getNoiseSelfTestLogger()->logTestResults(QStringLiteral("noise 12 dB\nchannel 1"));
    // An empty queue alone doesn't prove that the file is finished, so the thread pool is drained
    // as well before reading.
    QTRY_VERIFY_WITH_TIMEOUT(logging.getNoiseSelfTestLogger()->getWriter()->pendingWrites().isEmpty(), BusyDeadlineMs);
    QThreadPool::globalInstance()->waitForDone();

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The file stays at 100 lines: adding one result to the 100 old ones pushes out "result 1".
    // Splitting at the final newline yields an empty 101st element.
    QCOMPARE(lines.size(), 101);
    QCOMPARE(lines.first(), QByteArray("result 2"));
    // The line break inside the result is stored as <LF>, so one result takes up exactly one line
    // and the line count stays meaningful.
    QCOMPARE(lines.at(99), QByteArray("noise 12 dB<LF>channel 1"));
    QCOMPARE(lines.last(), QByteArray());
}

// A mode read from a setup file or restored as a default is not the one the
// junction box logs by: only a received one is kept and put in force.
void tst_esfilelogging::onlyTheJunctionBoxSetsTheLoggingMode()
{
    ESFileLogging logging(m_storage.get(), m_setup.get());
    ESLoggingDeviceController *controller = logging.getLoggingDeviceController();
    QVERIFY(!controller->isLoggingModeKnown());

    // No origin is declared here, so the value doesn't count as received.
    m_setup->setMode(0);
    QVERIFY(!controller->isLoggingModeKnown());
    {
        // The origin applies for as long as this object lives, so the braces limit it to the one
        // assignment.
        const SerializableClass::ValueOrigin origin(SerializableClass::ValueOrigin::Sender, QStringLiteral("SD0105"));
        QVERIFY(m_setup->deserializeSingleProperty(QStringLiteral("Type_Setup,SingleProperty,HistorySetup,Mode=1")));
    }
    QVERIFY(controller->isLoggingModeKnown());
    QCOMPARE(controller->getLoggingMode(), enum_LoggingMode::Stop);
    {
        const SerializableClass::ValueOrigin origin(SerializableClass::ValueOrigin::File, QStringLiteral("JB_Setup"));
        // The value differs from the received 1, so the check below would notice if a mode from a
        // file took effect.
        m_setup->setMode(0);
    }
    QCOMPARE(controller->getLoggingMode(), enum_LoggingMode::Stop);
    QFile kept(controller->getKeptModeFilePath());
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("Stop\n"));
}

// Provides a main with a QCoreApplication, which the queued calls and event processing need, but
// without a GUI.
QTEST_GUILESS_MAIN(tst_esfilelogging)
#include "tst_esfilelogging.moc"
