#include "devices/esstoragedevicecontroller.h"
#include "instrument/eshistorysetup.h"
#include "logging/esloggingdevicecontroller.h"
#include "logging/pdffilelogger.h"
#include "support/fakestoragevolume.h"
#include "support/loggingdevicesettle.h"
#include "support/messagecapture.h"
#include "support/testworkdir.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

const QString EchogramCh1 =
    QStringLiteral("Tmp_Pdf_Echogram_Files/Ch1/KVD410_Echogram_n000001_utc2021_Mar_05-14_07_09.pdf");
const QString EchogramCh2 =
    QStringLiteral("Tmp_Pdf_Echogram_Files/Ch2/KVD410_Echogram_n000001_ch2_utc2021_Mar_05-14_07_09.pdf");
const QString Unknown = QStringLiteral("Tmp_Pdf_Files/KVD410_Page_n000001_utc2021_Mar_05-14_07_09.pdf");

bool makeSource(const QString &path, const QByteArray &content = QByteArrayLiteral("%PDF-1.4 page"))
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

class tst_pdffilelogger : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void filing_data();
    void filing();
    void sameNameTwiceKeepsSecondSource();
    void removalStillPendingWhenTheLoggerGoes();

private:
    void build(qint64 totalFree);

    std::unique_ptr<TestWorkDir> m_work;
    std::unique_ptr<ESStorageDeviceController> m_storage;
    std::unique_ptr<ESHistorySetup> m_setup;
    std::unique_ptr<ESLoggingDeviceController> m_device;
    std::unique_ptr<PdfFileLogger> m_logger;
};

void tst_pdffilelogger::init()
{
    m_work.reset(new TestWorkDir);
    m_storage.reset(new ESStorageDeviceController);
    m_storage->setDefaultDevicePath(m_work->filePath(QStringLiteral("device")));
    m_setup.reset(new ESHistorySetup(nullptr, QStringLiteral("HistorySetup")));
}

void tst_pdffilelogger::cleanup()
{
    m_logger.reset();
    m_device.reset();
    m_setup.reset();
    m_storage.reset();
    m_work.reset();
}

void tst_pdffilelogger::build(qint64 totalFree)
{
    m_device.reset(new ESLoggingDeviceController(m_storage.get(), enum_LogToDevice::Internal, enum_LoggingMode::Loop));
    m_device->setVolumeProvider(FakeStorageVolume(totalFree).provider());
    m_logger.reset(new PdfFileLogger(m_device.get(), m_setup.get()));
    settleLoggingDevice(m_device.get());
}

void tst_pdffilelogger::filing_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("echogramSwitch");
    QTest::addColumn<qint64>("totalFree");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<bool>("folderMade");

    QTest::newRow("channel 1 echogram, both channels")
        << EchogramCh1 << 3 << qint64(2000000000) << QStringLiteral("/KVD_Echogram_Files/Ch1")
        << QStringLiteral("***OK: File logged! Source path: ") << true;
    QTest::newRow("channel 1 echogram, channel 2 only")
        << EchogramCh1 << 2 << qint64(2000000000) << QString() << QStringLiteral("LOG FILE (from CU app): ") << true;
    QTest::newRow("channel 2 echogram, channel 1 only")
        << EchogramCh2 << 1 << qint64(2000000000) << QStringLiteral("/KVD_Echogram_Files")
        << QStringLiteral("***OK: File logged! Source path: ") << true;
    QTest::newRow("neither echogram nor marks")
        << Unknown << 3 << qint64(2000000000) << QString() << QStringLiteral("PdfFileLogger::logFile(): Unknown File!")
        << false;
    QTest::newRow("main logging impossible")
        << EchogramCh1 << 3 << qint64(0) << QString() << QStringLiteral("LOG FILE (from CU app): ") << false;
}

void tst_pdffilelogger::filing()
{
    QFETCH(QString, source);
    QFETCH(int, echogramSwitch);
    QFETCH(qint64, totalFree);
    QFETCH(QString, folder);
    QFETCH(QString, logged);
    QFETCH(bool, folderMade);

    m_setup->setEchogramPdfLogging(echogramSwitch);
    QVERIFY(makeSource(source));
    build(totalFree);
    MessageCapture capture;
    m_logger->logFile(source);

    QTRY_VERIFY(!QFile::exists(source));
    QVERIFY(capture.contains(logged));
    const QString logFolder = m_device->getCurrentLogFolderPath();
    const QString name = QFileInfo(source).fileName();
    QCOMPARE(QFileInfo::exists(logFolder + QStringLiteral("/KVD_Echogram_Files")), folderMade);
    if (folder.isEmpty()) {
        QVERIFY(!QFileInfo::exists(logFolder + QStringLiteral("/KVD_Echogram_Files/Ch1/") + name));
    } else {
        QFile copy(logFolder + folder + QLatin1Char('/') + name);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArrayLiteral("%PDF-1.4 page"));
    }
}

void tst_pdffilelogger::sameNameTwiceKeepsSecondSource()
{
    m_setup->setEchogramPdfLogging(3);
    build(2000000000);
    QVERIFY(makeSource(EchogramCh1, "first"));
    m_logger->logFile(EchogramCh1);
    QTRY_VERIFY(!QFile::exists(EchogramCh1));

    QVERIFY(makeSource(EchogramCh1, "second"));
    MessageCapture capture;
    m_logger->logFile(EchogramCh1);
    QCoreApplication::processEvents();

    QVERIFY(capture.contains(QStringLiteral("File not logged! Source path: ") + EchogramCh1));
    QFile kept(EchogramCh1);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArrayLiteral("second"));
    QFile filed(m_device->getCurrentLogFolderPath() + QStringLiteral("/KVD_Echogram_Files/Ch1/") +
                QFileInfo(EchogramCh1).fileName());
    QVERIFY(filed.open(QIODevice::ReadOnly));
    QCOMPARE(filed.readAll(), QByteArrayLiteral("first"));
}

void tst_pdffilelogger::removalStillPendingWhenTheLoggerGoes()
{
    // At shutdown the last file arrives after the event loop has ended.
    m_setup->setEchogramPdfLogging(3);
    build(2000000000);
    QVERIFY(makeSource(EchogramCh1));
    const QString filed = m_device->getCurrentLogFolderPath() + QStringLiteral("/KVD_Echogram_Files/Ch1/") +
                          QFileInfo(EchogramCh1).fileName();
    MessageCapture capture;
    m_logger->logFile(EchogramCh1);
    QVERIFY(QFile::exists(EchogramCh1));

    m_logger.reset();
    QVERIFY(!QFile::exists(EchogramCh1));
    QVERIFY(QFile::exists(filed));
    QCOMPARE(capture.count(QStringLiteral("Deleted after processFile: ") + EchogramCh1), 1);
}

QTEST_GUILESS_MAIN(tst_pdffilelogger)
#include "tst_pdffilelogger.moc"
