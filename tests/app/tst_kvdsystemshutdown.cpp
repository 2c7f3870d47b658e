/*
 * Runs the complete program inside one test and checks what is on disk after it has ended. A
 * subclass of the system calls back once its connections are made; the callback queues a zero
 * timer, whose work inside the event loop redirects the log folder and closes the main window.
 * When the run returns, the test looks for one echogram and one marks PDF in the session folder,
 * and for none in the temporary folders.
 */
#include "app/kvdsystem.h"
#include "app/networkselectwidget.h"
#include "app/programentry.h"
#include "devices/esstoragedevicecontroller.h"
#include "devices/hardware.h"
#include "instrument/esdataclass.h"
#include "instrument/eshistorysetup.h"
#include "instrument/essetup.h"
#include "logging/esfilelogging.h"
#include "logging/esloggingdevicecontroller.h"
#include "screens/basescreen.h"
#include "support/loggingdevicesettle.h"
#include "support/messagecapture.h"
#include "support/pdftools.h"
#include "support/testworkdir.h"

#include <QDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// The product's system, which tells the test when it has built everything
// and before its event loop starts.
class ObservedKvdSystem : public KvdSystem
{
public:
    explicit ObservedKvdSystem(std::function<void(ObservedKvdSystem *)> built) : m_built(std::move(built)) {}

    BaseScreen *mainWindow() const { return m_mainWindow; }
    ESStorageDeviceController *storage() const { return m_hardware->getStorageDeviceController(); }

protected:
    // The base class connects first, so the callback meets a system already wired. The callback
    // must not be empty: calling an empty std::function throws.
    void connectScope() override
    {
        KvdSystem::connectScope();
        m_built(this);
    }

private:
    std::function<void(ObservedKvdSystem *)> m_built;
};

// Gives bare file names sorted by name. A folder that does not exist gives an empty list, the same
// as a folder without PDFs.
QStringList pdfFilesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

} // namespace

// The whole program on lo, ended as the operator ends it: what the printing
// side hands over while the program shuts down.
class tst_kvdsystemshutdown : public QObject
{
    Q_OBJECT

private slots:
    void lastPairIsFiledAndNoTemporaryFileStays();
};

void tst_kvdsystemshutdown::lastPairIsFiledAndNoTemporaryFileStays()
{
    if (!NetworkSelectWidget::interfacesUp().contains(QStringLiteral("lo")))
        QSKIP("The loopback interface is not up here");
    TestWorkDir dir;
    QVERIFY(dir.isValid());
    ESHistorySetup *history = ESDataClass::getInstance()->getESSetup()->getHistorySetup();
    history->setEchogramPdfLogging(3);
    history->setMarksPdfLogging(3);

    // Filled in by the timer while the system exists, because the run owns the system and the
    // checks come after it. Left at false, mainLogging also shows that the timer's work never ran.
    bool mainLogging = false;
    QString logs;
    // The inner lambda copies the system pointer, since this parameter is gone when the timer
    // fires; the locals it takes by reference outlive the run.
    const auto built = [&](ObservedKvdSystem *system) {
        // Runs once the event loop turns: the log folder goes into the test's
        // folder, and the operator closes the main window while the printable
        // echogram still writes its pair.
        QTimer::singleShot(0, system, [&, system] {
            // The path is set before the device is chosen and settled, so that the logs path read
            // below lies in the test's folder.
            system->storage()->setDefaultDevicePath(dir.filePath(QStringLiteral("device")));
            ESLoggingDeviceController *device = system->fileLogging()->getLoggingDeviceController();
            device->setLoggingDevice(enum_LogToDevice::Internal);
            settleLoggingDevice(device);
            mainLogging = device->isMainLoggingPossible();
            logs = device->getLogsPath();
            system->mainWindow()->close();
        });
    };

    MessageCapture capture;
    // The arrays own the writable characters argv points to and must live through the run; the
    // closing nullptr is not counted in the 3.
    QByteArray program("kvd-cu"), option("--spec-net-interface"), name("lo");
    char *argv[] = {program.data(), option.data(), name.data(), nullptr};
    const int result = ProgramEntry::run(ProgramEntry::msecsSinceMidnight(QTime::currentTime()), 3, argv,
                                         [&] { return std::make_unique<ObservedKvdSystem>(built); });
    QCOMPARE(result, 0);
    QVERIFY(mainLogging);
    QVERIFY(logs.startsWith(dir.filePath(QStringLiteral("device"))));
    // The session's folder, made by the pair filed as the program ends.
    const QStringList sessions = QDir(logs).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Also guards first() below, as a failed comparison leaves the test here.
    QCOMPARE(sessions.size(), 1);
    const QString logFolder = logs + QLatin1Char('/') + sessions.first();

    const QStringList echograms = pdfFilesIn(logFolder + QStringLiteral("/KVD_Echogram_Files/Ch1"));
    const QStringList marks = pdfFilesIn(logFolder + QStringLiteral("/KVD_Marks_Files/Ch1"));
    QCOMPARE(echograms.size(), 1);
    QCOMPARE(marks.size(), 1);
    QVERIFY2(echograms.first().startsWith(QStringLiteral("KVD410_Echogram_n")), qPrintable(echograms.first()));
    QVERIFY2(marks.first().startsWith(QStringLiteral("KVD410_Marks_n")), qPrintable(marks.first()));
    QCOMPARE(fileHead(logFolder + QStringLiteral("/KVD_Echogram_Files/Ch1/") + echograms.first()), QByteArray("%PDF"));
    QCOMPARE(fileHead(logFolder + QStringLiteral("/KVD_Marks_Files/Ch1/") + marks.first()), QByteArray("%PDF"));
    // The messages name the temporary folders as source, which ties the filed pair to the folders
    // found empty below.
    QVERIFY(capture.contains(QStringLiteral("***OK: File logged! Source path: Tmp_Pdf_Echogram_Files/Ch1/")));
    QVERIFY(capture.contains(QStringLiteral("***OK: File logged! Source path: Tmp_Pdf_Marks_Files/Ch1/")));

    QCOMPARE(pdfFilesIn(dir.filePath(QStringLiteral("Tmp_Pdf_Echogram_Files/Ch1"))), QStringList());
    QCOMPARE(pdfFilesIn(dir.filePath(QStringLiteral("Tmp_Pdf_Marks_Files/Ch1"))), QStringList());
}

QTEST_MAIN(tst_kvdsystemshutdown)
#include "tst_kvdsystemshutdown.moc"
